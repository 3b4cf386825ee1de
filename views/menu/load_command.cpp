#include "views/menu/load_command.h"

namespace orv::views {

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
