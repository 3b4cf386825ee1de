// Values typed to commands on the demo are taken whole or refused with the
// message about them, never cut or misnamed: the line assembler's MULI and
// MACI take a negative factor, which the CPU sign-extends; a pass count or
// a wait beyond 65535 is refused; a quote a value list leaves open is bad
// data.
#include <gtest/gtest.h>

#include <string>

#include "support/demo_pipe.h"

namespace {

using orv::testing::DemoPipe;

const std::string kBadData = "データ指定が誤りです";
const std::string kBadFormat = "コマンドのフォーマットが不正です";

// Assembled with A and run by T on the simulated CPU, r10 = 5 and r12 =
// 100 (hexadecimal): r11 = r10 x -2, r12 = r12 + r10 x -3, and the listing's
// FFFE is the same factor as -2.
TEST(TypedValues, MuliAndMaciTakeANegativeFactor) {
    DemoPipe demo;
    const std::string out = demo.Run(
        "A 100000\nMULI -2,r10,r11\nMACI -3,r10,r12\nMULI FFFE,r10,r13\n.\n"
        "UX 100000,100008\n_R10=5\n_R12=100\n_PC=100000\nU 100000\nT 3\nR\n");
    EXPECT_EQ(demo.Status(), 0) << out;
    EXPECT_EQ(out.find("\n?\n"), std::string::npos) << "a line was refused:\n" << out;
    const std::string listing = DemoPipe::Answer(out, "UX 100000,100008");
    EXPECT_NE(listing.find("MULI\tFFFE,r10,r11"), std::string::npos) << listing;
    EXPECT_NE(listing.find("MACI\tFFFD,r10,r12"), std::string::npos) << listing;
    EXPECT_NE(listing.find("MULI\tFFFE,r10,r13"), std::string::npos) << listing;
    EXPECT_NE(DemoPipe::Answer(out, "R").find("R 8-15:00000000 00000000 00000005 FFFFFFF6 000000F1 FFFFFFF6 "),
              std::string::npos)
        << out;
}

TEST(TypedValues, APassCountBeyond65535IsRefused) {
    DemoPipe demo;
    const std::string out = demo.Run("BP scale,70000\nBP\nBP record,65535\nBP\n");
    EXPECT_EQ(demo.Status(), 0) << out;
    EXPECT_NE(DemoPipe::Answer(out, "BP scale,70000").find(kBadData), std::string::npos) << out;
    const std::string list = DemoPipe::Answer(out, "BP");
    EXPECT_EQ(list.find("scale"), std::string::npos) << list;
    const std::string later = DemoPipe::Answer(out, "BP", out.find(">BP record,65535"));
    EXPECT_NE(later.find(" 1  E  "), std::string::npos) << later;
    EXPECT_NE(later.find("65535 record"), std::string::npos) << later;
}

// PO's repetition waits a 16-bit count of milliseconds.
TEST(TypedValues, AnIntervalBeyond65535IsRefused) {
    DemoPipe demo;
    const std::string out = demo.Run("POB 0F00,41,/C,70000\nVER\n");
    EXPECT_EQ(demo.Status(), 0) << out;
    EXPECT_NE(DemoPipe::Answer(out, "POB 0F00,41,/C,70000").find(kBadData), std::string::npos) << out;
}

// E, F and S read a quoted string as data: a quote left open is bad data.
// Elsewhere a quote left open is still the line's format error.
TEST(TypedValues, AQuoteLeftOpenInAValueListIsBadData) {
    DemoPipe demo;
    const std::string out = demo.Run("EB 600,'ABC\nFB 600,60F,'AB\nSB 0,FFF,'AB\nH 1,'abc\n");
    EXPECT_EQ(demo.Status(), 0) << out;
    for (const char* line : {"EB 600,'ABC", "FB 600,60F,'AB", "SB 0,FFF,'AB"}) {
        const std::string answer = DemoPipe::Answer(out, line);
        EXPECT_NE(answer.find(kBadData), std::string::npos) << line << ": " << answer;
        EXPECT_EQ(answer.find(kBadFormat), std::string::npos) << line << ": " << answer;
    }
    EXPECT_NE(DemoPipe::Answer(out, "H 1,'abc").find(kBadFormat), std::string::npos) << out;
}

}  // namespace
