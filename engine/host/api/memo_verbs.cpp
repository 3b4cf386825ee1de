/*
 * Tells whether the memo can be used and saves it through the atomic host-file writer, turning a
 * failed write into a message box and a false result.
 */
#include "engine/host/api/memo_verbs.h"

#include "engine/host/host_env.h"
#include "engine/host/host_services.h"
#include "engine/host/host_text.h"
#include "engine/host/whole_file.h"

namespace orv {

bool MemoFileUsable() { return MemoUnavailable() == 0; }

bool SaveMemoFile(const std::string& path, std::string_view bytes) {
    if (WriteHostFileAtomically(path, bytes)) return true;
    // Only the last path part goes into the box: "/tmp/Memo.VQ" has its last slash at 4, so
    // substr(5) gives "Memo.VQ"; a path without a slash is shown whole.
    const std::size_t slash = path.rfind('/');
    const std::string name = Utf8ToCp932(slash == std::string::npos ? path : path.substr(slash + 1));
    Host().MessageBox("Can't Write " + name, "ORVANTE ERROR", MbOk | MbIconStop | MbTaskModal);
    return false;
}

}  // namespace orv
