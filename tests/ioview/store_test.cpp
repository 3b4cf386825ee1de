// The register store: rows of the tree with groups expanded and collapsed,
// revealing a node, reloads, and its life across a program load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io_test_support.h"
#include "program/load_test_support.h"
#include "program/symbols/symbol_store.h"

namespace orv {
namespace {

using testing_support::IoDefinitionTest;

class StoreTest : public IoDefinitionTest {};

const char* const kNested =
    "$OUT : \"outer\" = {\n"
    "  X : \"x\" = {}, {};\n"
    "  $IN : \"inner\" = {\n"
    "    Y : \"y\" = {}, {};\n"
    "    Z : \"z\" = {}, {};\n"
    "  };\n"
    "};\n"
    "W : \"w\" = {}, {};\n";

TEST_F(StoreTest, ExpandAndCollapse) {
    ASSERT_EQ(Load("$G : \"g\" = { A : \"a\" = {}, {}; B : \"b\" = {}, {}; C : \"c\" = {}, {}; };"), 1);
    EXPECT_EQ(IOVisibleNode(1), 1);
    EXPECT_EQ(IOVisibleNode(2), 0);
    EXPECT_EQ(IOExpandRow(1), 4);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"-G", "   A", "   B", "   C"}));
    EXPECT_EQ(IOVisibleNode(4), 4);
    EXPECT_EQ(IOVisibleNode(5), 0);
    EXPECT_EQ(IOExpandRow(3), 4) << "a register has no rows to show";
    EXPECT_EQ(IOCollapseRow(1), 1);
    EXPECT_EQ(IOExpandRow(7), 1) << "a row without a node changes nothing";
    uint16_t index = 99;
    EXPECT_EQ(IORowNode(2, index), nullptr);
    EXPECT_EQ(index, 0);
}

TEST_F(StoreTest, RevealExpandsEveryCollapsedGroupAroundANode) {
    ASSERT_EQ(Load(kNested), 2);
    uint16_t row = 0;
    EXPECT_EQ(IORevealNode(NodeNamed("Z"), row), 6);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"-OUT", "   X", "  -IN", "     Y", "     Z", " W"}));
    EXPECT_EQ(IORevealNode(NodeNamed("W"), row), 6);
    EXPECT_EQ(row, 6);
    // Not in the tree, or while an error stands: no row and no change.
    EXPECT_EQ(IORevealNode(0, row), 0);
    EXPECT_EQ(IORevealNode(IONodeCount() + 1, row), 0);
    EXPECT_EQ(row, 0);
    Load("R : \"r\" = {}, {}");
    EXPECT_EQ(IORevealNode(1, row), 0);
    EXPECT_EQ(row, 0);
}

TEST_F(StoreTest, ReloadsNumberFromOneAndReuseTheirPages) {
    std::string big;
    for (int i = 0; i < 600; ++i) big += "R" + std::to_string(i) + " : \"register\" = {}, {};\n";
    ASSERT_EQ(Load(big), 600);
    const uint32_t pages = IoView().store.ChargedPages;
    ASSERT_EQ(Load(kNested), 2);
    EXPECT_EQ(IONodeCount(), 6);
    EXPECT_EQ(NodeNamed("OUT"), 1);
    EXPECT_EQ(IONodeHighWater(), 600) << "the larger file's count stays";
    uint16_t row = 0;
    EXPECT_EQ(IORevealNode(7, row), 0) << "a node of the earlier file is no node of this one";
    for (int i = 0; i < 50; ++i) {
        Load(big);
        Load(kNested);
    }
    EXPECT_EQ(IoView().store.ChargedPages, pages);
}

TEST_F(StoreTest, AReloadShowsTheNodeSelectedLastOnTop) {
    ASSERT_EQ(Load(kNested), 2);
    IoView().store.WindowState = static_cast<uint16_t>(kIOWindowShowTitles | NodeNamed("Y"));
    IOTreeTop top = IODefLoadAndReveal();
    EXPECT_EQ(top.Rows, 6);
    EXPECT_EQ(top.TopItem, 3);
    EXPECT_EQ(IOVisibleNode(top.TopItem + 1u), NodeNamed("Y"));
    EXPECT_EQ(IoView().store.WindowState & kIOWindowShowTitles, kIOWindowShowTitles);

    // The node selected last is gone from the new file: the top of the tree.
    WriteDefinitions("W : \"w\" = {}, {};");
    top = IODefLoadAndReveal();
    EXPECT_EQ(top.Rows, 1);
    EXPECT_EQ(top.TopItem, 0);
}

TEST_F(StoreTest, StoreThatNoLongerFitsTheBudgetIsEmptied) {
    ASSERT_EQ(Load(kNested), 2);
    // Whatever the reason the budget cannot count the store again, its
    // pages are not used any more: the tree shows the memory error.
    while (ChargeBlockSpace(kIOPageBytes)) {
    }
    IOTablesRestore();
    EXPECT_EQ(IOVisibleRowCount(), 0);
    EXPECT_EQ(Error(), "メモリが確保できません");
    EXPECT_EQ(IONodeCount(), 0);
    SymbolStoreClear();
    EXPECT_EQ(IODefLoad(), 2) << Error();
}

// The symbol store's clear before a program load frees every page of its
// budget; the I/O store lives on in its own memory.
class StoreAcrossProgramLoadTest : public testing_support::LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("orv-io-load-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        SetProgramDirectory(dir_.string());
        S().config.CpuCode = 16;
        std::ofstream(dir_ / "ZVQV831.IO", std::ios::binary)
            << "$G : \"group\" = {\n"
               "  R : \"reg\" = { size word; address 0x40; }, {\n"
               "    flag (3-0) \"F\" = title : \"t\", 1 : \"one\", 2 : \"two\";\n"
               "    help = \"field help\";\n"
               "    value (15-8) \"V\" = put : [%02x];\n"
               "  };\n"
               "  help = \"register help\";\n"
               "};\n";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        LoadTest::TearDown();
    }

    // Everything the window and the pane read, as text.
    static std::string Snapshot() {
        std::string s;
        for (uint16_t i = 1; i <= IONodeCount(); ++i) {
            const IONode& n = *IONodeRecord(i);
            s += IOStringText(n.Name) + "/" + IOStringText(n.Title) + "/" + std::to_string(n.Address) + "/" +
                 std::to_string(n.Collapsed) + "/" + std::to_string(n.FieldCount) + ";";
        }
        for (uint16_t f = 0; f < IOLoadedNode().FieldCount; ++f) {
            const IOField& r = *IOFieldRecord(f);
            s += IOStringText(r.Name) + "/" + IOStringText(r.Titles) + "/" + IOStringText(r.PutFormat) + "/" +
                 std::to_string(r.BitMask) + ";";
        }
        for (uint16_t v = 0; v < 2; ++v) s += IOStringText(IOValueRecord(v)->Text) + ";";
        return s;
    }

    std::filesystem::path dir_;
};

TEST_F(StoreAcrossProgramLoadTest, EveryRecordReadsAsBefore) {
    ASSERT_EQ(IODefLoad(), 1);
    IOExpandRow(1);
    ASSERT_EQ(IODefSelectRegister(2, false), 0);
    const std::string before = Snapshot();
    const uint32_t pages = IoView().store.ChargedPages;

    const std::string out = Load("L", testing_support::FixturePath("v830/counter.elf"));
    ASSERT_EQ(out.find(MessageString(44)), std::string::npos) << out;
    ASSERT_NE(Symbols().GlobalCount, 0u);

    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(IOVisibleRowCount(), 2);
    EXPECT_EQ(IoView().store.ChargedPages, pages) << "counted against the new budget";
    // The field pass and the help texts still read the definitions.
    ASSERT_EQ(IODefSelectRegister(2, false), 0);
    EXPECT_EQ(IOStringText(IOValueRecord(1)->Text), "two");
    IOHelpSeek(IONodeRecord(2)->HelpOffset);
    std::string line;
    EXPECT_EQ(IOHelpNextLine(line, 199), 1);
    EXPECT_EQ(line, "register help");
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace orv
