// State of the command interpreter: the banner texts, the scan position and
// number base every command handler uses, console output switches, the
// keyword and macro table, and the small commands' state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/interp/command_table.h"

namespace orv {

// The keyword and macro table. Entries are NAME NUL body NUL in one text
// area; the slot array holds their offsets in descending unsigned order of
// the names, so a longer name sorts before its own prefix and the first
// prefix hit of a front-to-back scan is the longest match.
struct KeywordTableState {
    std::vector<uint8_t> Text;        // the text area (total size less the slot array)
    std::vector<uint32_t> Slots;      // entry offsets into Text, in descending name order
    uint32_t SlotCount = 0;           // capacity of Slots (total / 64 + 100)
    uint32_t FreePointer = 0;         // end of the used text
    uint16_t EntryCount = 0;
    bool Allocated = false;

    // Undo state of a definition in progress: put back when an abort lands
    // in the main loop while the definition was still reading its body.
    bool DefinitionInProgress = false;
    uint16_t UndoEntryCount = 0;
    uint32_t UndoSlot = 0;
    uint32_t UndoSlotRef = 0;
    bool UndoSlotInserted = false;    // the slot was inserted (not a replacement)
    uint32_t UndoFreePointer = 0;

    // Built-in definitions pending since the last reset: index of the
    // definition being read and the position inside its text.
    bool BuiltinPending = false;
    uint16_t BuiltinIndex = 0;
    uint16_t BuiltinOffset = 0;
};

struct MacroFrame;  // engine/interp/macro_flow.cpp; lives on the engine's stack during a call

// State of macro calls and blocks.
struct MacroState {
    MacroFrame* Frame = nullptr;      // current call frame, null at keyboard level
    uint8_t MacroDepth = 0;
    uint8_t LoopBreak = 0;            // 1 BREAK, 2 Esc (kept up to the keyboard level)
    std::vector<bool> IfDecided;      // open IF blocks, innermost last: a branch has finished
};

struct InterpState {
    // Handlers put in place of the command table's own with SetCommandHandler
    // (null: the table's line).
    std::array<CommandHandler, kCommandTableSize> CommandHandlers{};
    // Banner texts from the program's version resource (set by the host).
    std::string BannerProduct = "ORVANTE V831/V832";
    std::string BannerVersion = "Version 0.1";
    std::string BannerCopyright;
    // Options that came from the project file, shown at start so that the
    // user sees what the project folder changed ("" none; set by the host).
    std::string ProjectOptionText;
    uint16_t SidePanelColumn = 180;

    // --- main loop and dispatch --------------------------------------------
    uint16_t CommandState = 0;
    uint16_t PromptChar = '>';
    uint16_t HelpTopic = 0;
    std::array<uint32_t, 8> ViewStack{};   // UPUSH addresses, oldest first
    uint16_t ViewStackCount = 0;

    // --- scanner -------------------------------------------------------------
    // The text a built-in command's handler scans; ScanPointer points into it.
    std::array<char, 1024> CommandBuffer{};
    const char* ScanPointer = nullptr;
    uint16_t SizeLetter = 'B';
    uint16_t Radix = 16;
    uint16_t TokenDepth = 0;          // bracket depth of the token being scanned
    uint16_t TokenQuote = 0;          // bit 15: inside single quotes
    bool ReadingConfigFile = false;   // ':' ends a value token while set

    // --- console output switches -------------------------------------------
    uint8_t OutputOn = 1;
    uint8_t MacroEcho = 1;
    uint8_t LastOutputChar = 0;
    // Characters given to ConsolePutChar so far, wherever they went: tells
    // whether anything was written since a given point.
    uint32_t ConsoleCharCount = 0;
    uint16_t ConsoleToWindow = 0;
    void (*WindowCaptureSink)(int c) = nullptr;  // receives output while ConsoleToWindow is set
    char* OutputCapture = nullptr;    // capture buffer (kept NUL-terminated), null = off
    uint16_t OutputCaptureCount = 0;
    uint16_t OutputCaptureLimit = 0;  // bytes the buffer takes before its NUL; 0: the screen width
    // Console-region output made for the window side while the engine waits
    // (a load from the menu) is held (InputState::HeldOutput) for the prompt.
    bool HoldForPrompt = false;

    // --- input ------------------------------------------------------------
    uint16_t StopRequest = 0;
    uint32_t InputFileAlternation = 0;

    KeywordTableState Keywords;
    MacroState Macro;
};

InterpState& Interp();


}  // namespace orv
