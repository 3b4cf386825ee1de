#include "engine/errors.h"

#include <cstdlib>
#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/input_poll.h"
#include "engine/console/screen.h"
#include "engine/cp932.h"
#include "engine/host/coroutine.h"
#include "engine/host/host_services.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "target/run/run_state.h"
#include "target/target_config.h"

namespace orv {

namespace {

constexpr std::size_t kMessageTextLimit = kMessageTextSize - 1;
constexpr std::size_t kPreparedTextLimit = kPreparedTextSize - 1;
constexpr std::size_t kDetailTextLimit = kDetailTextSize - 1;
// Engine tables are a few megabytes at most; anything near this is a wrong
// size, refused before it reaches the allocator.
constexpr std::size_t kAllocLimit = std::size_t{1} << 30;
constexpr int kClassWaitLimit = 1000;
// An error code with bit 15 set shows string table entry 700 + the rest: the
// window kinds' key hint lines, then the status texts.
constexpr uint16_t kStringCode = 0x8000;
constexpr int kStringCodeBase = str::kKeyHintsWatch;

bool InsideEngine() { return Runtime().InInterpreter != 0; }

void PrintMessage(int n) {
    if (n == kPreparedMessage) {
        ConsolePutChar('\n');
        ConsolePutString(PreparedText());
        return;
    }
    ConsolePutString(StringTableEntry(msg::kFirstEntry + n));
}

void WaitUntilCodeTaken(uint16_t wait) {
    auto& r = Runtime();
    for (int i = 0; i < kClassWaitLimit && ErrorCode() == 0x4000; ++i) {
        r.InterpreterWait = wait;
        YieldToGui();
    }
    r.InterpreterWait = 0;
    if (ErrorCode() == 0x4000) ErrorCode() = 0;
}

}  // namespace

ErrorState& Errors() { return S().errors; }

std::string MessageString(int n) {
    if (n == kPreparedMessage) return PreparedText();
    return std::string(StringTableEntry(msg::kFirstEntry + n));
}

const std::string& LoadMessageText(int n) {
    SetMessageText(MessageString(n));
    return MessageText();
}

void SetPreparedText(std::string_view text) {
    PreparedText().assign(Cp932Prefix(text, kPreparedTextLimit));
}

void SetMessageText(std::string_view text) {
    MessageText().assign(Cp932Prefix(text, kMessageTextLimit));
}

std::string_view SkipLeadingBreak(std::string_view t) {
    if (!t.empty() && t.front() == '\n') t.remove_prefix(1);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    return t;
}

int PendingMessageNumber() {
    uint16_t p = PendingMessage();
    if (p == 0) return -1;
    return p == 0xFFFF ? kPreparedMessage : p - 1;
}

void ReportError(int n) {
    if (!InsideEngine()) {
        PendingMessage() = static_cast<uint16_t>(n == kPreparedMessage ? 0xFFFF : n + 1);
    } else if (ErrorsInBox()) {
        FatalErrorBox(n);
    } else {
        PrintMessage(n);
    }
    ErrorFlag() = 1;
}

void ReportInfo(int n) {
    if (InsideEngine()) PrintMessage(n);
}

void ReportErrorClass(int n, int errorClass) {
    auto& e = Errors();
    bool beep = true;
    switch (errorClass) {
    case ErrClassMessage:
        if (!e.DetailCollecting || e.DetailText.empty()) {
            // The prepared text has a code of its own; n + 1 would wrap to 0.
            e.ErrorCode = n >= 0xFFFE ? kPreparedCode : static_cast<uint16_t>(n + 1);
        } else {
            std::string text = MessageString(n);
            text.append(e.DetailText);
            SetMessageText(text);
            e.ErrorCode = 0x4000;
        }
        // The detail belongs to this error only.
        e.DetailCollecting = false;
        e.DetailText.clear();
        break;
    case ErrClassStatusText:
        e.ErrorCode = static_cast<uint16_t>(kStringCode + (status::kFirstEntry - kStringCodeBase) + n);
        break;
    case ErrClassStatusMessage:
    case ErrClassStatusMessageIdle:
        if (InsideEngine()) {
            e.ErrorCode = 0x4000;
            WaitUntilCodeTaken(errorClass == ErrClassStatusMessage ? kWaitBusy : kWaitInput);
            beep = false;
        } else {
            // Outside the engine nobody waits, but the caller's text is what
            // the user must see, not the "request left behind" status text.
            e.ErrorCode = 0x4000;
        }
        break;
    case ErrClassSecondStyle:
        e.ErrorCode = static_cast<uint16_t>(0x2000 + n + 1);
        beep = false;
        break;
    case ErrClassString:
        e.ErrorCode = static_cast<uint16_t>(n);
        break;
    case ErrClassStatusTextMessage:
        e.ErrorCode = static_cast<uint16_t>(0x4000 + 21 + n);
        SetMessageText(StringTableEntry(status::kFirstEntry + n));
        break;
    default:
        break;
    }
    if (beep && !e.NoBeepOnce) ErrorBeep();
    e.NoBeepOnce = 0;
}

DecodedErrorCode DecodeErrorCode(uint16_t code) {
    DecodedErrorCode d;
    d.secondStyle = (code & 0x2000) != 0 && (code & 0xC000) == 0;
    if (code & 0x8000) {
        d.text = std::string(StringTableEntry(kStringCodeBase + (code & 0x7FFF)));
    } else if (code & 0x4000) {
        d.text = MessageText();
    } else if ((code & 0x1FFF) == kPreparedCode) {
        d.text = PreparedText();
    } else {
        d.text = std::string(SkipLeadingBreak(StringTableEntry(code & 0xFFF)));
    }
    return d;
}

void FatalErrorBox(int n, const char* text) {
    if (n == kPreparedMessage) {
        SetMessageText(PreparedText());
    } else if (n != 0) {
        SetMessageText(MessageString(n));
    } else if (text != nullptr) {
        SetMessageText(text);
    } else {
        SetMessageText(MessageString(msg::kInternalError));
    }
    if (InsideEngine() && OnInterpreterStack()) {
        Runtime().GuiRequest = GuiReqMessageBox;
        YieldToGui();
        return;
    }
    ShowMessageTextBox();
}

void ShowMessageTextBox() {
    auto& e = Errors();
    std::string text(SkipLeadingBreak(MessageText()));
    if (Interp().CommandState == 2) {
        int answer = Host().MessageBox(text, "ORVANTE", MbYesNo | MbIconInformation);
        Interp().CommandState = answer == MbAnswerNo ? 4 : 3;
        return;
    }
    if (e.QuitState & 2) {
        // Built apart from MessageText, so a full buffer cannot overflow.
        text += '\n';
        text += StringTableEntry(str::kQuitQuestion);
        int answer = Host().MessageBox(text, "ORVANTE ERROR",
                                       MbOkCancel | MbIconExclamation | MbDefaultButton2 | MbTaskModal);
        if (answer == MbAnswerOk) {
            e.QuitState = 1;
            Runtime().InterpreterWait = kWaitInput;
        } else {
            e.QuitState = 0;
        }
        return;
    }
    Host().MessageBox(text, "ORVANTE ERROR", MbOk | MbIconExclamation | MbTaskModal);
}

int ShowMessageBox(std::string_view text, std::string_view caption, unsigned style) {
    return RunOnGuiStack([&] { return Host().MessageBox(text, caption, style); });
}

void StatusMessage(std::string_view text) {
    SetMessageText(text);
    ReportErrorClass(0, ErrClassStatusMessage);
}

void StatusMessageIdle(std::string_view text) {
    SetMessageText(text);
    ReportErrorClass(0, ErrClassStatusMessageIdle);
}

void ErrorBeep() {
    RunOnGuiStack([] { Host().Beep(); });
}

void* AllocLocked(std::size_t size) {
    void* block = size <= kAllocLimit ? std::calloc(size == 0 ? 1 : size, 1) : nullptr;
    if (block != nullptr) return block;
    FatalErrorBox(0, "WINDOWS ERROR Memory full");
    // No caller can go on without its table: the program closes.
    Errors().MemoryFull = true;
    Errors().QuitState = 1;
    if (OnInterpreterStack()) InterpreterIdle();
    return nullptr;
}

void FreeLocked(void* block) { std::free(block); }

int RefuseWhileRunning() {
    if (Run().RunState & 1) {
        ReportErrorClass(status::kCommandUnavailable, ErrClassStatusText);
        return 0;
    }
    return 1;
}

void ReinitProbeTrapped() {
    Run().RunState = kRunIdle;
    ErrorFlag() = 0;
    RunUnderErrorTrap([] {
        if (PendingMessage() != 0) return;
        HangWatchdogSet(1000);
        StartTargetSide(1);
    });
    RestoreConsoleRegion();
}

void DetailTextStart() {
    auto& e = Errors();
    e.DetailCollecting = true;
    e.DetailText.clear();
}

void DetailTextAppend(int c) {
    auto& e = Errors();
    if (e.DetailCollecting && e.DetailText.size() < kDetailTextLimit) e.DetailText.push_back(static_cast<char>(c));
}

void DetailTextReset() {
    auto& e = Errors();
    e.DetailCollecting = false;
    e.DetailText.clear();
}

}  // namespace orv
