// The request block the engine leaves for its host before it yields: the
// request codes, the sixteen argument words and typed accessors for the
// requests whose words carry texts or tables.
//
// Words are pointer-wide: a request may hand the host a buffer of the
// engine's, and a 64-bit pointer must survive the trip. Numeric words use the
// low 32 bits; some requests split word 0 into 16-bit halves.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orv {

enum GuiRequestCode : uint16_t {
    GuiReqNone = 0,
    GuiReqInspect = 1,
    GuiReqModuleDialog = 2,
    GuiReqFind = 4,
    GuiReqScrollLine = 5,
    GuiReqRefreshWindows = 6,
    GuiReqRefreshBreak = 7,
    GuiReqSwitchCodeWindow = 8,
    GuiReqAskCodeWindow = 9,
    GuiReqShowWatch = 10,
    GuiReqMessageBox = 11,
    GuiReqListDialog = 12,
    GuiReqKeyHints = 13,
    GuiReqHelp = 14,
    GuiReqPaste = 15,
    GuiReqPageCopy = 16,
    GuiReqNextWindow = 17,
    GuiReqOptionsDialog = 18,
    GuiReqCopyMessage = 19,
    GuiReqMaximize = 20,
    GuiReqResetCodeWindows = 21,
    GuiReqScrollBar = 22,
    GuiReqLineDialog = 23,
    GuiReqRestoreLayout = 24,
    GuiReqShowPc = 26,
    GuiReqRefreshHistory = 27,
    GuiReqActivateWindow = 28,
    GuiReqCloseFrame = 100,
};

// Name of a request code for logs and test failures ("" for unused codes).
const char* GuiRequestName(int code);

struct GuiRequestArgs {
    std::array<std::uintptr_t, 16> word{};

    uint32_t Word(int i) const { return static_cast<uint32_t>(word[i]); }
    int32_t SignedWord(int i) const { return static_cast<int32_t>(Word(i)); }
    void SetWord(int i, uint32_t v) { word[i] = v; }

    uint16_t Low(int i) const { return static_cast<uint16_t>(word[i] & 0xFFFF); }
    uint16_t High(int i) const { return static_cast<uint16_t>((word[i] >> 16) & 0xFFFF); }
    void SetLow(int i, uint16_t v) { word[i] = (word[i] & ~std::uintptr_t{0xFFFF}) | v; }
    void SetHigh(int i, uint16_t v) {
        word[i] = (word[i] & ~(std::uintptr_t{0xFFFF} << 16)) | (std::uintptr_t{v} << 16);
    }

    template <class T>
    T* Pointer(int i) const { return reinterpret_cast<T*>(word[i]); }
    template <class T>
    void SetPointer(int i, T* p) { word[i] = reinterpret_cast<std::uintptr_t>(p); }

    void Clear() { word.fill(0); }
};

// Typed views of the requests that carry more than plain numbers. Each has a
// Put (the engine fills the block) and a From (the host reads it).

// 1: open an Inspect window. The cell is not set when the inspect came from
// a list window.
struct InspectRequest {
    int column = 0;
    int row = 0;
    const char* valueLine = nullptr;   // word 2: the captured " (type) expr = value" line
    const char* expression = nullptr;  // word 3: the expression text

    void Put(GuiRequestArgs& a) const {
        a.SetWord(0, static_cast<uint32_t>(column));
        a.SetWord(1, static_cast<uint32_t>(row));
        a.SetPointer(2, valueLine);
        a.SetPointer(3, expression);
    }
    static InspectRequest From(const GuiRequestArgs& a) {
        return {a.SignedWord(0), a.SignedWord(1), a.Pointer<const char>(2), a.Pointer<const char>(3)};
    }
};

// 2: source-file dialog. The answer is the chosen entry, or -1 for cancel,
// in the high half of word 0.
struct ModuleDialogRequest {
    uint16_t count = 0;
    uint16_t current = 0;
    const uint16_t* sortedIndex = nullptr;   // word 1
    const uint16_t* moduleNumbers = nullptr; // word 2

    void Put(GuiRequestArgs& a) const {
        a.SetWord(0, 0);
        a.SetLow(0, count);
        a.SetHigh(0, current);
        a.SetPointer(1, sortedIndex);
        a.SetPointer(2, moduleNumbers);
    }
    static ModuleDialogRequest From(const GuiRequestArgs& a) {
        return {a.Low(0), a.High(0), a.Pointer<const uint16_t>(1), a.Pointer<const uint16_t>(2)};
    }
    static void Answer(GuiRequestArgs& a, int chosen) { a.SetHigh(0, static_cast<uint16_t>(chosen)); }
    static int Answer(const GuiRequestArgs& a) { return static_cast<int16_t>(a.High(0)); }
};

// 5: scroll one text window by one line.
struct ScrollLineRequest {
    int codeWindow = 0;  // 1 code window, else command window
    int fromRow = 0;
    int toRow = 0;
    int rowCount = 0;

    void Put(GuiRequestArgs& a) const {
        a.SetWord(0, static_cast<uint32_t>(codeWindow));
        a.SetWord(1, static_cast<uint32_t>(fromRow));
        a.SetWord(2, static_cast<uint32_t>(toRow));
        a.SetWord(3, static_cast<uint32_t>(rowCount));
    }
    static ScrollLineRequest From(const GuiRequestArgs& a) {
        return {a.SignedWord(0), a.SignedWord(1), a.SignedWord(2), a.SignedWord(3)};
    }
};

// 9: does the other code window take the display? Answer in word 3.
struct AskCodeWindowRequest {
    int fileDiffers = 0;
    uint32_t stepStatus = 0;
    uint32_t pc = 0;

    void Put(GuiRequestArgs& a) const {
        a.SetWord(0, static_cast<uint32_t>(fileDiffers));
        a.SetWord(1, stepStatus);
        a.SetWord(2, pc);
        a.SetWord(3, 0);
    }
    static AskCodeWindowRequest From(const GuiRequestArgs& a) {
        return {a.SignedWord(0), a.Word(1), a.Word(2)};
    }
    static void Answer(GuiRequestArgs& a, bool switchWindows) { a.SetWord(3, switchWindows ? 1 : 0); }
    static bool Answer(const GuiRequestArgs& a) { return a.Word(3) != 0; }
};

// 12: history (1) or symbol-completion (0) list. Word 2 is the engine's line
// buffer; the host answers 0 in word 2 on cancel.
struct ListDialogRequest {
    int history = 0;
    int count = 0;
    char* buffer = nullptr;

    void Put(GuiRequestArgs& a) const {
        a.SetWord(0, static_cast<uint32_t>(history));
        a.SetWord(1, static_cast<uint32_t>(count));
        a.SetPointer(2, buffer);
    }
    static ListDialogRequest From(const GuiRequestArgs& a) {
        return {a.SignedWord(0), a.SignedWord(1), a.Pointer<char>(2)};
    }
    static void Cancel(GuiRequestArgs& a) { a.SetWord(2, 0); }
    static bool Cancelled(const GuiRequestArgs& a) { return a.word[2] == 0; }
};

// 22: scroll-bar position 0..1000 of the code (0) or command (1) window.
struct ScrollBarRequest {
    int commandWindow = 0;
    int position = 0;

    void Put(GuiRequestArgs& a) const {
        a.SetWord(0, static_cast<uint32_t>(commandWindow));
        a.SetWord(1, static_cast<uint32_t>(position));
    }
    static ScrollBarRequest From(const GuiRequestArgs& a) { return {a.SignedWord(0), a.SignedWord(1)}; }
};

// 28: activate a window by kind; word 1 the address for the Memory window.
struct ActivateWindowRequest {
    uint16_t kind = 0;
    uint32_t address = 0;

    void Put(GuiRequestArgs& a) const {
        a.SetWord(0, kind);
        a.SetWord(1, address);
    }
    static ActivateWindowRequest From(const GuiRequestArgs& a) { return {a.Low(0), a.Word(1)}; }
};

// 13, 14 and 17 carry one 16-bit number in word 0 (hint set, help topic,
// next (0) or previous (1) window).
inline void PutSmallArgument(GuiRequestArgs& a, uint16_t v) { a.SetWord(0, v); }
inline uint16_t SmallArgument(const GuiRequestArgs& a) { return a.Low(0); }

// 14: open a help topic (word 0, as above). A host without a help window
// answers with the page as text (cp932 lines, word 1; the host keeps it
// until its next answer), which the engine prints in the command window.
struct HelpRequest {
    static void AnswerText(GuiRequestArgs& a, const std::string* page) { a.SetPointer(1, page); }
    static const std::string* Text(const GuiRequestArgs& a) { return a.Pointer<const std::string>(1); }
};

}  // namespace orv
