// What a fixture description holds once parsed: ELF settings, assembly statements and the
// debug-information tree. The later stages (assembler, DWARF and ELF writers) read only this.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixture {

// Every problem in a description is reported with its file and line and stops the tool.
class FixtureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(int line, const std::string& message);

// One statement of the [asm] block.
struct AsmStatement {
    enum Kind {
        Label,        // name:
        Section,      // .section / .text / .data / .bss
        Data,         // .word / .half / .byte
        Bytes,        // .ascii / .asciz
        Space,        // .space n[,fill]
        Align,        // .align n
        Instruction,  // anything that is not a directive
        LineMark,     // .line n
        FileMark,     // .file "path"
        UnitSelect,   // .unit id
        SymbolAttr,   // .global / .weak / .local / .type / .size / .set
        Conditional,  // .if format=NAME[,NAME...] / .else / .endif (name: the directive)
    };
    Kind kind = Instruction;
    int line = 0;             // line in the description file
    std::string name;         // label, section, directive name, unit id, file path
    std::string text;         // instruction text or operand text
    std::vector<std::string> args;  // data expressions, directive arguments
    std::vector<uint8_t> bytes;     // .ascii contents
    unsigned width = 0;             // .word 4, .half 2, .byte 1
};

// One entry of the [debug] block: a keyword line with its words and key=value attributes,
// and for the block keywords (unit, struct, union, class, enum, function, block, subroutine)
// the entries up to the matching "end".
struct DebugEntry {
    std::string keyword;
    std::vector<std::string> words;  // positional words after the keyword
    std::map<std::string, std::string> attrs;
    std::vector<DebugEntry> children;
    int line = 0;

    bool has(const std::string& key) const { return attrs.count(key) != 0; }
    std::string get(const std::string& key, const std::string& fallback = "") const {
        auto it = attrs.find(key);
        return it == attrs.end() ? fallback : it->second;
    }
    const std::string& word(size_t i) const {
        static const std::string empty;
        return i < words.size() ? words[i] : empty;
    }
};

struct Description {
    std::string path;
    // [elf] settings
    uint32_t machine = 36;        // e_machine; readers accept any value
    std::string entry;            // expression for e_entry; empty: start symbol or .text
    std::vector<std::string> malformed;  // damage names, each optionally "name:argument"
    std::string format = "dwarf2";   // dwarf2, dwarf1, vendor or coff
    std::string prefix;              // put in front of every symbol-table name
    std::vector<AsmStatement> program;
    std::vector<DebugEntry> units;  // keyword "unit"
};

Description ParseDescription(const std::string& path);

// The output formats.
bool IsKnownFormat(const std::string& format);
// Keeps the [asm] statements that the description's .if blocks select for
// its format and drops the .if/.else/.endif lines themselves.
void SelectFormatStatements(Description& d);
Description ParseDescriptionText(const std::string& text, const std::string& path);

// Numbers as written in descriptions: decimal, 0x hex, with an optional sign.
bool ParseNumber(const std::string& text, int64_t& value);

}  // namespace fixture
