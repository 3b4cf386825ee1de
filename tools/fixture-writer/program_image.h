// The assembled program: section contents, symbols and line rows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fixture_model.h"

namespace fixture {

struct ProgramSection {
    std::string name;
    uint32_t address = 0;
    uint32_t loadAddress = 0;  // physical address of its program header (load= or the address)
    bool nobits = false;
    bool exec = false;
    bool write = false;
    uint32_t align = 4;
    uint32_t size = 0;          // bytes (for .bss the reserved size)
    std::vector<uint8_t> data;  // empty for nobits
};

enum SymbolBinding { BindLocal = 0, BindGlobal = 1, BindWeak = 2 };
enum SymbolType { TypeNone = 0, TypeObject = 1, TypeFunc = 2 };

struct ProgramSymbol {
    std::string name;
    int64_t value = 0;
    int section = -1;  // index into ProgramImage::sections; -1 = absolute (.set)
    SymbolBinding binding = BindLocal;
    SymbolType type = TypeNone;
    bool typeGiven = false;
    uint32_t size = 0;
    bool sizeGiven = false;
    int line = 0;  // where it was defined
};

// One row of a line table: the address where the code of a source line starts.
struct LineRow {
    uint32_t address = 0;
    std::string file;
    int line = 0;
};

// The rows of one compilation unit that lie in one section form one sequence.
struct LineSequence {
    int section = 0;
    std::vector<LineRow> rows;
    uint32_t end = 0;  // address behind the last byte emitted in the sequence
};

struct UnitLines {
    std::string unit;  // unit id from .unit ("" = the first unit)
    std::vector<LineSequence> sequences;
    std::vector<std::string> files;  // in order of first use
};

// One assembled instruction or data statement, for the --listing output.
struct ListingLine {
    uint32_t address = 0;
    std::vector<uint8_t> bytes;
    int line = 0;
    std::string text;
};

struct ProgramImage {
    std::vector<ListingLine> listing;
    std::vector<ProgramSection> sections;
    std::vector<ProgramSymbol> symbols;  // in order of definition
    std::map<std::string, size_t> symbolIndex;
    std::vector<UnitLines> lines;

    const ProgramSymbol* find(const std::string& name) const {
        auto it = symbolIndex.find(name);
        return it == symbolIndex.end() ? nullptr : &symbols[it->second];
    }
    ProgramSymbol* find(const std::string& name) {
        auto it = symbolIndex.find(name);
        return it == symbolIndex.end() ? nullptr : &symbols[it->second];
    }
};

ProgramImage AssembleProgram(const Description& d);

// Evaluates an expression of numbers, symbols, + - * / ( ), hi() and lo() against the image's
// symbols. Returns false (leaving error set) when it names an unknown symbol or is malformed.
bool EvaluateExpression(const std::string& text, const ProgramImage& image, int64_t& value,
                        std::string& error);

}  // namespace fixture
