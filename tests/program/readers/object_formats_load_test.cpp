// Loading the other object and debug formats into the symbol store: damaged files of every
// kind refused with the format error, COFF truncated at each of its parts, the COFF download
// rule and the blocks nested deeper than a COFF reader records, type references by exact
// entry positions, and the precompiled type table (where it is looked for, what is refused,
// and LA leaving the first program alone).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>

#include "program/load_test_support.h"
#include "program/readers/coff_reader.h"
#include "program/readers/debug_reader_support.h"
#include "program/readers/type_table_file.h"
#include "program/symbols/globals.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/type_records.h"
#include "target/registers/register_table.h"

namespace orv {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

std::string Formats(const std::string& name) { return FixturePath("v830/formats/" + name); }

uint16_t Le16(const std::vector<uint8_t>& b, size_t p) { return static_cast<uint16_t>(b[p] | b[p + 1] << 8); }

class FormatLoad : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        temp_ = fs::temp_directory_path() / ("orv-formats-" + std::to_string(::getpid()));
        fs::create_directories(temp_);
    }
    void TearDown() override {
        ::unsetenv(kTypeTableFolderVariable);
        fs::remove_all(temp_);
        LoadTest::TearDown();
    }
    std::string LoadIn(uint16_t mode, const std::string& path, const std::string& keyword = "L") {
        S().options.ToolChainMode = mode;
        return Load(keyword, path);
    }
    // A copy of the first n bytes of the file.
    std::string Truncated(const std::string& path, size_t n) {
        const std::vector<uint8_t> bytes = ReadFileBytes(path);
        const std::string out = (temp_ / ("cut-" + std::to_string(n) + ".out")).string();
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(n));
        return out;
    }
    std::string Print(const std::string& expression) { return Run("? " + expression, 0xB9, 1); }

    fs::path temp_;
};

TEST_F(FormatLoad, DamagedFilesOfEveryFormatGiveTheFormatError) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(Formats("malformed"))) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 30u);
    int kept = 0, dropped = 0;
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const std::string name = fs::path(f).filename().string();
        const uint16_t mode = name.starts_with("vendor") ? 3 : name.starts_with("dwarf1-") ? 4 : 16;
        // A sound program of the mode first, whose symbols the damaged file meets.
        ASSERT_EQ(LoadIn(mode, Formats(mode == 3 ? "vendor.elf" : "dwarf1.elf")).find(MessageString(msg::kBadDebugInfo)),
                  std::string::npos);
        const uint32_t before = Symbols().GlobalCount;
        ASSERT_GT(before, 0u);
        const std::string out = LoadIn(mode, f);
        // The two sound variants: tables that end with their section rather than with a
        // terminator are read to the section's end.
        if (name.find("unterminated") != std::string::npos) {
            EXPECT_EQ(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
            uint32_t address = 0;
            EXPECT_EQ(AddressOfLine("FORMATS.C", 61, address), 61) << "the last line is there";
            continue;
        }
        EXPECT_NE(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
        // Damage in the headers or the section layout is found before anything is replaced;
        // damage further in drops the partly read symbols, and says so.
        if (out.find(MessageString(msg::kLoadDroppedState)) != std::string::npos) {
            ++dropped;
            EXPECT_EQ(Symbols().GlobalCount, 0u) << "the partly read symbols are dropped";
        } else {
            ++kept;
            EXPECT_EQ(Symbols().GlobalCount, before) << "the program before is kept";
            EXPECT_TRUE(name.find("past-eof") != std::string::npos || name.find("truncate") != std::string::npos ||
                        name.starts_with("coff-"))
                << "refused from its layout";
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(dropped, 0);
}

// The file cut at the end of each of its parts: headers, section table, each section's
// contents, the line numbers, the symbols and (all but its last byte) the string table.
TEST_F(FormatLoad, CoffCutAtEachPartGivesTheFormatError) {
    const std::string path = Formats("coff.out");
    const std::vector<uint8_t> f = ReadFileBytes(path);
    const uint32_t sections = Le16(f, 2), optional = Le16(f, 16);
    const uint32_t symbols = LeWord(f, 8), count = LeWord(f, 12);
    std::set<size_t> cuts = {kCoffFileHeaderSize, kCoffFileHeaderSize + optional,
                             kCoffFileHeaderSize + optional + sections * kCoffSectionHeaderSize, symbols,
                             symbols + count * kCoffSymbolSize, f.size() - 1};
    for (uint32_t i = 0; i < sections; ++i) {
        const size_t h = kCoffFileHeaderSize + optional + i * kCoffSectionHeaderSize;
        if (LeWord(f, h + 20) != 0) cuts.insert(LeWord(f, h + 20) + LeWord(f, h + 16) - 1);
        if (LeWord(f, h + 28) != 0) cuts.insert(LeWord(f, h + 28) + Le16(f, h + 34) * kCoffLineEntrySize - 1);
    }
    for (size_t n : cuts) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, f.size());
        const std::string out = LoadIn(4, Truncated(path, n));
        EXPECT_NE(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
    }
    EXPECT_EQ(LoadIn(4, path).find(MessageString(msg::kBadDebugInfo)), std::string::npos) << "whole, it loads";
}

// A symbol table offset of 0 says the file has no symbols, whatever the count says.
TEST_F(FormatLoad, CoffWithoutASymbolTableLoadsItsSections) {
    std::vector<uint8_t> f = ReadFileBytes(Formats("coff.out"));
    std::fill(f.begin() + 8, f.begin() + 12, 0);
    const std::string path = (temp_ / "nosymbols.out").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    const std::string out = LoadIn(4, path);
    EXPECT_EQ(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
    EXPECT_EQ(Symbols().GlobalCount, 0u);
    uint32_t word = 0;
    ASSERT_EQ(ProbeReadBlock(&word, 0x20008, 4), 0);
    EXPECT_EQ(word, static_cast<uint32_t>(-70000)) << "g_int downloaded";
}

// The magic number says nothing to the reader: a file that differs from a good one only there
// loads like it. A DOS or PE image is refused all the same, by the sizes its header gives, and
// before anything is downloaded.
TEST_F(FormatLoad, CoffMagicIsNotCheckedButAForeignImageIsRefusedBeforeAnythingIsDownloaded) {
    std::vector<uint8_t> f = ReadFileBytes(Formats("coff.out"));
    f[0] = 0x4C;
    f[1] = 0x01;
    const std::string other = (temp_ / "othermagic.out").string();
    std::ofstream(other, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    std::string out = LoadIn(4, other);
    EXPECT_EQ(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
    EXPECT_NE(Print("g_int").find("(int ) -70000"), std::string::npos) << Print("g_int");

    const std::vector<uint8_t> zeros(64, 0);
    ASSERT_EQ(ProbeWriteBlock(zeros.data(), 0x1000, 64), 0);
    out = LoadIn(4, Formats("malformed/coff-coff-pe-magic.out"));
    EXPECT_NE(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
    std::vector<uint8_t> code(64);
    ASSERT_EQ(ProbeReadBlock(code.data(), 0x1000, 64), 0);
    EXPECT_EQ(code, zeros);
}

TEST_F(FormatLoad, CoffSectionsGoToTheirLinkAddressBelowOneMegabyteElseToTheirImage) {
    ASSERT_EQ(LoadIn(4, Formats("coffcases.out")).find(MessageString(msg::kBadDebugInfo)), std::string::npos);
    uint32_t word = 0;
    ASSERT_EQ(ProbeReadBlock(&word, 0x8000, 4), 0);
    EXPECT_EQ(word, 0x11223344u) << "linked at 0x200000, its image at 0x8000";
    ASSERT_EQ(ProbeReadBlock(&word, 0x3000, 4), 0);
    EXPECT_EQ(word, 0x55667788u) << "linked at 0x3000";
    ASSERT_EQ(ProbeReadBlock(&word, 0x7000, 4), 0);
    EXPECT_EQ(word, 0u) << "its physical address is not used";
}

// The function body and the first nine blocks have scopes; the three innermost blocks are only
// counted, so their ends leave the recorded blocks as the DWARF 2 build of the same program
// describes them.
TEST_F(FormatLoad, CoffBlocksNestedBeyondTenCloseTheRightBlocks) {
    auto blocks = [] {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (uint32_t i = 0; i < Symbols().ScopeCount; ++i)
            if ((ScopeAt(i).Kind & 0xFF) == kScopeBlock) out.push_back({ScopeAt(i).Location, ScopeAt(i).Extent});
        return out;
    };
    ASSERT_EQ(LoadIn(4, Formats("coffcases.elf")).find(MessageString(msg::kBadDebugInfo)), std::string::npos);
    const auto dwarf = blocks();
    ASSERT_EQ(dwarf.size(), 13u);
    ASSERT_EQ(LoadIn(4, Formats("coffcases.out")).find(MessageString(msg::kBadDebugInfo)), std::string::npos);
    const auto coff = blocks();
    ASSERT_EQ(coff.size(), 10u);
    for (size_t i = 0; i < coff.size(); ++i) EXPECT_EQ(coff[i], dwarf[i]) << "block " << i;
}

// table.c holds data only: its file scope goes again when its entries end, and with it the file
// statics that no code address could reach; deep.c keeps its records, and the global is there.
TEST_F(FormatLoad, CoffFileWithoutFunctionsKeepsNoFileScope) {
    ASSERT_EQ(LoadIn(4, Formats("coffcases.out")).find(MessageString(msg::kBadDebugInfo)), std::string::npos);
    std::vector<std::string> files;
    for (uint32_t i = 0; i < Symbols().ScopeCount; ++i) {
        const ScopeRecord& r = ScopeAt(i);
        if ((r.Kind & 0xFF) == kScopeFile) files.push_back(NameHandleToText(r.Name));
        EXPECT_NE(ScopeVariableName(r), "limit") << "record " << i;
    }
    EXPECT_EQ(files, std::vector<std::string>{"deep.c"});
    EXPECT_NE(Print("table[1]").find("(int ) 8"), std::string::npos) << Print("table[1]");
}

// gint is described at gun's address but has no symbol of its own: gun keeps its union type,
// and gint is no variable of the program.
TEST_F(FormatLoad, Dwarf1GlobalWithoutASymbolLeavesTheSymbolAtItsAddressAlone) {
    ASSERT_EQ(LoadIn(16, Formats("overlay.elf")).find(MessageString(msg::kBadDebugInfo)), std::string::npos);
    EXPECT_NE(Print("gun").find("(union un ) "), std::string::npos) << Print("gun");
    EXPECT_NE(Print("gun.h").find("(short ) 7"), std::string::npos) << Print("gun.h");
    EXPECT_NE(Print("gint").find(MessageString(msg::kNoSuchVariable)), std::string::npos) << Print("gint");
}

// fc's entry and the structure's begin in the same sixteen bytes of .vdebug: a key of a
// sixteenth of the offset would give the pointer to fc the structure's record.
TEST_F(FormatLoad, VendorTypesAreFoundByTheExactOffsetOfTheirEntry) {
    const std::vector<uint8_t> f = ReadFileBytes(Formats("vendorkeys.elf"));
    std::vector<std::pair<uint16_t, uint32_t>> entries;  // tag, offset
    for (const ElfSection& s : ElfSections(f)) {
        if (s.Name != ".vdebug") continue;
        for (uint32_t p = 0; p + 6 <= s.Size; p += Le16(f, s.Offset + p + 2))
            entries.push_back({Le16(f, s.Offset + p), p});
    }
    ASSERT_GE(entries.size(), 5u);
    ASSERT_EQ(entries[3].first, 11) << "fc";
    ASSERT_EQ(entries[4].first, 1) << "pair";
    ASSERT_EQ(entries[3].second / 16, entries[4].second / 16);

    ASSERT_EQ(LoadIn(3, Formats("vendorkeys.elf")).find(MessageString(msg::kBadDebugInfo)), std::string::npos);
    EXPECT_NE(Print("g_fn").find("(void (*)()) *00000000"), std::string::npos) << Print("g_fn");
    EXPECT_NE(Print("g_pair").find("(struct pair ) @00020004 {first=1,second=2}"), std::string::npos);
}

// level_t and half_t follow each other in the symbol table without auxiliary entries, at
// indexes that a key of half the index would give one slot: the second typedef's record would
// take the first's place.
TEST_F(FormatLoad, CoffTypedefsNextToEachOtherKeepTheirOwnRecords) {
    const std::vector<uint8_t> f = ReadFileBytes(Formats("coff.out"));
    const uint32_t symbols = LeWord(f, 8), count = LeWord(f, 12);
    std::map<std::string, uint32_t> index;
    for (uint32_t i = 0; i < count; i += 1 + f[symbols + i * kCoffSymbolSize + 17]) {
        const char* name = reinterpret_cast<const char*>(f.data() + symbols + i * kCoffSymbolSize);
        if (f[symbols + i * kCoffSymbolSize + 16] == 13) index[std::string(name, strnlen(name, 8))] = i;
    }
    ASSERT_EQ(index.size(), 3u);
    ASSERT_EQ(index["level_t"] / 2, index["half_t"] / 2);

    ASSERT_EQ(LoadIn(4, Formats("coff.out")).find(MessageString(msg::kBadDebugInfo)), std::string::npos);
    std::map<TypeIndex, int> aliases;  // aliased type -> records
    for (uint32_t n = 0; n < Symbols().TypeCount; ++n) {
        const std::span<const uint8_t> rec = TypeRecordData(kFirstRecordType + n);
        if (rec.size() == 5 && rec[0] == kRecAlias) ++aliases[RecordU32(rec, 1)];
    }
    EXPECT_EQ(aliases[kBaseInt], 2) << "count_t and level_t";
    EXPECT_EQ(aliases[kBaseShort], 1) << "half_t";
}

TEST_F(FormatLoad, TypeTableIsLookedForThroughTheVariableElseBesideTheProgram) {
    ::unsetenv(kTypeTableFolderVariable);
    EXPECT_EQ(TypeTableFilePath("D:\\work\\prog.elf"), "D:\\work\\__elfcom.elf");
    EXPECT_EQ(TypeTableFilePath("/work/prog.elf"), "/work/__elfcom.elf");
    ::setenv(kTypeTableFolderVariable, "C:\\TBL", 1);
    EXPECT_EQ(TypeTableFilePath("/work/prog.elf"), "C:\\TBL\\__elfcom.elf");
    ::setenv(kTypeTableFolderVariable, "C:\\TBL\\", 1);
    EXPECT_EQ(TypeTableFilePath("/work/prog.elf"), "C:\\TBL\\__elfcom.elf");

    // The table program in a folder of its own, its table elsewhere.
    const std::string program = (temp_ / "prog.elf").string();
    fs::copy_file(Formats("typetable/dwarf2.elf"), program);
    EXPECT_NE(LoadIn(4, program).find(MessageString(msg::kBadDebugInfo)), std::string::npos) << "no table: the references fail";
    ::setenv(kTypeTableFolderVariable, Formats("typetable").c_str(), 1);
    EXPECT_EQ(LoadIn(4, program).find(MessageString(msg::kBadDebugInfo)), std::string::npos);
    EXPECT_NE(Print("g_flags").find("{mode=5,ready=1,level=258,delta=FFFFFFF7}"), std::string::npos);
    const std::vector<uint8_t> table = ReadFileBytes(Formats("typetable/__elfcom.elf"));
    EXPECT_EQ(Loader().PrecompiledHighest, LeWord(table, kTableTypeCount) + kFirstRecordType);
}

TEST_F(FormatLoad, ReferencesReachTheTablesHighestIndexAndNoFurther) {
    Loader().PrecompiledHighest = 0;
    EXPECT_FALSE(PrecompiledIndexValid(0)) << "without a table nothing is valid";
    Loader().PrecompiledHighest = 600;
    EXPECT_TRUE(PrecompiledIndexValid(600));
    EXPECT_TRUE(PrecompiledIndexValid(kBaseInt));
    EXPECT_FALSE(PrecompiledIndexValid(601));
}

TEST_F(FormatLoad, DamagedTablesAreRefusedWhole) {
    std::vector<std::string> tables;
    for (const auto& entry : fs::directory_iterator(Formats("tables"))) tables.push_back(entry.path().string());
    ASSERT_EQ(tables.size(), 8u);
    for (const std::string& dir : tables) {
        SCOPED_TRACE(dir);
        ::setenv(kTypeTableFolderVariable, dir.c_str(), 1);
        const std::string out = LoadIn(4, Formats("typetable/dwarf2.elf"));
        EXPECT_NE(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
    }
}

// LA adds to the store: the table would take the pages that hold the first program's types
// and names, so it is not loaded then.
TEST_F(FormatLoad, LaLeavesTheFirstProgramsTypesAndNames) {
    ASSERT_EQ(LoadIn(16, FixturePath("v830/counter.elf")).find(MessageString(msg::kBadDebugInfo)), std::string::npos);
    const std::string before = Print("status");
    ASSERT_NE(before.find("{mode=5,ready=1,level=258,delta=FFFFFFF7}"), std::string::npos) << before;
    // A program without table references, with a table beside it.
    fs::copy_file(Formats("dwarf1u.elf"), temp_ / "second.elf");
    fs::copy_file(Formats("typetable/__elfcom.elf"), temp_ / kTypeTableFileName);
    const std::string out = LoadIn(16, (temp_ / "second.elf").string(), "LA");
    ASSERT_EQ(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
    ASSERT_EQ(out.find(MessageString(msg::kDebugAreaFull)), std::string::npos) << out;
    EXPECT_EQ(Loader().PrecompiledHighest, 0u);
    EXPECT_NE(Print("g_origin").find("{x=3,y=4}"), std::string::npos);
    // The second program's data lies where the first's does: the first's back in memory, its
    // symbols show it as before.
    LoadIn(16, FixturePath("v830/counter.elf"), "LP");
    EXPECT_EQ(Print("status"), before);
}

}  // namespace
}  // namespace orv
