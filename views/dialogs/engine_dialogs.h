// The dialogs whose OK hands the typed text to the engine as a trapped
// request (an error keeps the dialog open, its message in the status bar):
// go to a line or address, set a breakpoint, the Memory window's address
// and entry dialogs, and the History window's frame dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "views/dialogs/combo_field.h"

namespace orv {

// "address,count[,command]" for the BP command: count at most 29 bytes,
// command at most 126, no comma behind an empty command, 127 bytes in all.
std::string BreakpointText(std::string_view address, std::string_view count, std::string_view command);

// 114: go to a line (source mode) or an address (disassembly).
struct CodeLineModel {
    explicit CodeLineModel(bool sourceMode) : source(sourceMode) {}
    bool source;
    std::string text;

    int Caption() const;   // string ids
    int Label() const;
    int Help() const { return source ? 1063 : 1000; }
    // An empty text does nothing; else trapped request 8.
    DialogEnd Ok();
};

// 116: a breakpoint with pass count and command.
struct BreakpointModel {
    BreakpointModel();
    ComboField address;
    std::string count = "1";
    std::string command;
    static constexpr int kHelp = 1051;

    std::string Text() const { return BreakpointText(address.edit, count, command); }
    // The address goes into its history, then trapped request 0.
    DialogEnd Ok();
};

// 103: address and size for the Memory window.
struct MemoryAddressModel {
    MemoryAddressModel();
    ComboField address;
    std::string size;
    static constexpr int kHelp = 1066;
    // After a Close: what the engine read.
    uint32_t resultAddress = 0;
    uint32_t resultSize = 0;

    // The Memory window going to the place read; false when it refused
    // (its message is in the status bar).
    using GoTo = std::function<bool(uint32_t address, uint32_t size, bool sizeGiven)>;
    // "address,size" ("address" alone without a size) as trapped request 4,
    // then go (when given) to the place; Close only when both took it.
    DialogEnd Ok(const GoTo& go = {});
};

// 104: address and data pairs, one after another, until Cancel.
struct MemoryEnterModel {
    using Write = std::function<bool(uint32_t address, const std::string& data)>;
    MemoryEnterModel();
    ComboField address;
    ComboField data;
    std::string lastAddress;   // the texts of the last pair entered
    std::string lastData;
    static constexpr int kHelp = 1027;

    // Changed texts go into their histories; the address is read through
    // trapped request 4 and write puts the data there. Always StayOpen;
    // true when the pair went in.
    bool Ok(const Write& write);
};

// 118: a frame number of the trace history.
struct HistoryFrameModel {
    std::string text;
    static constexpr int kHelp = 1070;
    uint32_t resultFrame = 0;

    // "0," + the text as trapped request 4; its word 1 is the frame.
    DialogEnd Ok();
};

}  // namespace orv
