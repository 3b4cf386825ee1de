// The fixtures written at build time: the V830 programs of orv-fixture-writer and the gcc-built
// C program are checked with the host's readelf (what a user would look at), the V830 code with
// the project's own disassembler, and the malformed variants for the breakage each names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "target/v830/v830_disasm.h"
#include "zel.h"
#include "zelsim/simulator.h"

namespace {

// The trailing slash matters: tests append a bare file name or a subfolder such as "malformed/"
// directly to these strings.
const std::string kV830 = std::string(ORV_BUILD_DIR) + "/fixtures/v830/";
const std::string kGcc = std::string(ORV_BUILD_DIR) + "/fixtures/gcc/";
const std::string kWriter = std::string(ORV_BUILD_DIR) + "/bin/orv-fixture-writer";

struct CommandResult {
    // Stays -1 when the shell could not be started or did not exit normally, so it cannot be
    // mistaken for an exit code of 0 or 1.
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Runs the command through the shell and collects its output until end of file. The added 2>&1
// binds to the last command of the line, so a caller that pipes one tool into another must
// redirect the first tool's error stream itself.
CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // pclose waits for the shell and yields its wait status. It comes after the read loop has seen
    // end of file, because closing earlier would cut off a command that is still writing.
    int s = pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

// LC_ALL=C keeps readelf's wording untranslated, since the tests compare literal text and column
// spacing. The options stay unquoted so that the shell splits "-h -l" into two, while the quotes
// around the file allow spaces in the build path. The exit status is dropped, and complaints show
// up in the returned text.
std::string Readelf(const std::string& options, const std::string& file) {
    return RunCommand("LC_ALL=C readelf " + options + " '" + file + "'").output;
}

// A file that cannot be opened yields an empty vector rather than an error. Callers that index the
// result rely on the fixture having been built.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Reads four bytes, lowest first: 00 10 00 00 gives 0x1000. The top byte is widened to unsigned
// before the shift, because a byte of 0x80 or more shifted by 24 as an int would run into the sign
// bit. The caller must make sure that at + 3 lies inside the vector.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// A symbol's value, type and binding from readelf -s.
struct SymbolRow {
    uint32_t value = 0;
    uint32_t size = 0;
    std::string type, bind;
    // Tells a missing symbol from one whose value is really 0, as both leave value at 0.
    bool found = false;
};

// Splits each row of the symbol table at blanks into its eight columns and returns the first one
// whose name matches exactly. Local and global symbols are not told apart, so with a repeated name
// the earlier row wins.
SymbolRow Symbol(const std::string& readelfSymbols, const std::string& name) {
    std::istringstream in(readelfSymbols);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string num, value, size, type, bind, vis, ndx, n;
        // Rows with fewer than eight words, such as blank lines and the unnamed null symbol, fail
        // the extraction. The column heading has eight words but is dropped by the name
        // comparison, before stoul could throw on its text.
        if (!(w >> num >> value >> size >> type >> bind >> vis >> ndx >> n) || n != name) continue;
        SymbolRow r;
        // readelf prints the value in hexadecimal without a prefix, so the base must be given:
        // "00001010" is 0x1010.
        r.value = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
        // Base 0 takes the size either as plain decimal or with a 0x prefix, the form readelf uses
        // for large sizes.
        r.size = static_cast<uint32_t>(std::stoul(size, nullptr, 0));
        r.type = type;
        r.bind = bind;
        r.found = true;
        return r;
    }
    // No row matched: the default row has found false, and its value and size are 0.
    return {};
}

// The decoded line rows of readelf --debug-dump=decodedline as "file line address" strings.
std::vector<std::string> LineRows(const std::string& file) {
    std::vector<std::string> rows;
    std::istringstream in(Readelf("--debug-dump=decodedline", file));
    std::string line;
    // Three columns count: a file name without blanks, a decimal line and an address. Address zero
    // is printed as a bare 0 without 0x, hence the second alternative, which the zero.elf test
    // needs. Headings fail the match because their second column is not a number.
    std::regex row(R"(^(\S+)\s+(\d+)\s+(0x[0-9a-f]+|0)\s.*)");
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_match(line, m, row)) rows.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str());
    return rows;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The .text section of a file: its address and bytes.
struct Text {
    uint32_t address = 0;
    std::vector<uint8_t> bytes;
    // Takes a target address, not an index: with the section at 0x1000, Halfword(0x1008) reads
    // bytes 8 and 9. The address must lie inside the section or its two bytes of padding.
    uint16_t Halfword(uint32_t at) const { return Le16(bytes, at - address); }
};

// Walks the ELF32 section table by hand. The file header gives the table's offset at byte 32, the
// number of sections at 48 and the index of the name table at 50, and a section header takes 40
// bytes.
Text ReadText(const std::string& file) {
    std::vector<uint8_t> b = ReadFile(file);
    uint32_t shoff = Le32(b, 32), shnum = Le16(b, 48), shstrndx = Le16(b, 50);
    // File offset of the section name strings: field 16 of a section header is its offset in the
    // file, here taken from the header that shstrndx selects.
    uint32_t names = Le32(b, shoff + 40 * shstrndx + 16);
    for (uint32_t i = 0; i < shnum; ++i) {
        size_t h = shoff + 40 * i;
        // The first word of a header is an offset into the name table. The names end in a zero
        // byte, so building a string from the pointer stops at the right place.
        if (std::string(reinterpret_cast<const char*>(&b[names + Le32(b, h)])) != ".text") continue;
        Text t;
        t.address = Le32(b, h + 12);
        uint32_t off = Le32(b, h + 16), size = Le32(b, h + 20);
        t.bytes.assign(b.begin() + off, b.begin() + off + size);
        t.bytes.resize(size + 2);  // a 16-bit instruction at the end still reads two halfwords
        return t;
    }
    // Without a .text section the address is 0 and the byte vector is empty, so Halfword must not
    // be called on the result.
    return {};
}

// Instruction mnemonics from `from` up to `to`, decoded by the project's disassembler.
std::vector<std::string> Mnemonics(const Text& text, uint32_t from, uint32_t to) {
    std::vector<std::string> out;
    for (uint32_t a = from; a < to;) {
        orv::DisasmText t = orv::DisassembleWords(a, text.Halfword(a), text.Halfword(a + 2));
        // The mnemonic ends at the first tab. For an instruction without operands find returns
        // npos, and substr then keeps the whole text.
        out.push_back(t.text.substr(0, t.text.find('\t')));
        a += 2 * t.halfwords;
    }
    return out;
}

TEST(FixtureWriterCounter, ReadelfSeesTheProgramItsSymbolsAndSegments) {
    const std::string file = kV830 + "counter.elf";
    std::string header = Readelf("-h -l", file);
    EXPECT_TRUE(Contains(header, "ELF32"));
    EXPECT_TRUE(Contains(header, "little endian"));
    EXPECT_TRUE(Contains(header, "EXEC (Executable file)"));
    EXPECT_TRUE(Contains(header, "Entry point address:               0x1000"));
    // After the file offset, which is left open, the columns are virtual address, physical
    // address, size in the file and size in memory. The size 0xf2 puts the end of the code at
    // 0x10f2.
    EXPECT_TRUE(std::regex_search(header, std::regex(R"(LOAD\s+0x[0-9a-f]+ 0x00001000 0x00001000 0x000f2 0x000f2 R E)")));
    EXPECT_TRUE(std::regex_search(header, std::regex(R"(LOAD\s+0x[0-9a-f]+ 0x00020000 0x00020000 0x00020 0x00020 RW)")));
    // .bss: memory only
    EXPECT_TRUE(std::regex_search(header, std::regex(R"(LOAD\s+0x[0-9a-f]+ 0x00020100 0x00020100 0x00000 0x01010 RW)")));

    std::string symbols = Readelf("-s", file);
    struct Expect {
        const char* name;
        uint32_t value;
        const char* type;
        const char* bind;
    };
    // The addresses tie in with the segments checked above: __stack_top is the end of the
    // memory-only one, 0x20100 + 0x1010 = 0x21110.
    const Expect table[] = {
        {"__start", 0x1000, "NOTYPE", "GLOBAL"},  {"__exit", 0x100c, "NOTYPE", "LOCAL"},
        {"_add", 0x1010, "FUNC", "GLOBAL"},       {"_counter", 0x20000, "OBJECT", "GLOBAL"},
        {"_letter", 0x20004, "OBJECT", "GLOBAL"}, {"_offsets", 0x20006, "OBJECT", "GLOBAL"},
        {"_calls", 0x20100, "OBJECT", "LOCAL"},   {"__stack_top", 0x21110, "NOTYPE", "LOCAL"},
    };
    for (const Expect& e : table) {
        SymbolRow s = Symbol(symbols, e.name);
        // Stops the test at a missing symbol, since comparing the default row would add three more
        // failures that say nothing new.
        ASSERT_TRUE(s.found) << e.name;
        EXPECT_EQ(s.value, e.value) << e.name;
        EXPECT_EQ(s.type, e.type) << e.name;
        EXPECT_EQ(s.bind, e.bind) << e.name;
    }
    // Function sizes come from the debug description's low/high.
    EXPECT_EQ(Symbol(symbols, "_add").value + Symbol(symbols, "_add").size, Symbol(symbols, "_fill").value);
    // Assembler-local labels stay out of the symbol table.
    EXPECT_FALSE(Contains(symbols, ".Lbody"));
    // grep's count is compared rather than its exit status, which is 1 when nothing matches. The
    // inner 2>&1 sends readelf's warnings into the pipe; the one RunCommand appends would apply to
    // grep alone.
    EXPECT_EQ(RunCommand("LC_ALL=C readelf -a -w '" + file + "' 2>&1 | grep -i -c -E 'warning|error'").output, "0\n");
}

TEST(FixtureWriterCounter, DebugInfoDescribesUnitsTypesVariablesAndFunctions) {
    const std::string file = kV830 + "counter.elf";
    std::string info = Readelf("--debug-dump=info", file);
    std::string symbols = Readelf("-s", file);
    // Each version line that says 2 is replaced by "#", so a "Version:" left in the text belongs
    // to a unit with another version. A dump with no units would also pass here, but the facts
    // below would then be missing.
    EXPECT_EQ(std::regex_replace(info, std::regex("[^\n]*Version:\\s+2\n"), "#").find("Version:"), std::string::npos)
        << "every unit is DWARF version 2";
    const char* facts[] = {
        "DW_AT_name        : crt0.s",
        "DW_AT_language    : 32769",
        "DW_AT_name        : counter.c",
        "DW_AT_comp_dir    : /home/dev/counter",
        "DW_AT_name        : status",
        "DW_AT_name        : level",
        "DW_AT_bit_size    : 10",
        "DW_AT_bit_offset  : 2",
        "DW_AT_name        : RUNNING",
        "DW_AT_const_value : 4",
        "DW_AT_upper_bound : 3",
        "(DW_OP_addr: 20000)",
        "(DW_OP_addr: 20100)",
        "DW_AT_frame_base  : 2 byte block: 73 0 \t(DW_OP_breg3 (r3): 0)",
        "DW_TAG_lexical_block",
    };
    for (const char* f : facts) EXPECT_TRUE(Contains(info, f)) << f;

    // Each function's low_pc is its symbol, and its parameters and locals sit at the frame
    // offsets the hand-compiled code stores them at.
    struct Function {
        const char* name;
        const char* symbol;
        // The frame base is r3 with offset 0, so these are offsets from the stack pointer after
        // the prologue. In add, a, b and sum take 0, 4 and 8, and the saved lp takes 12, which
        // fills the 16-byte frame the prologue test expects.
        std::vector<std::string> frame;  // "name offset"
    };
    const Function functions[] = {
        {"add", "_add", {"a 0", "b 4", "sum 8"}},
        {"fill", "_fill", {"to 0", "n 4", "i 8", "v 12"}},
        {"main", "_main", {"total 4"}},
    };
    for (const Function& f : functions) {
        char lowPc[64];
        std::snprintf(lowPc, sizeof lowPc, "DW_AT_low_pc      : 0x%x", Symbol(symbols, f.symbol).value);
        // The newline after the name makes the match exact, so a longer name that starts with
        // "add" is not taken for add.
        size_t at = info.find(std::string("DW_AT_name        : ") + f.name + "\n");
        ASSERT_NE(at, std::string::npos) << f.name;
        // The next subprogram entry ends this function's text, so a parameter of a later function
        // cannot satisfy the checks. The last function in the dump has no such entry and its text
        // runs to the end.
        size_t next = info.find("DW_TAG_subprogram", at);
        std::string body = info.substr(at, next == std::string::npos ? std::string::npos : next - at);
        EXPECT_TRUE(Contains(body, lowPc)) << f.name;
        for (const std::string& v : f.frame) {
            std::string name = v.substr(0, v.find(' ')), offset = v.substr(v.find(' ') + 1);
            // Allows up to three other attribute lines between the name and its location. The
            // closing parenthesis ends the number, so an expected offset of 4 does not match 40.
            std::regex entry("DW_AT_name        : " + name + "\n(.*\n){0,3}.*DW_OP_fbreg: " + offset + "\\)");
            EXPECT_TRUE(std::regex_search(body, entry)) << f.name << " " << v;
        }
    }
}

TEST(FixtureWriterCounter, LineRowsMapFunctionsToTheirSourceLines) {
    const std::string file = kV830 + "counter.elf";
    std::vector<std::string> rows = LineRows(file);
    const char* expected[] = {
        "crt0.s 4 0x1000",     "crt0.s 6 0x1008",     "crt0.s 8 0x100c",     "counter.c 21 0x1010",
        "counter.c 28 0x104a", "counter.c 31 0x1062", "counter.c 30 0x108a", "counter.c 37 0x10aa",
        "counter.c 43 0x10e8",
    };
    for (const char* e : expected) EXPECT_NE(std::find(rows.begin(), rows.end(), e), rows.end()) << e;
    std::string raw = Readelf("--debug-dump=rawline", file);
    EXPECT_TRUE(Contains(raw, "DWARF Version:               2"));
    // The opcode base is one more than the number of standard opcodes, so 13 means twelve.
    // forms.elf uses 10, so the two fixtures cover both header sizes.
    EXPECT_TRUE(Contains(raw, "Opcode Base:                 13"));
}

TEST(FixtureWriterCounter, CodeDisassemblesToTheWrittenInstructions) {
    const std::string file = kV830 + "counter.elf";
    std::string symbols = Readelf("-s", file);
    Text text = ReadText(file);
    SymbolRow main = Symbol(symbols, "_main");
    std::vector<std::string> want = {"ADDI",  "ST.W", "MOVHI", "MOVEA", "MOV",  "JAL",  "MOVHI",
                                     "LD.W",  "MOVHI", "LD.H", "JAL",   "ST.W", "LD.W", "MOVHI",
                                     "ST.W",  "LD.W", "LD.W",  "ADDI",  "JMP"};
    // The end address comes from the symbol's size. A wrong size therefore shows up here as
    // missing or surplus mnemonics, even if the code itself is right.
    EXPECT_EQ(Mnemonics(text, main.value, main.value + main.size), want);
    // crt0's call reaches main, defined further down the file.
    char call[32];
    std::snprintf(call, sizeof call, "JAL\t%X", main.value);
    // The call fills two halfwords, 0x1008 and 0x100a, so its return address is 0x100c, where
    // __exit stands. The run test below relies on that.
    EXPECT_EQ(orv::DisassembleWords(0x1008, text.Halfword(0x1008), text.Halfword(0x100a)).text, call);
    // Every function opens with the prologue the stack walk reads: ADDI -frame, sp, sp, then
    // ST.W lp, frame-4[sp].
    const std::pair<const char*, int> prologues[] = {{"_add", 16}, {"_fill", 24}, {"_main", 16}};
    for (auto& [name, frame] : prologues) {
        uint32_t at = Symbol(symbols, name).value;
        EXPECT_EQ(text.Halfword(at), 0xA463) << name;
        // Halfword returns an unsigned value, so the negative frame size must be cut to 16 bits
        // before comparing: -16 becomes 0xFFF0.
        EXPECT_EQ(text.Halfword(at + 2), static_cast<uint16_t>(-frame)) << name;
        EXPECT_EQ(text.Halfword(at + 4), 0xDFE3) << name;
        // lp goes into the top word of the frame: offset 12 for a frame of 16, 20 for a frame of
        // 24.
        EXPECT_EQ(text.Halfword(at + 6), frame - 4) << name;
    }
}

// The hand-compiled program does what its C source says when the simulated CPU runs it:
// fill() stores add(i, 7) into offsets[], main stores add(7, offsets[3]) into counter.
TEST(FixtureWriterCounter, ProgramRunsAsItsSourceSays) {
    const std::vector<uint8_t> b = ReadFile(kV830 + "counter.elf");
    zelsim::Simulator& sim = zelsim::Simulator::fresh();
    sim.setBudget(100000, 0);
    // Loads the segments from the program headers: the table's offset is at byte 28 of the file,
    // the count at 44, and an entry takes 32 bytes. Just the bytes present in the file are copied,
    // so the memory-only segment passes an empty vector and _calls gets no start value here.
    for (uint32_t i = 0; i < Le16(b, 44); ++i) {
        size_t ph = Le32(b, 28) + 32 * i;
        uint32_t offset = Le32(b, ph + 4), vaddr = Le32(b, ph + 8), filesz = Le32(b, ph + 16);
        ASSERT_TRUE(sim.loadBytes(vaddr, std::vector<uint8_t>(b.begin() + offset, b.begin() + offset + filesz)));
    }
    // Execution starts at the entry point, the word at byte 24 of the file header, so crt0 runs
    // before main.
    sim.setReg(ZEL_REG_PC, Le32(b, 24));
    sim.setReg(ZEL_REG_PSW, 0);
    sim.runUntilStop(2000);
    std::string symbols = Readelf("-s", kV830 + "counter.elf");
    // __exit follows the call to main directly, so the program counter can rest there once main
    // has come back through lp.
    EXPECT_EQ(sim.reg(ZEL_REG_PC), Symbol(symbols, "__exit").value) << "main returned to the start-up loop";
    // fill() puts add(3, 7) = 10 into offsets[3], and main then computes add(7, 10) = 17, which it
    // both returns in r10 and stores in counter.
    EXPECT_EQ(sim.reg(10), 17u) << "main's result";
    EXPECT_EQ(sim.readWord(Symbol(symbols, "_counter").value), 17u);
    // Four calls of add from fill() and one from main make five.
    EXPECT_EQ(sim.readWord(Symbol(symbols, "_calls").value), 5u);
    // Four halfwords, low byte first: add(i, 7) for i from 0 to 3 gives 7, 8, 9 and 10.
    EXPECT_EQ(sim.readBytes(Symbol(symbols, "_offsets").value, 8), (std::vector<uint8_t>{7, 0, 8, 0, 9, 0, 10, 0}));
    // A prologue whose ADDI is not undone before the return would leave r3 below the stack top.
    EXPECT_EQ(sim.reg(3), Symbol(symbols, "__stack_top").value) << "every frame was released";
}

TEST(FixtureWriterForms, OtherEncodingsAreReadableByReadelf) {
    const std::string file = kV830 + "forms.elf";
    // One dump holds both the ELF tables and the DWARF sections, so the facts below may come from
    // different sections and are found in whatever order readelf prints them.
    std::string all = Readelf("-a -w", file);
    const char* facts[] = {
        "(indirect string, offset: ",  // names through .debug_str
        "Opcode Base:                 10",
        "Minimum Instruction Length:  2",
        "  1\tsrc",
        "  2\tinclude",
        "DW_AT_count       : 16",
        "(location list)",
        "(DW_OP_reg10 (r10))",
        "(DW_OP_breg3 (r3): 4)",
        "(DW_OP_fbreg: -8)",
        "DW_AT_inline      : 1\t(inlined)",
        "DW_AT_const_value : -1",
        "DW_AT_declaration : 1",
        "DW_TAG_union_type",
        "DW_TAG_subroutine_type",
        "DW_TAG_volatile_type",
        "DW_TAG_label",
    };
    for (const char* f : facts) EXPECT_TRUE(Contains(all, f)) << f;
    EXPECT_FALSE(Contains(all, "Warning")) << all;
    // Every DWARF 2 form appears in the abbreviations (each stands at the end of its line).
    const char* forms[] = {"addr",  "block2", "block4",   "data2", "data4", "data8", "string",
                           "block", "block1", "data1",    "flag",  "sdata", "strp",  "udata",
                           "ref_addr", "ref1", "ref2",    "ref4",  "ref_udata", "indirect"};
    std::string abbrev = Readelf("--debug-dump=abbrev", file);
    // The newline keeps short names from matching longer ones: without it, "block" would be
    // satisfied by "block1".
    for (const char* f : forms) EXPECT_TRUE(Contains(abbrev, std::string("DW_FORM_") + f + "\n")) << f;
    std::vector<std::string> rows = LineRows(file);
    // This row belongs to a header, so the line program has to switch files in the middle of the
    // code for it to appear.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "forms.h 3 0x4012"), rows.end());
}

TEST(FixtureWriterMode1, UnderscoresFallingAbbreviationsAndVendorAttribute) {
    const std::string file = kV830 + "mode1.elf";
    std::string info = Readelf("--debug-dump=info", file);
    std::string abbrev = Readelf("--debug-dump=abbrev", file);
    std::smatch m;
    // The search finds the first compile unit in the dump and captures its abbreviation number.
    // Without a match there is no number to convert, so the test stops here.
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Abbrev Number: (\d+) \(DW_TAG_compile_unit\))")));
    EXPECT_GT(std::stoi(m[1].str()), 1) << "codes fall: the unit's abbreviation has the highest number";
    EXPECT_TRUE(Contains(info, "DW_AT_name        : _main"));
    EXPECT_TRUE(Contains(info, "DW_AT_name        : __Tdesc"));
    EXPECT_TRUE(Contains(info, "(DW_OP_breg28 (r28): 8)"));
    // readelf has no name for this attribute and prints its number instead, but it still has to
    // know the form to step over the value.
    EXPECT_TRUE(Contains(abbrev, "Unknown AT value: 283 DW_FORM_data4"));
    std::string symbols = Readelf("-s", file);
    EXPECT_TRUE(Symbol(symbols, "..halt").found);
    EXPECT_TRUE(Symbol(symbols, "_start").found);
}

TEST(FixtureWriterLoadAddresses, ProgramHeadersAndDataImageSymbols) {
    std::string loadmap = Readelf("-l", kV830 + "loadmap.elf");
    // The two addresses differ: the data is used at 0x100000, while its image is loaded at 0x8000.
    EXPECT_TRUE(std::regex_search(loadmap, std::regex(R"(LOAD\s+0x[0-9a-f]+ 0x00100000 0x00008000 0x00010 0x00010 RW)")));
    std::string xfer = Readelf("-l -s", kV830 + "xfer.elf");
    // Here both addresses are equal, so the header says nothing about an image at 0x8000; that
    // address appears in the symbols below. __edata - __data is 8, the size in this row.
    EXPECT_TRUE(std::regex_search(xfer, std::regex(R"(LOAD\s+0x[0-9a-f]+ 0x00100000 0x00100000 0x00008)")));
    const std::pair<const char*, uint32_t> table[] = {
        {"__xfer", 1}, {"__data", 0x100000}, {"__edata", 0x100008}, {"__erdata", 0x8000}};
    for (auto& [name, value] : table) {
        SymbolRow s = Symbol(xfer, name);
        EXPECT_TRUE(s.found && s.value == value && s.bind == "GLOBAL") << name;
    }
}

TEST(FixtureWriterEdgeCases, CodeAtZeroAndPrecompiledTypeReferences) {
    std::vector<std::string> rows = LineRows(kV830 + "zero.elf");
    // The address is the bare 0 that readelf prints for zero, which LineRows accepts as a special
    // case.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "zero.c 3 0"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "zero.c 9 0x1000"), rows.end());
    std::string info = Readelf("--debug-dump=info", kV830 + "zero.elf");
    EXPECT_TRUE(std::regex_search(info, std::regex("DW_AT_name        : at_zero\n(.*\n){0,4}.*DW_AT_low_pc      : 0\n")));

    // Abbreviation code 0x1FFFFF (LEB128 ff ff 7f) and the u32 type indexes 600 and 601.
    std::vector<uint8_t> b = ReadFile(kV830 + "typetable.elf");
    // A LEB128 byte carries seven bits and its top bit says that more follow, so 21 one bits
    // become ff ff 7f. The index 600 is 0x258, stored as 58 02 00 00. The two entries are searched
    // as one run and so must stand next to each other.
    const std::vector<uint8_t> first = {0xFF, 0xFF, 0x7F, 0x58, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0x7F, 0x59, 0x02, 0x00, 0x00};
    EXPECT_NE(std::search(b.begin(), b.end(), first.begin(), first.end()), b.end());
}

TEST(FixtureWriterEdgeCases, StartSymbolsAndFilesWithoutDebugInformation) {
    std::string starts = Readelf("-h -S -s", kV830 + "starts.elf");
    // The entry point is neither __start at 0x504 nor _start at 0x500, so the choice goes by name
    // and not by the lowest address.
    EXPECT_TRUE(Contains(starts, "Entry point address:               0x508")) << "___start wins";
    EXPECT_EQ(Symbol(starts, "__start").value, 0x504u);
    EXPECT_EQ(Symbol(starts, "_start").value, 0x500u);
    EXPECT_FALSE(Contains(starts, ".debug_"));
    // The blanks around the name match it as a whole column of the section table, not as part of a
    // longer section name.
    EXPECT_FALSE(Contains(starts, " .text "));
    std::string notext = Readelf("-h -S -s", kV830 + "notext.elf");
    EXPECT_TRUE(Contains(notext, "Entry point address:               0x0"));
    // The comparison is case-sensitive, so readelf's own "Start of program headers" line does not
    // count as a start symbol.
    EXPECT_FALSE(Contains(notext, "start"));
    EXPECT_FALSE(Contains(notext, " .text "));
}

// Each damaged variant of counter.elf and what shows the damage.
TEST(FixtureWriterMalformed, EachVariantCarriesItsBreakage) {
    const std::string dir = kV830 + "malformed/";
    const std::vector<uint8_t> good = ReadFile(kV830 + "counter.elf");
    auto bytes = [&](const char* name) { return ReadFile(dir + name + std::string(".elf")); };
    // Container damages, read from the bytes.
    EXPECT_EQ(bytes("bad-magic")[1], 'X');
    // Byte 4 of an ELF file is its class, where 2 means 64-bit, and byte 5 is its byte order,
    // where 2 means big endian.
    EXPECT_EQ(bytes("elfclass64")[4], 2);
    EXPECT_EQ(bytes("big-endian")[5], 2);
    {
        std::vector<uint8_t> b = bytes("short-program-header");
        // The end of the program header table, its offset plus 32 bytes per entry, must lie beyond
        // the end of the file. The section header check below does the same with 40 bytes per
        // entry.
        EXPECT_GT(Le32(b, 28) + 32u * Le16(b, 44), b.size());
    }
    {
        std::vector<uint8_t> b = bytes("short-section-header");
        EXPECT_GT(Le32(b, 32) + 40u * Le16(b, 48), b.size());
    }
    {
        std::vector<uint8_t> b = bytes("segment-past-eof");
        // The first program header follows the 52-byte file header. Its fields at 4 and 16 are the
        // segment's file offset and file size, whose sum must pass the end of the file.
        EXPECT_GT(Le32(b, 52 + 4) + Le32(b, 52 + 16), b.size());
    }
    // The index is compared with the section count of the intact file: valid indexes stop at count
    // - 1, so the count itself is already out of range.
    EXPECT_GE(Le16(bytes("shstrndx-out-of-range"), 50), Le16(good, 48));
    {
        std::vector<uint8_t> b = bytes("text-past-eof");
        size_t text = Le32(b, 32) + 40;  // .text is the first section after the null one
        EXPECT_GT(Le32(b, text + 16) + Le32(b, text + 20), b.size());
    }

    // Damages that readelf reports.
    const std::pair<const char*, const char*> reported[] = {
        {"section-past-eof", "extends past end of file for .debug_info"},
        {"symtab-out-of-range", "extends past end of file for symbols"},
        {"symbol-name-out-of-range", "<corrupt>"},
        {"section-name-out-of-range", "<corrupt>"},
        {"truncate-section", "Corrupt unit length"},
        {"unit-length-overrun", "Corrupt unit length"},
        {"abbrev-offset-out-of-range", "abbrev offset (0x100000) is larger than abbrev section size"},
        {"bad-abbrev-code", "which does not exist"},
        {"bad-form", "Unrecognized form: 0x7f"},
        {"type-ref-out-of-unit", "Unable to resolve ref form"},
        {"loclist-out-of-range", "start at 0x10000"},
        {"bad-encoding", "DW_AT_encoding    : 32\t(unknown type)"},
        {"line-range-zero", "Line range of 0 is invalid"},
        {"line-length-overrun", "debug_line header is wrong"},
        {"line-truncated", "debug_line"},
    };
    // Both the ELF tables and the DWARF dumps are requested, because the damage may sit in either.
    // On a failure the output is cut to 3000 characters to keep the log readable.
    for (auto& [name, message] : reported) {
        std::string out = Readelf("-a -w", dir + name + ".elf");
        EXPECT_TRUE(Contains(out, message)) << name << ":\n" << out.substr(0, 3000);
    }

    // Damages inside DWARF that readelf decodes without complaint: the decoded text shows them.
    const std::pair<const char*, const char*> decoded[] = {
        {"huge-abbrev-code", "Abbrev Number: 268435455"},
        {"bad-attribute", "Unknown AT value: 1000"},
        {"bad-location-op", "DW_AT_location    : 3 byte block: 3 0 10 "},
        {"file-index-out-of-range", "Set File Name to entry 200"},
        {"stmt-list-out-of-range", "DW_AT_stmt_list   : 0x200000"},
    };
    for (auto& [name, text] : decoded) {
        std::string out = Readelf("--debug-dump=abbrev,info,line", dir + name + ".elf");
        EXPECT_TRUE(Contains(out, text)) << name << ":\n" << out.substr(0, 3000);
    }
    std::string deep = Readelf("--debug-dump=info", dir + "deep-nesting.elf");
    // readelf starts an entry with its depth and then its offset, both in angle brackets. The
    // second "<" makes sure that 200 is the depth and not an offset.
    EXPECT_TRUE(Contains(deep, "<200><")) << "lexical blocks nested 200 deep";
    std::string dims = Readelf("--debug-dump=info", dir + "many-dimensions.elf");
    size_t subranges = 0;
    for (size_t at = dims.find("DW_TAG_subrange_type"); at != std::string::npos;
         at = dims.find("DW_TAG_subrange_type", at + 1))
        ++subranges;
    // A lower bound is used because subranges of other arrays in the program are counted too.
    EXPECT_GE(subranges, 20u);
    std::string files = Readelf("--debug-dump=rawline", dir + "many-files.elf");
    EXPECT_TRUE(Contains(files, "extra1099.c"));
    std::string header = Readelf("--debug-dump=rawline", dir + "line-header-overrun.elf");
    // The pattern wants a 1 followed by at least three more digits, so the stated header length is
    // 1000 or more.
    EXPECT_TRUE(std::regex_search(header, std::regex(R"(Prologue Length:\s+1[0-9]{3})")));
}

TEST(FixtureWriterTool, DescriptionErrorsNameTheirLine) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orv_fixture_writer_test";
    std::filesystem::create_directories(dir);
    const std::pair<const char*, const char*> cases[] = {
        {"[asm]\n .text 0x100\n jr nowhere\n", "t.desc:3: unknown symbol 'nowhere'"},
        {"[asm]\n .text 0x100\n frob r1, r2\n", "t.desc:3: cannot assemble 'frob r1, r2'"},
        {"[asm]\n .text 0x100\nx:\nx:\n", "t.desc:4: symbol x defined twice"},
        {"[asm]\n nop\n", "t.desc:2: no section"},
        {"[debug]\nunit u\n variable v type=missing addr=0\nend\n", "t.desc:3: unknown type missing"},
        {"[debug]\nunit u\n struct s size=4\nend\n", "is not closed with end"},
        {"[elf]\nmalformed no-such-damage\n", "unknown damage 'no-such-damage'"},
        {"[elf]\nformat elf\n", "t.desc:2: format is dwarf2, dwarf1, vendor or coff"},
        {"[asm]\n .text 0x100\n.if format=vendor\n nop\n", ".if without .endif"},
        {"[asm]\n .text 0x100\n.else\n", "t.desc:3: .else without .if"},
        {"[elf]\nformat coff\n[debug]\nunit u\n base ll size=8 encoding=signed\n variable v type=ll addr=0\nend\n",
         "t.desc:5: COFF has no 8-byte integer type"},
        {"[elf]\nformat vendor\n[debug]\nunit u\n precompiled p index=600\nend\n", "the vendor format has no precompiled types"},
    };
    for (auto& [text, message] : cases) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool reads it. Opening it also empties the file, so nothing of the
        // previous case remains.
        std::ofstream(dir / "t.desc") << text;
        // Changing into the folder first lets the tool be given a bare file name, so its messages
        // begin with "t.desc:" and not with a path that differs between machines.
        CommandResult r = RunCommand("cd '" + dir.string() + "' && '" + kWriter + "' t.desc t.elf");
        // Exactly 1 is required: a tool that is missing or dies from a signal gives another status
        // and does not pass for a reported error.
        EXPECT_EQ(r.status, 1) << text;
        EXPECT_TRUE(Contains(r.output, message)) << text << "\n" << r.output;
    }
    std::filesystem::remove_all(dir);
}

// The COFF writer checked by another reader: objdump takes the file for an i386 COFF object once
// its magic says so. Symbols, storage classes and auxiliary entries as written, and the line
// numbers of each function (relative to its .bf line) at the addresses where readelf finds the
// same lines in the DWARF 2 build of the program.
TEST(FixtureWriterCoff, ObjdumpReadsTheSymbolTableAndTheLineNumbers) {
    std::vector<uint8_t> coff = ReadFile(kV830 + "formats/coff.out");
    // A COFF file header is 20 bytes long. The check also guards the writes to the first two bytes
    // below.
    ASSERT_GT(coff.size(), 20u);
    EXPECT_EQ(Le16(coff, 0), 0x0208);
    // The bytes 4C 01 read as 0x014C, the i386 magic. Just the copy in memory is changed, so the
    // fixture on disk keeps its own magic.
    coff[0] = 0x4C;
    coff[1] = 0x01;
    const std::string i386 = (std::filesystem::temp_directory_path() / "orv_formats_i386.o").string();
    std::ofstream(i386, std::ios::binary).write(reinterpret_cast<const char*>(coff.data()), static_cast<std::streamsize>(coff.size()));
    const CommandResult r = RunCommand("LC_ALL=C objdump -b pe-i386 -t '" + i386 + "'");
    // Removed before the status is checked, because a failing ASSERT leaves the test at once and
    // would leave the file behind.
    std::filesystem::remove(i386);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string& t = r.output;
    // In these patterns a dot does not match a newline, so each ".*" stays within one symbol row,
    // and an explicit \n steps to the AUX row below it. For level, the value 4 is the bit position
    // and 0xa the width of 10 bits.
    for (const char* row : {R"(\(sec -2\).*\(scl 103\) \(nx 1\) 0x[0-9a-f]+ start\.s)",
                            R"(\(sec -2\).*\(ty    8\)\(scl  10\) \(nx 1\) 0x00000000 flags\nAUX lnno 0 size 0x8)",
                            R"(\(scl  18\) \(nx 1\) 0x00000004 level\nAUX lnno 0 size 0xa)",
                            R"(\(sec  1\).*\(ty   24\)\(scl   2\) \(nx 1\) 0x00001010 _sum\n)",
                            R"(\(sec -1\).*\(ty    4\)\(scl   9\) \(nx 0\) 0x00000004 b\n)",
                            R"(\(sec  3\).*\(scl   3\) \(nx 0\) 0x00020100 _calls\n)",
                            R"(\(sec  2\).*\(ty   f3\)\(scl   2\) \(nx 1\) 0x00020038 _g_matrix\nAUX lnno 0 size 0xc)",
                            R"(\(sec  2\).*\(ty   18\)\(scl   2\) \(nx 1\) 0x0002004c _g_pp\nAUX lnno 0 size 0x8 tagndx 37)"})
        EXPECT_TRUE(std::regex_search(t, std::regex(row))) << row << "\n" << t;

    // Pairs of source line and address, without the file name. The COFF rows are looked up here by
    // both numbers together.
    std::set<std::pair<int, uint32_t>> dwarf;
    std::istringstream decoded(Readelf("--debug-dump=decodedline", kV830 + "formats/dwarf2.elf"));
    for (std::string line; std::getline(decoded, line);) {
        char file[64];
        unsigned n = 0, address = 0;
        // Headings and blank lines do not yield three fields and are skipped. The width 63 leaves
        // room for the terminating zero in the 64-byte buffer.
        if (std::sscanf(line.c_str(), "%63s %u 0x%x", file, &n, &address) == 3) dwarf.insert({static_cast<int>(n), address});
    }
    size_t checked = 0;
    // Captures a function's name, its block of "line : address" rows, and the source line from the
    // AUX row of the .bf symbol that follows the block.
    const std::regex function(R"(\n(_\w+) :\n((?:\s+\d+ : [0-9a-f]+\n)*)\[[ 0-9]+\].*\.bf\nAUX lnno (\d+))");
    for (std::sregex_iterator m(t.begin(), t.end(), function), end; m != end; ++m) {
        const int base = std::stoi((*m)[3]) - 1;
        std::istringstream rows((*m)[2]);
        for (std::string row; std::getline(rows, row);) {
            int relative = 0;
            unsigned address = 0;
            ASSERT_EQ(std::sscanf(row.c_str(), " %d : %x", &relative, &address), 2) << row;
            EXPECT_TRUE(dwarf.count({base + relative, address})) << (*m)[1] << " line " << base + relative << " at " << address;
            ++checked;
        }
    }
    // Without this minimum the test would pass when the pattern matches no function and the loop
    // body does not run.
    EXPECT_GE(checked, 12u) << t;
}

TEST(FixtureWriterGcc, CompiledProgramCarriesDwarf2) {
    const std::string file = kGcc + "program.elf";
    std::string info = Readelf("--debug-dump=info", file);
    size_t units = 0;
    // Counts the unit headings in the dump; searching on from at + 1 finds the next one without
    // meeting the same one again.
    for (size_t at = info.find("Compilation Unit @"); at != std::string::npos; at = info.find("Compilation Unit @", at + 1))
        ++units;
    EXPECT_EQ(units, 2u);
    std::regex version(R"(Version:\s+(\d+))");
    for (std::sregex_iterator it(info.begin(), info.end(), version), end; it != end; ++it)
        EXPECT_EQ((*it)[1].str(), "2");
    // The names are given with a leading ": " but without the attribute, so they match whether
    // readelf prints a string directly or after an "(indirect string, offset: ...)" note.
    const char* facts[] = {"DW_TAG_lexical_block", "DW_AT_bit_offset", "DW_TAG_enumeration_type",
                           "DW_TAG_array_type",    "DW_TAG_union_type", ": g_record",
                           ": sum_array",          ": inner"};
    for (const char* f : facts) EXPECT_TRUE(Contains(info, f)) << f;
    EXPECT_TRUE(Contains(Readelf("-h", file), "Entry point address:"));
    std::vector<std::string> rows = LineRows(file);
    bool header = false, source = false;
    for (const std::string& r : rows) {
        // rfind with position 0 can match only at the start of the row, which makes it a prefix
        // test. The blank after the file name ends the name column.
        header = header || r.rfind("fixture_shapes.h ", 0) == 0;
        source = source || r.rfind("program_main.c ", 0) == 0;
    }
    // Rows from the header show that code defined there was compiled into the program, so its line
    // table covers more than one file.
    EXPECT_TRUE(header && source);
}

}  // namespace
