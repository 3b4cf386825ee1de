// What the COFF reader keeps of the file while it reads the symbols: the
// header, the line-number ranges of the sections, the symbol table and the
// string table, all checked against the file's size when they were read.
#pragma once

#include <cstdint>
#include <vector>

namespace orv {

struct CoffLineRange {
    uint32_t Start = 0;   // file offset of the section's first line entry
    uint32_t End = 0;     // behind its last one
};

struct CoffImage {
    uint16_t SectionCount = 0;
    uint32_t SymbolOffset = 0;
    uint32_t SymbolCount = 0;
    uint16_t OptionalSize = 0;
    std::vector<CoffLineRange> LineRanges;  // at most 128
    std::vector<uint8_t> Symbols;           // SymbolCount entries of 18 bytes
    std::vector<uint8_t> Strings;           // the string table, its size word included
};

// Reads the symbols into the store; a LoadResult (0, 2 or 3).
int CoffReadSymbols(const CoffImage& image);

}  // namespace orv
