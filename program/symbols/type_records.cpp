/*
 * Builds and decodes type records, byte strings of a kind byte followed by tagged leaves, and
 * answers questions about size, members and equality from them. A new record goes into the name
 * pool and its handle into a slot page; lookups go back from index to slot to bytes. Member
 * listing and comparison first follow aliases and swap a bare structure declaration for its full
 * definition. Recursive walks carry a depth so that cyclic records come to an end.
 */
#include "program/symbols/type_records.h"

#include <array>
#include <cstring>

#include "program/symbols/globals.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/symbol_store.h"

namespace orv {

namespace {

// The row number is the code minus 0x80, so the order is fixed: kBaseFloat, 0x88, is row 8. Blank
// rows give their codes size 0 and value class 0.
const std::array<BaseTypeInfo, 16> kBaseTypes{{
    {"char", 1, 2},   {"short", 2, 4}, {"int", 4, 6},    {"long long", 8, 7},
    {"uchar", 1, 8},  {"ushort", 2, 10}, {"uint", 4, 12}, {"unsigned long long", 8, 13},
    {"float", 4, 14}, {"double", 8, 15}, {"", 0, 0},      {"", 0, 0},
    {"", 0, 0},       {"", 0, 0},      {"bool", 1, 3},   {"void", 0, 1},
}};

const BaseTypeInfo kNoBase{"", 0, 0};

// Record bytes read past the end give 0, so a damaged record cannot reach
// outside its own data.
uint8_t ByteAt(std::span<const uint8_t> rec, size_t i) { return i < rec.size() ? rec[i] : 0; }

uint32_t U16At(std::span<const uint8_t> rec, size_t i) {
    return ByteAt(rec, i) | static_cast<uint32_t>(ByteAt(rec, i + 1)) << 8;
}

uint32_t U32At(std::span<const uint8_t> rec, size_t i) {
    return U16At(rec, i) | U16At(rec, i + 2) << 16;
}

void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
    PutU16(p, v & 0xFFFF);
    PutU16(p + 2, v >> 16);
}

// Extra bytes of a number leaf with this tag (-1: not a number leaf).
int NumberLeafBytes(uint8_t tag) {
    switch (tag) {
        case kLeafByte: return 1;
        case kLeafWord: return 2;
        case kLeafLong: return 4;
        case kLeafI32: return 4;
        default: return -1;
    }
}

uint32_t SizeOfDepth(TypeIndex type, int depth);
TypeIndex CompletedStruct(TypeIndex type, std::span<const uint8_t> rec);

uint32_t BaseSize(TypeIndex type) {
    // Codes with a pointer bit set are pointers whatever they point to: 0xA2 is int (0x82) plus
    // 0x20 and gives 4. BaseTypeOf would find no row for it and give 0.
    if ((type & 0x80) && (type & 0x60)) return 4;
    return BaseTypeOf(type).Size;
}

uint32_t RecordSize(std::span<const uint8_t> rec, int depth) {
    switch (ByteAt(rec, 0)) {
        case kRecPointer: {
            const uint8_t kind = ByteAt(rec, 1);
            if (kind <= 's') return 4;
            // Kind 'u' takes the size of the type it refers to. The reference starts at byte 3,
            // behind the record kind, the pointer kind and the kEntryType tag, as PointerTypeMake
            // lays it out.
            if (kind == 'u') return SizeOfDepth(U32At(rec, 3), depth + 1);
            return 2;
        }
        case kRecArray: {
            uint32_t bytes = 0;
            const size_t pos = SizeLeafRead(rec, bytes);
            // In format 1 the leaf counts elements instead of bytes: a leaf of 80 reads as 10, and
            // with int elements the array has 10 * 4 = 40 bytes.
            if (Symbols().DebugFormat != 1) return bytes;
            if (ByteAt(rec, pos) != kEntryType) return 0;
            return bytes * SizeOfDepth(U32At(rec, pos + 1), depth + 1);
        }
        case kRecStruct:
        case kRecClass: {
            uint32_t bytes = 0;
            SizeLeafRead(rec, bytes);
            if (bytes == 0) {
                // The record's own index is not known here, so 0 is passed. It still cannot find
                // itself, as only records with members are accepted.
                const TypeIndex full = CompletedStruct(0, rec);
                if (full != 0) return SizeOfDepth(full, depth + 1);
            }
            return bytes;
        }
        case kRecEnum:
            if (ByteAt(rec, 1) == kEntryType) return SizeOfDepth(U32At(rec, 2), depth + 1);
            return 4;
        case kRecAlias:
            return SizeOfDepth(U32At(rec, 1), depth + 1);
        default:
            return 0;
    }
}

uint32_t SizeOfDepth(TypeIndex type, int depth) {
    // Each nested reference adds one, so an alias that leads back to itself ends here with size 0
    // instead of exhausting the stack.
    if (depth > kTypeDepthCap) return 0;
    if (type == 0 || type == kTypeIndexUnknown) return 0;
    if (type < 256) return BaseSize(type);
    if (type < kFirstRecordType) return 0;
    if (Symbols().SymbolAreaFull) return 0;
    return RecordSize(TypeRecordData(type), depth);
}

}  // namespace

const BaseTypeInfo& BaseTypeOf(TypeIndex code) {
    if (code < 16) code |= 0x80;
    if (code >= 0x80 && code <= 0x8F) return kBaseTypes[code - 0x80];
    return kNoBase;
}

TypeIndex BaseOfValueClass(int valueClass) {
    // Class 0 is kept out of the search because the blank rows carry it; code 0x8A would be
    // returned otherwise.
    if (valueClass != 0) {
        for (uint32_t i = 0; i < kBaseTypes.size(); ++i) {
            if (kBaseTypes[i].ValueClass == valueClass) return 0x80 + i;
        }
    }
    return kBaseShort;
}

uint32_t* TypeSlot(TypeIndex typeIndex) {
    if (typeIndex < kFirstRecordType || typeIndex == kTypeIndexUnknown) return nullptr;
    SymbolState& st = Symbols();
    const uint32_t n = typeIndex - kFirstRecordType;
    if (!st.TypeSlots.Has(n)) return nullptr;
    return &st.TypeSlots.At(n);
}

std::span<const uint8_t> TypeRecordData(TypeIndex typeIndex) {
    const uint32_t* slot = TypeSlot(typeIndex);
    // Handle 0 marks an unfilled slot; the pool's reserved start makes sure that no stored record
    // has it.
    if (slot == nullptr || *slot == 0) return {};
    return PoolRecord(*slot);
}

int TypePageAdd() {
    SymbolState& st = Symbols();
    if (st.TypeSlots.PageCount() >= st.TypeSlots.MaxPages) return 1;
    if (!ChargeBlockSpace(kPageSize)) return 1;
    st.TypeSlots.AddPage();
    st.TypeFill = 0;
    return 0;
}

TypeIndex TypeRecordAppend(std::span<const uint8_t> bytes) {
    SymbolState& st = Symbols();
    if (st.TypeSlots.PageCount() == 0) {
        // Types 512 to 543 stay empty, so the first record made here is 544.
        if (TypePageAdd()) return 0;
        st.TypeCount = kFirstTypeSlot;
        st.TypeFill = kFirstTypeSlot * 4;
    } else {
        // The readers number their records themselves (TypeCount); the slot
        // page is taken from the count so the two cannot disagree.
        while (!st.TypeSlots.Has(st.TypeCount)) {
            if (TypePageAdd()) return 0;
        }
        st.TypeFill = (st.TypeCount % kSlotsPerPage) * 4;
    }
    // The count moves only after both record and slot exist, so a failed store leaves the index
    // free for the next call.
    const PoolHandle handle = PoolStore(static_cast<uint32_t>(bytes.size()), bytes.data());
    if (handle == 0) return 0;
    const TypeIndex index = kFirstRecordType + st.TypeCount;
    uint32_t* slot = TypeSlot(index);
    if (slot == nullptr) return 0;
    *slot = handle;
    st.TypeFill += 4;
    ++st.TypeCount;
    return index;
}

// Makes a new record on each call, without looking for an equal one; TypeEqual treats such twins
// as the same type. A 0 from the append is passed on.
TypeIndex PointerTypeMake(TypeIndex target, uint8_t pointerKind) {
    uint8_t rec[7] = {kRecPointer, pointerKind, kEntryType, 0, 0, 0, 0};
    PutU32(rec + 3, target);
    return TypeRecordAppend(rec);
}

uint32_t* TypeSlotMapAt(uint32_t key) {
    SymbolState& st = Symbols();
    if (!st.TypeSlotMap.Has(key)) return nullptr;
    return &st.TypeSlotMap.At(key);
}

int TypeSlotMapGrow(uint32_t key) {
    SymbolState& st = Symbols();
    // Pages are added in sequence up to the one holding the key, so a far key pays for all missing
    // pages before it. Those added before a failure stay in the map.
    while (!st.TypeSlotMap.Has(key)) {
        if (st.TypeSlotMap.PageCount() >= st.TypeSlotMap.MaxPages) return 1;
        if (!ChargeBlockSpace(kPageSize)) return 1;
        st.TypeSlotMap.AddPage();
    }
    return 0;
}

// Sizes are stored in bits: 31 bytes give 248, the largest one-byte form, while 40 bytes give 85
// 40 01. One-byte values are multiples of 8, so they cannot be mistaken for the tags SizeLeafRead
// tests: 0x85, 0x86, 0x89 and 0x8A. The 16-bit form ends at 8191 bytes, which are 65528 bits.
size_t SizeLeafWrite(std::span<uint8_t> buffer, uint32_t bytes) {
    if (bytes < 32) {
        if (buffer.size() < 1) return 0;
        buffer[0] = static_cast<uint8_t>(bytes * 8);
        return 1;
    }
    if (bytes > 8191) {
        if (buffer.size() < 5) return 0;
        buffer[0] = kLeafU32;
        PutU32(buffer.data() + 1, bytes * 8);
        return 5;
    }
    if (buffer.size() < 3) return 0;
    buffer[0] = kLeafU16;
    PutU16(buffer.data() + 1, bytes * 8);
    return 3;
}

size_t NumberLeafWrite(std::span<uint8_t> buffer, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    // Byte and word leaves are read back as unsigned, so negative values need the long form: 300
    // becomes 89 2C 01, but -4 becomes 90 FC FF FF FF.
    if (value >= 0 && v < 256) {
        if (buffer.size() < 2) return 0;
        buffer[0] = kLeafByte;
        buffer[1] = static_cast<uint8_t>(v);
        return 2;
    }
    if (value >= 0 && v <= 0xFFFF) {
        if (buffer.size() < 3) return 0;
        buffer[0] = kLeafWord;
        PutU16(buffer.data() + 1, v);
        return 3;
    }
    if (buffer.size() < 5) return 0;
    buffer[0] = kLeafI32;
    PutU32(buffer.data() + 1, v);
    return 5;
}

size_t NameLeafWrite(std::span<uint8_t> buffer, std::string_view text) {
    // The length has one byte, so longer names are cut to 255 characters. An empty name still
    // writes its zero length and returns 1, which sets it apart from a short buffer.
    const size_t n = text.size() > 255 ? 255 : text.size();
    if (buffer.size() < n + 1) return 0;
    buffer[0] = static_cast<uint8_t>(n);
    if (n) std::memcpy(buffer.data() + 1, text.data(), n);
    return n + 1;
}

size_t CountLeafWrite(std::span<uint8_t> buffer, uint32_t count) {
    // Bare counts stay below 0x80 so that they cannot collide with the tags CountLeafRead tests,
    // 0x85 and up: 5 is written as 05, 200 as 88 C8.
    if (count < 0x80) {
        if (buffer.size() < 1) return 0;
        buffer[0] = static_cast<uint8_t>(count);
        return 1;
    }
    if (count < 256) {
        if (buffer.size() < 2) return 0;
        buffer[0] = kLeafByte;
        buffer[1] = static_cast<uint8_t>(count);
        return 2;
    }
    if (buffer.size() < 3) return 0;
    buffer[0] = kLeafWord;
    PutU16(buffer.data() + 1, count & 0xFFFF);
    return 3;
}

size_t SizeLeafRead(std::span<const uint8_t> record, uint32_t& bytes) {
    const uint8_t tag = ByteAt(record, 1);
    if (tag == kLeafU16 || tag == kLeafWord) {
        bytes = U16At(record, 2) / 8;
        return 4;
    }
    if (tag == kLeafU32 || tag == kLeafLong) {
        bytes = U32At(record, 2) / 8;
        return 6;
    }
    // Unlike in CountLeafRead, 0x88 is no tag here but a plain size: 136 bits, or 17 bytes.
    bytes = tag / 8;
    return 2;
}

size_t CountLeafRead(std::span<const uint8_t> record, size_t pos, uint32_t& count) {
    const uint8_t tag = ByteAt(record, pos);
    if (tag == kLeafU16 || tag == kLeafWord) {
        count = U16At(record, pos + 1);
        return pos + 3;
    }
    if (tag == kLeafByte) {
        count = ByteAt(record, pos + 1);
        return pos + 2;
    }
    count = tag;
    return pos + 1;
}

size_t NumberLeafRead(std::span<const uint8_t> record, size_t pos, int32_t& value) {
    switch (ByteAt(record, pos)) {
        case kLeafByte: value = ByteAt(record, pos + 1); return pos + 2;
        case kLeafWord: value = static_cast<int32_t>(U16At(record, pos + 1)); return pos + 3;
        case kLeafLong:
        case kLeafI32: value = static_cast<int32_t>(U32At(record, pos + 1)); return pos + 5;
        default: return pos;
    }
}

size_t MemberEntrySkip(std::span<const uint8_t> record, size_t pos) {
    const uint8_t tag = ByteAt(record, pos);
    // An entry is its tag and a 4-byte type index. TypeMembers takes an unmoved position as the
    // end of usable data.
    if (tag == kEntryType || tag == kEntryBase || tag == kEntryVirtualBase) return pos + 5;
    return pos;
}

// For 82 01 78 88 04 the name takes 3 bytes and the offset 2, so the result is pos + 5. On a
// truncated record the result can lie beyond the end, where bounded reads give 0.
size_t NameEntrySkip(std::span<const uint8_t> record, size_t pos) {
    if (ByteAt(record, pos) != kLeafName) return pos;
    pos += 2 + ByteAt(record, pos + 1);
    const uint8_t tag = ByteAt(record, pos);
    // A bit field has an optional 5-byte offset leaf, then one byte each for width and position.
    if (tag == kOffsetBitField) {
        ++pos;
        if (ByteAt(record, pos) == kLeafI32) pos += 5;
        pos += 2;
    } else if (tag == kOffsetStatic) {
        pos += 2 + ByteAt(record, pos + 1);
    } else if (tag == kLeafByte || tag == kLeafWord || tag == kLeafI32) {
        pos += 1 + NumberLeafBytes(tag);
    }
    // Further number leaves after the offset belong to the same member. The tag of the next type
    // entry or name lies outside this range and stops the loop.
    while (pos < record.size() && record[pos] >= kLeafByte && record[pos] <= kLeafI32) {
        const int extra = NumberLeafBytes(record[pos]);
        if (extra < 0) break;
        pos += 1 + extra;
    }
    return pos;
}

MemberListPosition MemberListStart(std::span<const uint8_t> record) {
    MemberListPosition m;
    uint32_t bytes = 0;
    size_t pos = SizeLeafRead(record, bytes);
    uint32_t count = 0;
    pos = CountLeafRead(record, pos, count);
    if (ByteAt(record, pos) != kLeafName) return m;
    const uint8_t len = ByteAt(record, pos + 1);
    for (size_t i = 0; i < len && pos + 2 + i < record.size(); ++i) m.Tag.push_back(static_cast<char>(record[pos + 2 + i]));
    pos += 2 + len;
    m.Count = count;
    m.TypePos = pos;
    // Two layouts exist. A name leaf right behind the first 5-byte type entry means that types and
    // names alternate; otherwise all type entries come first, so with 3 members the names start 15
    // bytes on.
    m.Interleaved = Symbols().DebugFormat == 1 && ByteAt(record, pos + 5) == kLeafName;
    m.NamePos = m.Interleaved ? pos : pos + static_cast<size_t>(count) * 5;
    return m;
}

namespace {

// Decodes a member's name leaf and offset leaves at pos.
void DecodeMemberName(std::span<const uint8_t> rec, size_t pos, MemberInfo& m) {
    // Without a name leaf the member keeps its defaults. The steps here must match NameEntrySkip,
    // or TypeMembers would decode one stretch of bytes and step over another.
    if (ByteAt(rec, pos) != kLeafName) return;
    const uint8_t len = ByteAt(rec, pos + 1);
    for (size_t i = 0; i < len && pos + 2 + i < rec.size(); ++i) m.Name.push_back(static_cast<char>(rec[pos + 2 + i]));
    pos += 2 + len;
    const uint8_t tag = ByteAt(rec, pos);
    if (NumberLeafBytes(tag) > 0 && tag != kLeafLong) {
        NumberLeafRead(rec, pos, m.Offset);
        m.Where = MemberInfo::Place::Offset;
    } else if (tag == kOffsetBitField) {
        ++pos;
        if (ByteAt(rec, pos) == kLeafI32) {
            m.Offset = static_cast<int32_t>(U32At(rec, pos + 1));
            pos += 5;
        }
        m.BitWidth = ByteAt(rec, pos);
        m.BitPosition = ByteAt(rec, pos + 1);
        m.Where = MemberInfo::Place::BitField;
    } else if (tag == kOffsetStatic) {
        const uint8_t n = ByteAt(rec, pos + 1);
        for (size_t i = 0; i < n && pos + 2 + i < rec.size(); ++i) m.StaticClass.push_back(static_cast<char>(rec[pos + 2 + i]));
        m.Where = MemberInfo::Place::Static;
    }
}

}  // namespace

std::vector<MemberInfo> TypeMembers(TypeIndex type) {
    std::vector<MemberInfo> out;
    std::span<const uint8_t> rec = TypeRecordData(TypeResolveAlias(type));
    if (rec.empty() || (rec[0] != kRecStruct && rec[0] != kRecClass)) return out;
    const MemberListPosition list = MemberListStart(rec);
    size_t typePos = list.TypePos;
    size_t namePos = list.NamePos;
    // The size test bounds the walk when a damaged count claims more members than the record
    // holds.
    for (uint32_t i = 0; i < list.Count && typePos < rec.size(); ++i) {
        MemberInfo m;
        m.EntryTag = ByteAt(rec, typePos);
        m.Type = U32At(rec, typePos + 1);
        const size_t afterType = MemberEntrySkip(rec, typePos);
        if (afterType == typePos) break;  // not a type entry: the record is damaged
        if (list.Interleaved) {
            DecodeMemberName(rec, afterType, m);
            typePos = NameEntrySkip(rec, afterType);
            if (typePos == afterType) break;
        } else {
            typePos = afterType;
            DecodeMemberName(rec, namePos, m);
            const size_t next = NameEntrySkip(rec, namePos);
            if (next == namePos) break;
            namePos = next;
        }
        out.push_back(std::move(m));
    }
    return out;
}

namespace {

// A unit that only declares a structure ("struct channel;") describes it by
// its tag alone; the unit that defines it gives the members. The first
// record of that tag with members stands for it (0 when there is none).
TypeIndex CompletedStruct(TypeIndex type, std::span<const uint8_t> rec) {
    if (ByteAt(rec, 0) != kRecStruct && ByteAt(rec, 0) != kRecClass) return 0;
    uint32_t bytes = 0;
    SizeLeafRead(rec, bytes);
    // A non-zero size already marks a definition, which spares it the scan over the whole table
    // below.
    if (bytes != 0) return 0;
    const MemberListPosition declared = MemberListStart(rec);
    if (declared.Count != 0 || declared.Tag.empty()) return 0;
    SymbolState& st = Symbols();
    for (uint32_t n = 0; n < st.TypeCount; ++n) {
        const TypeIndex candidate = kFirstRecordType + n;
        if (candidate == type) continue;
        std::span<const uint8_t> other = TypeRecordData(candidate);
        if (other.empty() || other[0] != rec[0]) continue;
        const MemberListPosition full = MemberListStart(other);
        if (full.Count != 0 && full.Tag == declared.Tag) return candidate;
    }
    return 0;
}

}  // namespace

TypeIndex TypeResolveAlias(TypeIndex type) {
    // Each pass follows one alias. An index with no stored record comes back unchanged, while an
    // unknown index gives 0.
    for (int depth = 0; depth <= kTypeDepthCap; ++depth) {
        if (type == kTypeIndexUnknown) return 0;
        if (type < kFirstRecordType) return type;
        std::span<const uint8_t> rec = TypeRecordData(type);
        if (rec.empty()) return type;
        if (rec[0] != kRecAlias) {
            const TypeIndex full = CompletedStruct(type, rec);
            return full != 0 ? full : type;
        }
        type = U32At(rec, 1);
    }
    return 0;  // a cycle of aliases: no type
}

std::string TypeAliasName(TypeIndex type) {
    std::span<const uint8_t> rec = TypeRecordData(type);
    // A named alias has its type at bytes 1 to 4, the tag at 5 and the name handle at 6 to 9,
    // hence the minimum of 10.
    if (rec.size() < 10 || rec[0] != kRecAlias || rec[5] != kAliasName) return {};
    return NameHandleToText(U32At(rec, 6));
}

uint32_t TypeSizeOf(TypeIndex type) { return SizeOfDepth(type, 0); }

// Compares by structure: records at different indexes can be equal if kinds, lengths, sizes and
// nested types agree. Member names and offsets are not compared.
int TypeEqual(TypeIndex a, TypeIndex b, int depth) {
    a = TypeResolveAlias(a);
    b = TypeResolveAlias(b);
    if (a == b) return 1;
    if (a < 256 || b < 256) return 0;
    std::span<const uint8_t> ra = TypeRecordData(a);
    std::span<const uint8_t> rb = TypeRecordData(b);
    if (ra.empty() || rb.empty()) return 0;
    if (ra.size() != rb.size() || ra[0] != rb[0]) return 0;
    // Two copies of a linked list node, each pointing to its own type, would recurse for ever.
    // Past 15 levels without a difference, the types count as equal.
    if (depth > 15) return 1;
    switch (ra[0]) {
        case kRecArray: {
            uint32_t sa = 0, sb = 0;
            const size_t pa = SizeLeafRead(ra, sa);
            const size_t pb = SizeLeafRead(rb, sb);
            if (sa != sb) return 0;
            if (ByteAt(ra, pa) == kEntryType || ByteAt(rb, pb) == kEntryType)
                return TypeEqual(U32At(ra, pa + 1), U32At(rb, pb + 1), depth + 1);
            return 1;
        }
        case kRecStruct:
        case kRecClass: {
            uint32_t sa = 0, sb = 0;
            SizeLeafRead(ra, sa);
            SizeLeafRead(rb, sb);
            if (sa != sb) return 0;
            const std::vector<MemberInfo> ma = TypeMembers(a);
            const std::vector<MemberInfo> mb = TypeMembers(b);
            // TypeMembers stops early in a damaged record, so the stored counts are compared as
            // well as the decoded lists.
            if (MemberListStart(ra).Count != MemberListStart(rb).Count || ma.size() != mb.size()) return 0;
            for (size_t i = 0; i < ma.size(); ++i) {
                if (ma[i].EntryTag != mb[i].EntryTag) return 0;
                if (!TypeEqual(ma[i].Type, mb[i].Type, depth + 1)) return 0;
            }
            return 1;
        }
        case kRecPointer:
            if (ra[1] != rb[1] || ByteAt(ra, 2) != ByteAt(rb, 2)) return 0;
            return TypeEqual(U32At(ra, 3), U32At(rb, 3), depth + 1);
        default:
            return 1;
    }
}

// The first match in table order wins, even a bare declaration; TypeMembers and TypeSizeOf look up
// the full definition from it.
TypeIndex StructByTag(std::string_view tag) {
    SymbolState& st = Symbols();
    for (uint32_t n = 0; n < st.TypeCount; ++n) {
        std::span<const uint8_t> rec = TypeRecordData(kFirstRecordType + n);
        if (rec.empty() || (rec[0] != kRecStruct && rec[0] != kRecClass)) continue;
        // MemberListStart leaves Tag empty when no name leaf follows the
        // count, so an unnamed record only matches an empty tag if it has one.
        uint32_t bytes = 0;
        uint32_t count = 0;
        const size_t pos = CountLeafRead(rec, SizeLeafRead(rec, bytes), count);
        if (ByteAt(rec, pos) == kLeafName && MemberListStart(rec).Tag == tag) return kFirstRecordType + n;
    }
    return 0;
}

uint32_t QualifiedNameAddress(std::string_view className, std::string_view memberName) {
    std::string name(className);
    name += "::";
    name += memberName;
    const uint32_t rec = SymbolByName(name, 2);
    // Record numbers from SymbolByName start at 1, so 0 can mean not found and GlobalAt takes the
    // number less 1. A symbol at address 0 gives the same result as a missing one.
    if (rec == 0) return 0;
    return GlobalAt(rec - 1).Address;
}

}  // namespace orv
