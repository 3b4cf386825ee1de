// The small commands that live beside the main loop.
#include <algorithm>

#include "engine/console/help_request.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/host_clock.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/command_table.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/keyword_table.h"
#include "engine/interp/scanner.h"
#include "views/code/code_area.h"
#include "engine/session_state.h"
#include "target/probe/probe_state.h"
#include "target/memory/flash_routing.h"

namespace orv {

void PrmptCommand() {
    SkipBlanks();
    const auto c = static_cast<unsigned char>(*Interp().ScanPointer);
    // After SkipBlanks only the end of the text can fail this test, so the command without an
    // argument keeps the prompt.
    if (c > 32) Interp().PromptChar = c;
}

void NCommand() {
    auto& in = Interp();
    // Read in base 10 whatever the base in force; with base 16 active, a plain scan would take
    // "16" as 22 and refuse it.
    const uint32_t base = ScanDecimal();
    if (ErrorFlag() || (base != 10 && base != 16)) {
        ErrorFlag() = 0;
        ReportError(msg::kBadData);
        return;
    }
    in.Radix = static_cast<uint16_t>(base);
    RefreshAllWindows();
    ShowKeyHints();
}

void VerCommand() { VersionBanner(); }

void ExitCommand() {
    // The flush comes before the close request, because YieldToGui gives control away.
    S().flash.flush(2);
    Runtime().GuiRequest = GuiReqCloseFrame;
    YieldToGui();
}

void TimeCommand() {
    SkipBlanks();
    TimeStamp(MatchKeyword("CLR") == 0 ? 1 : 0);
}

void HelpCommand() {
    int topic = 0;
    SkipBlanks();
    const char* text = Interp().ScanPointer;
    if (*text) {
        for (int i = 0; i < KeywordEntryCount(); ++i) {
            const KeywordHit h = KeywordEntryAt(i);
            // The first matching entry wins, so the order of the keyword table decides.
            if (KeywordPrefixLength(h.name, text) > 0) {
                // Codes from 0x80 map to topics, 0x85 to 5; lower codes give topic 0, the same as
                // no match.
                topic = h.code >= 0x80 ? h.code - 0x80 : 0;
                break;
            }
        }
    }
    RequestHelpTopic(topic);
}

void UCommand() {
    // MatchKeyword skips no blanks, so the X must stand exactly at ScanPointer.
    if (MatchKeyword("X") == 0) {
        CodeAreaListing();
        return;
    }
    CodeAreaCommandU();
}

void VCommand() { ViewSourceCommand(); }

void MemCommand() {}

void UpushCommand() {
    auto& in = Interp();
    if (!Screen().CodeShowsDisassembly) {
        CommandError();
        return;
    }
    // A full stack drops its oldest address and moves the others down, which keeps the store below
    // inside the array.
    if (in.ViewStackCount == in.ViewStack.size()) {
        std::copy(in.ViewStack.begin() + 1, in.ViewStack.end(), in.ViewStack.begin());
        --in.ViewStackCount;
    }
    // Pushed before the argument is read: without an argument the command only pushes, and after a
    // bad address the entry stays.
    in.ViewStack[in.ViewStackCount++] = CodeAreaFirstAddress();
    SkipBlanks();
    if (*in.ScanPointer) {
        const uint32_t address = ScanAddress();
        if (ErrorFlag()) {
            ErrorFlag() = 0;
            ReportError(msg::kBadAddress);
            return;
        }
        CodeAreaShowAddress(address);
    }
}

namespace {

// UEND and UPOP: code at the newest pushed address; pop it when asked.
void ShowPushedView(bool pop) {
    auto& in = Interp();
    // The empty test also protects the index below, since a count of 0 minus 1 would lie outside
    // the stack.
    if (!Screen().CodeShowsDisassembly || in.ViewStackCount == 0) {
        CommandError();
        return;
    }
    CodeAreaShowAddress(in.ViewStack[in.ViewStackCount - 1]);
    if (pop) --in.ViewStackCount;
}

}  // namespace

void UendCommand() { ShowPushedView(false); }
void UpopCommand() { ShowPushedView(true); }

}  // namespace orv
