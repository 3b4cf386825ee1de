// The COFF file itself: header, optional header, sections downloaded by the
// address rule, the sections' line-number ranges, and the symbol and string
// tables handed to the symbol reader.
#include "program/readers/coff_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/session_state.h"
#include "program/readers/coff_image.h"
#include "program/readers/elf_reader.h"
#include "program/readers/object_file.h"
#include "program/source_files.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "target/registers/register_table.h"

namespace orv {

namespace {

constexpr uint32_t kDownloadPiece = 2048;
constexpr size_t kMaxLineRanges = 128;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool FitsInFile(uint64_t offset, uint64_t size) { return offset + size <= Loader().FileSize; }

int ReadHeader(CoffImage& image) {
    std::vector<uint8_t> h;
    if (!ObjectReadRange(kHandleHeaders, 0, kCoffFileHeaderSize, h)) return kLoadBadFormat;
    // The magic number is not looked at: tool chains differ in it. A file
    // of another kind (a PE image's "MZ" header read as COFF) is refused by
    // the sizes its header gives, before anything is downloaded.
    image.SectionCount = Get16(h.data() + 2);
    image.SymbolOffset = Get32(h.data() + 8);
    image.SymbolCount = Get32(h.data() + 12);
    image.OptionalSize = Get16(h.data() + 16);
    if (image.SectionCount >= kCoffMaxSections) return kLoadBadFormat;
    if (image.OptionalSize < kCoffOptionalMin || image.OptionalSize > kCoffOptionalMax) return kLoadBadFormat;
    if (image.SymbolOffset != 0 && !FitsInFile(image.SymbolOffset, uint64_t{image.SymbolCount} * kCoffSymbolSize))
        return kLoadBadFormat;
    return kLoadOk;
}

// A section's line numbers and its bytes lie in the file.
bool SectionInFile(const uint8_t* h) {
    const uint32_t size = Get32(h + 16), data = Get32(h + 20), lines = Get32(h + 28);
    const uint16_t lineCount = Get16(h + 34);
    if (lines != 0 && lineCount != 0 && !FitsInFile(lines, uint64_t{lineCount} * kCoffLineEntrySize)) return false;
    return size == 0 || data == 0 || FitsInFile(data, size);
}

int LoadSection(const uint8_t* h, CoffImage& image) {
    if (!SectionInFile(h)) return kLoadBadFormat;
    const uint32_t physical = Get32(h + 8), virt = Get32(h + 12), size = Get32(h + 16), data = Get32(h + 20);
    const uint32_t lines = Get32(h + 28);
    const uint16_t lineCount = Get16(h + 34);
    if (lines != 0 && lineCount != 0 && image.LineRanges.size() < kMaxLineRanges)
        image.LineRanges.push_back({lines, static_cast<uint32_t>(lines + uint32_t{lineCount} * kCoffLineEntrySize)});
    if (size == 0 || data == 0) return kLoadOk;
    if (Loader().LoadMode == kLoadSymbolsOnly) return kLoadOk;
    const uint32_t address = virt < kCoffLowAddressLimit ? virt : physical;
    return DownloadToTarget(kHandleTables, data, size, address, kDownloadPiece);
}

// The file header and the section table, as ReadCoff reads them first.
int ReadSectionTable(CoffImage& image, std::vector<uint8_t>& sections) {
    if (int r = ReadHeader(image)) return r;
    const uint32_t tableOffset = kCoffFileHeaderSize + image.OptionalSize;
    if (!ObjectReadRange(kHandleHeaders, tableOffset, uint32_t{image.SectionCount} * kCoffSectionHeaderSize, sections))
        return kLoadBadFormat;
    return kLoadOk;
}

int ReadTables(CoffImage& image) {
    // An offset of 0 says there are no symbols, whatever the count says.
    if (image.SymbolOffset == 0) {
        image.SymbolCount = 0;
        return kLoadOk;
    }
    const uint32_t bytes = image.SymbolCount * kCoffSymbolSize;
    if (!ObjectReadRange(kHandleHeaders, image.SymbolOffset, bytes, image.Symbols)) return kLoadBadFormat;
    // The string table follows the symbols: its size word counts itself. A
    // file that ends with its symbols has none.
    const uint32_t strings = image.SymbolOffset + bytes;
    if (Loader().FileSize - strings < 4) return kLoadOk;
    std::vector<uint8_t> size;
    if (!ObjectReadRange(kHandleTables, strings, 4, size)) return kLoadBadFormat;
    const uint32_t total = std::max<uint32_t>(Get32(size.data()), 4);
    if (!ObjectReadRange(kHandleTables, strings, total, image.Strings)) return kLoadBadFormat;
    return kLoadOk;
}

int ReadCoff(uint32_t flags) {
    LoaderState& ld = Loader();
    CoffImage image;
    std::vector<uint8_t> sections;
    if (int r = ReadSectionTable(image, sections)) return r;
    for (uint32_t i = 0; i < image.SectionCount; ++i) {
        if (int r = LoadSection(sections.data() + i * kCoffSectionHeaderSize, image)) return r;
        if (ld.TransferCancelled) return kLoadOk;
    }
    // One section's line count is only 16 bits wide: its numbers run up to
    // the symbol table.
    if (image.LineRanges.size() == 1 && image.SymbolOffset != 0) image.LineRanges[0].End = image.SymbolOffset;
    if (!(flags & kElfReadSymbols)) return kLoadOk;
    if (int r = ReadTables(image)) return ld.TransferCancelled ? kLoadOk : r;
    const int r = CoffReadSymbols(image);
    SymbolIndexUpdate();
    return r;
}

}  // namespace

int CheckCoffObject(std::string_view path, uint32_t flags) {
    if (!ObjectHandlesOpen(path, false)) return kLoadNoFile;
    uint8_t magic[4] = {};
    ObjectSeek(kHandleMagic, 0, 0);
    if (ObjectRead(kHandleMagic, magic, 4) == 4 && std::memcmp(magic + 1, "ELF", 3) == 0)
        return CheckElfObject(path, flags | kElfHandlesOpen);
    CoffImage image;
    std::vector<uint8_t> sections;
    int result = ReadSectionTable(image, sections);
    for (uint32_t i = 0; result == kLoadOk && i < image.SectionCount; ++i)
        if (!SectionInFile(sections.data() + i * kCoffSectionHeaderSize)) result = kLoadBadFormat;
    if (result == kLoadOk && (flags & kElfReadSymbols)) result = ReadTables(image);
    ObjectHandlesClose();
    return result;
}

int LoadCoffObject(std::string_view path, uint32_t flags) {
    LoaderState& ld = Loader();
    if (!ObjectHandlesOpen(path)) return kLoadNoFile;
    uint8_t magic[4] = {};
    ObjectSeek(kHandleMagic, 0, 0);
    if (ObjectRead(kHandleMagic, magic, 4) == 4 && std::memcmp(magic + 1, "ELF", 3) == 0)
        return LoadElfObject(path, flags | kElfHandlesOpen);
    Symbols().DebugFormat = 0;
    ld.ReaderError = 0;
    CloseSourceFiles();
    const int result = ReadCoff(flags);
    if (result == kLoadOk && ld.LoadMode != kLoadSymbolsOnly && !ld.TransferCancelled) {
        uint32_t start = 0;
        if (SymbolValueStripped("__start", start)) ProgramCounter() = start;
    }
    ObjectHandlesClose();
    return result;
}

}  // namespace orv
