// Every table entry both ways: operand values across each field's range are
// written as listing text, assembled, listed again and assembled again.
#include <gtest/gtest.h>

#include <vector>

#include "target/v830/hex_text.h"
#include "target/v830/v830_asm.h"
#include "target/v830/v830_disasm.h"

namespace orv {
namespace {

// Proves that assembler and disassembler agree over the whole opcode table. The first test walks
// each entry through all combinations of sample operands, going from text to words to listing and
// back to the same words. The second starts from words instead, covering every first halfword and
// random free bits under the sub-opcode pairs, and compares listings. One fixed address serves
// both, so branch and jump targets are written as this address plus a displacement.
constexpr uint32_t kAddress = 0x00100000;

// Hexadecimal with a leading minus, as listings write signed operands: -16 gives -10. Negating as
// unsigned avoids overflow for the lowest int32 value.
std::string Signed(int32_t v) {
    return v < 0 ? "-" + HexText(0u - static_cast<uint32_t>(v)) : HexText(static_cast<uint32_t>(v));
}

// Number operands in the listing's own spelling, by coder.
std::vector<std::string> NumberSamples(const OpcodeEntry& e) {
    std::vector<std::string> out;
    auto add = [&](std::initializer_list<int32_t> values, bool asSigned) {
        for (int32_t v : values) out.push_back(asSigned ? Signed(v) : HexText(static_cast<uint32_t>(v)));
    };
    // The coder decides the field's width and whether it is signed, so the samples are its limits
    // and the values around zero. They must match the listing's spelling exactly, since the texts
    // are compared as strings.
    switch (e.coder) {
        case 4: add({-16, -1, 0, 1, 15}, true); break;
        case 5: case 14: case 19: add({0, 1, 16, 31}, false); break;
        case 8: for (int32_t d : {-256, -2, 0, 2, 254}) out.push_back(HexText(kAddress + d)); break;
        case 9:
            // Coder 9 serves both signed and unsigned immediates. The shifted value 0x14 covers
            // opcodes 0x28 and 0x29, MOVEA and ADDI, which list with a sign.
            if ((e.value >> 11) == 0x14) add({-32768, -1, 0, 1, 32767}, true);
            else add({0, 1, 0x8000, 0xFFFF}, false);
            break;
        // Targets are 32-bit and wrap: the farthest one back from 0x00100000 is FE100000.
        case 10: for (int32_t d : {-0x2000000, -2, 0, 2, 0x1FFFFFE}) out.push_back(HexText(kAddress + d)); break;
        case 11: case 12: add({-32768, -1, 0, 1, 32767}, true); break;
        // Ten-bit signed displacements that list as unsigned halfwords, so -512 is written FE00.
        case 16: case 17: case 20: add({0xFE00, 0xFFFF, 0, 1, 0x1FF}, false); break;
        case 23: add({0, 1, 0x8000, 0xFFFF}, false); break;
        // A number operand under a coder not listed above fails here, so a new coder needs its own
        // samples.
        default: ADD_FAILURE() << "number operand for coder " << e.coder;
    }
    return out;
}

const std::vector<int> kRegisters = {0, 1, 2, 4, 15, 16, 30, 31};

// Punctuation counts as a slot with one choice, so joining one text from each slot gives the
// complete operand string.
std::vector<std::string> Samples(const OpcodeEntry& e, uint8_t code) {
    std::vector<std::string> out;
    switch (code) {
        case kOpGeneralReg: for (int r : kRegisters) out.push_back("r" + std::to_string(r)); break;
        case kOpCoprocReg: for (int r : kRegisters) out.push_back("cpr" + std::to_string(r)); break;
        case kOpSystemReg:
            for (const char* name : SystemRegisterNames)
                if (*name) out.push_back(name);
            break;
        case kOpNumber: out = NumberSamples(e); break;
        case kOpComma: out = {","}; break;
        case kOpOpenBracket: out = {"["}; break;
        case kOpCloseBracket: out = {"]"}; break;
    }
    return out;
}

// The name listings use for an entry: the first entry with its encoding.
std::string_view ListedName(const OpcodeEntry& e) {
    // The loop needs no bound because e is itself a table entry and ends the search at the latest.
    // Entries that share an encoding, like BC and BL, thus resolve to the earlier name.
    for (const OpcodeEntry* f = OpcodeTable;; ++f)
        if (f->value == e.value && f->mask == e.mask && f->coder == e.coder && f->format == e.format &&
            f->subOpcode == e.subOpcode)
            return f->Name();
}

TEST(V830RoundTrip, EveryEntryBothWays) {
    int checked = 0;
    for (int i = 0; i < kOpcodeCount; ++i) {
        const OpcodeEntry& e = OpcodeTable[i];
        const int length = OperandFormatLength(e.format);
        std::vector<std::vector<std::string>> slots;
        for (int k = 0; k < length; ++k) slots.push_back(Samples(e, OperandFormats[e.format][k]));
        // One index per slot, stepped like the digits of a counter. An entry without operands has
        // no slots and runs through the loop once.
        std::vector<size_t> pick(slots.size(), 0);
        for (;;) {
            std::string operands;
            for (size_t k = 0; k < slots.size(); ++k) operands += slots[k][pick[k]];
            // The input uses the entry's own name and a space, the expected listing the first name
            // for that encoding and a tab.
            const std::string line = std::string(e.Name()) + (operands.empty() ? "" : " " + operands);
            const std::string listing = std::string(ListedName(e)) + (operands.empty() ? "" : "\t" + operands);

            AsmResult first = AssembleInstruction(line, kAddress);
            bool clash = false;
            if (e.Name() == "SMACIR.H") {
                // reg1 0-3 or 8-15 spells a bit-string instruction (their
                // mask ignores reg2), which the decoder finds first.
                const int reg1 = std::stoi(slots[2][pick[2]].substr(3));
                // Slot 0 is the number, slot 1 the comma and slot 2 the first register, whose
                // number follows the three letters cpr.
                clash = reg1 <= 3 || (reg1 >= 8 && reg1 <= 15);
            }
            if (clash) {
                EXPECT_FALSE(first.ok) << line;
            } else {
                ASSERT_TRUE(first.ok) << line << ": " << first.error;
                const int expectedLength = e.Is32Bit() ? 2 : 1;
                ASSERT_EQ(static_cast<int>(first.halfwords.size()), expectedLength) << line;
                DisasmText d = DisassembleWords(kAddress, first.halfwords[0],
                                                expectedLength == 2 ? first.halfwords[1] : 0);
                EXPECT_EQ(d.text, listing) << line;
                EXPECT_EQ(d.halfwords, expectedLength) << line;
                // Here the disassembler's own text is the input; it must give the same words, not
                // just the same listing.
                AsmResult again = AssembleInstruction(d.text, kAddress);
                ASSERT_TRUE(again.ok) << d.text << ": " << again.error;
                EXPECT_EQ(again.halfwords, first.halfwords) << d.text;
                ++checked;
            }
            // Advance the first slot that still has a choice and reset those before it. When all
            // of them wrap, k reaches the end and the entry is done.
            size_t k = 0;
            for (; k < pick.size(); ++k) {
                if (++pick[k] < slots[k].size()) break;
                pick[k] = 0;
            }
            if (k == pick.size()) break;
        }
    }
    // Guards against passing on an empty table or empty loops.
    EXPECT_GT(checked, 10000);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Any listed instruction, however its unused bits were set, assembles to
// words that list the same way again (every first halfword, and every
// sub-opcode pair with random free bits).
TEST(V830RoundTrip, EveryListingReassembles) {
    // A fixed seed repeats the same words on each run. The upper half of the generator's state is
    // used because its low bits repeat after short periods.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint16_t>(seed >> 16);
    };
    auto check = [](uint16_t h1, uint16_t h2) {
        const DisasmText d = DisassembleWords(kAddress, h1, h2);
        if (!d.matched) return;
        // System registers without a name list as nothing and cannot be
        // typed back.
        if ((h1 & 0xF800) == 0x7000 && *SystemRegisterNames[h1 & 31] == 0) return;
        // Only the listings are compared, not the words, because ignored bits are lost in text:
        // 0x6401 and 0x6403 both list as BRKRET.
        const AsmResult a = AssembleInstruction(d.text, kAddress);
        ASSERT_TRUE(a.ok) << Hex4(h1) << " " << Hex4(h2) << " \"" << d.text << "\": " << a.error;
        const DisasmText again = DisassembleWords(kAddress, a.halfwords[0], a.halfwords.size() > 1 ? a.halfwords[1] : 0);
        EXPECT_EQ(again.text, d.text) << Hex4(h1) << " " << Hex4(h2);
    };
    // The counter is wider than 16 bits, since a uint16_t would wrap to 0 and never pass 0xFFFF.
    for (uint32_t h1 = 0; h1 <= 0xFFFF; ++h1) check(static_cast<uint16_t>(h1), next());
    for (int pair = 1; pair < kSubOpcodePairCount; ++pair)
        for (uint16_t group : {0xF800, 0x6C00})
            for (int i = 0; i < 64; ++i) {
                const SubOpcodePair& p = SubOpcodePairs[pair];
                // The group keeps the opcode and randomises the ten register bits; the second word
                // keeps the pair's fixed bits and randomises those outside its mask. Pairs are
                // tried in both groups, and combinations that match no entry are skipped by check.
                check(static_cast<uint16_t>(group | (next() & 0x3FF)),
                      static_cast<uint16_t>(p.value | (next() & ~p.mask)));
            }
}

}  // namespace
}  // namespace orv
