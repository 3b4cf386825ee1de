// State of the keyboard side of the engine: the key poll, the watchdog, key
// recording and playback, typed-ahead text, the history ring, the line editor
// and the caret.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

inline constexpr int kHistoryRingSize = 1400;
inline constexpr int kLineEditLimit = 255;
inline constexpr int kScratchTextSize = 1024;
inline constexpr int kSharedTextSize = 8192;
inline constexpr int kFunctionKeyCount = 10;
inline constexpr int kPlaybackLineMax = 129;
// *TM_MAX and *TM_KEY: a count of pacing ticks the 16-bit pacing counter
// holds.
inline constexpr long kPlaybackPaceMax = 32767;
// A key playback file holds the lines of a session typed by hand; one far
// larger is refused before it is read.
inline constexpr int64_t kPlaybackFileMaxBytes = 16 << 20;

struct HistoryRingIndices {
    uint16_t head = 0;      // where the next line is written
    uint16_t tail = 0;      // start of the oldest line
    uint16_t recall = 0;    // recall position (not saved)
    uint16_t nonEmpty = 0;
};

struct InputState {
    // Engine-side copy of the last key taken from the mailbox.
    uint8_t KeyChar = 0;
    uint8_t KeyCode = 0;
    uint8_t KeyModifiers = 0;

    // Poll throttle.
    uint32_t PollLastTick = 0;
    uint32_t PollInterval = 300;
    int16_t PollLastResult = 0;

    // Target-response watchdog.
    uint32_t WatchdogStart = 0;
    uint32_t WatchdogTimeout = 1000;
    int16_t WatchdogFired = 0;

    // Plug-in request left by the plug-in services.
    uint32_t PluginRequestKind = 0;
    uint32_t PluginRequestArg = 0;
    std::string PluginRequestName;

    // Click and thumb data written by the window side with its command.
    int16_t ClickColumn = 0;
    int16_t ClickRow = 0;
    int16_t ThumbPerMille = 0;
    uint32_t OutputScrollAtEnd = 0;

    // Texts handed over with some window-side commands.
    std::string SharedTextBuffer;  // at most 8 KB
    std::string ScratchText;       // at most 1023 characters
    // What a command run for the window side printed (the command first),
    // for the command window at the next prompt; and what it prints while
    // it runs (InterpState::HoldForPrompt).
    std::string PromptEcho;
    std::string HeldOutput;

    // Typed-ahead text: a copy of its source and the next position.
    bool TypeAheadActive = false;
    std::string TypeAheadText;
    size_t TypeAheadPos = 0;
    uint32_t LastTypedChar = 0;
    bool TypeAheadFirst = false;

    // Texts bound to Ctrl+Shift+F1..F10; empty = unset. Kept here, not in the
    // name pool, so a symbol-store reset cannot leave them dangling.
    std::array<std::string, kFunctionKeyCount> FunctionKeyText{};

    // Start-up macro: typed once after the host reports its windows ready.
    bool WindowsReady = false;
    bool StartupMacroDone = false;

    // Key record and playback files (handles of the host file routines,
    // 0 = none; 1 = asked for by the start-up options, not yet opened).
    int KeyRecordFile = 0;
    int KeyPlaybackFile = 0;
    std::string KeyFileName;
    // The record file's full name (cp932), shown at start: -LOG creates or
    // empties the file, also from a project file's options.
    std::string KeyRecordPath;

    // Playback.
    std::string PlaybackLine;
    bool PlaybackLineActive = false;
    size_t PlaybackPos = 0;
    int16_t PacingCounter = 0;
    int16_t TmMax = 0;
    int16_t TmKey = 0;
    uint32_t PacingTick = 0;

    // Key translation.
    int16_t HintMode = 0;
    int16_t KeyPollDepth = 0;
    int16_t PrefixState = 0;
    uint8_t EditLetter = 0;
    int16_t LineEditing = 0;
    bool TmiroKeys = false;  // -TMIRO: ^E and ^X recall history
    // The host types lines from a pipe or a file: nobody answers a listing
    // pause, and a wait for "the next key" is a wait for the next line.
    bool PipedInput = false;
    // The pipe has ended: nobody is left to watch a paced key playback.
    bool PipedInputEnded = false;
    // A piped line waits behind the playback: its pauses would hold it.
    bool PipedLineWaiting = false;
    // The last save of the state file did not reach the disk whole.
    bool StateSaveFailed = false;
    // Commands that repeat until a key ends them (PI and PO with /C) count
    // here, so that a host can tell them from a long but finite command.
    int16_t UntilKeyDepth = 0;
    // Busy polls that take more than Esc, ^C and ^S from the keys typed
    // meanwhile: any key (WAIT), or Space as a stop (flash sector reads and
    // writes). Such keys reach them at once (engine/console/typed_keys.h).
    int16_t AnyKeyDepth = 0;
    int16_t SpaceStopsDepth = 0;

    // History ring.
    std::array<uint8_t, kHistoryRingSize> HistoryRing{};
    HistoryRingIndices History;

    // Line editor.
    std::string EditBuffer;
    std::string EditBackup;
    int EditCursor = 0;
    bool InsertMode = true;
    bool RecallActive = false;
    std::string RecallPrefix;
    int StartColumn = 0;
    int16_t PendingLeadByte = 0;
    int16_t AtEnd = 0;
    // What the editor last drew of its line: the row (-1 none), the text,
    // the column each byte began at followed by the column the text ended
    // at, and the row's characters from the start column on as the draw
    // left them. A key redraws the line only from its first change.
    struct ShownLine {
        int Row = -1;
        int StartColumn = 0;
        std::string Text;
        std::vector<uint16_t> Columns;
        std::string Cells;
    } Shown;

    // Caret for the window side; -1 = hidden.
    int16_t CaretColumn = -1;
    int16_t CaretRow = -1;
    int16_t HighlightColumn = 0;
    int16_t HighlightRow = -1;

    // Trapped window-side requests.
    int32_t InGuiRequest = 0;

    // The #define table of the expression evaluator ("name value" texts, no
    // gaps), kept here so the symbol-store clear before a load leaves it.
    std::vector<std::string> StoredDefineTexts;

    // A symbol-name completion position (index into the name-ordered globals).
    uint32_t CompletionPosition = 0;
    std::vector<std::string> CompletionNames;
};

InputState& Input();

// Marks a command that repeats until a key ends it, for as long as it runs
// (also when it is left by an abort).
struct UntilKeyScope {
    UntilKeyScope() { ++Input().UntilKeyDepth; }
    ~UntilKeyScope() { --Input().UntilKeyDepth; }
    UntilKeyScope(const UntilKeyScope&) = delete;
    UntilKeyScope& operator=(const UntilKeyScope&) = delete;
};

// Marks a busy poll that takes any key, or Space as a stop, for its lifetime.
struct KeyPollScope {
    explicit KeyPollScope(int16_t& depth) : depth_(depth) { ++depth_; }
    ~KeyPollScope() { --depth_; }
    KeyPollScope(const KeyPollScope&) = delete;
    KeyPollScope& operator=(const KeyPollScope&) = delete;

private:
    int16_t& depth_;
};

}  // namespace orv
