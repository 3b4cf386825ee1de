// Disassembler: tables, text helpers, listing text and rows.
#include <gtest/gtest.h>

#include <map>

#include "target/v830/hex_text.h"
#include "target/v830/v830_disasm.h"
#include "target/v830/v830_opcode_table.h"

namespace orv {
namespace {

// Checks the disassembler from the bottom up: hex and sign helpers, the lookup tables, then whole
// instructions as text and as listing rows. Words are passed to DisassembleWords directly, or read
// through a HalfwordReader over FakeMemory so that unmapped code can be simulated. TestSymbols
// supplies callbacks with deliberate ties between symbol kinds, which fixes the order of
// preference when an address is annotated. The expected strings include the tab after the mnemonic
// and the spaces around symbols, so a change in spacing fails too.
TEST(V830HexText, Helpers) {
    EXPECT_EQ(HexText(0), "0");
    EXPECT_EQ(HexText(0x12A00), "12A00");
    EXPECT_EQ(HexText(0xFFFFFFFF), "FFFFFFFF");
    EXPECT_EQ(Hex4(0xAF), "00AF");
    EXPECT_EQ(Hex8(0xA000), "0000A000");
    // Filled with x so that the comparison below also proves that PutHex4 writes the terminator;
    // without it the text would read BEEFxxx.
    char buffer[8] = "xxxxxxx";
    PutHex4(buffer, 0xBEEF);
    EXPECT_STREQ(buffer, "BEEF");
    // Only the low four bits count here; higher bits are ignored and need no masking by the
    // caller.
    EXPECT_EQ(NibbleToHex(0x1C), 'C');
    EXPECT_EQ(HexDigitChar(0x3A5), '5');
    std::string reg;
    RegisterText(reg, 31, 'r');
    EXPECT_EQ(reg, "r31");
    // Bit 4 is the sign and everything above it is dropped: 0x10 gives -16, while 0xFFE5 has 00101
    // in its low five bits and gives 5.
    EXPECT_EQ(SignExtend5(0x0F), 15);
    EXPECT_EQ(SignExtend5(0x10), -16);
    EXPECT_EQ(static_cast<uint16_t>(SignExtend5(0x10)), 0xFFF0);
    EXPECT_EQ(SignExtend5(0xFFE5), 5);
    EXPECT_TRUE(IsIdentChar('\''));
    EXPECT_TRUE(IsIdentChar('_'));
    EXPECT_FALSE(IsIdentChar(']'));
}

// The alias may be followed by more operand text, as long as the next character can't continue a
// name: "gp]" is found but "spx" and "sp1" are not. The result -1 means no alias; fp is not one in
// this lookup, although the operand parser accepts it as r29.
TEST(V830Tables, RegisterAliases) {
    const std::map<std::string, int> cases = {
        {"sp", 3}, {"SP", 3}, {"gp]", 4}, {"lp,", 31}, {"hp", 2}, {"tp", 5},
        {"spx", -1}, {"fp", -1}, {"s", -1}, {"sp1", -1},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(RegisterAliasLookup(text), number) << text;
}

TEST(V830Tables, OrderAndShape) {
    // The table has one entry beyond kOpcodeCount, an end mark with mask 0 and an empty name. Real
    // entries may therefore have neither, as the loop below checks.
    EXPECT_EQ(OpcodeTable[kOpcodeCount].mask, 0);
    EXPECT_EQ(OpcodeTable[kOpcodeCount].Name(), "");
    for (int i = 0; i < kOpcodeCount; ++i) {
        const OpcodeEntry& e = OpcodeTable[i];
        EXPECT_NE(e.mask, 0) << i;
        EXPECT_FALSE(e.Name().empty()) << i;
        EXPECT_GE(e.coder, 1) << i;
        EXPECT_LE(e.coder, 25) << i;
        // Format and sub-opcode are indexes into other tables, so a value past their end would
        // read outside them.
        EXPECT_LT(e.format, kOperandFormatCount) << i;
        EXPECT_LT(e.subOpcode, kSubOpcodePairCount) << i;
    }
    // Names pinned at chosen positions. A row inserted or lost shifts the entries after it and
    // shows up at the next anchor, which matters because the decoder takes the first entry that
    // matches.
    const std::map<int, std::string> anchors = {
        {0, "MOV"},     {6, "JMP"},    {16, "MOV"},     {23, "TRAP"},     {28, "SCH0BSU"}, {40, "BV"},
        {57, "NOP"},    {60, "MOVEA"}, {66, "JR"},      {80, "CMPF.S"},   {88, "OUT.W"},   {89, "BRKRET"},
        {97, "MAC3"},   {108, "MULI"}, {109, "MULI"},   {117, "VSATADD.B"}, {142, "VSFTADD.HW"},
        {150, "SMACIR.H"}, {166, "ICINV"}, {169, "BRKPNT"},
    };
    for (const auto& [index, name] : anchors) EXPECT_EQ(OpcodeTable[index].Name(), name) << index;
    // The index is the register number in the low five bits of LDSR and STSR: 0x7413 holds 19 and
    // lists ADTRE1.
    EXPECT_EQ(SystemRegisterNames[19], std::string("ADTRE1"));
    EXPECT_EQ(SystemRegisterNames[31], std::string("HCCW"));
    EXPECT_EQ(SystemRegisterNames[26], std::string("DCW"));
    EXPECT_EQ(SubOpcodePairs[55].value, 0xDE00);
    EXPECT_EQ(SubOpcodePairs[81].value, 0xD880);
    EXPECT_EQ(CpuVariantFlags, 1);
}

// The second word is given even for one-halfword instructions, to show that the decoder neither
// prints nor counts it; halfwords is the expected length.
struct Listed {
    uint32_t address;
    uint16_t first, second;
    const char* text;
    int halfwords;
};

// Listing texts of hand-built words, including the decoder's edge cases.
TEST(V830Disassemble, ListingText) {
    // Several rows depend on search order or on a bit outside the opcode. With 0x7C00 the
    // bit-string entry wins and takes one halfword, while 0x7C04 falls through to SMACIR.H and
    // takes two. In 0x9403 the displacement field is 3: bit 0 is the A mark and the remaining 2
    // gives target 1002.
    const Listed cases[] = {
        {0x1000, 0x9A00, 0, "NOP", 1},
        {0x1000, 0x8200, 0, "BC\t1000", 1},          // never BL
        {0x1000, 0x8400, 0, "BZ\t1000", 1},          // never BE
        {0x1000, 0x6C00, 0x0000, "BRKPNT", 1},       // no vector pair claims it
        {0x1000, 0x6C22, 0x6001, "VSATADD.B\tcpr2,cpr1,cpr1", 2},
        {0x1000, 0x7C00, 0x1234, "SCH0BSU", 1},
        {0x1000, 0x7C04, 0x1234, "SMACIR.H\t1234,cpr4,cpr0", 2},
        {0x1000, 0xF800, 0xFC00, "????", 2},         // no F800 pair matches
        {0x1000, 0x8BFE, 0, "BR\tFFE", 1},           // field 0x1FE is -2
        {0x1000, 0x9403, 0, "ABNZ\t1002", 1},        // the A mark
        {0x1000, 0x7413, 0, "STSR\tADTRE1,r0", 1},
        {0x1000, 0x7408, 0, "STSR\t,r0", 1},         // empty slot
        {0x1000, 0x741B, 0, "STSR\t,r0", 1},
        {0x1000, 0xF944, 0xC3FC, "LDCP.W\tFFFC[r4],cpr10", 2},
        {0x1000, 0xCD44, 0xFFFC, "LD.W\t-4[r4],r10", 2},
        {0x1000, 0x4C1F, 0, "CMP\t-1,r0", 1},
        {0x1000, 0x5FFF, 0, "SAR\t1F,r31", 1},
        {0x1000, 0xB3FF, 0xFFFF, "ORI\tFFFF,r31,r31", 2},
        {0x1000, 0xF822, 0x2C00, "TRNC.SW\tr2,r1", 2},
        {0x1000, 0xF822, 0x8400, "BDLD\t[r2],[r1]", 2},
        {0x1000, 0xF822, 0x8C00, "BDST\t[r1],[r2]", 2},
        {0x1000, 0x6401, 0, "BRKRET", 1},
        {0x1000, 0x6403, 0, "BRKRET", 1},
        {0x1000, 0x6801, 0, "STBY", 1},
    };
    for (const Listed& c : cases) {
        DisasmText d = DisassembleWords(c.address, c.first, c.second);
        EXPECT_EQ(d.text, c.text) << Hex4(c.first) << " " << Hex4(c.second);
        // Length is checked for unmatched words as well, since a listing must know how far to move
        // on: F800 FC00 counts as two halfwords although it has no name.
        EXPECT_EQ(d.halfwords, c.halfwords) << Hex4(c.first);
        EXPECT_EQ(d.matched, std::string(c.text) != "????");
    }
}

// Target memory as a map; absent halfwords are unmapped.
struct FakeMemory {
    std::map<uint32_t, uint16_t> words;
    // The reader refers to this object rather than to a copy of the map, so the object must
    // outlive it. Words added later are seen too.
    HalfwordReader reader() {
        return [this](uint32_t a, uint16_t& v) {
            auto it = words.find(a);
            if (it == words.end()) return false;
            v = it->second;
            return true;
        };
    }
};

TEST(V830Disassemble, RowsAndUnreadableCode) {
    FakeMemory mem;
    mem.words = {{0x1000, 0xA020}, {0x1002, 0x1234}, {0x1004, 0x0041},  // MOVEA, MOV
                 {0x1006, 0x6800},                                      // HALT, last mapped halfword
                 {0x2000, 0xCD44}};                                     // LD.W whose second halfword is unmapped
    // Each call moves the address past the instruction it printed: 4 bytes for MOVEA, 2 for MOV
    // and HALT. HALT must list normally even though the halfword after it can't be read.
    uint32_t address = 0x1000;
    EXPECT_EQ(FormatInstructionWords(address, mem.reader()), "00001000 A0201234    MOVEA\t1234,r0,r1");
    EXPECT_EQ(address, 0x1004u);
    EXPECT_EQ(FormatInstructionWords(address, mem.reader()), "00001004 0041        MOV\tr1,r2");
    EXPECT_EQ(FormatInstructionWords(address, mem.reader()), "00001006 6800        HALT");
    EXPECT_EQ(address, 0x1008u);
    // An unreadable halfword prints as 0000 with three question marks and still advances by 2, so
    // a listing across a hole doesn't get stuck. Four question marks are for words that were read
    // but match no entry.
    EXPECT_EQ(FormatInstructionWords(address, mem.reader()), "00001008 0000        ???");
    EXPECT_EQ(address, 0x100Au);

    InstructionState st;
    std::string text;
    // The first halfword is readable and asks for a second one that isn't, so the whole
    // instruction is given up and the length is 1, not 2. An empty reader gives the same result.
    EXPECT_EQ(DisassembleLine(st, mem.reader(), 0x2000, text), 1);
    EXPECT_EQ(text, "???");
    EXPECT_EQ(DisassembleLine(st, HalfwordReader{}, 0x1000, text), 1);
    EXPECT_EQ(text, "???");
}

// A small symbol world: a global at 0x8000, a static at 0x8010 and a frame
// variable at 0x8018, a register variable in r10.
DisasmSymbols TestSymbols(uint32_t gp) {
    // The nearest callbacks return the last symbol at or below the address, so the higher start is
    // tested first. Global and static share 0x8000, and static and variable share 0x8010, to
    // create the ties that the symbol test needs.
    DisasmSymbols s;
    s.nearestGlobal = [](uint32_t a) -> std::optional<SymbolCandidate> {
        if (a >= 0x8000) return SymbolCandidate{0x8000, "table"};
        if (a >= 0x1000) return SymbolCandidate{0x1000, "main"};
        return std::nullopt;
    };
    s.nearestStatic = [](uint32_t a, uint32_t) -> std::optional<SymbolCandidate> {
        if (a >= 0x8010) return SymbolCandidate{0x8010, "count"};
        if (a >= 0x8000) return SymbolCandidate{0x8000, "first_static"};
        return std::nullopt;
    };
    s.nearestVariable = [](uint32_t a, uint32_t) -> std::optional<SymbolCandidate> {
        if (a >= 0x8018) return SymbolCandidate{0x8018, "local"};
        if (a >= 0x8010) return SymbolCandidate{0x8010, "shadow"};
        return std::nullopt;
    };
    s.registerVariable = [](unsigned reg, uint32_t) -> std::optional<std::string> {
        if (reg == 10) return std::string("index");
        return std::nullopt;
    };
    // The caller picks the value; the gp-relative addresses follow from it.
    s.globalPointer = [gp]() -> std::optional<uint32_t> { return gp; };
    // An exact hit always gives the plain name, while an offset appears only when the caller
    // allows it.
    s.addressToSymbolText = [](uint32_t a, bool allowOffset) -> std::optional<std::string> {
        if (a == 0x1000) return std::string("main");
        if (allowOffset && a > 0x1000) return "main+" + HexText(a - 0x1000);
        return std::nullopt;
    };
    return s;
}

TEST(V830Disassemble, SymbolsForAddresses) {
    const DisasmSymbols symbols = TestSymbols(0x8020);
    // With gp at 0x8020, displacement -4 means 0x801C: the variable is 4 bytes below, the static C
    // and the global 1C, so local+4 wins. Displacement -C means 0x8014, where static and variable
    // are both 4 away and the static is taken.
    struct Case {
        uint16_t first, second;
        const char* text;
    } cases[] = {
        // gp-relative: the nearest candidate, offset allowed; equal distance
        // prefers the global over the static, the static over the variable.
        {0xCD44, 0xFFFC, "LD.W\t-4[r4] local+4 ,r10 index "},
        {0xCD44, 0xFFF0, "LD.W\t-10[r4] count ,r10 index "},
        {0xCD44, 0xFFE0, "LD.W\t-20[r4] table ,r10 index "},
        {0xCD24, 0xFFF4, "LD.W\t-C[r4] count+4 ,r9"},
        {0xCD23, 0xFFF4, "LD.W\t-C[r3],r9"},        // not gp: no symbol
        // Branch targets: only an exact hit is named.
        {0x8A00, 0, "BR\t1000 main "},
        {0x8A02, 0, "BR\t1002"},
    };
    for (const auto& c : cases) {
        DisasmText d = DisassembleWords(0x1000, c.first, c.second, &symbols);
        EXPECT_EQ(d.text, c.text) << Hex4(c.first) << " " << Hex4(c.second);
    }
    // Labels follow the offset flag, and without symbols there is no label at all, not even a
    // numeric one.
    EXPECT_EQ(CodeLabelText(0x1000, false, &symbols), "main:");
    EXPECT_EQ(CodeLabelText(0x1004, false, &symbols), std::nullopt);
    EXPECT_EQ(CodeLabelText(0x1004, true, &symbols), "main+4:");
    EXPECT_EQ(CodeLabelText(0x1000, false, nullptr), std::nullopt);
}

TEST(V830Disassemble, LongSymbolTextIsCut) {
    std::string out;
    AppendSymbolText(out, std::string(244, 'a'));
    EXPECT_EQ(out, " " + std::string(244, 'a') + " ");
    out.clear();
    // Text of 244 characters passes whole; a longer one is cut to that length and gets the byte FE
    // as a mark. The clear above is needed because the function appends to what is there.
    AppendSymbolText(out, std::string(300, 'b'));
    EXPECT_EQ(out, " " + std::string(244, 'b') + "\xFE ");
}

}  // namespace
}  // namespace orv
