// The key maps and the key handlers. Every (key, modifiers) pair that does
// something while a line is edited goes through KeyMapHandler to one handler
// number; RunKeyHandler carries the handler out, in its command-window or
// code-window form.
#include "engine/console/key_commands.h"

#include <array>
#include <cstdint>

#include "views/code/code_area.h"
#include "views/code/cursor_commands.h"
#include "engine/console/help_request.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/line_editor.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "target/run/run_control.h"

namespace orv {

namespace {

// Handler numbers indexed by FunctionKeyIndex (1..20): PgDn PgUp Ins Del Up
// Left Right Down Home End, then F1..F10.
constexpr std::array<uint8_t, 21> kPlainMap = {0,  17, 16, 1,  2,  18, 23, 24, 25, 29, 34,
                                               38, 13, 40, 41, 42, 11, 43, 44, 45, 46};
constexpr std::array<uint8_t, 21> kShiftMap = {0,  68, 69, 70, 2,  3,  7,  6,  4,  30, 34,
                                               63, 64, 9,  8,  5,  67, 65, 66, 48, 47};
constexpr std::array<uint8_t, 21> kCtrlMap = {0,  0,  0,  71, 2,  35, 36, 37, 58, 30, 34,
                                              59, 21, 31, 32, 60, 11, 27, 26, 22, 33};
// Indexed by the control character 0..26.
constexpr std::array<uint8_t, 27> kCtrlLetterMap = {
    0,  10, 21, 17, 24, 18, 19, 22, 0,  11, 12, 0,  20, 0,   // ^@ .. ^M
    0,  13, 14, 15, 16, 23, 0,  65, 26, 27, 25, 0,  28};     // ^N .. ^Z
// Only Ctrl+0 does something: it ends a running trace or step loop.
constexpr std::array<uint8_t, 10> kCtrlDigitMap = {50, 0, 0, 0, 0, 0, 0, 0, 0, 0};

bool InCodeWindow() { return Screen().CodeWindowFocus; }
bool SourceMode() { return CodeArea().CodeAreaMode == kCodeModeSource; }
bool DisassemblyMode() { return CodeArea().CodeAreaMode == kCodeModeDisassembly; }
bool HasCharacter() { return Input().KeyChar != 0; }

int LineEditLetter(char letter) {
    Input().EditLetter = static_cast<uint8_t>(letter);
    return 27;
}

void SendRequest(uint16_t code) {
    Runtime().GuiRequest = code;
    YieldToGui();
}

void SendSmallRequest(uint16_t code, uint16_t value) {
    Runtime().Args.Clear();
    PutSmallArgument(Runtime().Args, value);
    SendRequest(code);
}

// "Refused while the target runs": status text 726; true when refused.
bool RefusedWhileRunning() {
    if (!TargetRunning()) return false;
    ReportErrorClass(status::kTargetRunning, ErrClassStatusText);
    return true;
}

// Line up or down in whichever window has the input; in the code window
// the cursor then stays inside the new line's text.
void LineMove(bool up) {
    if (up) ScrollLineUp();
    else ScrollLineDown();
    if (InCodeWindow()) ClampCodeCursor();
}

// The disassembly row's word cursor steps through its fields cyclically.
void NextDisassemblyField() {
    uint16_t& field = CodeArea().FieldColumn;
    field = field == 0 ? 9 : field == 9 ? 21 : 0;
    PlaceCaret();
}

// Source and instructions switch places, at the code cursor's line or at
// the program counter. Leaving source level while the target runs is
// refused: the instructions would be read from a running target.
void ToggleSourceView(bool atCursor) {
    if (Screen().CurrentRegion != kRegionConsole || !Loader().HasLineInfo) {
        ErrorBeep();
        return;
    }
    if (SourceMode() && RefusedWhileRunning()) return;
    const int mode = SourceMode() ? kCodeModeDisassembly : kCodeModeSource;
    HideCodeCursor();
    SwitchCodeMode(mode, atCursor);
    ShowCodeCursor();
}

// The selected word (source) or field (disassembly) is typed as input.
int TypeSelection() {
    std::string text;
    const int got = SourceMode() ? SelectWordMode(text, 1) : DisassemblyFieldText(text);
    if (!got) return 0;
    Input().ScratchText = text.substr(0, kScratchTextSize - 1);
    SetTypeAhead(Input().ScratchText);
    return 0;
}

int CopyWord() {
    std::string text;
    if (!InCodeWindow() || !SourceMode() || !SelectWordMode(text, 0)) {
        ErrorBeep();
        return 0;
    }
    SetMessageText(text);
    SendRequest(GuiReqCopyMessage);
    return 0;
}

void JumpHistoryKey(int direction) {
    HideCodeCursor();
    if (!JumpHistoryMove(direction)) ErrorBeep();
    ShowCodeCursor();
}

int Handler(int number) {
    static constexpr char kLetters[] = {0, 'i', 'd', 'u', 'n', 'f', 'r', 'l', 'a', 'c'};
    if (number >= 1 && number <= 9) return LineEditLetter(kLetters[number]);
    const bool code = InCodeWindow();
    const bool prefix = KeyAfterPrefix();
    switch (number) {
    case 63: return LineEditLetter('1');
    case 64: return LineEditLetter('h');
    case 65: return LineEditLetter('C');
    case 66: return LineEditLetter('A');
    case 67: return LineEditLetter('H');
    case 10:
        if (!code) return LineEditLetter('a');
        if (SourceMode()) CodeWordLeft();
        else ErrorBeep();
        return 0;
    case 11:
        if (code && SourceMode()) {
            if (!RefusedWhileRunning()) InspectAtCursor(1);
        } else {
            ReportErrorClass(status::kCannotInspect, ErrClassStatusText);
        }
        return 0;
    case 12:
        if (prefix) SendRequest(GuiReqRestoreLayout);
        return 0;
    case 13: SendSmallRequest(GuiReqNextWindow, 0); return 0;
    case 14:
        if (prefix) SendRequest(GuiReqShowPc);
        return 0;
    case 15: Input().PrefixState = 2; return 0;
    case 16: ScrollPageUp(prefix); return 0;
    case 17: ScrollPageDown(prefix); return 0;
    case 18: LineMove(true); return 0;
    case 25: LineMove(false); return 0;
    case 19:
        if (prefix) {
            FindInCodeArea(0);
            return 0;
        }
        if (!code) return LineEditLetter('f');
        if (DisassemblyMode()) NextDisassemblyField();
        else CodeWordRight();
        return 0;
    case 20:
        if (code && DisassemblyMode() && TargetRunning()) {
            ReportErrorClass(status::kCommandUnavailable, ErrClassStatusText);
            return 0;
        }
        if (prefix && code) {
            Runtime().Args.Clear();
            SendRequest(GuiReqLineDialog);
            return 0;
        }
        FindInCodeArea(1);
        return 0;
    case 21: SendSmallRequest(GuiReqNextWindow, 1); return 0;
    case 22:
        if (code) return TypeSelection();
        if (HasCharacter()) return LineEditLetter('d');
        ErrorBeep();
        return 0;
    case 23:
        if (!code) return LineEditLetter('l');
        if (SourceMode()) {
            if (prefix) CodeCursorHome(1);
            else CodeCursorLeft();
            ClampCodeCursor();
            PlaceCaret();
        }
        return 0;
    case 24:
        if (!code) return LineEditLetter('r');
        if (SourceMode()) {
            if (prefix) CodeCursorEnd(1);
            else CodeCursorRight(CodeCursorLineLength());
            ClampCodeCursor();
            PlaceCaret();
        }
        return 0;
    case 26:
        if (code && SourceMode()) {
            if (!RefusedWhileRunning()) InspectAtCursor(0);
            return 0;
        }
        if (!code && HasCharacter()) return RefusedWhileRunning() ? 0 : LineEditLetter('i');
        ErrorBeep();
        return 0;
    case 27:
        if (!prefix && code && SourceMode()) {
            if (!RefusedWhileRunning()) AddWatchAtCursor();
            return 0;
        }
        if (HasCharacter()) return prefix ? 0 : LineEditLetter('u');
        ErrorBeep();
        return 0;
    case 29: SwitchInputWindow(); return 0;
    case 30:
        if (SourceMode()) NextSourceFile();
        return 0;
    case 31: ToggleSourceView(true); return 0;
    case 32: FindInCodeArea(1); return 0;
    case 33: return CopyWord();
    case 34:
        if (RefusedWhileRunning()) return 0;
        return RequestHelpTopicAtPrompt(Interp().HelpTopic);
    case 38: SourceFileList(); return 0;
    case 40: ToggleSourceView(false); return 0;
    case 41: FindInCodeArea(0); return 0;
    case 42: return RunFromKey(0);
    case 43: return RunFromKey(2);
    case 44: return RunFromKey(3);
    case 45:
        if (!RefusedWhileRunning()) ToggleBreakpointAtCursor();
        return 0;
    case 46: return RunFromKey(4);
    case 47: SendRequest(GuiReqOptionsDialog); return 0;
    case 50: Run().StepAbort = 1; return 0;
    case 59: SendRequest(GuiReqMaximize); return 0;
    case 60: return RunFromKey(1);
    case 61:
        if (!code) return LineEditLetter('n');
        LineMove(false);
        return 0;
    case 62:
        if (!code) return LineEditLetter('u');
        LineMove(true);
        return 0;
    case 68: JumpHistoryKey(0); return 0;
    case 69: JumpHistoryKey(1); return 0;
    case 70: SendRequest(GuiReqPaste); return 0;
    case 71: SendRequest(GuiReqPageCopy); return 0;
    default: return 0;  // 0, 28, 35-37, 39, 48, 49, 51-58: no action
    }
}

}  // namespace

bool KeyAfterPrefix() { return Input().PrefixState == 3; }

int KeyMapHandler(int keyCode, int character, int modifiers, bool tmiro) {
    if (character == 0) {
        const int index = FunctionKeyIndex(keyCode);
        if (index == 0) return 0;
        if (modifiers & kModCtrl) return kCtrlMap[index];
        if (modifiers & kModShift) return kShiftMap[index];
        return kPlainMap[index];
    }
    if (!(modifiers & kModCtrl)) return 0;
    if (character >= 1 && character <= 26) {
        if (tmiro && character == 5) return 62;
        if (tmiro && character == 24) return 61;
        return kCtrlLetterMap[character];
    }
    if (character >= '0' && character <= '9') return kCtrlDigitMap[character - '0'];
    return 0;
}

int RunKeyHandler(int number) {
    if (number <= 0 || number >= kKeyHandlerCount) return 0;
    const int result = Handler(number);
    // A key command moves no character into the editor, which places the
    // caret only for characters: the code cursor may have moved.
    if (result == 0 && Input().LineEditing) PlaceCaret();
    return result;
}

}  // namespace orv
