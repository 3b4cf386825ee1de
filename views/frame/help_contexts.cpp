#include "views/frame/help_contexts.h"

#include <array>

namespace orv {

namespace {

// The first topics: the general one, a macro definition ('{'), WHILE{, DO{
// and REPEAT{. Every other command's page is numbered from its command
// number (the pages come from the command reference, docs/commands.md).
constexpr std::array<int, 5> kFirstTopics{kHelpGeneral, 1282, 1277, 1224, 1260};
constexpr int kCommandPageBase = 2000;

constexpr int kHelpFontDialog = 1042;
constexpr int kHelpDialogs = 1034;
// The font dialog's caption in cp932: "ﾌｫﾝﾄの指定".
constexpr std::string_view kFontCaption = "\xCC\xAB\xDD\xC4\x82\xCC\x8E\x77\x92\xE8";

}  // namespace

int HelpContextForDialog(std::string_view caption) {
    return caption == "Font" || caption == kFontCaption ? kHelpFontDialog : kHelpDialogs;
}

int HelpContextForCommand(int n) {
    if (n >= 0 && n < static_cast<int>(kFirstTopics.size())) return kFirstTopics[static_cast<std::size_t>(n)];
    if (n >= 0 && n < kHelpCommandCount) return kCommandPageBase + n;
    return kHelpGeneral;
}

}  // namespace orv
