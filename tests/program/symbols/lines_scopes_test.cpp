/*
 * Checks how code addresses are mapped to source lines and variables, and back. Most line tests
 * open a module, add records, close it and call SymbolIndexUpdate before they ask for the address
 * of a line or the line of an address. The scope tests share one flat record list, built in SetUp,
 * and look up blocks, locals and statics as seen from a code address. The range-list test at the
 * end needs neither: its state is the location and extent pair it passes along.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/symbol_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/type_records.h"

namespace orv {
namespace {

using testing_support::StoreTest;
using LinesTest = StoreTest;
using ScopesTest = StoreTest;

TEST_F(LinesTest, RecordsMergeSortAndLookUp) {
    ASSERT_EQ(ModuleBegin("src/main.c", ""), 0);
    for (auto [line, address] : std::vector<std::pair<uint32_t, uint32_t>>{
             {10, 0x1000}, {10, 0x1002}, {12, 0x1004}, {13, 0x1004}, {15, 0x1010}, {12, 0x1020}, {20, 0x1008}}) {
        ASSERT_EQ(AddLineRecord(line, address), 0);
    }
    ModuleEnd();
    SymbolIndexUpdate();
    ModuleRecord* m = ModuleByName("MAIN.C");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(NameHandleToText(m->FileName), "MAIN.C");
    std::vector<std::pair<uint32_t, uint32_t>> records;
    for (uint32_t k = 0; k < m->LineCount; ++k) records.push_back({ModuleLineAt(*m, k).Line, ModuleLineAt(*m, k).Address});
    // The same line twice is ignored; the same address keeps the later line.
    EXPECT_EQ(records, (std::vector<std::pair<uint32_t, uint32_t>>{
                           {10, 0x1000}, {13, 0x1004}, {20, 0x1008}, {15, 0x1010}, {12, 0x1020}}));
    EXPECT_EQ(m->LineIndexCount, 1);
    EXPECT_NE(m->LineIndex, 0u);

    uint32_t address = 0;
    EXPECT_EQ(AddressOfLine("main.c", 11, address), 12);  // the next recorded line
    EXPECT_EQ(address, 0x1020u);
    EXPECT_EQ(AddressOfLine("main.c", 13, address), 13);
    EXPECT_EQ(Symbols().LineMatchChain, 0);
    EXPECT_EQ(AddressOfLine("main.c", 21, address), 0);
    EXPECT_EQ(AddressOfLine("other.c", 1, address), -1);

    uint32_t line = 0;
    EXPECT_EQ(*LineOfAddress(0x1008, line), "MAIN.C");
    EXPECT_EQ(line, 20u);
    EXPECT_FALSE(LineOfAddress(0x100A, line).has_value());
    EXPECT_EQ(Symbols().NearestLineRecord, 3);  // 0x1010 is the next line's code
    EXPECT_EQ(*SourcePositionOf(0x100A, line), "MAIN.C");
    EXPECT_EQ(line, 20u);
    EXPECT_FALSE(SourcePositionOf(0x0FFF, line).has_value());
}

// A module whose reader gave the ends of its rows holds only that code:
// B.C's function lies inside A.C's span, and the padding behind it belongs
// to neither. A module without them (C.C) holds the span of its records.
TEST_F(LinesTest, AnAddressBelongsToTheModuleWhoseRowsCoverIt) {
    ModuleBegin("b.c", "");
    AddLineRecord(3, 0x1020);
    // The module is given by its index, 0 for the first one begun, and the end of the range is
    // exclusive. The nearest record alone could not decide 0x1024: it also lies between A.C's
    // records at 0x1000 and 0x1040.
    ASSERT_EQ(ModuleAddCodeRange(0, 0x1020, 0x1030), 0);
    ModuleEnd();
    ModuleBegin("a.c", "");
    AddLineRecord(10, 0x1000);
    AddLineRecord(12, 0x1040);
    ASSERT_EQ(ModuleAddCodeRange(1, 0x1000, 0x1010), 0);
    ASSERT_EQ(ModuleAddCodeRange(1, 0x1040, 0x1048), 0);
    ModuleEnd();
    // Without ranges the last record's own address, 0x2010, still belongs to C.C, but 0x2014
    // behind it does not.
    ModuleBegin("c.c", "");
    AddLineRecord(1, 0x2000);
    AddLineRecord(2, 0x2010);
    ModuleEnd();
    SymbolIndexUpdate();
    const struct {
        uint32_t address;
        const char* file;  // nullptr: none
        uint32_t line;
    } cases[] = {
        {0x1024, "B.C", 3}, {0x1008, "A.C", 10}, {0x1034, nullptr, 0},
        {0x1046, "A.C", 12},  // the last row's code, past the last record
        {0x1010, nullptr, 0}, {0x2008, "C.C", 1}, {0x2010, "C.C", 2}, {0x2014, nullptr, 0},
    };
    for (const auto& c : cases) {
        uint32_t line = 0;
        const std::optional<std::string> file = SourcePositionOf(c.address, line);
        EXPECT_EQ(file.has_value(), c.file != nullptr) << std::hex << c.address;
        // The presence of a file has been compared by now; going on with either side missing would
        // dereference an empty optional or a null name.
        if (!file || !c.file) continue;
        EXPECT_EQ(*file, c.file) << std::hex << c.address;
        EXPECT_EQ(line, c.line) << std::hex << c.address;
    }
}

TEST_F(LinesTest, LineWithSeveralPiecesIsChainedOnce) {
    ModuleBegin("a.c", "");
    for (auto [line, address] : std::vector<std::pair<uint32_t, uint32_t>>{
             {5, 0x100}, {7, 0x104}, {5, 0x108}, {9, 0x10C}, {5, 0x110}}) {
        AddLineRecord(line, address);
    }
    ModuleEnd();
    SymbolIndexUpdate();
    uint32_t address = 0;
    EXPECT_EQ(AddressOfLine("A.C", 4, address), 5);
    EXPECT_EQ(address, 0x100u);
    // LineMatchFirst counts from 1 and means record 0 at 0x100, while LineMatchChain is the plain
    // index of the next piece, 2 at 0x108. Its Next leads to record 4 at 0x110, and -1 ends the
    // chain.
    EXPECT_EQ(Symbols().LineMatchFirst, 1u);
    EXPECT_EQ(Symbols().LineMatchChain, 2);
    EXPECT_EQ(LineRecordAt(2).Next, 4);
    EXPECT_EQ(LineRecordAt(4).Next, -1);
    // The links live in the records, so a repeated lookup must find the same chain and not
    // lengthen it.
    EXPECT_EQ(AddressOfLine("A.C", 5, address), 5);
    EXPECT_EQ(Symbols().LineMatchChain, 2);
}

TEST_F(LinesTest, ModuleNamesWithoutExtensionPreferTheSourceExtension) {
    ModuleBegin("main.h", "");
    ModuleEnd();
    EXPECT_EQ(NameHandleToText(ModuleByName("main")->FileName), "MAIN.H");
    EXPECT_TRUE(Symbols().NameMatchedWithoutExtension);
    ModuleBegin("Main.c", "");
    ModuleEnd();
    ModuleBegin("main.cpp", "");
    ModuleEnd();
    std::string name = "main";
    // MAIN.H was begun first and MAIN.CPP last, yet the .c file wins, and ResolveModuleName writes
    // the full stored name back into its argument.
    ASSERT_NE(ResolveModuleName(name), nullptr);
    EXPECT_EQ(name, "MAIN.C");
    // Reopening a module keeps one record per file.
    ModuleBegin("MAIN.C", "");
    EXPECT_EQ(Symbols().ModuleCount, 3u);
    // CurrentModule counts from 0, so 1 is MAIN.C, the second module begun.
    EXPECT_EQ(Symbols().CurrentModule, 1);
}

TEST_F(LinesTest, CompilationDirectoryKeptInNames) {
    S().options.KeepSourceDirs = 1;
    Symbols().ObjectDrive = 'D';
    // Both settings must be in place before this call, which builds the stored name: drive letter,
    // directory with backslashes, then the file name, all in upper case.
    ModuleBegin("lib.c", "/work/src");
    EXPECT_EQ(NameHandleToText(ModuleAt(0).FileName), "D:\\WORK\\SRC\\LIB.C");
    EXPECT_NE(ModuleByName("lib.c"), nullptr);  // no drive: the file-name part decides
}

// One source file: a static, function f with a nested block, the end of its
// locals, a static after it, and function g.
class ScopeFixture : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Block lookups answer only for addresses from 0x1000 up to 0x1100. The numbers behind the
        // Add calls are record indexes from 0, which the tests rely on, so a record inserted in
        // the middle shifts the expected values.
        Symbols().CodeStart = 0x1000;
        Symbols().CodeSize = 0x100;
        Add(kScopeFile, 0x1000, 0, 0x100, "main.c");                  // 0
        Add(kScopeStatic, 0x8000, kBaseInt, 0, "s1");                  // 1
        Add(kScopeBlock, 0x1000, 0, 0x40, "");                          // 2 f
        Add(kScopeLocal, -8, kBaseInt, 0, "a");                         // 3
        Add(kScopeRegister, 20, kBaseInt, 0, "r");                      // 4
        Add(kScopeStatic, 0x8010, kBaseInt, 0, "fs");                   // 5 static inside f
        Add(kScopeBlock, 0x1010, 0, 0x10, "");                          // 6 nested
        Add(kScopeLocal, -12, kBaseInt, 0, "a");                        // 7 shadows f's a
        Add(kScopeLocal, -16, kBaseInt, 0, "b");                        // 8
        Add(kScopeEndLocals, 0, 0, 0, "");                              // 9
        Add(kScopeStatic, 0x8020, kBaseInt, 0, "s2");                   // 10
        Add(kScopeBlock, 0x1040, 0, 0x40, "");                          // 11 g
        Add(kScopeLocal, -4, kBaseInt, 0, "c");                         // 12
    }
    // Location is an address for files, blocks and statics, a frame offset for locals and a
    // register number for registers. Extent is a length in bytes and is nonzero here only for
    // files and blocks. A block gets the constant 1 as its name, not a handle.
    void Add(uint16_t kind, int32_t location, TypeIndex type, int32_t extent, const char* name) {
        ScopeRecord r;
        r.Kind = kind;
        r.Location = location;
        r.Type = static_cast<int32_t>(type);
        r.Extent = extent;
        r.Name = kind == kScopeBlock ? 1 : TextToNameHandle(name);
        ASSERT_EQ(AddScopeRecord(r), 0);
    }
};

TEST_F(ScopeFixture, BlocksAreLinkedAndFoundByAddress) {
    // Link is the index of the next block in list order, nested or not. 0 can end the run because
    // index 0 is the file record, not a block.
    EXPECT_EQ(ScopeAt(2).Link, 6);
    EXPECT_EQ(ScopeAt(6).Link, 11);
    EXPECT_EQ(ScopeAt(11).Link, 0);
    // 0x1014 lies in f (0x1000 to 0x1040) and in the nested block (0x1010 to 0x1020). The
    // innermost is returned, index 6 plus 1, and FunctionBlock is left at the outer one, index 2
    // plus 1.
    EXPECT_EQ(FunctionScopeOf(0x1014), 7u);  // the nested block, 1-based
    EXPECT_EQ(Symbols().FunctionBlock, 3u);
    EXPECT_EQ(EnclosingBlock(7), 3u);
    EXPECT_EQ(EnclosingBlock(3), 0u);
    EXPECT_EQ(FunctionScopeOf(0x1004), 3u);
    EXPECT_EQ(FunctionScopeOf(0x1044), 12u);
    EXPECT_EQ(FunctionScopeOf(0x2000), 0u);  // outside the program's code
}

TEST_F(ScopeFixture, VariablesByNameAndPlace) {
    // Unlike FunctionScopeOf, these lookups return the plain index, 7 for the inner a. 0 can still
    // mean not found, as index 0 is the file record.
    EXPECT_EQ(LocalByName("a", 0x1014), 7u);  // the inner one hides the outer
    EXPECT_EQ(LocalByName("a", 0x1004), 3u);
    EXPECT_EQ(LocalByName("b", 0x1004), 0u);
    EXPECT_EQ(LocalByName("r", 0x1014), 4u);  // found in the enclosing block
    EXPECT_EQ(LocalByName("c", 0x1014), 0u);
    EXPECT_EQ(StaticByName("s1", 0x1004), 1u);
    EXPECT_EQ(StaticByName("s2", 0x1004), 10u);  // behind the first function
    EXPECT_EQ(StaticByName("fs", 0x1004), 0u);   // a function's own static is not file-level
    // s1 at 0x8000 answers for 0x801F although fs at 0x8010 is nearer, because a static inside a
    // function is passed over.
    EXPECT_EQ(StaticNearAddress(0x1004, 0x801F), 1u);
    EXPECT_EQ(StaticNearAddress(0x1004, 0x8020), 10u);

    // Without a stack walk a frame offset has no base: no address.
    Symbols().FrameBase = 0x7000;
    uint32_t address = 0;
    EXPECT_EQ(LocalAddressByName("b", address, 0x1014), -1);
    // The hook takes the place of a stack walk: it marks the frame base as known and gives the
    // innermost block. With base 0x7000, b at offset -16 lies at 0x6FF0. s2 has a fixed address of
    // its own, and r lives in a register, so its result is 0.
    Symbols().InnermostBlockOf = [](uint32_t codeAddress) {
        Symbols().FrameBaseKnown = true;
        return FunctionScopeOf(codeAddress);
    };
    EXPECT_EQ(LocalAddressByName("b", address, 0x1014), 1);
    EXPECT_EQ(address, 0x7000u - 16);
    EXPECT_EQ(LocalAddressByName("s2", address, 0x1014), 1);
    EXPECT_EQ(address, 0x8020u);
    EXPECT_EQ(LocalAddressByName("r", address, 0x1014), 0);

    EXPECT_EQ(VariableByLocation(0x1014, -14, 128), 8u);  // the local at or nearest below -14
    // The nearest local below -10 is the inner a at -12, and the distance of 2 becomes the suffix.
    EXPECT_EQ(*VariableNameAt(0x1014, -10, 128), "a+2");
    AddGlobalSymbol("_gv", 0x9000, kBaseInt);
    AddGlobalSymbol("s2", 0x9999, kBaseInt);
    SymbolIndexUpdate();
    // The symbol is stored as _gv, so the lookup has to allow for the leading underscore.
    EXPECT_TRUE(ProgramNameAddress("gv", 0x1014, address));
    EXPECT_EQ(address, 0x9000u);
    EXPECT_TRUE(ProgramNameAddress("s2", 0x1014, address));  // the file's static hides the global
    EXPECT_EQ(address, 0x8020u);
    EXPECT_FALSE(ProgramNameAddress("nothing", 0x1014, address));
    EXPECT_EQ(*VariableNameAt(0x1014, 20, 20), "r");
    // A register number must match exactly: 21 gives no name, not r+1.
    EXPECT_FALSE(VariableNameAt(0x1014, 21, 21).has_value());
}

TEST_F(ScopesTest, RangeListsGrowAndAnswer) {
    int32_t location = 0, extent = 0;
    // An empty range, its start equal to its end, is accepted but adds nothing, so extent stays 0.
    EXPECT_EQ(RangeListAdd(location, extent, 0x100, 0x100), 0);
    EXPECT_EQ(extent, 0);
    RangeListAdd(location, extent, 0x100, 0x110);
    RangeListAdd(location, extent, 0x110, 0x120);  // continues at the end
    RangeListAdd(location, extent, 0xF0, 0x100);   // continues at the start
    EXPECT_EQ(location, 0xF0);
    EXPECT_EQ(extent, 0x30);
    RangeListAdd(location, extent, 0x200, 0x210);  // a gap: becomes a list
    // While the ranges touch, the pair is a start and a length: 0xF0 and 0x30 cover 0xF0 up to
    // 0x120. Once there is a gap, a location with all bits set marks the list form, so
    // AddressInRange needs both values to answer.
    EXPECT_EQ(static_cast<uint32_t>(location), 0xFFFFFFFFu);
    RangeListAdd(location, extent, 0x210, 0x220);
    RangeListAdd(location, extent, 0x300, 0x304);
    struct Case {
        uint32_t address;
        int in;
    };
    // The ends are exclusive, so 0x11F is inside and 0x120 is not. The first three cases also show
    // that the original range survives the change into a list.
    for (const Case& c : {Case{0xEF, 0}, Case{0xF0, 1}, Case{0x11F, 1}, Case{0x120, 0}, Case{0x21F, 1},
                          Case{0x220, 0}, Case{0x303, 1}, Case{0x304, 0}}) {
        EXPECT_EQ(AddressInRange(c.address, static_cast<uint32_t>(location), static_cast<uint32_t>(extent)), c.in)
            << std::hex << c.address;
    }
}

}  // namespace
}  // namespace orv
