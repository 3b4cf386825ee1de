// The memo pad's file: "Memo.VQ" in the current folder, unless the engine
// could neither open nor create it at start.
#pragma once

namespace orv {

bool MemoFileUsable();

}  // namespace orv
