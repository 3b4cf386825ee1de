// State of run control (the current run of the target, its style and the
// counters of the background poll) and of the host system-call services
// (the hook entry and the host files the target program opened).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orv {

// RunState values (bit 0 is the running mark).
inline constexpr uint32_t kRunIdle = 0;
inline constexpr uint32_t kRunRunning = 1;
inline constexpr uint32_t kRunStopSeen = 2;
inline constexpr uint32_t kRunPaused = 4;
inline constexpr uint32_t kRunResuming = 8;
inline constexpr uint32_t kRunGoMark = 0x80;

// RunMode values.
inline constexpr uint16_t kModeNone = 0;
inline constexpr uint16_t kModeGo = 1;
inline constexpr uint16_t kModeStep = 2;
inline constexpr uint16_t kModeSyscall = 3;
inline constexpr uint16_t kModeStopping = 4;

// Command states shared with the command engine.
inline constexpr uint16_t kCmdStateStep = 251;
inline constexpr uint16_t kCmdStateStopRequested = 252;
inline constexpr uint16_t kCmdStateGo = 254;
inline constexpr uint16_t kCmdStateWindowStop = 255;

inline constexpr uint16_t kStyleWait = 0;
inline constexpr uint16_t kStyleBackground = 2;

// SourceStepState values.
inline constexpr uint16_t kStepFirst = 1;
inline constexpr uint16_t kStepLater = 2;
inline constexpr uint16_t kStepCause = 16;

struct RunControlState {
    uint32_t RunState = kRunIdle;
    uint16_t RunMode = kModeNone;
    uint16_t RunStyle = kStyleWait;
    uint16_t RunStyleCopy = kStyleWait;
    uint8_t StopRequested = 0;
    uint16_t PollCount = 0;
    uint16_t StopSeen = 0;
    bool StopFocus = false;        // the code window had the focus at the stop
    uint16_t StopWaitRounds = 0;
    uint16_t RunCount = 0;
    uint16_t SourceStepState = 0;
    uint16_t StepAbort = 0;
    uint16_t BusyMessageShown = 0;
    uint8_t WatchdogArmed = 0;
    bool TraceStoppedByTs = false;  // the TS mark
    bool TraceOnBeforePause = false; // recording when a memory access paused the run
    bool SyscallStopRequest = false;
    bool HistoryChanged = false;
    uint16_t EscPending = 0;        // Esc typed while running (window side)
    bool RunningTextShown = false;  // once per run
    uint32_t RerunTick = 0;         // tick of the last pass-count re-run, 0 none
    uint16_t RunLoopDepth = 0;      // go and step loops of a command under way
    uint16_t GoingOnDepth = 0;      // those of them that go on (RunGoesOn)
};

inline constexpr int kHostFileSlots = 16;
inline constexpr int kHostTransferSize = 4096;
// Descriptors handed to the target are slot numbers from here, so 0 to 2
// keep their usual console meaning in the target's library.
inline constexpr int kFirstTargetDescriptor = 3;

struct SyscallState {
    uint32_t SystemCallEntry = 0;
    std::array<int, kHostFileSlots> HostFileTable{-1, -1, -1, -1, -1, -1, -1, -1,
                                                  -1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t OpenFileCount = 0;
    std::vector<uint8_t> TransferBuffer = std::vector<uint8_t>(kHostTransferSize);
};

RunControlState& Run();
SyscallState& Syscalls();

}  // namespace orv
