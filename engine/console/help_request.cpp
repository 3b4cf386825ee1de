#include "engine/console/help_request.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/console/console_output.h"
#include "engine/console/input_state.h"
#include "engine/console/line_editor.h"
#include "engine/console/screen.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "program/values/page_break.h"

namespace orv {

namespace {

// Posts the request; the page the host answered with, if any.
std::optional<std::string> AskForTopic(int topic) {
    RuntimeState& rt = Runtime();
    rt.Args.Clear();
    PutSmallArgument(rt.Args, static_cast<uint16_t>(topic));
    rt.GuiRequest = GuiReqHelp;
    YieldToGui();
    const std::string* page = HelpRequest::Text(rt.Args);
    if (page == nullptr) return std::nullopt;
    return *page;
}

// One listing line per line of the page.
void PrintPage(const std::string& page) {
    PageBreakReset();
    size_t start = 0;
    while (start < page.size()) {
        size_t end = page.find('\n', start);
        if (end == std::string::npos) end = page.size();
        if (PageBreak()) return;
        ConsolePutString(std::string_view(page).substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

void RequestHelpTopic(int topic) {
    if (const auto page = AskForTopic(topic)) PrintPage(*page);
}

int RequestHelpTopicAtPrompt(int topic) {
    const auto page = AskForTopic(topic);
    if (!page) return 0;
    // The typed text leaves its row (the editor draws it again behind the
    // new prompt); the prompt stays above the page as an empty line.
    UnhighlightCaretCell();
    ClearRowFrom(Input().StartColumn, Screen().CursorRow);
    PrintPage(*page);
    ConsolePutChar('\n');
    ConsolePutChar(Interp().PromptChar);
    return 255;
}

}  // namespace orv
