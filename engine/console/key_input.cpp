// Keys reach the engine only through TranslateKeyEvent. It picks the source
// (typed-ahead text, the playback file, or the mailbox with recording), types
// the start-up macro and the Ctrl+Shift+Fn texts, and turns cursor, editing
// and function keys into key commands through the key maps.
//
// ReadNavigationKey: waits for a key; a key without character gives its
// function-key index, ^C ^R ^E ^S ^D ^X give 1 2 5 6 7 8 (PgDn PgUp Up Left
// Right Down), any other character is stored in out and 0 is given.
#include "engine/console/key_input.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "views/code/code_area.h"
#include "engine/console/input_during_run.h"
#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/console/key_commands.h"
#include "engine/console/line_editor.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_clock.h"
#include "engine/host/host_env.h"
#include "engine/host/host_files.h"
#include "engine/host/host_text.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "target/run/run_control.h"
#include "target/run/run_state.h"

namespace orv {

namespace {

constexpr uint8_t kCtrlMod = kModCtrl;

constexpr const char kStartupMacroText[] = "<init.mcr\r";

// The prefix state advances only while a ^Q prefix is pending: from 2 (set by
// ^Q) to 3 for the next key and then back to 0, where it stays.
void AdvancePrefix() {
    InputState& in = Input();
    if (in.PrefixState != 0) in.PrefixState = static_cast<int16_t>((in.PrefixState + 1) % 4);
}

// The start-up macro is typed once, at the first key translation after the
// window side reported its windows ready.
void StartupMacroCheck() {
    InputState& in = Input();
    if (in.StartupMacroDone || !in.WindowsReady) return;
    in.StartupMacroDone = true;
    const int h = FileOpen("init.mcr", kFileModeRead);
    if (h < 0) return;
    FileClose(h);
    SetTypeAhead(kStartupMacroText);
}

// Parses a decimal number after skipping blanks; -1 when none.
long ParseNumber(const char* p, int base, const char** end) {
    while (*p == ' ' || *p == '\t') ++p;
    char* e = nullptr;
    long v = std::strtol(p, &e, base);
    if (e == p) {
        *end = p;
        return -1;
    }
    *end = e;
    return v;
}

bool StartsWithUpper(const std::string& line, const char* word) {
    const size_t n = std::strlen(word);
    if (line.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) return false;
    return true;
}

void AdvancePacing() {
    InputState& in = Input();
    const uint32_t tick = TickCount() / 55;
    if (tick != in.PacingTick) {
        in.PacingTick = tick;
        ++in.PacingCounter;
    }
}

// Reads the next playback line: bytes up to CR, line feeds skipped, at most
// 129 characters (the rest of a longer line is dropped). False at the end.
bool ReadPlaybackLine(std::string& line) {
    InputState& in = Input();
    line.clear();
    bool any = false;
    for (;;) {
        uint8_t b = 0;
        if (FileRead(in.KeyPlaybackFile, &b, 1) != 1) return any;
        // The line feed behind the last line's CR starts no line of its own.
        if (b == '\n') continue;
        any = true;
        if (b == '\r') return true;
        if (line.size() < static_cast<size_t>(kPlaybackLineMax)) line.push_back(static_cast<char>(b));
    }
}

void EndPlayback() {
    InputState& in = Input();
    FileClose(in.KeyPlaybackFile);
    in.KeyPlaybackFile = 0;
    in.PlaybackLineActive = false;
}

// *TM_MAX and *TM_KEY: a count of ticks the pacing counter holds, else the
// data message and the pace stays as it was.
void SetPace(const std::string& line, int16_t& pace) {
    const char* end = nullptr;
    const long v = ParseNumber(line.c_str() + 7, 10, &end);
    if (v < 0 || v > kPlaybackPaceMax) {
        ReportError(msg::kBadData);
        ContinueLineBelowMessage();
        return;
    }
    pace = static_cast<int16_t>(v);
}

// One step of playback; gives 1 when a key was delivered, 0 when none, -1
// when playback ended (input continues from the mailbox).
int PlaybackStep() {
    InputState& in = Input();
    if (in.PacingCounter < in.TmMax && !in.PipedInputEnded && !in.PipedLineWaiting) {
        RuntimeState& rt = Runtime();
        const uint16_t wait = rt.InterpreterWait;
        rt.InterpreterWait = kPollBusy;
        YieldToGui();
        rt.InterpreterWait = wait;
        // The pause never holds the user: Esc ends the playback (the quit is
        // taken wherever the engine yields).
        if ((rt.InputKey & 0xFF00) == 0 && rt.InputChar == 27) {
            rt.InputChar = rt.InputKey = 0;
            EndPlayback();
            return -1;
        }
        AdvancePacing();
        return 0;
    }
    if (in.PlaybackLineActive) {
        in.KeyCode = 0;
        in.KeyModifiers = 0;
        if (in.PlaybackPos < in.PlaybackLine.size()) {
            in.KeyChar = static_cast<uint8_t>(in.PlaybackLine[in.PlaybackPos++]);
            in.PacingCounter = static_cast<int16_t>(in.PacingCounter - in.TmKey);
        } else {
            in.KeyChar = 13;
            in.PlaybackLineActive = false;
            in.PacingCounter = 0;
        }
        return 1;
    }
    std::string line;
    if (!ReadPlaybackLine(line)) {
        EndPlayback();
        return -1;
    }
    if (StartsWithUpper(line, "*TM_MAX")) {
        SetPace(line, in.TmMax);
        return 0;
    }
    if (StartsWithUpper(line, "*TM_KEY")) {
        SetPace(line, in.TmKey);
        return 0;
    }
    if (StartsWithUpper(line, "*CODE ")) {
        const int base = Interp().Radix == 10 ? 10 : 16;
        const char* p = line.c_str() + 6;
        long mods = ParseNumber(p, base, &p);
        long code = ParseNumber(p, base, &p);
        long ch = ParseNumber(p, base, &p);
        if (mods < 0 || code < 0 || ch < 0) return 0;
        in.KeyModifiers = static_cast<uint8_t>(mods);
        in.KeyCode = static_cast<uint8_t>(code);
        in.KeyChar = static_cast<uint8_t>(ch);
        return 1;
    }
    in.PlaybackLine = line;
    in.PlaybackPos = 0;
    in.PlaybackLineActive = true;
    in.PacingCounter = in.TmMax;
    return PlaybackStep();
}

}  // namespace

void ShowKeyHints() {
    const int16_t mode = Input().HintMode;
    if (mode < 0 || mode > 20) return;
    RuntimeState& rt = Runtime();
    rt.Args.Clear();
    PutSmallArgument(rt.Args, static_cast<uint16_t>(mode / 10));
    rt.GuiRequest = GuiReqKeyHints;
    // Served at once, so that no later request takes its place.
    YieldToGui();
}

int FunctionKeyIndex(int keyCode) {
    if (keyCode >= 54 && keyCode <= 63) return keyCode - 53;
    if (keyCode >= 98 && keyCode <= 107) return keyCode - 87;
    if (keyCode >= 130 && keyCode <= 139) return keyCode - 119;
    if (keyCode >= 146 && keyCode <= 155) return keyCode - 135;
    return 0;
}

void DropTypeAhead() {
    InputState& in = Input();
    in.TypeAheadActive = false;
    in.TypeAheadText.clear();
    in.TypeAheadPos = 0;
}

void SetTypeAhead(const std::string& text) {
    InputState& in = Input();
    in.TypeAheadText = text;
    in.TypeAheadPos = 0;
    in.TypeAheadActive = !text.empty();
    in.TypeAheadFirst = true;
}

bool TypeAheadPending() { return Input().TypeAheadActive; }

void SetWindowsReady() { Input().WindowsReady = true; }

int KeyRecorder() {
    InputState& in = Input();
    if (in.KeyPlaybackFile > 1) {
        // At the end of the file playback ends; the next key comes from the mailbox.
        const int r = PlaybackStep();
        return r > 0 ? 1 : 0;
    }
    if (!InputPoll(kPollWaitKey)) return 0;
    // Only keys are recorded; window-side commands are not keys.
    if (in.KeyRecordFile > 1 && !(Runtime().InputKey & 0x8000)) {
        const uint8_t rec[3] = {in.KeyModifiers, in.KeyCode, in.KeyChar};
        if (FileWrite(in.KeyRecordFile, rec, 3) != 3) {
            FileClose(in.KeyRecordFile);
            in.KeyRecordFile = 0;
            ReportError(msg::kDiskFull);
            ContinueLineBelowMessage();
        }
    }
    return 1;
}

int TranslateKeyEvent() {
    InputState& in = Input();
    RuntimeState& rt = Runtime();
    StartupMacroCheck();
    ShowPromptEcho();

    int c = 0;
    bool typed = false;
    while (in.TypeAheadActive) {
        if (in.TypeAheadPos >= in.TypeAheadText.size()) {
            DropTypeAhead();
            break;
        }
        const uint8_t b = static_cast<uint8_t>(in.TypeAheadText[in.TypeAheadPos++]);
        if (b == '\n') continue;
        if (in.TypeAheadFirst) {
            in.PrefixState = 0;
            in.TypeAheadFirst = false;
        }
        // Let the window side repaint between typed lines.
        if (in.LastTypedChar == 13) KeyRecorder();
        in.LastTypedChar = b;
        if (in.TypeAheadPos >= in.TypeAheadText.size()) DropTypeAhead();
        AdvancePrefix();
        in.KeyModifiers = (b >= 1 && b <= 26) ? kCtrlMod : 0;
        in.KeyChar = b;
        in.KeyCode = 0;
        c = b;
        typed = true;
        break;
    }

    if (!typed) {
        in.LastTypedChar = 0;
        if (!KeyRecorder()) {
            if (in.LineEditing) {
                const int mods = rt.InputModifiers;
                int16_t mode = 0;
                if ((mods & kModShift) && (mods & kModCtrl)) mode = static_cast<int16_t>(0x8000);
                else if (mods & kModShift) mode = 20;
                else if (mods & kModCtrl) mode = 10;
                if (mode != in.HintMode) {
                    in.HintMode = mode;
                    ShowKeyHints();
                }
            }
            return 0;
        }
        in.EditLetter = 0;
        AdvancePrefix();
        if (!in.KeyChar) {
            const bool outermost = in.KeyPollDepth == 1 && in.LineEditing;
            if (rt.InputKey & 0x8000) {
                if (!outermost) {
                    rt.InputKey = 0;
                    return 0;
                }
                ConsoleEvent();
                return 0;
            }
            if (!outermost) return 0;
            const int code = in.KeyCode;
            const int mods = in.KeyModifiers;
            if ((mods & kModShift) && (mods & kModCtrl) && code >= kKeyF1 && code <= kKeyF1 + 9) {
                const std::string& text = in.FunctionKeyText[code - kKeyF1];
                if (!text.empty()) {
                    in.ScratchText = text.substr(0, kScratchTextSize - 1);
                    SetTypeAhead(in.ScratchText);
                }
                return 0;
            }
            return RunKeyHandler(KeyMapHandler(code, 0, mods, in.TmiroKeys));
        }
        c = in.KeyChar;
    }

    // A character.
    if (TargetRunning() && c == 27 && in.EditLetter == 0) {
        // Run control takes it at its next stop check.
        Run().EscPending = 2;
        return 0;
    }
    if (!in.LineEditing) return c;
    if ((in.KeyModifiers & kModCtrl) && in.KeyPollDepth == 1) {
        const int handler = KeyMapHandler(0, c, in.KeyModifiers, in.TmiroKeys);
        if (handler != 0) return RunKeyHandler(handler);
    }
    return c;
}

int PollKey() {
    InputState& in = Input();
    ++in.KeyPollDepth;
    KeyPollThrottleStart();
    const int c = TranslateKeyEvent();
    --in.KeyPollDepth;
    return c;
}

int GetKey() {
    InputState& in = Input();
    if (in.KeyPlaybackFile > 1) {
        const uint16_t wait = Runtime().InterpreterWait;
        Runtime().InterpreterWait = kPollBusy;
        YieldToGui();
        Runtime().InterpreterWait = wait;
        AdvancePacing();
        if (in.PacingCounter < 15) return 0;
        in.PacingCounter = 0;
        return 13;
    }
    const uint32_t before = in.PollLastTick;
    const int r = KeyPollThrottled();
    if (in.PollLastTick == before || !r) return 0;
    if (RunInProgress()) AnswerInputDuringRun();
    return in.KeyChar;
}

int ReadNavigationKey(int& out) {
    InputState& in = Input();
    out = 0;
    while (!KeyRecorder() || (!in.KeyChar && !in.KeyCode)) {
        if (Runtime().InputKey & 0x8000) Runtime().InputKey = 0;
    }
    if (!in.KeyChar) return FunctionKeyIndex(in.KeyCode);
    switch (in.KeyChar) {
    case 3: return 1;
    case 18: return 2;
    case 5: return 5;
    case 19: return 6;
    case 4: return 7;
    case 24: return 8;
    default: out = in.KeyChar; return 0;
    }
}

void RefreshScreen() {
    if (S().windowHooks.refreshScreen) S().windowHooks.refreshScreen();
}

void OpenKeyFiles() {
    InputState& in = Input();
    if (in.KeyRecordFile == 1) {
        in.KeyRecordFile = 0;
        if (!in.KeyFileName.empty()) {
            const int h = FileCreate(in.KeyFileName);
            // Start-up runs with console output off: the box makes it seen.
            if (h < 0) {
                FatalErrorBox(msg::kCannotCreateFile);
            } else {
                in.KeyRecordFile = h;
                const std::string host = Utf8ToCp932(HostFileName(in.KeyFileName));
                in.KeyRecordPath = !host.empty() && host[0] == '/' ? host : GetCurrentDir() + "/" + host;
            }
        }
    }
    if (in.KeyPlaybackFile == 1) {
        in.KeyPlaybackFile = 0;
        const int h = in.KeyFileName.empty() ? -1 : FileOpen(in.KeyFileName, kFileModeRead);
        if (h < 0) {
            FatalErrorBox(msg::kFileNotFound);
        } else if (FileLargerThan(h, kPlaybackFileMaxBytes)) {
            FileClose(h);
            FatalErrorBox(msg::kCannotOpenFile);
        } else {
            in.KeyPlaybackFile = h;
        }
    }
}

void CloseKeyRecordFile() {
    InputState& in = Input();
    if (in.KeyRecordFile > 1) FileClose(in.KeyRecordFile);
    in.KeyRecordFile = 0;
}

}  // namespace orv
