// The A command's line handling against a small fake target.
#include <gtest/gtest.h>

#include <map>

#include "target/disasm/v830_asm_command.h"

namespace orv {
namespace {

// Feeds typed lines to the A command's classifier and stepper and compares kind, output, message
// and next address with tables. Memory and symbols are maps, reached through the callbacks that
// services() builds. Those callbacks hold a pointer to this object: it must outlive them and stay
// in place, and a later change to its members reaches services already handed out. A step takes
// the current address and returns the next one, which the caller must pass on.
struct FakeTarget {
    std::map<uint32_t, uint16_t> memory;
    std::map<std::string, uint32_t> symbols;
    uint32_t mapEnd = 0x10000;
    uint32_t badWord = 0xFFFFFFFF;  // writes here do not verify
    bool storeFull = false;

    AsmCommandServices services() {
        AsmCommandServices s;
        s.mapped = [this](uint32_t a) { return a < mapEnd; };
        s.write16 = [this](uint32_t a, uint16_t v) {
            // The bad address gets the value with its lowest bit flipped, so reading it back gives
            // something other than what was written.
            memory[a] = a == badWord ? static_cast<uint16_t>(v ^ 1) : v;
            return a != badWord;
        };
        s.read16 = [this](uint32_t a, uint16_t& v) {
            // A halfword not written yet reads as 0; only the end of the map makes a read fail.
            v = memory.count(a) ? memory[a] : 0;
            return a < mapEnd;
        };
        s.enterData = [this](char size, std::string_view text, uint32_t a) {
            uint32_t value = 0;
            // Empty text or text that is no hex number gives -1 and leaves memory untouched.
            if (text.empty() || !ParseAsmNumber(text, 16, reinterpret_cast<int32_t&>(value))) return -1;
            memory[a] = static_cast<uint16_t>(value);
            // The low half goes first: CAFEF00D at 1008 puts F00D at 1008 and CAFE at 100A, which
            // is why the echo reads f00dcafe.
            if (size == 'D') memory[a + 2] = static_cast<uint16_t>(value >> 16);
            return 1;
        };
        s.defineSymbol = [this](std::string_view name, uint32_t a) {
            if (storeFull) return false;
            symbols[std::string(name)] = a;
            return true;
        };
        s.scanValue = [this](std::string_view text, uint32_t& v) {
            // Symbols come before numbers, so a symbol named like a hex number, say "AB", hides
            // that number.
            auto it = symbols.find(std::string(text));
            if (it != symbols.end()) {
                v = it->second;
                return true;
            }
            return ParseAsmNumber(text, 16, reinterpret_cast<int32_t&>(v));
        };
        // Operands are read in base 16 too: "limit = 40" stores 0x40, and MOVEA with limit then
        // encodes 0040.
        s.evaluate = NumberEvaluator(16, [this](std::string_view name, int32_t& v) {
            auto it = symbols.find(std::string(name));
            if (it == symbols.end()) return false;
            v = static_cast<int32_t>(it->second);
            return true;
        });
        return s;
    }
};

TEST(V830AsmCommand, LineKinds) {
    struct Case {
        const char* line;
        AsmLineKind kind;
        const char* name;
        // What is left once the comment is cut. A comment mark counts only behind a space: "MOV
        // #5,r1" shrinks to "MOV", while the # in "r10,#4[sp]" and the // in "r2//x" stay.
        const char* text;
    } cases[] = {
        {"", AsmLineKind::End, "", ""},
        {".", AsmLineKind::End, "", ""},
        {"   ", AsmLineKind::Empty, "", ""},
        {"; just a comment", AsmLineKind::Empty, "", ""},
        {"  -- dashes", AsmLineKind::Empty, "", ""},
        {"loop:", AsmLineKind::Label, "loop", ""},
        {"loop:   ; comment", AsmLineKind::Label, "loop", ""},
        {"count = 10", AsmLineKind::Assignment, "count", "10"},
        {"ORG 2000", AsmLineKind::Origin, "", "2000"},
        {"org 2000", AsmLineKind::Origin, "", "2000"},
        {"/2000", AsmLineKind::Origin, "", "2000"},
        {"dw 1234", AsmLineKind::Data, "", "1234"},
        {"DD 12345678 // value", AsmLineKind::Data, "", "12345678"},
        {"MOV #5,r1", AsmLineKind::Instruction, "", "MOV"},
        {"ST.W r10,#4[sp]  * store", AsmLineKind::Instruction, "", "ST.W r10,#4[sp]"},
        {"ADD r1,r2//x", AsmLineKind::Instruction, "", "ADD r1,r2//x"},
        {"JMP [lp] # return", AsmLineKind::Instruction, "", "JMP [lp]"},
    };
    for (const auto& c : cases) {
        AsmCommandLine l = ClassifyAsmLine(c.line);
        EXPECT_EQ(l.kind, c.kind) << c.line;
        EXPECT_EQ(l.name, c.name) << c.line;
        EXPECT_EQ(l.text, c.text) << c.line;
    }
    // The size letter comes out in upper case however the line was typed.
    EXPECT_EQ(ClassifyAsmLine("DD 1").size, 'D');
    EXPECT_EQ(ClassifyAsmLine("dw 1").size, 'W');
}

TEST(V830AsmCommand, PromptAndEcho) {
    EXPECT_EQ(AsmPromptText(0xFFFE1000), "\nfffe1000 \t\t\t");
    // The carriage return puts the echo over the prompt's line, and the halfwords follow each
    // other without a space.
    EXPECT_EQ(AsmEchoText(0xA000, {0xBC20, 0x1234}), "\r0000a000 bc201234");
}

TEST(V830AsmCommand, AssemblesIntoMemory) {
    FakeTarget t;
    const AsmCommandServices s = t.services();
    uint32_t address = 0x1000;
    struct Step {
        const char* line;
        const char* output;
        // Also the address the next step starts from, so inserting or resizing a step shifts those
        // behind it. BR start at 100C encodes the distance to 1000, -12, in nine bits as 1F4,
        // giving 8bf4.
        uint32_t next;
    } steps[] = {
        {"start:", "", 0x1000},
        {"MOV 0x12345678,r1", "\r00001000 bc201234a0215678", 0x1008},
        {"DD 0xCAFEF00D", "\r00001008 f00dcafe", 0x100C},
        {"MOV #5,r1", "\n?", 0x100C},      // the comment rule leaves "MOV"
        {"ADD 100,r1", "\n?", 0x100C},     // beyond five bits
        {"BR start", "\r0000100c 8bf4", 0x100E},
        {"DW 7", "\r0000100e 0007", 0x1010},
        {"limit = 40", "", 0x1010},
        {"MOVEA limit,r0,r2", "\r00001010 a0400040", 0x1014},
        {"; nothing", "", 0x1014},
        {"/3000", "", 0x3000},
        {"halt", "\r00003000 6800", 0x3002},
    };
    for (const Step& step : steps) {
        AsmStepResult r = AsmCommandStep(s, address, step.line);
        // Refused lines also end in a prompt, with the address unchanged, so the user can type the
        // line again.
        EXPECT_EQ(r.action, AsmStepResult::Prompt) << step.line;
        EXPECT_EQ(r.output, step.output) << step.line;
        EXPECT_EQ(r.message, -1) << step.line;
        EXPECT_EQ(r.address, step.next) << step.line;
        address = r.address;
    }
    EXPECT_EQ(t.symbols.at("start"), 0x1000u);
    EXPECT_EQ(t.symbols.at("limit"), 0x40u);
    // The 32-bit MOV became two instructions of four bytes, and the low half is the last halfword
    // of the second.
    EXPECT_EQ(t.memory.at(0x1006), 0x5678);
    EXPECT_EQ(t.memory.at(0x100E), 7);
    EXPECT_EQ(AsmCommandStep(s, address, "").action, AsmStepResult::End);
}

TEST(V830AsmCommand, Failures) {
    FakeTarget t;
    // The second halfword of the instruction below, so the first one is written properly before
    // the failure.
    t.badWord = 0x1002;
    const AsmCommandServices s = t.services();
    // A halfword that does not verify: echo what reads back, message 8, end.
    AsmStepResult r = AsmCommandStep(s, 0x1000, "MOVEA 1,r0,r1");
    EXPECT_EQ(r.action, AsmStepResult::End);
    EXPECT_EQ(r.message, 8);
    // MOVEA's operand 1 was stored as 0 by the flipped bit, and the echo shows that 0000.
    EXPECT_EQ(r.output, "\r00001000 a0200000");

    struct Origin {
        const char* line;
        int message;
        // An odd address and an unknown name both give message 0. 20000 is even and readable but
        // lies beyond the map's end at 10000, which gives 108 and a line feed.
        const char* output;
    } origins[] = {{"ORG 2001", 0, ""}, {"ORG nowhere", 0, ""}, {"ORG 20000", 108, "\n"}};
    for (const Origin& o : origins) {
        r = AsmCommandStep(s, 0x1000, o.line);
        EXPECT_EQ(r.action, AsmStepResult::End) << o.line;
        EXPECT_EQ(r.message, o.message) << o.line;
        EXPECT_EQ(r.output, o.output) << o.line;
    }
    // Outside a typed command the map is not checked.
    AsmCommandServices fromMacro = s;
    // Changed on a copy, so the steps that still use s keep checking the map.
    fromMacro.typedCommand = false;
    EXPECT_EQ(AsmCheckAddress(fromMacro, true, 0x20000).action, AsmStepResult::Prompt);

    // A failed data entry prompts again at the same address.
    r = AsmCommandStep(s, 0x1000, "DW");
    EXPECT_EQ(r.action, AsmStepResult::Prompt);
    EXPECT_EQ(r.address, 0x1000u);
    // No question mark here, unlike after a refused instruction.
    EXPECT_EQ(r.output, "");

    t.storeFull = true;
    r = AsmCommandStep(t.services(), 0x1000, "here:");
    // A label that cannot be stored gives Abort, not the End that the other failures above give.
    EXPECT_EQ(r.action, AsmStepResult::Abort);
    EXPECT_EQ(r.message, 45);
}

}  // namespace
}  // namespace orv
