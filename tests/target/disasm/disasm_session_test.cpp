// The disassembler's session entries: the installed code reader and the
// symbol store's look-ups.
#include <gtest/gtest.h>

#include <map>

#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_store.h"
#include "target/disasm/disasm_session.h"

namespace orv {
namespace {

// Target memory as a map; absent halfwords are unmapped.
HalfwordReader ReaderOf(const std::map<uint32_t, uint16_t>& words) {
    return [&words](uint32_t a, uint16_t& v) {
        auto it = words.find(a);
        if (it == words.end()) return false;
        v = it->second;
        return true;
    };
}

TEST(V830Disassemble, SessionEntryReadsThroughTheInstalledReader) {
    SessionScope scope;
    S().disasm.ReadCode = nullptr;   // the session's own reader goes to the probe
    std::string text;
    EXPECT_EQ(DisassembleLine(0x1000, text), 1);
    EXPECT_EQ(text, "???");  // no target memory yet
    std::map<uint32_t, uint16_t> words = {{0x1000, 0x181F}, {0x1002, 0x8BFE}, {0x1004, 0xCD44}, {0x1006, 0xFFFC}};
    S().disasm.ReadCode = ReaderOf(words);
    EXPECT_EQ(DisassembleLine(0x1000, text), 1);
    EXPECT_EQ(text, "JMP\t[r31]");
    // No program loaded: addresses and registers stay bare numbers.
    EXPECT_EQ(DisassembleLine(0x1002, text), 1);
    EXPECT_EQ(text, "BR\t1000");
    EXPECT_EQ(DisassembleLine(0x1004, text), 2);
    EXPECT_EQ(text, "LD.W\t-4[r4],r10");
}

// The session's look-ups read the real symbol store.
TEST(V830Disassemble, NamesFromTheSymbolStore) {
    SessionScope scope;
    SymbolStoreCreate(4);
    ASSERT_EQ(DefineUserSymbol("main", 0x1000, 0), 0);
    ASSERT_EQ(DefineUserSymbol("loop", 0x1010, 0), 0);
    SymbolIndexUpdate();
    std::map<uint32_t, uint16_t> words = {{0x1000, 0x8A10}, {0x1002, 0x8BFE}, {0x1004, 0x8A02}};
    S().disasm.ReadCode = ReaderOf(words);
    std::string text;
    DisassembleLine(0x1000, text);
    EXPECT_EQ(text, "BR\t1010 loop ");
    DisassembleLine(0x1002, text);
    EXPECT_EQ(text, "BR\t1000 main ");
    DisassembleLine(0x1004, text);
    EXPECT_EQ(text, "BR\t1006");  // no symbol exactly there
}

}  // namespace
}  // namespace orv
