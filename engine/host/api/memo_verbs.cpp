#include "engine/host/api/memo_verbs.h"

#include "engine/host/host_env.h"

namespace orv {

bool MemoFileUsable() { return MemoUnavailable() == 0; }

}  // namespace orv
