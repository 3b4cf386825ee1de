// The value display over hand-built type records and a fake target: a golden
// table of (type, bytes, mode, radix) -> text, type names, bit fields.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/session_state.h"
#include "program/expr/expr_target.h"
#include "program/expr/expr_values.h"
#include "program/symbols/type_records.h"
#include "program/values/type_names.h"
#include "program/values/value_print.h"
#include "tests/program/symbol_test_support.h"
#include "tests/support/fake_target.h"

namespace orv {
namespace {

using testing_support::CapturedOutput;

using FakeMemory = testing_support::FakeTargetMemory;

// Appends the low byte first, so 0x1000 becomes 00 10 00 00. Type indices in the records and words
// in target memory share this order.
void U32(std::vector<uint8_t>& r, uint32_t v) {
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The length takes one byte and no terminator follows, so a name may have at most 255 characters.
void NameLeaf(std::vector<uint8_t>& r, const std::string& n) {
    r.push_back(kLeafName);
    r.push_back(static_cast<uint8_t>(n.size()));
    r.insert(r.end(), n.begin(), n.end());
}
std::vector<uint8_t> Word(uint32_t v) {
    std::vector<uint8_t> r;
    U32(r, v);
    return r;
}

// The default tag makes a plain member. A base class is entered with kEntryBase and an empty name,
// as in the derived type of the golden table.
struct Member {
    std::string name;
    TypeIndex type;
    int offset;
    uint8_t tag = kEntryType;
};
// Lays a record out as kind, size, member count, tag name, then tag, type, name and offset for
// each member. The count is a single byte, so 255 members is the limit.
TypeIndex Aggregate(uint8_t kind, uint32_t size, const std::string& tag, const std::vector<Member>& members) {
    std::vector<uint8_t> r{kind};
    uint8_t leaf[8];
    // The leaf writer fills the buffer and returns the length used. Its call is complete before
    // insert starts to copy, so the range holds the new bytes.
    r.insert(r.end(), leaf, leaf + SizeLeafWrite(leaf, size));
    r.push_back(static_cast<uint8_t>(members.size()));
    NameLeaf(r, tag);
    for (const Member& m : members) {
        r.push_back(m.tag);
        U32(r, m.type);
        NameLeaf(r, m.name);
        r.insert(r.end(), leaf, leaf + NumberLeafWrite(leaf, m.offset));
    }
    // The returned index is what other records refer to, so a member's type has to be appended
    // before the type that contains it.
    return TypeRecordAppend(r);
}
// DWARF-style records: an array's size leaf is its element count.
TypeIndex Array(TypeIndex element, uint32_t count) {
    std::vector<uint8_t> r{kRecArray};
    uint8_t leaf[8];
    r.insert(r.end(), leaf, leaf + SizeLeafWrite(leaf, count));
    r.push_back(kEntryType);
    U32(r, element);
    return TypeRecordAppend(r);
}
// Builds pointers to types that have records of their own. Pointers to base types need no record:
// kBaseInt | 0x20 is int * and kBaseChar | 0x40 is char **.
TypeIndex Pointer(TypeIndex target) {
    std::vector<uint8_t> r{kRecPointer, 's', kEntryType};
    U32(r, target);
    return TypeRecordAppend(r);
}
TypeIndex Function(TypeIndex result) {
    std::vector<uint8_t> r{kRecFunction, kBaseChar, kEntryType};
    U32(r, result);
    r.push_back('d');
    r.push_back(0);
    return TypeRecordAppend(r);
}
// Unlike Aggregate this writes no item count, so the items simply run to the end of the record,
// and an empty list still gives a usable type.
TypeIndex Enum(const std::string& name, const std::vector<std::pair<std::string, int>>& items) {
    std::vector<uint8_t> r{kRecEnum, kEntryType};
    U32(r, kBaseInt);
    NameLeaf(r, name);
    uint8_t leaf[8];
    for (const auto& [n, v] : items) {
        NameLeaf(r, n);
        r.insert(r.end(), leaf, leaf + NumberLeafWrite(leaf, v));
    }
    return TypeRecordAppend(r);
}

class ValuePrintTest : public testing_support::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Symbols().DebugFormat = 1;
        S().expr.TargetAccess = &mem;
    }
    // The evaluator holds a bare pointer to the fixture's own memory, which must be dropped before
    // the fixture is destroyed.
    void TearDown() override { S().expr.TargetAccess = nullptr; }

    // Describes a global at the address and lets ValuePrint fetch the bytes through the fake
    // memory. Clearing the capture first keeps text from an earlier call out of the result.
    std::string Print(TypeIndex type, uint32_t address, int mode) {
        CapturedOutput().clear();
        ExprValue v;
        v.kind = kScopeGlobal;
        v.location = static_cast<int32_t>(address);
        v.type = static_cast<int32_t>(type);
        ValuePrint(v, mode);
        return CapturedOutput();
    }
    std::string TypeName(TypeIndex type) {
        CapturedOutput().clear();
        ExprValue v;
        v.type = static_cast<int32_t>(type);
        TypePrintName(v);
        return CapturedOutput();
    }
    FakeMemory mem;
};

// Copies the host's own byte order, which matches the little-endian fake memory on a little-endian
// host.
std::vector<uint8_t> Bytes(double d) {
    std::vector<uint8_t> r(8);
    std::memcpy(r.data(), &d, 8);
    return r;
}
std::vector<uint8_t> Bytes(float f) {
    std::vector<uint8_t> r(4);
    std::memcpy(r.data(), &f, 4);
    return r;
}

TEST_F(ValuePrintTest, GoldenTable) {
    const TypeIndex int3 = Array(kBaseInt, 3);
    const TypeIndex char4 = Array(kBaseChar, 4);
    const TypeIndex base = Aggregate(kRecStruct, 4, "B", {{"y", kBaseInt, 0}});
    // The base is listed first but lies at offset 4, behind x. The bytes 1 and 2 therefore print
    // as {x=1,B::y=2}: own members come first, and inherited ones carry the base's name.
    const TypeIndex derived = Aggregate(kRecStruct, 8, "D", {{"", base, 4, kEntryBase}, {"x", kBaseInt, 0}});
    const TypeIndex color = Enum("color", {{"RED", 0}, {"GREEN", 1}});
    const TypeIndex charPtr = kBaseChar | 0x20;
    // The string lies outside the range that is erased for each case, so it stays in place for the
    // charPtr row.
    mem.PutBytes(0x2000, {'h', 'i', 0});

    struct Case {
        TypeIndex type;
        std::vector<uint8_t> bytes;
        int mode;
        int radix;
        std::string text;
    };
    // The full form of an integer gives decimal and hex together, while the compact form follows
    // the radix: a char of 0xFF is -1 in radix 10 and FF in radix 16. An enum value without a
    // name, such as 5, keeps just its number.
    const std::vector<Case> cases = {
        {kBaseChar, {'A'}, kPrintFull, 16, "'A'     65 (0x41)"},
        {kBaseChar, {'\n'}, kPrintFull, 16, "'\\n'    10 (0xA)"},
        {kBaseChar, {0xFF}, kPrintFull, 16, "'\\xFF'  -1 (0xFF)"},
        {kBaseUChar, {0xFF}, kPrintFull, 16, "'\\xFF' 255 (0xFF)"},
        {kBaseChar, {0xFF}, kPrintCompact, 10, "-1"},
        {kBaseChar, {0xFF}, kPrintCompact, 16, "FF"},
        {kBaseShort, {0xFF, 0xFF}, kPrintFull, 16, "-1 (0xFFFF)"},
        {kBaseShort, {0xFF, 0xFF}, kPrintCompact, 16, "FFFF"},
        {kBaseShort, {0xFF, 0xFF}, kPrintCompact, 10, "-1"},
        {kBaseUInt, Word(0xFFFFFFFE), kPrintFull, 16, "4294967294 (0xFFFFFFFE)"},
        {kBaseInt, Word(5), kPrintFull, 16, "5 (0x5)"},
        {int3, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, kPrintCompact, 10, "{1,2,3}"},
        {int3, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, kPrintFull, 10, "@00001000 {1,2,3}"},
        {char4, {'a', 'b', 0, 0}, kPrintCompact, 16, "\"ab\\0\\0\""},
        {charPtr, Word(0x2000), kPrintFull, 16, "*00002000 \"hi\""},
        {charPtr, Word(0), kPrintFull, 16, "*00000000"},
        {derived, {1, 0, 0, 0, 2, 0, 0, 0}, kPrintCompact, 10, "{x=1,B::y=2}"},
        {color, Word(1), kPrintFull, 16, "GREEN (1)"},
        {color, Word(1), kPrintCompact, 16, "GREEN"},
        {color, Word(5), kPrintFull, 16, " (5)"},
        {kBaseBool, {1}, kPrintFull, 16, "true"},
        {kBaseBool, {0}, kPrintCompact, 16, "false"},
        {kBaseFloat, Bytes(1.5f), kPrintFull, 16, "1.500000e+00"},
        {kBaseDouble, Bytes(0.25), kPrintFull, 16, "2.500000000000000e-001"},
        {Function(kBaseInt), {}, kPrintFull, 16, "fnction @1000"},
    };
    for (const Case& c : cases) {
        // Drops the bytes of the previous case, which may have been longer: without this an int
        // row after the 12-byte array could leave old data behind its four bytes.
        mem.memory.erase(mem.memory.lower_bound(0x1000), mem.memory.lower_bound(0x1100));
        mem.PutBytes(0x1000, c.bytes);
        S().interp.Radix = static_cast<uint16_t>(c.radix);
        EXPECT_EQ(Print(c.type, 0x1000, c.mode), c.text) << "type " << c.type << " mode " << c.mode;
    }
}

TEST_F(ValuePrintTest, TypeNames) {
    const TypeIndex s = Aggregate(kRecStruct, 8, "point", {{"x", kBaseInt, 0}, {"y", kBaseInt, 4}});
    // Both aggregates use kRecStruct, so the kind byte cannot tell them apart. Here the two
    // members share offset 0, and the expected name is union.
    const TypeIndex u = Aggregate(kRecStruct, 4, "word", {{"i", kBaseInt, 0}, {"c", kBaseChar, 0}});
    const TypeIndex row = Array(kBaseInt, 3);
    TypeIndex deep = kBaseChar;
    // Each pass wraps the type so far in a new outer dimension. Outer dimensions print first, as
    // with Array(row, 2), which gives [2][3].
    for (int i = 0; i < 10; ++i) deep = Array(deep, 2);
    const struct {
        TypeIndex type;
        std::string text;
    } cases[] = {
        {kBaseInt, "(int )"},
        {kBaseUChar, "(uchar )"},
        {kBaseInt | 0x20, "(int *)"},
        {kBaseChar | 0x40, "(char **)"},
        {Array(kBaseChar, 16), "(char [16])"},
        {Pointer(Function(kBaseInt)), "(int (*)())"},
        {Function(kBaseVoid), "(void ()())"},
        {s, "(struct point )"},
        {u, "(union word )"},
        {Pointer(s), "(struct point *)"},
        {Array(row, 2), "(int [2][3])"},
        {Enum("color", {}), "(enum color )"},
        // Ten nested dimensions of two elements each: all ten are shown.
        {deep, "(char [2][2][2][2][2][2][2][2][2][2])"},
    };
    for (const auto& c : cases) EXPECT_EQ(TypeName(c.type), c.text);
}

TEST_F(ValuePrintTest, BitFieldsExtractWithSignExtension) {
    mem.PutBytes(0x1000, Word(0x0000F0A5));
    const struct {
        int width, position;
        // The mask is as many ones as the field is wide, moved down to bit 0, and top is the
        // highest bit in it: width 8 gives 0xFF and 0x80.
        uint64_t field, mask, top;
    } cases[] = {
        {4, 0, 0x5, 0xF, 0x8},
        {4, 4, 0xA, 0xF, 0x8},
        {8, 8, 0xF0, 0xFF, 0x80},
        {1, 31, 0, 1, 1},
    };
    for (const auto& c : cases) {
        ExprValue v;
        v.kind = kScopeGlobal;
        v.location = 0x1000;
        v.type = kBaseUInt;
        // The width goes above the low byte and the position into it, so four bits at position 4
        // are 0x404.
        v.bitField = c.width << 8 | c.position;
        uint64_t mask = 0, top = 0;
        EXPECT_EQ(BitFieldExtract(v, 0, 0x1000, false, mask, top), c.field);
        EXPECT_EQ(mask, c.mask);
        EXPECT_EQ(top, c.top);
    }
    // A signed int field with its top bit set prints negative, an unsigned
    // one as it is.
    const TypeIndex flags = [] {
        std::vector<uint8_t> r{kRecStruct};
        uint8_t leaf[8];
        r.insert(r.end(), leaf, leaf + SizeLeafWrite(leaf, 4));
        r.push_back(2);
        NameLeaf(r, "flags");
        // Aggregate can write plain offsets only, so this record is built by hand with a width and
        // a position in place of each offset. Both fields cover bits 4 to 7, and the count of 2
        // above must match this list.
        for (auto [name, type, pos] : {std::tuple{"s", kBaseInt, 4}, std::tuple{"u", kBaseUInt, 4}}) {
            r.push_back(kEntryType);
            U32(r, type);
            NameLeaf(r, name);
            r.push_back(kOffsetBitField);
            r.push_back(4);
            r.push_back(static_cast<uint8_t>(pos));
        }
        return TypeRecordAppend(r);
    }();
    S().interp.Radix = 10;
    // Bits 4 to 7 of 0xF0A5 hold 0xA: unsigned that is 10, signed it is 10 - 16 = -6.
    EXPECT_EQ(Print(flags, 0x1000, kPrintCompact), "{s=-6,u=10}");
}

TEST_F(ValuePrintTest, ViewAndLastLocation) {
    const TypeIndex int3 = Array(kBaseInt, 3);
    // Starting from values that the checks below do not expect proves that the print itself sets
    // the view.
    Display().CompositeKind = 0;
    Display().LastValueRegister = -1;
    Print(int3, 0x1000, kPrintFull);
    EXPECT_EQ(Display().CompositeKind, kCompositeArray);
    EXPECT_EQ(Display().CompositeTotalSize, 12u);
    EXPECT_EQ(Display().CompositeElementSize, 4u);
    EXPECT_EQ(Display().LastValueAddress, 0x1000u);

    mem.PutBytes(0x1100, Word(0x2000));
    mem.PutBytes(0x2000, {'a', 'b', 'c', 0});
    Display().CompositeKind = 0;
    Display().LastValueRegister = -1;
    Print(kBaseChar | 0x20, 0x1100, kPrintFull);
    EXPECT_EQ(Display().CompositeKind, kCompositePointer);
    // Three letters and the terminator make four. The last address is that of the string, not of
    // the pointer at 0x1100.
    EXPECT_EQ(Display().CompositeCount, 4u);
    EXPECT_EQ(Display().LastValueAddress, 0x2000u);
}

}  // namespace
}  // namespace orv
