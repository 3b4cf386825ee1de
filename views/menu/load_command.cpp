#include "views/menu/load_command.h"

#include "engine/string_table.h"
#include "resources/string_names.h"

namespace orv::views {

namespace {

constexpr int kDefaultToolChain = 16;

std::string_view WithoutEndBars(std::string_view filter) {
    while (!filter.empty() && filter.back() == '|') filter.remove_suffix(1);
    return filter;
}

}  // namespace

std::string LoadFilter(int toolChainMode) {
    const int programs = toolChainMode == kDefaultToolChain ? str::kLoadFilterOut : str::kLoadFilterElf;
    std::string filter(WithoutEndBars(StringTableEntry(programs)));
    filter += '|';
    filter += WithoutEndBars(StringTableEntry(str::kLoadFilterAll));
    return filter;
}

std::string LoadCommandText(std::string_view file, bool reload) {
    std::string text = reload ? "LP" : "L";
    // No name: the program the start-up options named, as a bare L loads it.
    if (file.empty()) return text;
    text += " \"";
    text += file;
    text += '"';
    return text;
}

std::optional<std::string> LoadErrorText(const LoadErrorState& s) {
    if (s.errorCode == 0 || (s.errorCode & 0x8000) != 0) return std::nullopt;
    std::string_view text = (s.errorCode & 0x4000) != 0 ? s.messageText
                            : s.flashResult != 0        ? std::string_view(kFlashDeviceErrorText)
                                                        : s.codeText;
    const std::size_t first = text.find_first_not_of("\n ");
    text = first == std::string_view::npos ? std::string_view() : text.substr(first);
    // A load without the progress dialog ends its percentage line with
    // "\rError" on the console, which the message text caught too: a line
    // the console wrote over is no part of the box.
    std::string box;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t cr = text.find('\r', at);
        if (cr == std::string_view::npos) {
            box += text.substr(at);
            break;
        }
        box += text.substr(at, cr - at);
        const std::size_t next = text.find('\n', cr);
        if (next == std::string_view::npos) break;
        at = next;
    }
    while (!box.empty() && (box.back() == ' ' || box.back() == '\n')) box.pop_back();
    if (s.errorCode == msg::kFileNotFound + 1 && !s.path.empty()) {
        box += '\n';
        box += s.path;
    }
    return box;
}

}  // namespace orv::views
