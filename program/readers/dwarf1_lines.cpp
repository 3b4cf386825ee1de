// The line information of DWARF 1: one .line table per compilation unit,
// and in tool-chain mode 4 the .debug_srcinfo records that split a unit's
// table between the files named in .debug_sfnames.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/session_state.h"
#include "program/readers/debug_reader_support.h"
#include "program/readers/dwarf1_reader.h"
#include "program/readers/object_file.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"

namespace orv {

namespace {

constexpr uint32_t kTableHeaderSize = 8;
constexpr uint32_t kLineEntrySize = 10;
constexpr uint32_t kSrcinfoHeaderSize = 20;
constexpr uint32_t kSrcinfoEnd = 0xFFFFFFFF;

uint16_t Mode() { return S().options.ToolChainMode; }

// One unit's table: its base address and the entries inside its length.
struct LineTable {
    uint32_t Base = 0;
    std::span<const uint8_t> Entries;   // from the first entry to the table's end
    uint32_t EntriesOffset = 0;         // section offset of Entries[0]
};

// A table whose length runs past the section belongs to a cut-off file.
LineTable TableAt(std::span<const uint8_t> section, uint32_t offset) {
    ByteCursor c(section);
    c.Seek(offset);
    const uint32_t length = c.U32();
    const uint32_t base = c.U32();
    if (c.Failed() || length < kTableHeaderSize || length > section.size() - offset) LoadFail(kLoadBadFormat);
    LineTable t;
    t.Base = base;
    t.EntriesOffset = offset + kTableHeaderSize;
    t.Entries = section.subspan(t.EntriesOffset, length - kTableHeaderSize);
    return t;
}

struct LineEntry {
    uint32_t Line;
    uint32_t Delta;
};

// The entries from the start of the span up to a line of 0 (or, in mode 5,
// to the end, skipping the entries whose offset is marked 0xFFFF); a partial
// entry at the end stops them too.
template <class Visit>
void ForEntries(std::span<const uint8_t> entries, bool mode5, Visit visit) {
    for (size_t p = 0; p + kLineEntrySize <= entries.size(); p += kLineEntrySize) {
        ByteCursor c(entries, p);
        const uint32_t line = c.U32();
        c.U16();
        const uint32_t delta = c.U32();
        if (mode5) {
            if ((delta >> 16) == 0xFFFF || line == 0) continue;
        } else if (line == 0) {
            return;
        }
        visit(LineEntry{line, delta});
    }
}

void AddLine(uint32_t line, uint32_t address) {
    if (AddLineRecord(line, address)) LoadFail(kLoadFull);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsolute(std::string_view n) {
    if (!n.empty() && IsSeparator(n[0])) return true;
    return n.size() >= 3 && n[1] == ':' && IsSeparator(n[2]);
}

// A source file named by .debug_sfnames: with KeepSourceDirs an absolute
// name keeps its directory and a relative one gets the unit's.
void BeginFile(std::string_view name, std::string_view compDir) {
    std::string_view file = name, dir;
    if (S().options.KeepSourceDirs) {
        if (IsAbsolute(name)) {
            const size_t cut = name.find_last_of("/\\");
            dir = name.substr(0, cut + 1);
            file = name.substr(cut + 1);
        } else {
            dir = compDir;
        }
    }
    if (ModuleBegin(file, dir)) LoadFail(kLoadFull);
}

std::string CompDirOf(uint32_t stmtList) {
    for (const LoaderState::CompDir& d : Loader().CompDirs)
        if (d.StmtList == stmtList) return d.Directory;
    return {};
}

// The table at offset of the bytes, which is the section's table at
// sectionOffset.
void ReadTable(std::span<const uint8_t> bytes, uint32_t offset, uint32_t sectionOffset, std::string_view fileName,
               std::string_view compDir) {
    LoaderState& ld = Loader();
    const bool mode5 = Mode() == 5;
    const LineTable table = TableAt(bytes, offset);
    if (mode5) {
        auto& read = ld.Dwarf1TablesRead;
        if (table.Base == 0 || std::find(read.begin(), read.end(), sectionOffset) != read.end()) return;
        read.push_back(sectionOffset);
    }
    if (!fileName.empty()) {
        if (mode5 && ld.Dwarf1ModuleOpen && ModuleEnd()) LoadFail(kLoadFull);
        if (ModuleBegin(fileName, compDir)) LoadFail(kLoadFull);
        ld.Dwarf1ModuleOpen = true;
    }
    ForEntries(table.Entries, mode5, [&](const LineEntry& e) { AddLine(e.Line, table.Base + e.Delta); });
    // Mode 5 keeps the module open for the next function's table.
    if (!mode5) {
        if (ModuleEnd()) LoadFail(kLoadFull);
        ld.Dwarf1ModuleOpen = false;
    }
    ld.SourceLevel = 2;
}

}  // namespace

int Dwarf1ReadLines(uint32_t tableOffset, std::string_view fileName, std::string_view compDir) {
    LoaderState& ld = Loader();
    const DebugSectionEntry& line = ld.Sections.Line;
    if (!line.Found) return kLoadOk;
    // Only the unit's own table is read: its length first, then the rest.
    std::vector<uint8_t> table;
    if (tableOffset > line.Size || line.Size - tableOffset < kTableHeaderSize ||
        !ObjectReadRange(kHandleData, line.Offset + tableOffset, kTableHeaderSize, table)) {
        return ld.TransferCancelled ? kLoadOk : kLoadBadFormat;
    }
    const uint32_t length = table[0] | table[1] << 8 | table[2] << 16 | static_cast<uint32_t>(table[3]) << 24;
    if (length < kTableHeaderSize || length > line.Size - tableOffset) return kLoadBadFormat;
    if (!ObjectReadRange(kHandleData, line.Offset + tableOffset, length, table))
        return ld.TransferCancelled ? kLoadOk : kLoadBadFormat;
    try {
        ReadTable(table, 0, tableOffset, fileName, compDir);
    } catch (const LoadStop& stop) {
        // The unit's reader reports it.
        return stop.Result;
    }
    return kLoadOk;
}

int SrcinfoRead() {
    LoaderState& ld = Loader();
    std::vector<uint8_t> srcinfo, sfnames, lines;
    if (!ReadSection(ld.Sections.Srcinfo, srcinfo) || !ReadSection(ld.Sections.Sfnames, sfnames) ||
        !ReadSection(ld.Sections.Line, lines)) {
        return ld.TransferCancelled ? kLoadOk : kLoadBadFormat;
    }
    return RunDebugReader([&] {
        ByteCursor c(srcinfo);
        while (!c.AtEnd()) {
            // A unit: the offset of its .line table, its .debug entry, its
            // code range and a time stamp, then its files.
            const uint32_t tableOffset = c.U32();
            c.Skip(kSrcinfoHeaderSize - 4);
            if (c.Failed()) LoadFail(kLoadBadFormat);
            const LineTable table = TableAt(lines, tableOffset);
            const std::string compDir = CompDirOf(tableOffset);
            const uint32_t tableEnd = table.EntriesOffset + static_cast<uint32_t>(table.Entries.size());
            // The records end at -1, or with the section.
            while (c.Left() >= 4) {
                const uint32_t from = c.U32();
                if (from == kSrcinfoEnd) break;
                const uint32_t nameOffset = c.U32();
                if (c.Failed()) LoadFail(kLoadBadFormat);
                // This file's lines run to the next file's first line.
                uint32_t to = tableEnd;
                if (c.Left() >= 4) {
                    ByteCursor peek(srcinfo, c.Pos());
                    const uint32_t next = peek.U32();
                    if (next != kSrcinfoEnd && next > from) to = std::min(next, tableEnd);
                }
                if (from < table.EntriesOffset || from > tableEnd) LoadFail(kLoadBadFormat);
                ByteCursor name(sfnames);
                name.Seek(nameOffset);
                const std::string_view fileName = name.CString();
                if (name.Failed()) LoadFail(kLoadBadFormat);
                BeginFile(fileName, compDir);
                ForEntries(std::span<const uint8_t>(lines).subspan(from, to - from), false,
                           [&](const LineEntry& e) { AddLine(e.Line, table.Base + e.Delta); });
                if (ModuleEnd()) LoadFail(kLoadFull);
                ld.SourceLevel = 2;
            }
        }
    });
}

}  // namespace orv
