// Loading real programs with L, LP, LS and LA into the simulated target and
// the symbol store: a C program built by the host gcc (checked against what
// readelf decodes and against its own initial values in memory), the V830
// counter program of the fixture writer, and the malformed variants.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "engine/interp/startup_options.h"
#include "program/load_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/type_records.h"
#include "program/symbols/x_command.h"
#include "target/registers/register_table.h"

namespace orv {
namespace {

using namespace testing_support;

// Every allocated section with contents is in target memory as in the file.
void ExpectDownloaded(const std::string& path) {
    const std::vector<uint8_t> file = ReadFileBytes(path);
    int checked = 0;
    for (const ElfSection& s : ElfSections(file)) {
        // Type 1 is SHT_PROGBITS and flag 2 is SHF_ALLOC in ELF. A section like .bss is allocated
        // but has no bytes in the file, so there is nothing to compare it with, and symbol or
        // debug sections never reach the target.
        if (s.Type != 1 || !(s.Flags & 2) || s.Size == 0) continue;
        const std::vector<uint8_t> expected(file.begin() + s.Offset, file.begin() + s.Offset + s.Size);
        EXPECT_EQ(TargetBytes(s.Address, s.Size), expected) << s.Name;
        ++checked;
    }
    // Without this count, a file in which no section passes the filter would let the caller's test
    // succeed with nothing compared.
    EXPECT_GT(checked, 0);
}

// SymbolByName answers with a number counted from 1 and keeps 0 for an unknown name, while
// GlobalAt counts from 0, hence the n - 1. The pointer leads into the symbol store, so the tests
// ask again after each load instead of keeping it.
const GlobalSymbol* Global(const char* name) {
    const uint32_t n = SymbolByName(name, 2);
    return n ? &GlobalAt(n - 1) : nullptr;
}

// Collects the line records of all modules as (file, line, address) rows, the same shape
// ReadelfLines gives, so the two can be compared as sets. Rows that are equal in all three parts
// fall together.
std::set<LineRow> StoredLines() {
    std::set<LineRow> rows;
    const SymbolState& st = Symbols();
    for (uint32_t m = 0; m < st.ModuleCount; ++m) {
        ModuleRecord& module = ModuleAt(m);
        const std::string name = NameHandleToText(module.FileName);
        for (uint32_t i = 0; i < module.LineCount; ++i) {
            const LineNumberRecord& r = ModuleLineAt(module, i);
            rows.insert({name, r.Line, r.Address});
        }
    }
    return rows;
}

// A scope of that kind whose name is the name (file scopes: ends with it,
// as gcc names a unit by the path it was given).
bool HasScope(const std::string& name, uint16_t kind) {
    for (uint32_t i = 0; i < Symbols().ScopeCount; ++i) {
        const ScopeRecord& r = ScopeAt(i);
        const std::string stored = NameHandleToText(r.Name);
        // Only the low byte of Kind tells the kind of scope, so the high byte is masked off before
        // the comparison.
        if ((r.Kind & 0xFF) != kind) continue;
        // The slash in front of the name makes the suffix match a whole path component:
        // "src/main.c" answers to "main.c", but "src/domain.c" does not.
        if (stored == name || (kind == kScopeFile && stored.ends_with("/" + name))) return true;
    }
    return false;
}

class GccProgramTest : public LoadTest {
protected:
    // Loads the program anew for each test. The mode must be set before Load, which reads the file
    // under it. The ASSERTs are fatal, and googletest skips the test body after a fatal failure in
    // SetUp, so no test runs on a load that reported message 44 (bad format) or 45 (budget too
    // small).
    void SetUp() override {
        LoadTest::SetUp();
        path_ = FixturePath("gcc/program.elf");
        S().options.ToolChainMode = 4;
        const std::string out = Load("L", path_);
        ASSERT_EQ(out.find(MessageString(44)), std::string::npos) << out;
        ASSERT_EQ(out.find(MessageString(45)), std::string::npos) << out;
    }
    std::string path_;
};

TEST_F(GccProgramTest, DownloadsTheProgramAndStartsAtItsEntry) {
    ExpectDownloaded(path_);
    const std::vector<uint8_t> file = ReadFileBytes(path_);
    // Offset 24 of a 32-bit ELF header is e_entry, the entry address. The PC is checked against
    // the file itself and then, through _start, against the loaded symbols.
    EXPECT_EQ(ProgramCounter(), LeWord(file, 24)) << "_start";
    ASSERT_NE(Global("_start"), nullptr);
    EXPECT_EQ(Global("_start")->Address, LeWord(file, 24));
    EXPECT_NE(Loader().MainSymbol, 0u);
}

TEST_F(GccProgramTest, GlobalsCarryTheirBaseTypes) {
    // g_typedef stands for the typedef case: its type must lead to unsigned int once the aliases
    // are followed, which is why the loop compares resolved types and not the stored indexes.
    const std::map<std::string, TypeIndex> expected = {
        {"g_char", kBaseChar},   {"g_short", kBaseShort},        {"g_int", kBaseInt},
        {"g_uint", kBaseUInt},   {"g_llong", kBaseLongLong},     {"g_float", kBaseFloat},
        {"g_double", kBaseDouble}, {"g_typedef", kBaseUInt},
    };
    for (const auto& [name, base] : expected) {
        const GlobalSymbol* g = Global(name.c_str());
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(TypeResolveAlias(static_cast<TypeIndex>(g->Type)), base) << name;
    }
    EXPECT_EQ(TypeSizeOf(static_cast<TypeIndex>(Global("g_int")->Type)), 4u);
}

TEST_F(GccProgramTest, StructMembersAndBitFieldsReadTheInitialValues) {
    const GlobalSymbol* g = Global("g_record");
    ASSERT_NE(g, nullptr);
    const TypeIndex record = static_cast<TypeIndex>(g->Type);
    // The size fits the layout below: the last member, hue, starts at 28 and takes the four bytes
    // up to 32.
    EXPECT_EQ(TypeSizeOf(record), 32u);
    const std::vector<MemberInfo> members = TypeMembers(record);
    std::vector<std::pair<std::string, int32_t>> layout;
    for (const MemberInfo& m : members) layout.emplace_back(m.Name, m.Offset);
    // The offsets include the compiler's padding: tag is at 0 but count starts at 2, so one byte
    // after tag is skipped. The order matters too, since members.at(3) further down relies on bits
    // being the fourth entry.
    const std::vector<std::pair<std::string, int32_t>> expectedLayout = {
        {"tag", 0}, {"count", 2}, {"value", 4}, {"bits", 8}, {"bytes", 16}, {"next", 24}, {"hue", 28}};
    EXPECT_EQ(layout, expectedLayout);

    // The bit fields decoded from memory by the stored offset, width and
    // position give the values the program was initialised with.
    const MemberInfo& bits = members.at(3);
    // The bit fields belong to the nested type of the member bits, so their offsets count from the
    // start of that member and not from g_record.
    const std::vector<MemberInfo> fields = TypeMembers(bits.Type);
    ASSERT_EQ(fields.size(), 6u);
    // The 8 is the offset of bits from the layout above, and the eight bytes reach up to bytes at
    // 16.
    const std::vector<uint8_t> mem = TargetBytes(g->Address + 8, 8);
    const int64_t initial[] = {5, 17, 9, 300, -3, 0xABCDE};
    for (size_t i = 0; i < fields.size(); ++i) {
        const MemberInfo& f = fields[i];
        ASSERT_EQ(f.Where, MemberInfo::Place::BitField) << f.Name;
        uint32_t unit = 0;
        // A field's unit may start so late that fewer than four of the eight bytes remain: at
        // offset 6 only two are copied. The unit starts at zero, so the bytes not copied read as
        // zero and nothing past the buffer is touched.
        std::memcpy(&unit, mem.data() + f.Offset, std::min<size_t>(4, mem.size() - static_cast<size_t>(f.Offset)));
        // Shifts the field down to bit 0 and masks it to its width: a field 3 bits wide at
        // position 5 is (unit >> 5) & 7. The shift that makes the mask needs a width below 32.
        int64_t v = (unit >> f.BitPosition) & ((1u << f.BitWidth) - 1);
        // The mask leaves a negative value as a large positive one. If the top bit of the field is
        // set, 2 to the power of its width is taken off: in 4 bits, -3 is stored as 13, and 13 -
        // 16 gives -3 again. Only i_sign holds a negative value here.
        if (f.Name == "i_sign" && (v >> (f.BitWidth - 1))) v -= int64_t{1} << f.BitWidth;
        EXPECT_EQ(v, initial[i]) << f.Name << " width " << int(f.BitWidth) << " position " << int(f.BitPosition);
    }
}

TEST_F(GccProgramTest, ArraysCountElementsPerDimension) {
    const TypeIndex array = TypeResolveAlias(static_cast<TypeIndex>(Global("g_array")->Type));
    std::span<const uint8_t> rec = TypeRecordData(array);
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec[0], kRecArray);
    uint32_t count = 0;
    // SizeLeafRead gives the element count through its second argument and returns the position
    // behind it. The element type follows as a little-endian index of four bytes, one byte further
    // on, which is why the reads start at pos + 1.
    const size_t pos = SizeLeafRead(rec, count);
    EXPECT_EQ(count, 5u);
    // The top byte is widened to uint32_t before the shift by 24, because a byte of 0x80 or more
    // would otherwise be shifted into the sign bit of an int.
    EXPECT_EQ(TypeResolveAlias(rec[pos + 1] | rec[pos + 2] << 8 | rec[pos + 3] << 16 | uint32_t(rec[pos + 4]) << 24), kBaseInt);

    // short g_matrix[2][3]: two records, the outer one of 2 rows of 3.
    const TypeIndex outer = TypeResolveAlias(static_cast<TypeIndex>(Global("g_matrix")->Type));
    std::span<const uint8_t> o = TypeRecordData(outer);
    ASSERT_FALSE(o.empty());
    const size_t op = SizeLeafRead(o, count);
    EXPECT_EQ(count, 2u);
    // The element type of the outer array is the index of the inner record, so following it shows
    // that the dimensions are chained from the leftmost to the rightmost: 2 first, then 3.
    std::span<const uint8_t> inner = TypeRecordData(o[op + 1] | o[op + 2] << 8 | o[op + 3] << 16 | uint32_t(o[op + 4]) << 24);
    ASSERT_FALSE(inner.empty());
    EXPECT_EQ(inner[0], kRecArray);
    SizeLeafRead(inner, count);
    EXPECT_EQ(count, 3u);
}

TEST_F(GccProgramTest, EnumerationRecordListsItsConstants) {
    const TypeIndex e = TypeResolveAlias(static_cast<TypeIndex>(Global("g_colour")->Type));
    std::span<const uint8_t> rec = TypeRecordData(e);
    // The record is compared whole, byte for byte, so the order of the constants, their names and
    // the encoding of each value are all fixed by this test.
    const std::vector<uint8_t> expected = {
        '{', 0x83, 0x82, 0, 0, 0, 0x82, 6, 'c', 'o', 'l', 'o', 'u', 'r',
        0x82, 3, 'R', 'E', 'D', 0x88, 0,
        0x82, 5, 'G', 'R', 'E', 'E', 'N', 0x88, 5,
        0x82, 4, 'B', 'L', 'U', 'E', 0x88, 6,
        0x82, 8, 'N', 'E', 'G', 'A', 'T', 'I', 'V', 'E', 0x90, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(rec.begin(), rec.end()), expected);
}

TEST_F(GccProgramTest, FunctionsParametersLocalsAndStatics) {
    for (const auto& [name, params] : std::vector<std::pair<const char*, int>>{{"sum_array", 2}, {"scale", 2}, {"main", 0}}) {
        const GlobalSymbol* f = Global(name);
        ASSERT_NE(f, nullptr) << name;
        std::span<const uint8_t> rec = TypeRecordData(static_cast<TypeIndex>(f->Type));
        // This must be fatal: byte 8, the parameter count, is read below and exists only in a
        // record of at least nine bytes.
        ASSERT_GE(rec.size(), 9u) << name;
        EXPECT_EQ(rec[0], kRecFunction) << name;
        EXPECT_EQ(rec[8], params) << name;
    }
    // HasScope searches the whole store, so this proves that each name was recorded as a local,
    // but not in which function.
    for (const char* local : {"values", "count", "total", "i", "r", "factor", "result", "inner", "local_sum", "copy_of_flags"})
        EXPECT_TRUE(HasScope(local, kScopeLocal)) << local;
    EXPECT_TRUE(HasScope("s_file_counter", kScopeStatic));
    EXPECT_TRUE(HasScope("calls", kScopeStatic));
    EXPECT_TRUE(HasScope("program_main.c", kScopeFile));
    EXPECT_TRUE(HasScope("program_data.c", kScopeFile));
}

TEST_F(GccProgramTest, LineRecordsMatchReadelf) {
    const std::set<LineRow> readelf = ReadelfLines(path_);
    // With no rows from readelf, an empty store would pass both comparisons, so this is checked
    // first.
    ASSERT_FALSE(readelf.empty()) << "readelf decoded no lines";
    const std::set<LineRow> stored = StoredLines();
    for (const LineRow& row : stored) EXPECT_TRUE(readelf.count(row)) << std::get<0>(row) << ":" << std::get<1>(row);
    std::set<std::pair<std::string, uint32_t>> a, b;
    for (const LineRow& r : readelf) a.insert({std::get<0>(r), std::get<1>(r)});
    for (const LineRow& r : stored) b.insert({std::get<0>(r), std::get<1>(r)});
    EXPECT_EQ(a, b);
}

TEST_F(GccProgramTest, XListsTheGlobals) {
    // The X command has to be installed before Run can carry it out.
    InstallXCommand();
    const std::string out = Run("X g_*", 0xA4, 1);
    for (const char* name : {"g_record", "g_matrix", "g_colour", "g_message"}) EXPECT_NE(out.find(name), std::string::npos) << out;
}

// A program of 3,000 functions and 500 structures: a budget too small for
// it stops the load with message 45, which names the start-up option that
// raises the budget; the default budget holds it.
TEST_F(LoadTest, TheDefaultBudgetHoldsALargeProgram) {
    const std::string path = FixturePath("gcc/large.elf");
    S().options.ToolChainMode = 4;
    // Replaces the store by one with a small budget. The argument counts units of 64,000 of the
    // size option, as the division further down shows, so 4 stands for 256,000.
    SymbolStoreCreate(4);
    std::string out = Load("L", path);
    ASSERT_NE(out.find(MessageString(45)), std::string::npos) << out;
    EXPECT_NE(MessageString(45).find("-B"), std::string::npos);
    EXPECT_EQ(Global("fa000"), nullptr) << "the partly read symbols are dropped";

    // A new store with the default budget starts the second load afresh, so what is found below
    // comes from that load alone.
    SymbolStoreCreate(kDefaultSizeOption / 64000);
    out = Load("L", path);
    EXPECT_EQ(out.find(MessageString(45)), std::string::npos) << out;
    EXPECT_EQ(out.find(MessageString(44)), std::string::npos) << out;
    // The names are taken from both ends of the numbering, so that a load which stopped part of
    // the way would show.
    for (const char* f : {"fa000", "ff499", "main", "_start"}) EXPECT_NE(Global(f), nullptr) << f;
    const GlobalSymbol* last = Global("g499");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(TypeSizeOf(static_cast<TypeIndex>(last->Type)), 28u);  // struct s499
    EXPECT_TRUE(HasScope("z", kScopeLocal));
}

// Returns the first scope with exactly this name, whatever its kind, or nullptr if there is none.
// Unlike HasScope it does not match the end of a path, and callers check the kind themselves.
const ScopeRecord* ScopeNamed(const std::string& name) {
    for (uint32_t i = 0; i < Symbols().ScopeCount; ++i)
        if (NameHandleToText(ScopeAt(i).Name) == name) return &ScopeAt(i);
    return nullptr;
}

// Every DWARF 2 form in turn, names inline and in .debug_str, a line
// program with opcode base 10 and minimum instruction length 2.
TEST_F(LoadTest, EveryFormAndLocationKindOfTheFormsProgram) {
    const std::string path = FixturePath("v830/forms.elf");
    const std::string out = Load("L", path);
    ASSERT_EQ(out.find(MessageString(44)), std::string::npos) << out;

    const ScopeRecord* s = ScopeNamed("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Kind, kScopeStatic);
    std::span<const uint8_t> rec = TypeRecordData(TypeResolveAlias(static_cast<TypeIndex>(s->Type)));
    // The member types name the base-type entries' records: compared resolved.
    std::vector<uint8_t> bytes(rec.begin(), rec.end());
    // Fatal, because the fixed positions up to 22 are read and overwritten below.
    ASSERT_EQ(bytes.size(), 28u);
    const TypeIndex typeA = bytes[9] | bytes[10] << 8 | bytes[11] << 16 | uint32_t(bytes[12]) << 24;
    const TypeIndex typeB = bytes[19] | bytes[20] << 8 | bytes[21] << 16 | uint32_t(bytes[22]) << 24;
    EXPECT_EQ(TypeResolveAlias(typeA), kBaseInt);
    EXPECT_EQ(TypeResolveAlias(typeB), kBaseChar);
    // Type indexes depend on the order in which records were made, so once both have been checked
    // through their aliases they are set to zero, as in the expected bytes. The end of each range
    // is exclusive: 9 to 13 clears bytes 9 to 12.
    std::fill(bytes.begin() + 9, bytes.begin() + 13, 0);
    std::fill(bytes.begin() + 19, bytes.begin() + 23, 0);
    const std::vector<uint8_t> expected = {'y', 64, 0x85, 2, 0, 0x82, 1, 's', 0x83, 0, 0, 0, 0, 0x82, 1, 'a', 0x88, 0,
                                           0x83, 0, 0, 0, 0, 0x82, 1, 'b', 0x88, 4};
    EXPECT_EQ(bytes, expected);

    const std::vector<MemberInfo> bits = TypeMembers(static_cast<TypeIndex>(ScopeNamed("flags")->Type));
    ASSERT_EQ(bits.size(), 2u);
    EXPECT_EQ(std::make_pair(int(bits[0].BitWidth), int(bits[0].BitPosition)), std::make_pair(3, 0));
    // The second field starts at bit 3, where the first one ends, and 3 + 29 fills a unit of 32
    // bits exactly.
    EXPECT_EQ(std::make_pair(int(bits[1].BitWidth), int(bits[1].BitPosition)), std::make_pair(29, 3));

    struct Place {
        const char* name;
        uint16_t kind;
        int32_t location, baseRegister;
    };
    // What Location means depends on the kind: for a local it is a signed offset, as the -8 of
    // spare shows, and for a register variable it names the register, with BaseRegister left at 0.
    for (const Place& p : {Place{"sum", kScopeLocal, 4, 4}, Place{"spare", kScopeLocal, -8, 0}, Place{"cursor", kScopeRegister, 10, 0},
                           Place{"item", kScopeRegister, 11, 0}, Place{"list", kScopeLocal, 0, 0}}) {
        const ScopeRecord* r = ScopeNamed(p.name);
        ASSERT_NE(r, nullptr) << p.name;
        EXPECT_EQ(r->Kind, p.kind) << p.name;
        EXPECT_EQ(r->Location, p.location) << p.name;
        EXPECT_EQ(r->BaseRegister, p.baseRegister) << p.name;
    }
    EXPECT_NE(ScopeNamed("helper"), nullptr) << "a static function is a named scope";
    EXPECT_NE(Global("_head")->Type, 0) << "typed through its location list";

    const std::set<LineRow> readelf = ReadelfLines(path);
    const std::set<LineRow> stored = StoredLines();
    // Only one direction is compared here: stored rows must be known to readelf, but readelf may
    // list more. An empty store would pass the loop, so it is ruled out first.
    ASSERT_FALSE(stored.empty());
    for (const LineRow& row : stored) EXPECT_TRUE(readelf.count(row)) << std::get<0>(row) << ":" << std::get<1>(row);
}

// Holds only the path and loads nothing itself, because each test needs its own load command or
// its own state of the target before the load.
class CounterTest : public LoadTest {
protected:
    std::string counter_ = FixturePath("v830/counter.elf");
};

TEST_F(CounterTest, LoadsCodeSymbolsAndLinesAndSetsThePc) {
    const std::string out = Load("L", counter_);
    EXPECT_NE(out.find("Load " + counter_), std::string::npos) << out;
    ExpectDownloaded(counter_);
    ASSERT_NE(Global("__start"), nullptr);
    EXPECT_EQ(ProgramCounter(), Global("__start")->Address);
    ASSERT_NE(Global("_add"), nullptr);
    EXPECT_NE(Global("_add")->Type, 0) << "the function got its type from the debug information";
    ASSERT_NE(ModuleByName("COUNTER.C"), nullptr);
    ASSERT_NE(ModuleByName("CRT0.S"), nullptr);
    EXPECT_GT(ModuleByName("COUNTER.C")->LineCount, 5u);
    uint32_t address = 0;
    // AddressOfLine returns the line number and hands the address back through its last argument,
    // so a result of 21 together with the address of _add ties the line table to the symbol table.
    EXPECT_EQ(AddressOfLine("COUNTER.C", 21, address), 21);
    EXPECT_EQ(address, Global("_add")->Address);
    EXPECT_EQ(Loader().HasLineInfo, 1);
}

TEST_F(CounterTest, LsReadsSymbolsOnlyLaAddsLpReloadsTheProgram) {
    const std::vector<uint8_t> zeros(64, 0);
    const uint32_t text = 0x1000;
    // The memory is cleared and the PC set to a value of the test's own, so that a download or a
    // change of the PC by LS would be seen. Without this, leftovers of an earlier state could hide
    // one.
    ASSERT_EQ(ProbeWriteBlock(zeros.data(), text, 64), 0);
    ProgramCounter() = 0x1234;
    Load("LS", counter_);
    EXPECT_EQ(TargetBytes(text, 64), zeros) << "LS downloads nothing";
    EXPECT_EQ(ProgramCounter(), 0x1234u) << "LS leaves the PC";
    ASSERT_NE(Global("_add"), nullptr);

    // Taken before LA so that the count can be shown to grow. Finding _add alone would not prove
    // that the second program's symbols were added.
    const uint32_t before = Symbols().GlobalCount;
    const std::string out = Load("LA", FixturePath("v830/second.elf"));
    EXPECT_EQ(out.find(MessageString(44)), std::string::npos) << out;
    EXPECT_NE(Global("_add"), nullptr) << "LA keeps the earlier symbols";
    EXPECT_GT(Symbols().GlobalCount, before);

    // LS brings back the symbols of the counter program without its image, and LP then has to
    // supply the image and the PC. The order matters: LP is expected to keep the symbols that are
    // already there.
    Load("LS", counter_);
    Load("LP", counter_);
    ExpectDownloaded(counter_);
    EXPECT_EQ(ProgramCounter(), Global("__start")->Address);
    EXPECT_NE(Global("_add"), nullptr) << "LP keeps the symbols";
}

TEST_F(CounterTest, MalformedFilesReportTheFormatErrorAndLeaveTheDebuggerUsable) {
    const std::filesystem::path dir = FixturePath("v830/malformed");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path().string());
    // A directory is listed in no defined order, so the paths are sorted to make each run go
    // through the same sequence of loads.
    std::sort(files.begin(), files.end());
    // Guards against a fixture directory that is empty or half written, which would leave the loop
    // with little or nothing to check.
    ASSERT_GE(files.size(), 20u);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        // Program headers are read only where segments are downloaded.
        const bool segments = f.ends_with("segment-past-eof.elf") || f.ends_with("short-program-header.elf");
        // Set again in each round, because the mode stays as the previous file left it. Mode 5
        // makes the load go through the program headers, which those two files need for their
        // error to be met.
        S().options.ToolChainMode = segments ? 5 : 16;
        const std::string out = Load("L", f);
        if (f.ends_with("bad-attribute.elf")) {
            // The sound variant: an attribute no DWARF version defines is
            // walked over by its form, and the program loads whole.
            EXPECT_EQ(out.find(MessageString(44)), std::string::npos) << out;
            EXPECT_NE(Global("_add"), nullptr);
            continue;
        }
        EXPECT_NE(out.find(MessageString(44)), std::string::npos) << out;
        // This also covers symbols of an earlier load: bad-attribute.elf loads whole, and the
        // malformed file after it must still leave no globals behind.
        EXPECT_EQ(Symbols().GlobalCount, 0u) << "the partly read symbols are dropped";
        EXPECT_TRUE(S().options.ProgramFileName.empty());
    }
    // The mode may still be 5 from the last round. A sound program is then loaded to show that the
    // failed loads left nothing behind that gets in the way.
    S().options.ToolChainMode = 16;
    const std::string out = Load("L", counter_);
    EXPECT_EQ(out.find(MessageString(44)), std::string::npos) << out;
    EXPECT_NE(Global("_add"), nullptr);
}

}  // namespace
}  // namespace orv
