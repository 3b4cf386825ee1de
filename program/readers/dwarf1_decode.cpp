/*
 * Turns the attribute bytes of one debug entry into plain fields, storing type records on the way.
 * Dwarf1DecodeAttributes reads each value by its form, then hands blocks to the location,
 * modified-type or subscript decoder. Those decoders resolve references by entry offset, which
 * reserves an index for an entry not yet read, so a type may be named before it is defined. New
 * records go straight into the type store, and the work record receives the resulting index.
 * Malformed data or a full store leaves through LoadFail, so callers get no error value to test.
 */
#include "program/readers/dwarf1_decode.h"

#include <vector>

#include "program/readers/debug_reader_support.h"
#include "program/readers/dwarf1_reader.h"
#include "program/symbols/type_records.h"

namespace orv {

namespace {

// Attribute codes (the name without its form in the low 4 bits).
enum : uint16_t {
    kAtSibling = 0x0010,
    kAtLocation = 0x0020,
    kAtName = 0x0030,
    kAtFundType = 0x0050,
    kAtModFundType = 0x0060,
    kAtUserDefType = 0x0070,
    kAtModUdType = 0x0080,
    kAtSubscrData = 0x00A0,
    kAtByteSize = 0x00B0,
    kAtBitOffset = 0x00C0,
    kAtBitSize = 0x00D0,
    kAtElementList = 0x00F0,
    kAtStmtList = 0x0100,
    kAtLowPc = 0x0110,
    kAtHighPc = 0x0120,
    kAtLanguage = 0x0130,
    kAtCompDir = 0x01B0,
    kAtPrototyped = 0x0270,
};

// Forms.
enum : uint16_t {
    kFormAddr = 1,
    kFormRef = 2,
    kFormBlock2 = 3,
    kFormBlock4 = 4,
    kFormData2 = 5,
    kFormData4 = 6,
    kFormData8 = 7,
    kFormString = 8,
};

// Location operations.
enum : uint8_t { kOpReg = 1, kOpBaseReg = 2, kOpAddr = 3, kOpConst = 4, kOpDeref = 6, kOpAdd = 7 };

// Modifiers of a modified type.
enum : uint8_t { kModPointerTo = 1, kModReferenceTo = 2 };

// Subscript formats.
enum : uint8_t { kFmtFtCC = 0, kFmtFtCX = 1, kFmtEt = 8 };

// The decoders call this after a group of reads; values taken from the cursor must not be relied
// on before it has passed.
void Check(const ByteCursor& c) {
    if (c.Failed()) LoadFail(kLoadBadFormat);
}

// StoreTypeRecord counts its slots from the first record type, hence the subtraction; handle 0
// asks for a new pool record.
TypeIndex StoreNew(const std::vector<uint8_t>& record) {
    const TypeIndex index = NewTypeIndex();
    if (StoreTypeRecord(index - kFirstRecordType, record, 0)) LoadFail(kLoadFull);
    return index;
}

// Index 0 means the offset has no slot in the map, so the reference points outside the entries and
// is a format error, not a type.
TypeIndex ReferencedType(uint32_t offset) {
    const TypeIndex t = EntryTypeIndex(offset);
    if (t == 0) LoadFail(kLoadBadFormat);
    return t;
}

// The last operand of each sort wins, and deref and add change nothing. Base register 29, constant
// 8, add gives a frame-relative object at 8; a single address operation gives a static one.
void DecodeLocation(std::span<const uint8_t> block, Dwarf1Attributes& a) {
    a.Kind = kScopeLocal;
    a.Location = 0;
    a.HasLocation = false;
    ByteCursor c(block);
    int operations = 0;
    int32_t baseRegister = -1;
    while (!c.AtEnd()) {
        const uint8_t op = c.U8();
        ++operations;
        switch (op) {
        case kOpReg:
            a.Kind = kScopeRegister;
            a.Location = static_cast<int32_t>(c.U32());
            break;
        case kOpBaseReg:
            a.Kind = kScopeLocal;
            baseRegister = static_cast<int32_t>(c.U32());
            break;
        case kOpAddr:
            a.Kind = kScopeStatic;
            a.Location = static_cast<int32_t>(c.U32());
            break;
        case kOpConst: a.Location = static_cast<int32_t>(c.U32()); break;
        case kOpDeref:
        case kOpAdd: break;
        default: LoadFail(kLoadBadFormat);
        }
        Check(c);
    }
    // An empty block places nothing, and the reader must be able to tell that from an object at
    // location 0.
    a.HasLocation = operations > 0;
    // A register named as the base of nothing is the variable's own register;
    // sp (3) and fp (29) are the frame.
    if (operations == 1 && baseRegister >= 0 && baseRegister != 3 && baseRegister != 29) {
        a.Kind = kScopeRegister;
        a.Location = baseRegister;
    }
}

// The modifiers in front of a base type: pointer levels wrap it in pointer
// records, any reference levels in one reference record.
TypeIndex DecodeModifiedType(std::span<const uint8_t> block, bool userType) {
    // The base type sits at the end of the block, a 4-byte entry reference or a 2-byte code, and
    // every byte before it is a modifier. Bytes 1, 1 followed by code 7 make two pointer records
    // over type 0x82.
    const size_t baseSize = userType ? 4 : 2;
    if (block.size() < baseSize) LoadFail(kLoadBadFormat);
    ByteCursor base(block, block.size() - baseSize);
    TypeIndex t = userType ? ReferencedType(base.U32()) : FundamentalType(base.U16(), false);
    int pointers = 0, references = 0;
    for (size_t i = 0; i + baseSize < block.size(); ++i) {
        if (block[i] == kModPointerTo) ++pointers;
        else if (block[i] == kModReferenceTo) ++references;
    }
    // Modifiers are counted, not replayed in order, and values other than pointer and reference
    // are passed over.
    for (int i = 0; i < pointers; ++i) {
        t = PointerRecordOver(t);
        if (t == 0) LoadFail(kLoadFull);
    }
    // The reference goes on last, so it always ends up outside the pointer levels.
    if (references) {
        std::vector<uint8_t> r{kRecPointer, 'u', kRecAlias};
        PutU32(r, t);
        t = StoreNew(r);
    }
    return t;
}

// A type attribute at the cursor (the element type of subscript data).
TypeIndex DecodeTypeAttribute(ByteCursor& c) {
    // The form bits are masked off below, so the attribute alone decides how many bytes follow.
    const uint16_t name = c.U16();
    Check(c);
    switch (name & 0xFFF0) {
    case kAtFundType: return FundamentalType(c.U16(), false);
    case kAtUserDefType: return ReferencedType(c.U32());
    case kAtModFundType:
    case kAtModUdType: {
        const std::span<const uint8_t> block = c.Take(c.U16());
        Check(c);
        return DecodeModifiedType(block, (name & 0xFFF0) == kAtModUdType);
    }
    default: LoadFail(kLoadBadFormat);
    }
}

// Array records from the last dimension to the first; the first lands in
// the array entry's own slot.
TypeIndex DecodeSubscriptData(std::span<const uint8_t> block, uint32_t entryOffset) {
    // Each dimension is one bounds item, and the element type is an item of its own. Both are
    // collected first because the records can only be built once the element type is known.
    ByteCursor c(block);
    std::vector<uint32_t> dims;
    TypeIndex element = 0;
    bool pointer = false;
    while (!c.AtEnd()) {
        const uint8_t format = c.U8();
        if (format == kFmtFtCC) {
            const uint16_t index = c.U16();
            // The low bound is read to move past it and does not enter the size.
            c.U32();
            const uint32_t high = c.U32();
            if (index < 7 || index > 12) LoadFail(kLoadBadFormat);
            // The high bound is inclusive, so 9 gives 10 elements; 0xFFFFFFFF wraps to 0.
            dims.push_back(high + 1);
        } else if (format == kFmtFtCX) {
            const uint16_t index = c.U16();
            c.U32();
            const uint16_t length = c.U16();
            c.Take(length);
            if (index < 7 || index > 9) LoadFail(kLoadBadFormat);
            dims.push_back(1);
            // A bound given as a location block is not known here; a zero-length block counts as
            // one element instead.
            if (length) pointer = true;
        } else if (format == kFmtEt) {
            element = DecodeTypeAttribute(c);
        } else {
            LoadFail(kLoadBadFormat);
        }
        Check(c);
    }
    // Other entries refer to the array by its entry offset, so the outermost record must use this
    // index, which may already be reserved.
    const TypeIndex own = ReferencedType(entryOffset);
    if (pointer || dims.empty()) {
        // An array bounded at run time is known by its first element.
        std::vector<uint8_t> r{kRecPointer, 's', kRecAlias};
        PutU32(r, element);
        if (StoreTypeRecord(own - kFirstRecordType, r, 0)) LoadFail(kLoadFull);
        return own;
    }
    TypeIndex t = element;
    // For dimensions 2 and 3, the first pass stores an array of 3 elements under a new index, and
    // the second stores an array of 2 of those in the entry's own slot.
    for (size_t i = dims.size(); i-- > 0;) {
        std::vector<uint8_t> r{kRecArray};
        PutSizeLeaf(r, dims[i]);
        r.push_back(kRecAlias);
        PutU32(r, t);
        if (i == 0) {
            if (StoreTypeRecord(own - kFirstRecordType, r, 0)) LoadFail(kLoadFull);
            t = own;
        } else {
            t = StoreNew(r);
        }
    }
    return t;
}

}  // namespace

// Codes beyond the limit become char, while gaps inside the table give 0. Codes 24 and 25 map to
// 0x80 and 0x84 only with vendorCodes; otherwise they too fall back to char.
TypeIndex FundamentalType(uint32_t code, bool vendorCodes) {
    static const TypeIndex kTable[26] = {0,    0x80, 0x80, 0x84, 0x81, 0x81, 0x85, 0x82, 0x82, 0x86, 0x82, 0x82, 0x86,
                                         0,    0x88, 0x89, 0x89, 0,    0,    0,    0x8F, 0x8E, 0,    0,    0x80, 0x84};
    const uint32_t limit = vendorCodes ? 26 : 24;
    return code < limit ? kTable[code] : kBaseChar;
}

// The form alone decides how many bytes are consumed, so an attribute that is not handled is still
// stepped over correctly. When several attributes give a type, the last one stays.
void Dwarf1DecodeAttributes(ByteCursor& c, uint32_t entryOffset, Dwarf1Attributes& a) {
    while (!c.AtEnd()) {
        const uint16_t name = c.U16();
        const uint16_t form = name & 0x000F;
        const uint16_t attribute = name & 0xFFF0;
        uint32_t value = 0;
        std::span<const uint8_t> block;
        std::string_view text;
        switch (form) {
        case kFormAddr:
        case kFormRef:
        case kFormData4: value = c.U32(); break;
        case kFormData2: value = c.U16(); break;
        case kFormData8: c.Skip(8); break;
        case kFormBlock2: block = c.Take(c.U16()); break;
        case kFormBlock4: block = c.Take(c.U32()); break;
        case kFormString: text = c.CString(); break;
        default: LoadFail(kLoadBadFormat);
        }
        // This has to come before the switch, since some cases store records or reserve indexes
        // from what was read.
        Check(c);
        switch (attribute) {
        case kAtSibling: a.Sibling = value; break;
        case kAtLocation: DecodeLocation(block, a); break;
        // A name leaf has a single length byte, so longer names are cut to 255 characters here.
        case kAtName: a.Name = std::string(text.substr(0, 255)); break;
        case kAtCompDir: a.CompDir = std::string(text); break;
        case kAtFundType:
            a.Type = FundamentalType(value, false);
            a.HasType = true;
            break;
        case kAtModFundType:
        case kAtModUdType:
            a.Type = DecodeModifiedType(block, attribute == kAtModUdType);
            a.HasType = true;
            break;
        case kAtUserDefType:
            a.Type = ReferencedType(value);
            a.HasType = true;
            break;
        case kAtSubscrData:
            a.Type = DecodeSubscriptData(block, entryOffset);
            a.HasType = true;
            break;
        // This is a view into the section's bytes, not a copy, so the section buffer must outlive
        // the work record.
        case kAtElementList: a.ElementList = block; break;
        case kAtByteSize:
            a.ByteSize = static_cast<int32_t>(value);
            a.Value = a.ByteSize;
            break;
        case kAtBitSize: a.BitSize = static_cast<int32_t>(value); break;
        case kAtBitOffset: a.BitOffset = static_cast<int32_t>(value); break;
        case kAtLowPc: a.LowPc = value; break;
        case kAtHighPc: a.HighPc = value; break;
        case kAtStmtList: a.StmtList = value; break;
        case kAtPrototyped: a.Prototyped = true; break;
        case kAtLanguage: break;
        default:
            // Any other four-byte attribute below 0x8000 leaves its number in Value, overwriting
            // what an earlier one or the byte size put there.
            if (attribute < 0x8000 && (form == kFormAddr || form == kFormRef || form == kFormData4))
                a.Value = static_cast<int32_t>(value);
            break;
        }
    }
}

}  // namespace orv
