// The engine's one input yield, the poll throttle used by busy loops, the
// target-response watchdog and the window-side commands that arrive in the
// key mailbox as key codes with bit 15 set.
#pragma once

#include <cstdint>

namespace orv {

// Window-side command codes (InputKey with bit 15 set).
enum GuiCommand : uint16_t {
    GuiCmdPageDown = 0x8001,
    GuiCmdLineDown = 0x8002,
    GuiCmdPageUp = 0x8003,
    GuiCmdLineUp = 0x8004,
    GuiCmdTop = 0x8005,
    GuiCmdBottom = 0x8006,
    GuiCmdThumbPosition = 0x8007,
    GuiCmdThumbTrack = 0x8008,
    GuiCmdUpdateScrollBars = 0x8009,
    GuiCmdClick = 0x8010,
    GuiCmdDoubleClick = 0x8011,
    GuiCmdInspect = 0x8100,
    GuiCmdAddWatch = 0x8101,
    GuiCmdRedrawPrompt = 0x8102,
    GuiCmdShowSource = 0x8200,
    GuiCmdShowDisassembly = 0x8201,
    GuiCmdSourceList = 0x8202,
    GuiCmdCursorMarkOn = 0x8203,
    GuiCmdCursorMarkOff = 0x8204,
    GuiCmdBreakAction = 0x8300,
    GuiCmdJump = 0x8400,
    GuiCmdShutdown = 0xFFFF,
};

// Poll kinds (the value left in InterpreterWait while yielded).
inline constexpr int kPollWaitKey = 1;
inline constexpr int kPollBusy = 9;

// Yields to the window side and takes the mailbox; 1 when a key or a
// window-side command arrived.
int InputPoll(int kind);

void KeyPollThrottleStart();
int KeyPollThrottled();

void HangWatchdogSet(uint32_t ms);
void HangWatchdogClear();
int HangWatchdogCheck();

// Carries out the window-side command in InputKey; InputKey is 0 afterwards.
void ConsoleEvent();

void PluginRequestRun();

int CodeScrollPosition();
int OutputScrollPosition();
void SetCodeScrollBar(int p);
void SetOutputScrollBar(int p);
void UpdateCodeScrollBar();

// Starts the watchdog's clock (run control, when the target starts).
void HangWatchdogStart();

// The plug-in request kinds that need the code area and run control (show
// a source line or code, go, step, stop, breakpoints, refresh all).
void RunPluginCodeRequest(int kind);

// The shutdown command (0xFFFF): saves the state file, closes the key record
// file and parks the engine. Install it as Runtime().ShutdownCommand.
[[noreturn]] void ShutdownCommand();

}  // namespace orv
