#include "engine/host/api/load_verbs.h"

#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup_options.h"
#include "engine/host/trapped_request.h"
#include "program/loader_state.h"
#include "resources/string_names.h"
#include "target/flash/flash_state.h"
#include "views/menu/load_command.h"

namespace orv {

std::optional<std::string> RunLoadRequest(const std::string& file, bool reload) {
    const std::string text = views::LoadCommandText(file, reload);
    uint16_t& code = ErrorCode();
    if (text.size() >= Interp().CommandBuffer.size()) {
        // The command line would cut the name: nothing is loaded.
        code = 0;
        const std::string missing(MessageString(msg::kFileNotFound));
        return views::LoadErrorText({1, "", 0, missing, ""});
    }
    Flash().FlashResult = FlashGood;
    // A load that went well may still leave a message for the status bar
    // (the host service hook it set up): only a failed load has its box.
    if (RunTrappedRequest(text, TrappedLoad) == 0) return std::nullopt;
    const std::string codeText = code != 0 ? DecodeErrorCode(code).text : std::string();
    std::optional<std::string> box =
        views::LoadErrorText({code, MessageText(), Flash().FlashResult, codeText, Loader().LoadPath});
    if (box) code = 0;
    return box;
}

bool StartupLoadPending() {
    const StartupOptions& o = Options();
    return o.LoadWithoutAsking != 0 && !o.ProgramFileName.empty();
}

std::string LoadedProgramName() { return Options().ProgramFileName; }
int LoadToolChainMode() { return Options().ToolChainMode; }

}  // namespace orv
