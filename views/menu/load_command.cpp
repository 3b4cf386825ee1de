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
    std::string text = reload ? "LP \"" : "L \"";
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
    return std::string(text);
}

}  // namespace orv::views
