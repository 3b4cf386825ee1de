// What a window asks for when the user presses a key, clicks or picks a menu
// command. Windows never change the target themselves: they queue a run key,
// a window-side command code with its text or word, a trapped request, typed
// text or a dialog whose answer becomes one of these; what only the frame
// can do (next window, maximise, find, page copy) is asked of the host as
// well. The host carries the actions out (RunViewAction in the host API for
// the engine's share), so a model stays free of any window library and a
// test reads the actions back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orv::views {

// Run keys a window queues like typed keys (F10 step, F8 trace, F5 go, Esc).
enum RunKey : uint16_t {
    kRunKeyStep = 1,
    kRunKeyTrace = 2,
    kRunKeyGo = 3,
    kRunKeyBreak = 4,
};

// Window-side command codes (bit 15 set) that list windows queue.
enum WindowCommandCode : uint16_t {
    kCmdPageDown = 0x8001,
    kCmdLineDown = 0x8002,
    kCmdPageUp = 0x8003,
    kCmdLineUp = 0x8004,
    kCmdTop = 0x8005,
    kCmdBottom = 0x8006,
    kCmdThumbPosition = 0x8007,
    kCmdUpdateScrollBars = 0x8009,
    kCmdClick = 0x8010,
    kCmdDoubleClick = 0x8011,
    kCmdInspect = 0x8100,        // text: the expression
    kCmdAddWatch = 0x8101,       // text: the expression
    kCmdRedrawPrompt = 0x8102,   // text: the line to print
    kCmdShowSource = 0x8200,
    kCmdShowDisassembly = 0x8201,
    kCmdSourceList = 0x8202,
    kCmdCursorMarkOn = 0x8203,
    kCmdCursorMarkOff = 0x8204,
    kCmdBreakAction = 0x8300,    // word: line in the low byte, action in bits 12-15
    kCmdJump = 0x8400,           // text: the back-trace line
};

// Actions of the Break window's 0x8300 word (bits 12 to 15).
enum BreakActionBits : uint16_t {
    kBreakToggle = 0x0000,
    kBreakRefresh = 0x2000,
    kBreakDelete = 0x4000,
    kBreakDeleteAll = 0x8000,
};

// Frame operations a list window's keys ask for.
enum FrameOperation : uint16_t {
    kFrameNextWindow = 1,
    kFramePreviousWindow = 2,
    kFrameToggleMaximize = 3,
    kFrameFind = 4,
    kFrameFindNext = 5,
    kFramePageCopy = 6,
    kFrameActivateCode = 7,   // Home: the current code window's kind
    kFramePopupMenu = 8,
    kFrameReturnToOpener = 20,   // an Inspect window's Esc: back to the window it came from
    kFrameOpenInspect = 21,     // an Inspect window from the model's OpenRequest()
    kFrameRefreshData = 22,     // the data windows (kinds 0 to 4) re-read their lines
    kFrameAccessBreakSettings = 23,   // the access-break settings dialog (menu 465)
    kFrameKeyboardMenu = 24,    // Alt+F10: the window's menu, opened from the keyboard
    kFrameRefresh = 9,        // the window re-reads its lines (a recount)
};

struct ViewAction {
    enum Kind : uint8_t {
        kNone,
        kRunKey,         // code: a RunKey, queued as the matching key
        kWindowCommand,  // code: a WindowCommandCode; text and word go with it
        kTrapped,        // code: the trapped kind, text its argument
        kTypeText,       // text: typed ahead as if the user typed it
        kDialog,         // code: dialog id; trappedKind runs on the text the user gives
        kActivate,       // code: the window kind to activate
        kBeep,           // nothing else: the window beeps
        kStatus,         // code: status-text number shown in the status bar
        kFrame,          // code: a FrameOperation
        kError,          // code: a message number, reported as the engine reports errors
    };
    Kind kind = kNone;
    uint16_t code = 0;
    uint32_t word = 0;       // word 0 of the request block (kCmdBreakAction, cell clicks)
    int trappedKind = -1;    // for kDialog: the trapped kind its answer runs
    std::string text;        // cp932

    static ViewAction Make(Kind kind, uint16_t code, std::string text = {}, uint32_t word = 0,
                           int trappedKind = -1) {
        ViewAction a;
        a.kind = kind;
        a.code = code;
        a.word = word;
        a.trappedKind = trappedKind;
        a.text = std::move(text);
        return a;
    }
    static ViewAction RunKeyAction(RunKey key) { return Make(kRunKey, key); }
    static ViewAction Command(uint16_t code, std::string text = {}, uint32_t word = 0) {
        return Make(kWindowCommand, code, std::move(text), word);
    }
    static ViewAction Trapped(int kind, std::string text) {
        return Make(kTrapped, static_cast<uint16_t>(kind), std::move(text), 0, kind);
    }
    static ViewAction Type(std::string text) { return Make(kTypeText, 0, std::move(text)); }
    static ViewAction Dialog(uint16_t id, int trappedKind, std::string initial = {}) {
        return Make(kDialog, id, std::move(initial), 0, trappedKind);
    }
    static ViewAction Activate(uint16_t kind) { return Make(kActivate, kind); }
    static ViewAction BeepAction() { return Make(kBeep, 0); }
    static ViewAction Status(uint16_t number) { return Make(kStatus, number); }
    static ViewAction Frame(FrameOperation op) { return Make(kFrame, op); }
    static ViewAction Error(uint16_t message) { return Make(kError, message); }

    bool operator==(const ViewAction&) const = default;
};

using ViewActions = std::vector<ViewAction>;

}  // namespace orv::views
