// A session with code and stack as synthetic memory images for the stack
// walk: "f" at 0x1000, "main" at 0x2000 (whose add -8, sp has run), "end"
// at 0x2800, the stack pointer at 0x8000, tool-chain mode 4 with r3 as the
// frame-pointer register. Tests put their prologues and stack words in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/session.h"
#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_store.h"
#include "support/fake_target.h"
#include "target/memory/memory_map.h"

namespace orv::testing_support {

class SyntheticStackTarget : public FakeTargetMemory {
public:
    void Halves(uint32_t a, const std::vector<uint16_t>& hs) { PutHalves(a, hs); }
    void PutWord(uint32_t a, uint32_t v) { Put(a, v, 4); }
};

class SyntheticStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        SymbolStoreCreate(4);
        ResetMemoryMap();
        S().expr.TargetAccess = &target;
        S().options.ToolChainMode = 4;
        S().options.FramePointerRegister = 3;
        Symbols().CodeStart = 0x1000;
        Symbols().CodeSize = 0x2000;
        AddGlobalSymbol("f", 0x1000, 0);
        AddGlobalSymbol("main", 0x2000, 0);
        AddGlobalSymbol("end", 0x2800, 0);
        SymbolIndexUpdate();
        target.Halves(0x2000, {static_cast<uint16_t>(0x4460 | (-8 & 0x1F)), 0, 0, 0, 0, 0});
        target.regs[3] = 0x8000;
    }
    void TearDown() override { S().expr.TargetAccess = nullptr; }

    SessionScope session;
    SyntheticStackTarget target;
};

}  // namespace orv::testing_support
