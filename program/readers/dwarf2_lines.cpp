// .debug_line: the statement programs, run into source modules and their
// line records.
#include <string>
#include <vector>

#include "engine/session_state.h"
#include "program/readers/debug_reader_support.h"
#include "program/readers/dwarf2_reader.h"
#include "program/readers/object_file.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"

namespace orv {

namespace {

constexpr size_t kMaxFiles = 1024;
constexpr size_t kMaxFileText = 65536;

// Thrown by Stop to carry a load result out of any depth of the line program; Dwarf2ReadLines
// catches it and returns the result.
struct LineStop {
    int Result;
};
[[noreturn]] void Stop(int r) { throw LineStop{r}; }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Takes "/usr/a.c" and "C:\a.c" as absolute; "C:a.c" has no separator after the colon and counts
// as relative.
bool IsAbsolute(std::string_view n) {
    if (!n.empty() && IsSeparator(n[0])) return true;
    return n.size() >= 3 && n[1] == ':' && IsSeparator(n[2]);
}

// Runs one statement program; a fresh object serves each one. Run decodes the opcodes into
// address_, line_ and file_, and Row turns their state into a line record, first switching modules
// when the file has changed. A row's code size is known only when the next row or the sequence end
// arrives, so one row is always held back in rowModule_ and rowAddress_.
class LineProgram {
public:
    LineProgram(std::span<const uint8_t> section, size_t start) : sec_(section), start_(start) {}
    size_t Run();

private:
    void Row();
    void OpenModule();
    void EndRowAt(uint32_t address);
    void FlushRun();

    std::span<const uint8_t> sec_;
    size_t start_;
    std::vector<std::string> files_;
    size_t fileText_ = 0;
    std::string compDir_;
    uint32_t file_ = 1, line_ = 1, address_ = 0;
    // File number of the open module; 0 means none, since file numbers start at 1.
    uint32_t openFile_ = 0;
    bool newSequence_ = true, ignore_ = false;
    // The last row with a line: its module and address. Its code runs up to
    // the next row of the sequence, whatever that row's file.
    int32_t rowModule_ = -1;
    uint32_t rowAddress_ = 0;
    // Rows of one module that follow each other make one range, stored
    // when a row of another module or a gap ends it.
    int32_t runModule_ = -1;
    uint32_t runFrom_ = 0, runTo_ = 0;
};

void LineProgram::FlushRun() {
    if (runModule_ >= 0 && ModuleAddCodeRange(static_cast<uint32_t>(runModule_), runFrom_, runTo_)) Stop(kLoadFull);
    runModule_ = -1;
}

// Gives the held row its end. Rows of one module at 0x100, 0x104 and 0x10A first make the run
// 0x100 to 0x104, then stretch it to 0x10A. A row that does not start at runTo_ stores the old run
// and begins another.
void LineProgram::EndRowAt(uint32_t address) {
    if (rowModule_ < 0) return;
    if (rowModule_ == runModule_ && rowAddress_ == runTo_ && address >= runTo_) {
        runTo_ = address;
    } else {
        FlushRun();
        runModule_ = rowModule_;
        runFrom_ = rowAddress_;
        runTo_ = address;
    }
    rowModule_ = -1;
}

// Ends the open module before beginning the next. Going back to an earlier file comes through here
// again with the same name.
void LineProgram::OpenModule() {
    SymbolState& st = Symbols();
    if (openFile_ != 0 && ModuleEnd()) Stop(kLoadFull);
    (void)st;
    const std::string& name = files_[file_ - 1];
    std::string dir;
    std::string file = name;
    if (S().options.KeepSourceDirs) {
        // "C:\src\a.c" splits into "C:\src\" and "a.c"; a relative "lib/a.c" stays whole and gets
        // the compile directory.
        if (IsAbsolute(name)) {
            const size_t cut = name.find_last_of("/\\");
            dir = name.substr(0, cut + 1);
            file = name.substr(cut + 1);
        } else if (!compDir_.empty()) {
            dir = compDir_;
        }
    }
    if (ModuleBegin(file, dir)) Stop(kLoadFull);
    openFile_ = file_;
    Loader().SourceLevel = 2;
}

void LineProgram::Row() {
    // Cleared even for an ignored row, so that a later address within the sequence cannot change
    // ignore_.
    newSequence_ = false;
    if (ignore_) return;
    // Needed besides the check at opcode 4: file_ starts at 1 even when the file table is empty.
    if (file_ == 0 || file_ > files_.size()) Stop(kLoadBadFormat);
    if (file_ != openFile_) OpenModule();
    EndRowAt(address_);
    if (line_ == 0) return;
    if (AddLineRecord(line_, address_)) Stop(kLoadFull);
    rowModule_ = Symbols().CurrentModule;
    rowAddress_ = address_;
}

size_t LineProgram::Run() {
    ByteCursor c(sec_, start_);
    const uint32_t length = c.U32();
    if (c.Failed() || length > c.Left()) Stop(kLoadBadFormat);
    const size_t end = c.Pos() + length;
    // Bounds reads to this program while positions stay section offsets, so end can serve as the
    // next program's start.
    c = ByteCursor(sec_.first(end), c.Pos());
    const uint16_t version = c.U16();
    if (c.Failed()) Stop(kLoadBadFormat);
    if (version != 2 && version != 3) {
        // Version 3 has version 2's header (the assembler writes it for
        // -gdwarf-2); later ones are laid out otherwise: the program is
        // passed over whole, and the load says so.
        if (Loader().UnreadDwarfVersion == 0) Loader().UnreadDwarfVersion = version;
        return end;
    }
    const uint32_t headerLength = c.U32();
    if (c.Failed() || headerLength > c.Left()) Stop(kLoadBadFormat);
    const size_t programStart = c.Pos() + headerLength;
    ByteCursor h(sec_.first(programStart), c.Pos());
    const uint32_t minLength = h.U8();
    // The default statement flag is read past, and opcode 6, which toggles it, does nothing: rows
    // count whether or not they are marked as statements.
    h.U8();
    const int32_t lineBase = h.I8();
    const uint32_t lineRange = h.U8();
    const uint32_t opcodeBase = h.U8();
    if (h.Failed() || lineRange == 0 || opcodeBase == 0) Stop(kLoadBadFormat);
    std::vector<uint8_t> operandCounts(opcodeBase, 0);
    for (uint32_t i = 1; i < opcodeBase; ++i) operandCounts[i] = h.U8();
    // Include directories are passed over, as are the directory index, time and size of each file
    // below.
    while (!h.CString().empty()) {
    }
    for (;;) {
        const std::string_view name = h.CString();
        if (h.Failed() || name.empty()) break;
        h.Uleb();
        h.Uleb();
        h.Uleb();
        if (files_.size() >= kMaxFiles || fileText_ + name.size() + 1 > kMaxFileText) Stop(kLoadBadFormat);
        files_.emplace_back(name);
        fileText_ += name.size() + 1;
    }
    if (h.Failed()) Stop(kLoadBadFormat);

    for (const LoaderState::CompDir& d : Loader().CompDirs) {
        // A compile directory belongs to this program if its unit's statement list offset is where
        // the program starts.
        if (d.StmtList == start_) {
            compDir_ = d.Directory;
            if (!compDir_.empty() && !IsSeparator(compDir_.back())) compDir_.push_back('\\');
            break;
        }
    }

    const bool mode4 = S().options.ToolChainMode == 4;
    // Goes by the header length, not by where the tables ended, so extra header bytes are skipped.
    c.Seek(programStart);
    while (!c.AtEnd()) {
        const uint8_t op = c.U8();
        if (op >= opcodeBase) {
            // With lineBase -5, lineRange 14, opcodeBase 13 and minLength 1, opcode 75 gives 62:
            // address up by 62 / 14 = 4, line by -5 + 62 % 14 = 1. Negative steps rely on unsigned
            // wraparound.
            const uint32_t adjusted = op - opcodeBase;
            address_ += (adjusted / lineRange) * minLength;
            line_ += static_cast<uint32_t>(lineBase + static_cast<int32_t>(adjusted % lineRange));
            Row();
        } else if (op == 0) {
            const uint32_t len = c.Uleb();
            if (c.Failed() || len == 0 || len > c.Left()) Stop(kLoadBadFormat);
            const size_t next = c.Pos() + len;
            const uint8_t sub = c.U8();
            if (sub == 1) {
                // The end address closes the last row without starting another. openFile_ is kept,
                // so a next sequence in the same file continues its module.
                EndRowAt(address_);
                file_ = 1;
                line_ = 1;
                address_ = 0;
                newSequence_ = true;
                ignore_ = false;
            } else if (sub == 2) {
                // The length includes the sub-opcode byte: 5 is a 4-byte address, 9 an 8-byte one
                // cut to its low 32 bits.
                if (len == 5) address_ = c.U32();
                else if (len == 9) address_ = static_cast<uint32_t>(c.U64());
                else Stop(kLoadBadFormat);
                // Only an address set before the sequence's first row decides whether its rows are
                // dropped.
                if (newSequence_) ignore_ = mode4 && address_ == 0;
            } else if (sub == 3) {
                ByteCursor d(sec_.first(next), c.Pos());
                const std::string_view name = d.CString();
                if (d.Failed()) Stop(kLoadBadFormat);
                if (files_.size() >= kMaxFiles || fileText_ + name.size() + 1 > kMaxFileText) Stop(kLoadBadFormat);
                files_.emplace_back(name);
                fileText_ += name.size() + 1;
            }
            // Skips whatever the sub-opcode left unread, including unknown ones whole.
            c.Seek(next);
        } else if (op == 1) {
            Row();
        } else if (op == 2) {
            address_ += c.Uleb() * minLength;
        } else if (op == 3) {
            line_ += static_cast<uint32_t>(c.Sleb());
        } else if (op == 4) {
            file_ = c.Uleb();
            if (file_ == 0 || file_ > files_.size()) Stop(kLoadBadFormat);
        } else if (op == 5) {
            c.Uleb();
        } else if (op == 6 || op == 7) {
        } else if (op == 8) {
            // Advances the address as special opcode 255 would, but leaves the line alone and adds
            // no row.
            address_ += ((255 - opcodeBase) / lineRange) * minLength;
        } else if (op == 9) {
            // The operand is a plain byte count, not in instruction units.
            address_ += c.U16();
        } else {
            // A standard opcode this reader does not use: skipped by the
            // operand count its header gives.
            for (uint32_t i = 0; i < operandCounts[op]; ++i) c.Uleb();
        }
        if (c.Failed()) Stop(kLoadBadFormat);
    }
    FlushRun();
    // A program cut off before its end_sequence leaves its last row without
    // an end: that module's code is known only by its span again.
    if (rowModule_ >= 0) ModuleAt(static_cast<uint32_t>(rowModule_)).CodeRangesKnown = false;
    if (openFile_ != 0 && ModuleEnd()) Stop(kLoadFull);
    return end;
}

}  // namespace

// Runs the programs of the section back to back. The first failure ends the load, with modules
// already added left in place. CompDirs is emptied on every outcome.
int Dwarf2ReadLines() {
    LoaderState& ld = Loader();
    const DebugSectionEntry& e = ld.Sections.Line;
    int result = kLoadOk;
    std::vector<uint8_t> section;
    if (!ObjectReadRange(kHandleData, e.Offset, e.Size, section)) {
        // A cancelled transfer is not reported as a format error.
        result = ld.TransferCancelled ? kLoadOk : kLoadBadFormat;
    } else {
        try {
            size_t pos = 0;
            while (pos < section.size()) pos = LineProgram(section, pos).Run();
        } catch (const LineStop& stop) {
            result = stop.Result;
        }
    }
    ld.CompDirs.clear();
    ld.ReaderError = static_cast<uint16_t>(result);
    return result;
}

}  // namespace orv
