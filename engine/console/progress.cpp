#include "engine/console/progress.h"

#include "engine/console/console_input.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/host/api/progress_verbs.h"
#include "engine/host/coroutine.h"
#include "engine/session_state.h"
#include "program/expr/expr_numeric.h"
#include "resources/string_names.h"
#include "target/run/syscalls.h"

namespace orv {

ProgressState& Progress() { return S().progress; }

namespace {

const ProgressDialogService& Dialog() { return S().progressDialog; }

// The dialog's title: the file name without its folders.
std::string_view FileNameOf(std::string_view path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

void Pump() {
    if (Dialog().pump) Dialog().pump();
}

void ShowInDialog(int percent, std::string_view text) {
    if (Dialog().show) Dialog().show(percent, text);
    Pump();
}

void CloseDialog() {
    ProgressState& p = Progress();
    if (p.DialogOpen && Dialog().close) Dialog().close();
    p.DialogOpen = false;
    p.ProgressMode = ProgressIdle;
}

void ResetTransfer() {
    ProgressState& p = Progress();
    p.Cancelled = 0;
    p.Calls = 0;
    p.LastPercent = 0;
}

// A percentage is shown on the first call and whenever it grows: the
// display never goes back.
bool PercentIsNews(int percent) {
    ProgressState& p = Progress();
    const bool first = p.Calls++ == 0;
    if (!first && percent <= p.LastPercent) return false;
    p.LastPercent = percent;
    return true;
}

bool Running() {
    const uint16_t mode = Progress().ProgressMode;
    return mode == ProgressRunning || mode == ProgressFlashRead;
}

// The program's host service hook, when it has one: the probe break moves
// to the new entry only when the entry changed, so loading the same program
// again plants nothing twice. A program without the symbol keeps the hook
// it had.
void InstallSystemCallHook() {
    const uint16_t before = ErrorFlag();
    ErrorFlag() = 0;
    const char* name = "morva_syscall";
    uint32_t entry = 0;
    RunUnderErrorTrap([&] { entry = ExprArgument(name); });
    const bool found = ErrorFlag() == 0 && PendingMessage() == 0;
    PendingMessage() = 0;
    ErrorFlag() = before;
    if (!found || entry == Syscalls().SystemCallEntry) return;
    if (SetSystemCallEntry(entry) != 0) return;
    ReportErrorClass(status::kSyscallHookSet, ErrClassStatusTextMessage);
}

}  // namespace

bool ProgressCancelled() { return Progress().Cancelled != 0; }

bool ProgressBegin(std::string_view path) {
    ProgressState& p = Progress();
    ResetTransfer();
    bool made = true;
    // A dialog is a window; none is made on the engine's own stack.
    if (p.ProgressMode == ProgressWanted && Dialog().open && !OnInterpreterStack()) {
        p.DialogOpen = Dialog().open(FileNameOf(path));
        made = p.DialogOpen;
        if (p.DialogOpen) ShowInDialog(0, "");
    }
    p.ProgressMode = ProgressRunning;
    p.PercentLineEnd = Interp().ConsoleCharCount;
    return made;
}

bool ProgressPercent(int percent) {
    ProgressState& p = Progress();
    if (!Running()) return false;
    if (p.Cancelled) return true;
    if (!PercentIsNews(percent)) return false;
    if (p.DialogOpen) {
        char text[16];
        FormatToBuffer(text, "%d %%", percent);
        ShowInDialog(percent, text);
    } else {
        ConsolePrintf("\r%3d %%", percent);
        p.PercentLineEnd = Interp().ConsoleCharCount;
        YieldToGui();
        if (BreakPressed()) p.Cancelled = 1;
    }
    return p.Cancelled != 0;
}

bool ProgressText(std::string_view text) {
    ProgressState& p = Progress();
    if (!Running()) return false;
    if (p.Cancelled) return true;
    if (p.DialogOpen) {
        ShowInDialog(p.LastPercent, text);
    } else if (Runtime().InInterpreter) {
        StatusMessage(text);
    }
    return false;
}

void ProgressEnd(int error) {
    ProgressState& p = Progress();
    if (error == 0 && !p.Cancelled) {
        // What the program put into flash areas reaches the devices now; a
        // failed write-back keeps its error.
        S().flash.flush(2);
        InstallSystemCallHook();
    }
    const bool dialog = p.DialogOpen;
    if (dialog) CloseDialog();
    // The word takes the place of the percentage; a message written after
    // it (the reader's error) keeps its line, and the word goes below. A
    // transfer with its dialog says it too, for the command window.
    const InterpState& in = Interp();
    if (in.ConsoleCharCount != p.PercentLineEnd && in.LastOutputChar != '\n') ConsolePutChar('\n');
    if (p.Cancelled) ConsolePutString("\rCancel  ");
    else if (error != 0) ConsolePutString("\rError   ");
    else ConsolePutString("\rComplete");
    if (!dialog) {
        YieldToGui();
        p.ProgressMode = ProgressIdle;
    }
    ResetTransfer();
}

void ConsolePercentReset() {
    ProgressState& p = Progress();
    p.LastPercent = 0;
    p.Calls = 0;
}

bool ConsolePercentShow(int percent) {
    if (!PercentIsNews(percent)) return false;
    ConsolePrintf("\r%3d %%", percent);
    return true;
}

bool FlashTextIntoDialog(std::string_view text) {
    const ProgressState& p = Progress();
    if (!p.DialogOpen || p.ProgressMode != ProgressRunning) return false;
    ProgressText(text);
    return true;
}

void FlashReadDialog(int percent, std::string_view text, bool done) {
    ProgressState& p = Progress();
    if (p.ProgressMode != ProgressFlashRead) {
        bool opened = false;
        // Only a sector read in progress opens the dialog: the completion
        // lines of a flush (erase, write) that follows the window side's
        // change are news for the status bar, not a read to watch.
        if (p.ProgressMode == ProgressIdle && !done) {
            p.ProgressMode = ProgressWanted;
            ProgressBegin("Flash ROM Read");
            opened = p.DialogOpen;
            if (!opened) p.ProgressMode = ProgressIdle;
        }
        if (!opened) {
            // No dialog to show it in: the text is news, not an error.
            NoBeepOnce() = 1;
            StatusMessage(text);
            return;
        }
        p.ProgressMode = ProgressFlashRead;
    }
    if (percent >= 0) ProgressPercent(percent);
    ProgressText(text);
    if (done) {
        CloseDialog();
        ResetTransfer();
    }
}

void SetProgressDialogService(ProgressDialogService service) { S().progressDialog = std::move(service); }

void CancelProgress() { Progress().Cancelled = 1; }

bool ProgressDialogShown() {
    const ProgressState& p = Progress();
    return p.DialogOpen && p.ProgressMode != ProgressIdle;
}

}  // namespace orv
