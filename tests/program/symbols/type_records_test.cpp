/*
 * Pins the bytes of type records and what is worked out from them: sizes, members, alias targets
 * and equality. The helpers build a record byte by byte, TypeRecordAppend stores it and returns
 * its index, and the other calls read it through that index. Indexes rise by one per record, so a
 * test can predict the next one and refer to it early. DebugFormat is shared state that decides
 * how struct and array bytes are read, so it has to be set before such a record is used.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "program/symbol_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/type_records.h"

namespace orv {
namespace {

using testing_support::StoreTest;
using TypeRecordTest = StoreTest;
using Bytes = std::vector<uint8_t>;

// Appends v with its lowest byte first, so type index 0x221 becomes 21 02 00 00.
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Builds the kind byte and the target index, then a name part only if a handle is given; 0 can
// mean no name because stored names have nonzero handles. The target is not checked, so it may be
// a record that is yet to be appended.
Bytes Alias(TypeIndex target, NameHandle name = 0) {
    Bytes b{kRecAlias};
    Put32(b, target);
    if (name) {
        b.push_back(kAliasName);
        Put32(b, name);
    }
    return b;
}

// Copies the whole span, whatever its length, into a vector that can be compared with an expected
// byte list.
Bytes Bytes32(std::span<const uint8_t> s) { return Bytes(s.begin(), s.end()); }

// struct tag { int x; char y; } as the DWARF reader lays it out: a type
// entry followed by the member's name and offset.
Bytes DwarfStruct(const char* tag, uint32_t bytes) {
    // The bytes argument changes only the size leaf. The member offsets stay 0 and 4, so two
    // structs can differ in size alone. The tag's length must fit in one byte.
    uint8_t leaf[8];
    Bytes b{kRecStruct};
    const size_t n = SizeLeafWrite(leaf, bytes);
    b.insert(b.end(), leaf, leaf + n);
    b.push_back(2);
    b.push_back(kLeafName);
    b.push_back(static_cast<uint8_t>(std::strlen(tag)));
    b.insert(b.end(), tag, tag + std::strlen(tag));
    for (auto [type, name, offset] : {std::tuple{kBaseInt, 'x', 0}, std::tuple{kBaseChar, 'y', 4}}) {
        b.push_back(kEntryType);
        Put32(b, type);
        b.push_back(kLeafName);
        b.push_back(1);
        b.push_back(static_cast<uint8_t>(name));
        b.push_back(kLeafByte);
        b.push_back(static_cast<uint8_t>(offset));
    }
    return b;
}

TEST_F(TypeRecordTest, LeavesAreByteExact) {
    uint8_t buf[8];
    struct Case {
        uint32_t bytes;
        Bytes leaf;
    };
    // Sizes are stored in bits. 10 bytes are 80 bits, the single byte 0x50, and 16 bytes are 128,
    // still one byte. 40 bytes are 320 bits, 0x140, which needs the marker 0x85 and two bytes;
    // 8192 bytes are 0x10000 bits, marker 0x86 and four bytes.
    for (const Case& c : {Case{16, {0x80}}, Case{40, {0x85, 0x40, 0x01}}, Case{10, {0x50}},
                          Case{8192, {0x86, 0x00, 0x00, 0x01, 0x00}}}) {
        const size_t n = SizeLeafWrite(buf, c.bytes);
        EXPECT_EQ(Bytes(buf, buf + n), c.leaf) << c.bytes;
        Bytes rec{kRecStruct};
        rec.insert(rec.end(), buf, buf + n);
        uint32_t back = 0;
        // The leaf is read from behind the record's kind byte, so the returned position is 1 plus
        // the leaf's length.
        EXPECT_EQ(SizeLeafRead(rec, back), 1 + n);
        EXPECT_EQ(back, c.bytes);
    }
    struct Num {
        int32_t value;
        Bytes leaf;
    };
    // Numbers up to 255 take one byte, 256 takes two and 65536 four. A negative value also takes
    // the four-byte form, so that its sign is kept.
    for (const Num& c : {Num{255, {0x88, 0xFF}}, Num{256, {0x89, 0x00, 0x01}}, Num{65536, {0x90, 0, 0, 1, 0}},
                         Num{-1, {0x90, 0xFF, 0xFF, 0xFF, 0xFF}}}) {
        const size_t n = NumberLeafWrite(buf, c.value);
        EXPECT_EQ(Bytes(buf, buf + n), c.leaf) << c.value;
    }
    // Only the length and the characters are written, 1 + 2 bytes here; the kLeafName marker is
    // left to the caller.
    EXPECT_EQ(NameLeafWrite(buf, "ab"), 3u);
    EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{2, 'a', 'b'}));
}

TEST_F(TypeRecordTest, FirstAppendedRecordIs544AndPointerBytes) {
    const TypeIndex p = PointerTypeMake(kBaseInt, 's');
    EXPECT_EQ(p, 544u);
    // The bytes are the pointer's kind, its 's' variant, the type marker 0x83 and the target index
    // 0x82 in four bytes.
    EXPECT_EQ(Bytes32(TypeRecordData(p)), (Bytes{0x7A, 0x73, 0x83, 0x82, 0, 0, 0}));
    EXPECT_EQ(TypeSizeOf(p), 4u);
    EXPECT_TRUE(TypeRecordData(512).empty());
    EXPECT_EQ(PointerTypeMake(p, 's'), 545u);
    // A reference has its target's size; other kinds above 's' are 2 bytes.
    EXPECT_EQ(TypeSizeOf(PointerTypeMake(kBaseDouble, 'u')), 8u);
    EXPECT_EQ(TypeSizeOf(PointerTypeMake(kBaseDouble, 'v')), 2u);
}

TEST_F(TypeRecordTest, StructMembersSizeAndTag) {
    Symbols().DebugFormat = 1;
    const Bytes rec = DwarfStruct("pt", 40);
    const TypeIndex t = TypeRecordAppend(rec);
    // After the size leaf come the member count 2 and the tag. Each member is then a type (0x83
    // and four bytes), a name (0x82, length, characters) and an offset (0x88 and one byte).
    EXPECT_EQ(Bytes32(TypeRecordData(t)),
              (Bytes{0x79, 0x85, 0x40, 0x01, 0x02, 0x82, 0x02, 'p', 't',
                     0x83, 0x82, 0, 0, 0, 0x82, 1, 'x', 0x88, 0,
                     0x83, 0x80, 0, 0, 0, 0x82, 1, 'y', 0x88, 4}));
    EXPECT_EQ(TypeSizeOf(t), 40u);
    const auto members = TypeMembers(t);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].Name, "x");
    EXPECT_EQ(members[0].Type, kBaseInt);
    EXPECT_EQ(members[1].Name, "y");
    EXPECT_EQ(members[1].Offset, 4);
    EXPECT_EQ(StructByTag("pt"), t);
    EXPECT_EQ(StructByTag("PT"), 0u);
    // The same members under another tag are the same type.
    EXPECT_EQ(TypeEqual(t, TypeRecordAppend(DwarfStruct("pq", 40)), 0), 1);
    // Tag and members agree, but 16 bytes against 40 makes the types differ.
    EXPECT_EQ(TypeEqual(t, TypeRecordAppend(DwarfStruct("pt", 16)), 0), 0);
}

TEST_F(TypeRecordTest, SplitLayoutMembersWithBitFieldAndStatic) {
    Symbols().DebugFormat = 0;
    // In this format the three member types come first, and the names and offsets follow in the
    // same order, so the second name, f, belongs to the kBaseUInt entry.
    Bytes b{kRecClass, 0x40, 3, kLeafName, 1, 'C'};
    for (TypeIndex t : {kBaseInt, kBaseUInt, kBaseInt}) {
        b.push_back(kEntryType);
        Put32(b, t);
    }
    b.insert(b.end(), {kLeafName, 1, 'a', kLeafByte, 0});
    b.insert(b.end(), {kLeafName, 1, 'f', kOffsetBitField, 3, 5});
    b.insert(b.end(), {kLeafName, 1, 's', kOffsetStatic, 1, 'C'});
    const auto members = TypeMembers(TypeRecordAppend(b));
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[1].Where, MemberInfo::Place::BitField);
    EXPECT_EQ(members[1].BitWidth, 3);
    EXPECT_EQ(members[1].BitPosition, 5);
    EXPECT_EQ(members[2].Where, MemberInfo::Place::Static);
    EXPECT_EQ(members[2].StaticClass, "C");
    // A static member has no offset in the record, only its class; its address comes from the
    // global named class::member.
    AddGlobalSymbol("C::s", 0x2000, kBaseInt);
    EXPECT_EQ(QualifiedNameAddress("C", "s"), 0x2000u);
}

TEST_F(TypeRecordTest, ArraySizeDependsOnDebugFormat) {
    // DWARF: the leaf holds the element count x 8; COFF: the total bits.
    Symbols().DebugFormat = 1;
    Bytes dwarf{kRecArray, 0x50, kEntryType};
    Put32(dwarf, kBaseInt);
    const TypeIndex a = TypeRecordAppend(dwarf);
    // 0x50 is 80, so 10 elements of 4 bytes give 40. In the other format 0x140 is 320 bits, again
    // 40 bytes. The size must be asked for before DebugFormat changes, as the same leaf would then
    // be read differently.
    EXPECT_EQ(TypeSizeOf(a), 40u);
    Symbols().DebugFormat = 0;
    Bytes coff{kRecArray, 0x85, 0x40, 0x01, kEntryType};
    Put32(coff, kBaseInt);
    EXPECT_EQ(TypeSizeOf(TypeRecordAppend(coff)), 40u);
}

TEST_F(TypeRecordTest, TypedefChainsResolveAndCyclesStop) {
    Symbols().DebugFormat = 1;
    const TypeIndex s = TypeRecordAppend(DwarfStruct("pt", 8));
    const TypeIndex inner = TypeRecordAppend(Alias(s, TextToNameHandle("point_t")));
    const TypeIndex outer = TypeRecordAppend(Alias(inner, TextToNameHandle("cpt")));
    ASSERT_EQ(inner, 0x221u);
    // The handle of cpt is the packed value 0x63707400, stored lowest byte first.
    EXPECT_EQ(Bytes32(TypeRecordData(outer)), (Bytes{0x83, 0x21, 0x02, 0, 0, 0xA0, 0x00, 0x74, 0x70, 0x63}));
    EXPECT_EQ(TypeResolveAlias(outer), s);
    EXPECT_EQ(TypeSizeOf(outer), 8u);
    EXPECT_EQ(TypeAliasName(inner), "point_t");
    EXPECT_EQ(TypeResolveAlias(kTypeIndexUnknown), 0u);

    // Two typedefs naming each other: every walk ends.
    const TypeIndex first = kFirstRecordType + Symbols().TypeCount;
    const TypeIndex a = TypeRecordAppend(Alias(first + 1));
    const TypeIndex b = TypeRecordAppend(Alias(a));
    ASSERT_EQ(a, first);
    EXPECT_EQ(TypeResolveAlias(b), 0u);
    EXPECT_EQ(TypeSizeOf(a), 0u);
    EXPECT_EQ(TypeEqual(a, b, 0), 1);  // both resolve to "no type"
    Bytes arrayOfCycle{kRecArray, 0x50, kEntryType};
    Put32(arrayOfCycle, a);
    // The count of 10 is valid, but an element without a size makes the whole array 0.
    EXPECT_EQ(TypeSizeOf(TypeRecordAppend(arrayOfCycle)), 0u);
}

TEST_F(TypeRecordTest, BaseTypes) {
    EXPECT_EQ(TypeSizeOf(kBaseDouble), 8u);
    EXPECT_EQ(TypeSizeOf(kBaseChar | 0x20), 4u);  // pointer to char
    EXPECT_EQ(TypeSizeOf(2), 4u);                  // plain int code of a computed value
    EXPECT_STREQ(BaseTypeOf(kBaseUShort).Name, "ushort");
    EXPECT_EQ(BaseOfValueClass(12), kBaseUInt);
    EXPECT_EQ(BaseOfValueClass(0), kBaseShort);
    // A class outside the known ones falls back to the same type as class 0.
    EXPECT_EQ(BaseOfValueClass(99), kBaseShort);
    // This comes last because appending no longer works once the area is marked full; the result
    // then has size 0.
    Symbols().SymbolAreaFull = 1;
    EXPECT_EQ(TypeSizeOf(PointerTypeMake(kBaseInt, 's')), 0u);
}

TEST_F(TypeRecordTest, AppendFollowsTheReadersNumbering) {
    // A reader stored 9000 records through slots of its own; casts append
    // behind them, on a second slot page.
    ASSERT_EQ(TypePageAdd(), 0);
    // Only the count is raised, with no records stored behind it, so just the new index 9512 may
    // be read.
    Symbols().TypeCount = 9000;
    const TypeIndex p = PointerTypeMake(kBaseInt, 's');
    EXPECT_EQ(p, 512u + 9000);
    EXPECT_EQ(Symbols().TypeSlots.PageCount(), 2u);
    EXPECT_EQ(TypeSizeOf(p), 4u);
}

TEST_F(TypeRecordTest, SlotMapGrowsByPages) {
    EXPECT_EQ(TypeSlotMapAt(5), nullptr);
    EXPECT_EQ(TypeSlotMapGrow(8192 + 3), 0);
    // Index 8195 is entry 3 of the second page, so growing to it must add two pages, with their
    // entries zeroed.
    ASSERT_NE(TypeSlotMapAt(8195), nullptr);
    EXPECT_EQ(*TypeSlotMapAt(8195), 0u);
    EXPECT_EQ(TypeSlotMapAt(2 * 8192), nullptr);
    // With size factor 4 the limit is 40 pages, and index 40 * 8192 would need a 41st.
    EXPECT_EQ(TypeSlotMapGrow(40 * 8192), 1);  // 10 x size factor pages at most
}

}  // namespace
}  // namespace orv
