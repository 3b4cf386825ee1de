// The one entry through which the frame and the debugger windows ask for
// one of the small modal dialogs by its dialog id. Each request takes and
// gives plain data; the dialog runs through the frame's DialogService, so a
// test answers it by script (widgets found by object name: the control id
// where the dialog has one, else the field's name; buttons "1" OK, "2"
// Cancel, "9" Help).
//
// The dialogs keep their combo-box histories in the session's five stores
// (views/dialogs/dialog_state.h); a store changes only on OK.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace orv {
class HelpService;
}

namespace orv::ui {

class DialogService;
class VQ_Frame;

// Dialog ids, as DialogService::Exec records them.
enum DialogId : int {
    kDlgInspectRange = 101,
    kDlgInspectValue = 102,
    kDlgMemoryAddress = 103,
    kDlgMemoryEnter = 104,
    kDlgModule = 105,
    kDlgColours = 106,
    kDlgFind = 107,
    kDlgOptions = 108,
    kDlgHistoryList = 113,
    kDlgCodeLine = 114,
    kDlgExpression = 115,
    kDlgBreakpoint = 116,
    kDlgHistoryFrame = 118,
};

// What every request needs: the main window the dialog is centred over (may
// be null), the service that runs it and the help.
struct DialogHost {
    QWidget* frame = nullptr;
    DialogService* service = nullptr;
    HelpService* help = nullptr;
};
DialogHost DialogHostOf(VQ_Frame& frame);

// Texts are cp932 throughout.

// 108, options menu 404 and request 18: the case-sensitive symbols switch.
// True on OK (the switch is stored).
bool AskOptions(const DialogHost& host);

// 101 and 102, the Inspect window's range and change commands: accept gets
// the typed text and answers whether the window took it; the dialog stays
// open while it refuses. The text taken, or nothing on Cancel.
using AcceptText = std::function<bool(const std::string& text)>;
std::optional<std::string> AskInspectRange(const DialogHost& host, const AcceptText& accept);
std::optional<std::string> AskInspectValue(const DialogHost& host, const AcceptText& accept);

// 103, Memory window command 439: address and size typed as "address,size"
// and read by the engine (hex address, decimal size); nothing on Cancel.
// go, when given, takes the window there and answers whether it could; the
// dialog stays open while it refuses. sizeText is the size field's initial
// text.
struct MemoryPlace {
    uint32_t address = 0;
    uint32_t size = 0;
    bool sizeGiven = false;
};
using GoToMemoryPlace = std::function<bool(const MemoryPlace& place)>;
std::optional<MemoryPlace> AskMemoryAddress(const DialogHost& host, const GoToMemoryPlace& go = {},
                                            const std::string& sizeText = "");

// 104, Memory window command 440: pairs of address and data until Cancel.
// write gets each address read by the engine and the data text, and answers
// whether the data went in; it may fill next with the texts of the following
// entry, which the dialog then shows ready for it. first: the texts the
// dialog opens with (empty: the last ones entered).
struct MemoryEntryTexts {
    std::string address;
    std::string data;
};
using WriteMemoryText = std::function<bool(uint32_t address, const std::string& data, MemoryEntryTexts& next)>;
void AskMemoryEnter(const DialogHost& host, const WriteMemoryText& write, const MemoryEntryTexts& first = {});

// 105, request 2: the source-file list. The chosen index, or -1 on Cancel.
int AskModule(const DialogHost& host, const std::vector<std::string>& names, int current);

// 113, request 12: the history (history true) or symbol-completion list,
// entries as the engine handed them over. The chosen entry's index, or -1.
int AskHistoryList(const DialogHost& host, bool history, const std::vector<std::string>& entries);

// 114, code window command 446 and request 23: go to a line (source mode)
// or an address (disassembly) through the engine. True when the code area
// moved.
bool AskCodeLine(const DialogHost& host, bool sourceMode);

// 115, Watch add and the Watch and Inspect windows' commands 422/423: the
// expression, or nothing on Cancel.
std::optional<std::string> AskExpression(const DialogHost& host, bool inspect);

// 116, Break window command 461: sets a breakpoint through the engine (BP
// address,count[,command]). True when it was set.
bool AskBreakpoint(const DialogHost& host);

// 107, find command 482 and request 4: the search text and its direction.
// backward comes in as the caller's find state and goes out as chosen;
// nothing on Cancel or an empty text. A window with its own search text
// (the memo) offers it in place of the newest history entry.
std::optional<std::string> AskFind(const DialogHost& host, bool& backward, const std::string* initial = nullptr);

// 118, History window command 479: the frame number read by the engine, or
// nothing on Cancel.
std::optional<uint32_t> AskHistoryFrame(const DialogHost& host);

// 106, the colour dialog over the frame's layout records; activeKind is the
// kind of the active debugger window (-1 none). True on OK (the records are
// written back; the caller repaints).
bool AskColours(VQ_Frame& frame, int activeKind);

}  // namespace orv::ui
