// The A and UX commands run by the engine over fake target memory.
#include <gtest/gtest.h>

#include <map>

#include "engine/interp/command_table.h"
#include "engine/session_state.h"
#include "target/disasm/v830_asm_command.h"
#include "target/disasm/v830_unassemble.h"
#include "tests/engine/interp_test_support.h"

namespace orv {
namespace {

// Types A command lines into the engine and searches its output for echoes, prompts, listings and
// messages. The session's code reader and writer are pointed at a map, with addresses mapped below
// 0x8000. Keyword slot 0xA0 starts with the assembler; tests that need the listing or the window
// positioning put another handler there before typing, so one keyword drives all three.
class V830Commands : public testing::EngineSession {
protected:
    void SetUp() override {
        EngineSession::SetUp();
        DisasmState& d = S().disasm;
        d.InMemoryMap = [](uint32_t a) { return a < 0x8000; };
        d.ReadCode = [this](uint32_t a, uint16_t& v) {
            if (a >= 0x8000) return false;
            // Unwritten code reads as 0; only an address from 0x8000 up fails.
            v = memory_.count(a) ? memory_[a] : 0;
            return true;
        };
        d.WriteCode = [this](uint32_t a, uint16_t v) {
            if (a >= 0x8000) return false;
            memory_[a] = v;
            return true;
        };
        SetCommandHandler(0xA0, AssembleCommand);
    }
    // The listing runs as the handler of the A keyword: the U command that
    // normally calls it belongs to the code area.
    static void ListingHandler() {
        // Static, so it outlives the call and keeps its value from one listing to the next.
        static uint32_t codeArea = 0;
        UnassembleCommand(codeArea, {});
    }
    std::map<uint32_t, uint16_t> memory_;
};

TEST_F(V830Commands, AssembleThenList) {
    // The command stays open after this: the following lines go to the assembler until the empty
    // one ends it.
    Type("A 1000");
    std::string out = Type("MOV 0x12345678,r1");
    EXPECT_NE(out.find("\r00001000 bc201234a0215678"), std::string::npos) << out;
    EXPECT_NE(out.find("\n00001008 \t\t\t"), std::string::npos) << out;
    out = Type("ADD 100,r1");
    EXPECT_NE(out.find("\n?"), std::string::npos) << out;
    Type("JMP [lp]");
    Type("");
    // Eight bytes of MOV and two of JMP from 1000; the refused ADD took no room.
    EXPECT_EQ(S().disasm.CodeViewAddress, 0x100Au);
    EXPECT_EQ(memory_.at(0x1008), 0x181F);

    SetCommandHandler(0xA0, ListingHandler);
    const std::string listing = Type("A 1000,1008");
    EXPECT_NE(listing.find("\n00001000 BC201234    MOVHI\t1234,r0,r1"
                           "\n00001004 A0215678    MOVEA\t5678,r1,r1"
                           "\n00001008 181F        JMP\t[r31]"),
              std::string::npos)
        << listing;
    // A range whose end lies before its start gives message 0.
    EXPECT_NE(Type("A 1008,1000").find(MessageString(0)), std::string::npos);
}

TEST_F(V830Commands, AddressErrors) {
    // An odd address gives message 0, an even one outside the map 108.
    std::string out = Type("A 1001");
    EXPECT_NE(out.find(MessageString(0)), std::string::npos) << out;
    out = Type("A 9000");
    EXPECT_NE(out.find(MessageString(108)), std::string::npos) << out;
}

TEST_F(V830Commands, PositioningChecksTheAddress) {
    SetCommandHandler(0xA0, [] { PositionCodeWindow(0); });
    // The open parenthesis makes the address unreadable.
    EXPECT_NE(Type("A (1").find(MessageString(0)), std::string::npos);
    EXPECT_NE(Type("A 9000").find(MessageString(108)), std::string::npos);
    const std::string ok = Type("A 1000");
    EXPECT_EQ(ok.find(MessageString(0)), std::string::npos) << ok;
    EXPECT_EQ(ok.find(MessageString(108)), std::string::npos) << ok;
}

}  // namespace
}  // namespace orv
