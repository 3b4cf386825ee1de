/*
 * Loads a 32-bit little-endian ELF file: checks its header, copies its code and data into target
 * memory, and feeds its symbols and debug sections to the readers that understand them. A walk
 * over the section headers does both jobs, downloading sections and noting in the shared loader
 * state where the symbol, string and debug tables lie. The symbol and debug stage relies on what
 * that walk noted, so it must come later. In tool-chain mode 4 with symbols the walk runs twice,
 * because the download addresses depend on symbol values. A separate check runs the same header
 * and section tests without downloading, so that a bad file can be refused early.
 */
#include "program/readers/elf_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/session_state.h"
#include "program/readers/debug_reader_support.h"
#include "program/readers/dwarf1_reader.h"
#include "program/readers/dwarf2_reader.h"
#include "program/readers/object_file.h"
#include "program/readers/type_table_file.h"
#include "program/readers/vendor_reader.h"
#include "program/source_files.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "target/memory/target_memory.h"
#include "target/registers/register_table.h"

namespace orv {

namespace {

// Entry sizes of the 32-bit ELF tables. The loops below step through the raw bytes by these sizes
// and pick fields at fixed offsets.
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kProgramHeaderSize = 32;
constexpr uint32_t kSymbolSize = 16;
constexpr uint32_t kDownloadPiece = 512;
constexpr uint16_t kElfTypeRelocatable = 1;
constexpr uint8_t kBindLocal = 0;
constexpr uint8_t kTypeFunction = 2;

// Little-endian whatever the host's byte order: bytes 78 56 34 12 give 0x12345678. The top byte is
// made unsigned before the shift, since 0x80 or more shifted by 24 does not fit a signed int.
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// An offset or count of 0 means the file has no such table. The readers take that as an empty
// table and not as an error.
struct ElfHeader {
    uint32_t PhOffset = 0, ShOffset = 0;
    uint16_t PhCount = 0, ShCount = 0, ShStrIndex = 0;
};

// The first six fields of a section header in file order. WalkSections fills them by position, so
// reordering them here would mix up the values.
struct SectionHeader {
    uint32_t Name, Type, Flags, Address, Offset, Size;
};

uint16_t Mode() { return S().options.ToolChainMode; }

int Download(uint32_t offset, uint32_t size, uint32_t address) {
    return DownloadToTarget(kHandleData, offset, size, address, kDownloadPiece);
}

// Reads the program header table as raw bytes, 32 for each entry, so 3 entries give 96 bytes. A
// file without the table succeeds with an empty result, and the callers' loops then do nothing.
bool ReadProgramHeaders(const ElfHeader& header, std::vector<uint8_t>& out) {
    const uint64_t size = uint64_t{header.PhCount} * kProgramHeaderSize;
    if (header.PhOffset == 0 || header.PhCount == 0) {
        out.clear();
        return true;
    }
    return size <= 0xFFFFFFFF && ObjectReadRange(kHandleHeaders, header.PhOffset, static_cast<uint32_t>(size), out);
}

// For each program header, copies the bytes from its file offset (+4) to its virtual address (+8).
// The length is the size in the file (+16), so the part of a segment that exists only in memory is
// not written.
int DownloadSegments(const ElfHeader& header) {
    std::vector<uint8_t> ph;
    if (!ReadProgramHeaders(header, ph)) return kLoadBadFormat;
    for (size_t p = 0; p + kProgramHeaderSize <= ph.size(); p += kProgramHeaderSize) {
        const uint8_t* h = ph.data() + p;
        if (int r = Download(Get32(h + 4), Get32(h + 16), Get32(h + 8))) return r;
    }
    return kLoadOk;
}

// Rebuilds the map from virtual to load addresses. Segments where both are equal get no entry,
// because VirtualToLoadAddress returns an address it does not find unchanged. The entry's length
// is the size in memory (+20), which also covers addresses without bytes in the file.
int BuildLoadAddressMap(const ElfHeader& header) {
    LoaderState& ld = Loader();
    ld.LoadAddressMap.clear();
    std::vector<uint8_t> ph;
    if (!ReadProgramHeaders(header, ph)) return kLoadBadFormat;
    for (size_t p = 0; p + kProgramHeaderSize <= ph.size(); p += kProgramHeaderSize) {
        const uint8_t* h = ph.data() + p;
        const uint32_t virt = Get32(h + 8), phys = Get32(h + 12);
        if (virt == phys) continue;
        ld.LoadAddressMap.push_back({virt, phys, Get32(h + 20)});
        if (ld.LoadAddressMap.size() >= kLoadAddressMapSize) break;
    }
    return kLoadOk;
}

bool NameIs(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (name == n) return true;
    return false;
}

void Record(DebugSectionEntry& e, const SectionHeader& s) {
    e.Offset = s.Offset;
    e.Size = s.Size;
    e.Found = true;
}

// The debug sections by name; true when the name is one of them.
bool NoteDebugSection(std::string_view name, const SectionHeader& s, bool& debugSeen) {
    // Old and new section names share slots: .line and .debug_line both fill Line, .debug and
    // .debug_info both fill Info. The bits in DebugSectionFlags tell them apart later: 1 for a
    // DWARF 2 line program, 2 for DWARF 2 information. If two sections fill one slot, the later
    // one in the file stands.
    DebugSectionTable& t = Loader().Sections;
    if (NameIs(name, {".vline", ".line"})) {
        Record(t.Line, s);
    } else if (NameIs(name, {".vdebug", ".debug"})) {
        Record(t.Info, s);
        debugSeen = true;
    } else if (name == ".debug_srcinfo") {
        Record(t.Srcinfo, s);
    } else if (name == ".debug_sfnames") {
        Record(t.Sfnames, s);
    } else if (name == ".debug_line") {
        Record(t.Line, s);
        t.DebugSectionFlags |= 1;
    } else if (name == ".debug_info") {
        Record(t.Info, s);
        t.DebugSectionFlags |= 2;
    } else if (name == ".debug_abbrev") {
        Record(t.Abbrev, s);
        t.DebugSectionFlags |= 2;
    } else if (name == ".debug_loc") {
        Record(t.Loc, s);
        t.DebugSectionFlags |= 2;
    } else if (name == ".debug_str") {
        Record(t.Str, s);
    } else {
        return false;
    }
    return true;
}

// The load-address map wins when it has entries. Otherwise, with Xfer set, addresses from Data up
// to but not including Edata move to Erdata. With Data 0x2000, Edata 0x2100 and Erdata 0x8000,
// address 0x2010 becomes 0x8010, while 0x2100 stays as it is.
uint32_t DownloadAddress(uint32_t address) {
    const LoaderState& ld = Loader();
    if (!ld.LoadAddressMap.empty()) return VirtualToLoadAddress(address);
    if (ld.Xfer != 0 && ld.Data <= address && address < ld.Edata) return address - ld.Data + ld.Erdata;
    return address;
}

// Goes through the sections in file order, noting tables and, with download set, copying loadable
// sections to the target. Without download it checks instead that those sections lie in the file.
// A file without section headers is accepted and leaves nothing noted.
int WalkSections(const ElfHeader& file, bool download) {
    LoaderState& ld = Loader();
    if (file.ShOffset == 0 || file.ShCount == 0) return kLoadOk;
    // The name section's index must be tested before its header is fetched, as the lambda below
    // indexes the table without a bounds check.
    if (file.ShStrIndex >= file.ShCount) return kLoadBadFormat;
    std::vector<uint8_t> table;
    if (!ObjectReadRange(kHandleHeaders, file.ShOffset, uint32_t{file.ShCount} * kSectionHeaderSize, table))
        return kLoadBadFormat;
    auto header = [&](uint32_t i) {
        const uint8_t* h = table.data() + i * kSectionHeaderSize;
        return SectionHeader{Get32(h), Get32(h + 4), Get32(h + 8), Get32(h + 12), Get32(h + 16), Get32(h + 20)};
    };
    const SectionHeader names = header(file.ShStrIndex);
    // Section names are loaded anew on each walk: between the two walks of mode 4, ReadElfSymbols
    // loads the symbol names through the same call.
    if (!StringTableLoad(names.Offset, names.Size)) return kLoadBadFormat;
    const bool symbolsOnly = ld.LoadMode == kLoadSymbolsOnly;
    bool debugSeen = false;
    for (uint32_t i = 0; i < file.ShCount; ++i) {
        const SectionHeader s = header(i);
        const auto nameOpt = StringTableName(s.Name);
        if (!nameOpt) return kLoadBadFormat;
        const std::string name(*nameOpt);
        // Written as a subtraction so that offset plus size cannot wrap. In a file of 1000 bytes,
        // offset 900 leaves 100, so a size of 200 is outside.
        const bool inFile = s.Offset <= ld.FileSize && s.Size <= ld.FileSize - s.Offset;
        if (s.Type == 1 || s.Type == 0x70000005 || s.Type == 0x7000001E) {
            const bool isDebug = s.Type == 0x7000001E ? name.starts_with(".debug_") && NoteDebugSection(name, s, debugSeen)
                                                     : NoteDebugSection(name, s, debugSeen);
            if (isDebug || s.Type == 0x7000001E) {
                if (isDebug && !inFile) return kLoadBadFormat;
                continue;
            }
            // Flag 2 is ELF's mark for a section that occupies memory in the running program.
            // Others, such as comments, are neither downloaded nor checked.
            if (!(s.Flags & 2) || symbolsOnly) continue;
            if (!download) {
                // The walk that downloads copies this section: it must lie in the file.
                if (!inFile && !(Mode() == 4 && debugSeen)) return kLoadBadFormat;
                continue;
            }
            if (name == ".text") {
                // Only the first .text counts; 0xFFFFFFFF, set by LoadElfObject, means none was
                // met yet. SetEntryPoint falls back on this address when it finds no start symbol.
                if (ld.TextStart == 0xFFFFFFFF) ld.TextStart = s.Address;
                SymbolState& st = Symbols();
                if (st.CodeStart == 0) {
                    st.CodeStart = s.Address;
                    st.CodeSize = s.Address + s.Size;
                }
            }
            uint32_t address = s.Address;
            if (Mode() == 4) {
                // In mode 4 nothing after the first .debug or .vdebug section is downloaded. This
                // is why the checking walk above lets such sections lie outside the file.
                if (debugSeen) continue;
                address = DownloadAddress(address);
            }
            if (int r = Download(s.Offset, s.Size, address)) return r;
            // A cancelled download also returns kLoadOk, so the flag has to be tested separately
            // to end the walk.
            if (ld.TransferCancelled) return kLoadOk;
        } else if (s.Type == 2) {
            if (!inFile) return kLoadBadFormat;
            ld.Sections.SymtabOffset = s.Offset;
            // The division drops an incomplete last entry: 40 bytes count as 2 symbols. It also
            // keeps count times entry size within the section when ReadElfSymbols reads the table.
            ld.Sections.SymtabCount = s.Size / kSymbolSize;
            ld.Sections.HasSymtab = true;
        } else if (s.Type == 3) {
            if (name == ".strtab") {
                if (!inFile) return kLoadBadFormat;
                ld.Sections.StrtabOffset = s.Offset;
                ld.Sections.StrtabSize = s.Size;
                ld.Sections.HasStrtab = true;
            } else if (name == ".vdbstrtab") {
                if (!inFile) return kLoadBadFormat;
                ld.Sections.VdbStrtabOffset = s.Offset;
                ld.Sections.VdbStrtabSize = s.Size;
                ld.Sections.HasVdbStrtab = true;
            }
        }
    }
    return kLoadOk;
}

// Adds the file's global and weak symbols and its defined static functions to the symbol store. A
// stripped file, lacking either table, is no error.
int ReadElfSymbols() {
    LoaderState& ld = Loader();
    const DebugSectionTable& t = ld.Sections;
    if (!t.HasSymtab || !t.HasStrtab) return kLoadOk;
    if (!StringTableLoad(t.StrtabOffset, t.StrtabSize)) return kLoadBadFormat;
    std::vector<uint8_t> table;
    if (!ObjectReadRange(kHandleHeaders, t.SymtabOffset, t.SymtabCount * kSymbolSize, table)) return kLoadBadFormat;
    const bool mode1 = Mode() == 1;
    for (uint32_t i = 0; i < t.SymtabCount; ++i) {
        const uint8_t* e = table.data() + i * kSymbolSize;
        // The byte at 12 packs binding above type: 0x12 is binding 1 (global) and type 2
        // (function). The section index at 14 is 0 for a symbol that is only referenced, which
        // rules it out as a static function below.
        const uint8_t binding = e[12] >> 4;
        // Static functions name the addresses inside them, so that no code
        // address is shown as an offset from another file's function.
        const bool fileLocal = binding == kBindLocal && (e[12] & 0xF) == kTypeFunction && Get16(e + 14) != 0;
        if (binding != 1 && binding != 2 && !fileLocal) continue;
        const auto nameOpt = StringTableName(Get32(e));
        if (!nameOpt) return kLoadBadFormat;
        std::string_view name = *nameOpt;
        const uint32_t value = Get32(e + 4);
        if (mode1) {
            if (name.starts_with("..")) continue;
            if (t.DebugSectionFlags != 0) {
                // The debug information already named this one: a symbol of
                // the name without its '_' at the same address. Found through
                // the name hash, so the unsorted address index is not read.
                std::string_view bare = name.starts_with("_") ? name.substr(1) : name;
                if (SymbolNamedAt(bare, value)) continue;
                name = bare;
            }
        }
        if (AddGlobalSymbol(name, value, 0, fileLocal)) return kLoadFull;
    }
    SymbolIndexUpdate();
    return kLoadOk;
}

// Runs the stages in the order their data needs: type table, ELF symbols, the mode 4 download,
// type and scope information, then lines. The first stage to fail ends the load with its code.
int ReadSymbolsAndDebug(const ElfHeader& header, std::string_view path) {
    LoaderState& ld = Loader();
    SymbolState& st = Symbols();
    const uint16_t mode = Mode();
    // The table takes the store's first type slots and pool pages, so it is
    // only loaded into a store just reset: LA keeps the program before it.
    if (ld.LoadMode != kLoadAdd) {
        // A result of -1 is let through, so the load goes on without a type table.
        const int r = LoadTypeTableFile(path);
        if (r != kLoadOk && r != -1) return r;
    }
    st.StripUnderscore = mode == 4 ? 1 : 0;
    // In mode 1 with DWARF 2 information the ELF symbols wait until Dwarf2Read has run.
    // ReadElfSymbols then leaves out those the debug information has already named at the same
    // address.
    if (!(mode == 1 && (ld.Sections.DebugSectionFlags & 2))) {
        if (int r = ReadElfSymbols()) return r;
    }
    if (mode == 4) {
        uint32_t v = 0;
        // Xfer is reset to 0 when the symbol is absent, which switches off the data move in
        // DownloadAddress. These values must be in place before the downloading walk, which
        // computes its addresses from them.
        ld.Xfer = SymbolValueStripped("__xfer", v) ? v : 0;
        if (SymbolValueStripped("__erdata", v)) ld.Erdata = v;
        if (SymbolValueStripped("__data", v)) ld.Data = v;
        if (SymbolValueStripped("__edata", v)) ld.Edata = v;
        if (int r = WalkSections(header, true)) return r;
        if (ld.TransferCancelled) return kLoadOk;
    }
    if (mode == 3) {
        st.DebugFormat = 2;
        if (int r = VdebugRead()) return r;
    } else if (ld.Sections.DebugSectionFlags & 2) {
        if (int r = Dwarf2Read()) return r;
        if (mode == 1) {
            if (int r = ReadElfSymbols()) return r;
            // ReadElfSymbols returns before its own index update when the file has no symbol
            // table, so the names from the debug information are indexed here in that case too.
            SymbolIndexUpdate();
            ld.Mode1SavedCount = st.GlobalCount;
        }
    } else {
        if (int r = Dwarf1Read()) return r;
    }
    if (mode == 3) {
        if (int r = VlineRead()) return r;
    }
    if (ld.Sections.DebugSectionFlags & 1) {
        if (int r = Dwarf2ReadLines()) return r;
        if (mode == 1) st.StripUnderscore = 1;
    }
    if (mode == 4 && ld.Sections.Srcinfo.Found && ld.Sections.Sfnames.Found) {
        if (int r = SrcinfoRead()) return r;
    }
    return kLoadOk;
}

// Starts from the .text address and lets a start symbol override it. The names are tried in the
// listed order and the first one found ends the search. Both addresses go through the load-address
// map.
void SetEntryPoint(uint32_t flags) {
    LoaderState& ld = Loader();
    if (ld.TextStart != 0xFFFFFFFF) ProgramCounter() = VirtualToLoadAddress(ld.TextStart);
    for (const char* name : {"___start", "__start", "_start"}) {
        uint32_t v = 0;
        if (SymbolValueStripped(name, v)) {
            ProgramCounter() = VirtualToLoadAddress(v);
            if (!(flags & kElfReadSymbols) && Symbols().Modules.PageCount() != 0) ld.SourceLevel = 2;
            break;
        }
    }
}

// Reads the fixed 52-byte header from the start of the file. The fields are filled only after
// every test has passed, so on failure the caller's header keeps its zeros.
int ReadElfHeader(ElfHeader& header) {
    LoaderState& ld = Loader();
    uint8_t h[52];
    ObjectSeek(kHandleHeaders, 0, 0);
    if (ld.FileSize < sizeof h || ObjectRead(kHandleHeaders, h, sizeof h) != sizeof h) return kLoadBadFormat;
    if (std::memcmp(h + 1, "ELF", 3) != 0) return kLoadBadFormat;
    // Only 32-bit little-endian files have the layout read here.
    if (h[4] != 1 || h[5] != 1) return kLoadBadFormat;
    // A relocatable object has every section at 0 and its references not
    // yet resolved: downloaded as it stands it would show nothing true.
    if (Get16(h + 16) == kElfTypeRelocatable) return kLoadBadFormat;
    header.PhOffset = Get32(h + 28);
    header.ShOffset = Get32(h + 32);
    header.PhCount = Get16(h + 44);
    header.ShCount = Get16(h + 48);
    header.ShStrIndex = Get16(h + 50);
    return kLoadOk;
}

// Under -XN the line section is read as the vendor's line records: a DWARF
// 2 line program (".debug_line"), or DWARF 1's ".line" beside a ".debug"
// that has no vendor name table, is another tool chain's and cannot be read.
bool LinesOfAnotherFormat() {
    const DebugSectionTable& t = Loader().Sections;
    if (Mode() != 3) return false;
    // DWARF 1's line section counts as foreign only together with an information section and
    // without .vdbstrtab.
    return (t.DebugSectionFlags & 1) != 0 || (t.Line.Found && t.Info.Found && !t.HasVdbStrtab);
}

int LoadElfBody(std::string_view path, uint32_t flags) {
    LoaderState& ld = Loader();
    ElfHeader header;
    if (int r = ReadElfHeader(header)) return r;
    const uint16_t mode = Mode();
    if (mode == 5) {
        if (int r = DownloadSegments(header)) return r;
        ld.Dwarf1ModuleOpen = false;
    }
    // Keeps the drive letter of a path such as C:\prog.elf, here 'C'; a path without a drive gives
    // 0.
    Symbols().ObjectDrive = path.size() >= 2 && path[1] == ':' ? static_cast<uint8_t>(path[0]) : 0;
    if (mode == 4) {
        if (int r = BuildLoadAddressMap(header)) return r;
    }
    const bool readSymbols = flags & kElfReadSymbols;
    // With symbols wanted in mode 4, this walk only notes the sections; ReadSymbolsAndDebug
    // downloads them once the symbol values are known. In every other case the download happens
    // here.
    if (int r = WalkSections(header, !(mode == 4 && readSymbols))) return r;
    if (ld.TransferCancelled) return kLoadOk;
    if (readSymbols) {
        if (int r = ReadSymbolsAndDebug(header, path)) return r;
    }
    return kLoadOk;
}

}  // namespace

// An address inside an entry keeps its distance from the start. With Virtual 0x1000, Load 0x9000
// and Size 0x200, 0x1010 becomes 0x9010, while 0x1200 is just past the end and is returned
// unchanged.
uint32_t VirtualToLoadAddress(uint32_t address) {
    for (const LoadAddressEntry& e : Loader().LoadAddressMap) {
        if (e.Virtual <= address && address - e.Virtual < e.Size) return address - e.Virtual + e.Load;
    }
    return address;
}

// Uses the load's own header reader and section walk, so both accept the same layout. The section
// table is emptied before and after, so nothing noted here reaches the load. Once the handles are
// open they are closed on the way out, even when the caller opened them.
int CheckElfObject(std::string_view path, uint32_t flags) {
    LoaderState& ld = Loader();
    if (!(flags & kElfHandlesOpen)) {
        if (!ObjectHandlesOpen(path, false)) return kLoadNoFile;
    }
    ld.Sections = DebugSectionTable{};
    ElfHeader header;
    int result = ReadElfHeader(header);
    std::vector<uint8_t> ph;
    const bool segments = Mode() == 4 || Mode() == 5;
    if (result == kLoadOk && segments && !ReadProgramHeaders(header, ph)) result = kLoadBadFormat;
    // Mode 5 downloads the segments' bytes from the file.
    for (size_t p = 0; result == kLoadOk && Mode() == 5 && p + kProgramHeaderSize <= ph.size(); p += kProgramHeaderSize) {
        const uint32_t offset = Get32(ph.data() + p + 4), size = Get32(ph.data() + p + 16);
        if (offset > ld.FileSize || size > ld.FileSize - offset) result = kLoadBadFormat;
    }
    // The walk without a download checks every section the load reads.
    if (result == kLoadOk) result = WalkSections(header, false);
    if (result == kLoadOk && (flags & kElfReadSymbols) && LinesOfAnotherFormat()) result = kLoadBadFormat;
    ld.Sections = DebugSectionTable{};
    ObjectHandlesClose();
    return result;
}

int LoadElfObject(std::string_view path, uint32_t flags) {
    LoaderState& ld = Loader();
    Symbols().DebugFormat = 1;
    ld.ReaderError = 0;
    ld.UnreadDwarfVersion = 0;
    if (!(flags & kElfHandlesOpen)) {
        if (!ObjectHandlesOpen(path)) return kLoadNoFile;
    }
    ld.Sections = DebugSectionTable{};
    ld.TextStart = 0xFFFFFFFF;
    // SetEntryPoint consults the map in every mode, so entries from an earlier mode 4 load must
    // go. Mode 4 itself rebuilds the map in LoadElfBody.
    if (!(Mode() == 4)) ld.LoadAddressMap.clear();
    CloseSourceFiles();
    const int result = LoadElfBody(path, flags);
    // The symbols keep what their program lacks, for the names asked later.
    if (result == kLoadOk && ld.UnreadDwarfVersion != 0) Symbols().UnreadDwarfVersion = ld.UnreadDwarfVersion;
    // The program counter moves only after a complete load; a symbols-only or cancelled load
    // leaves it alone.
    if (result == kLoadOk && ld.LoadMode != kLoadSymbolsOnly && !ld.TransferCancelled) SetEntryPoint(flags);
    ObjectHandlesClose();
    return result;
}

}  // namespace orv
