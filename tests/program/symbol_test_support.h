// A fresh session with an empty symbol store, and capture of console output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/session.h"
#include "engine/session_state.h"
#include "program/symbols/symbol_store.h"

namespace orv::testing_support {

inline std::string& CapturedOutput() {
    static std::string text;
    return text;
}

inline void CaptureChar(int c) { CapturedOutput().push_back(static_cast<char>(c)); }

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        SymbolStoreCreate(4);
        CapturedOutput().clear();
        S().interp.ConsoleToWindow = 1;
        S().interp.WindowCaptureSink = &CaptureChar;
    }
    SessionScope session_;
};

}  // namespace orv::testing_support
