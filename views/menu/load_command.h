// The load command the Load dialog and Reload hand to the engine, and the
// text of the load-error box that follows a failed load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::views {

// The Load dialog's filter, "description|patterns|..." pairs (cp932): the
// program files of the tool-chain mode (every -X mode names an ELF tool
// chain, whose files are listed besides the .out files; without -X only the
// .out files), then all files.
std::string LoadFilter(int toolChainMode);

// "L" (or "LP" for a reload), a blank and the file name in double quotes,
// so that a name with blanks reaches the command whole; without a name the
// keyword alone.
std::string LoadCommandText(std::string_view file, bool reload);

// What the load left behind, as the box needs it.
struct LoadErrorState {
    uint16_t errorCode = 0;        // ErrorCode after the load
    std::string_view messageText;  // MessageText (cp932)
    int32_t flashResult = 0;       // FlashResult of the flash module
    std::string_view codeText;     // the string-table text the error code names
    std::string_view path;         // the file the load looked for (cp932)
};

// The box text (cp932, leading line feeds and blanks skipped, the console's
// overwritten progress lines left out; a missing file named on a line of its
// own), or nothing when the load needs no box: no error code, or one with
// bit value 0x8000.
std::optional<std::string> LoadErrorText(const LoadErrorState& state);

inline constexpr const char* kFlashDeviceErrorText = "Flash ROM Device Error!";

}  // namespace orv::views
