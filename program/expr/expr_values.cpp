/*
 * Turns expression values that name an object into loaded numbers or addresses, and writes results
 * back to the target. Selecting a member or element changes the value's place and type and resets
 * its state to 0; ValueLoad then fetches the contents and ValueStore writes them. Both rely on
 * TypeClassOf to reduce a type index to a class code, and on ValueAddress to turn a scope kind
 * into a memory address or a register. Target memory and registers are reached through the shared
 * ExprTarget, and the default frame base comes from Symbols.
 */
#include "program/expr/expr_values.h"

#include <cstring>
#include <span>
#include <vector>

#include "engine/session_state.h"
#include "program/expr/expr_target.h"
#include "program/symbols/type_records.h"

namespace orv {

namespace {

// Codes below 256 carry their type in the number itself: bit 0x80 must be set, and bits 0x60 hold
// a nonzero pointer level.
bool IsBasePointer(TypeIndex t) { return t < 256 && (t & 0x80) && (t & 0x60); }

// The type one pointer level below a pointer base code.
TypeIndex BasePointerTarget(TypeIndex t) {
    // Call this only after IsBasePointer, since level 0 would wrap around in the subtraction. For
    // 0xC6 the level is 2, so the result is 0xA6; for 0xA6 the level is 1, and the result is 0x86,
    // no longer a pointer.
    const uint32_t level = (t >> 5) & 3;
    return (t & ~0x60u) | ((level - 1) << 5);
}

// Pointer records: reference or not, and the target type.
bool IsReference(std::span<const uint8_t> rec) { return RecordByte(rec, 0) == kRecPointer && RecordByte(rec, 1) == 'u'; }

// The value of a pointer object: loaded, in its register, or read where it lives.
uint32_t PointerValue(const ExprValue& v, uint32_t size) {
    // Once loaded, the held value wins over the storage, so a pointer computed or changed in the
    // expression is used as it stands.
    if (v.state & (kValueInteger | kValuePointer)) return static_cast<uint32_t>(v.value);
    if (v.kind == 0) return static_cast<uint32_t>(v.value);
    uint32_t reg = 0;
    bool isRegister = false;
    const uint32_t address = ValueAddress(v, reg, isRegister);
    // A register is delivered as all 32 bits, so a 2-byte pointer has to be cut to its low half
    // here. Any size other than 2 is treated as a full word.
    if (isRegister) return size == 2 ? (reg & 0xFFFF) : reg;
    return size == 2 ? ExprTarget().ReadHalf(address) : ExprTarget().ReadWord(address);
}

// A reference object becomes the object it refers to.
void FollowReferences(ExprValue& v) {
    // The cap ends the walk if reference records form a cycle. The normal exit is the first type
    // that is not a reference, or a value without storage.
    for (int depth = 0; depth < kTypeDepthCap; ++depth) {
        const TypeIndex t = TypeResolveAlias(static_cast<TypeIndex>(v.type));
        std::span<const uint8_t> rec = TypeRecordData(t);
        if (!IsReference(rec) || v.kind == 0) return;
        // The address must be read before kind and location are overwritten, because PointerValue
        // needs the old place to find it.
        const uint32_t address = PointerValue(v, 4);
        v.kind = kScopeGlobal;
        v.location = static_cast<int32_t>(address);
        v.type = static_cast<int32_t>(RecordU32(rec, 3));
        // With state back at 0, the next round reads from the new location instead of reusing the
        // held value.
        v.state = 0;
        v.bitField = 0;
        v.baseRegister = 0;
    }
}

// baseOffset is the sum of the base class offsets on the way to the member. It leaves out the
// member's own offset, which MemberLookup adds.
struct MemberHit {
    MemberInfo member;
    int32_t baseOffset = 0;
};

// Own members first, then the members of the base classes (virtual bases
// only at depth 0), each base's offset added.
bool FindMember(TypeIndex type, std::string_view name, int depth, int32_t offset, MemberHit& hit) {
    // Stops the recursion when class records name each other as bases.
    if (depth > 16) return false;
    const std::vector<MemberInfo> members = TypeMembers(type);
    for (const MemberInfo& m : members) {
        // Own members are compared before any base is entered, so a derived class's member hides
        // one of the same name in a base.
        if (m.EntryTag != kEntryType || m.Name != name) continue;
        hit.member = m;
        hit.baseOffset = offset;
        return true;
    }
    for (const MemberInfo& m : members) {
        if (m.EntryTag != kEntryBase && !(m.EntryTag == kEntryVirtualBase && depth == 0)) continue;
        const int32_t baseOffset = m.Where == MemberInfo::Place::Offset ? m.Offset : 0;
        // Adding as unsigned lets large or negative offsets wrap, where signed overflow would be
        // undefined.
        const auto sum = static_cast<int32_t>(static_cast<uint32_t>(offset) + static_cast<uint32_t>(baseOffset));
        // The search goes depth first in record order and ends at the first match.
        if (FindMember(m.Type, name, depth + 1, sum, hit)) return true;
    }
    return false;
}

}  // namespace

// Cuts v to the width of class c and extends it back to 32 bits. For v = 0x1FF, class 2 gives
// 0xFFFFFFFF, class 8 gives 0xFF and class 3 gives 1. Classes not listed pass through unchanged.
uint32_t NarrowToClass(uint32_t v, int c) {
    switch (c) {
        case 2: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v & 0xFF)));
        case 3: return (v & 0xFF) != 0;
        case 8: return v & 0xFF;
        case 4: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF)));
        case 10: return v & 0xFFFF;
        default: return v;
    }
}

// Follows aliases and references until a type with a class of its own is reached. An unknown or
// zero type counts as class 6, while a record or code that is not recognised gives 0, which
// ValueStore rejects.
int TypeClassOf(TypeIndex type) {
    if (type == kTypeIndexUnknown || type == 0) return 6;
    TypeIndex t = TypeResolveAlias(type);
    for (int depth = 0; depth < kTypeDepthCap; ++depth) {
        if (t == 0) return 6;
        if (t < 256) {
            if (IsBasePointer(t)) {
                // A base pointer keeps its type code in the low bits beside the pointer flag, so
                // callers test it with IsPointerClass and not by equality. Bit 0x100 marks a
                // pointer to char or unsigned char.
                int c = kClassPointer | static_cast<int>(t);
                const TypeIndex target = BasePointerTarget(t);
                if (target == kBaseChar || target == kBaseUChar) c |= 0x100;
                return c;
            }
            // Codes below 16 are short forms of the 0x80 codes; those from 16 to 0x7F have no
            // class.
            if (t < 16) t |= 0x80;
            if (t < 0x80) return 0;
            return BaseTypeOf(t).ValueClass;
        }
        std::span<const uint8_t> rec = TypeRecordData(t);
        switch (RecordByte(rec, 0)) {
            case kRecPointer: {
                const TypeIndex target = TypeResolveAlias(RecordU32(rec, 3));
                if (IsReference(rec)) {
                    // A reference has the class of what it refers to, so the loop goes round again
                    // with the target type.
                    t = target;
                    continue;
                }
                return kClassPointer | ((target == kBaseChar || target == kBaseUChar) ? 0x100 : 0);
            }
            case kRecFunction: return kClassFunction;
            case kRecEnum: return kClassEnum;
            case kRecArray:
            case kRecStruct:
            case kRecClass: return kClassAggregate;
            case kRecBitField: return 12;
            default: return 0;
        }
    }
    return 0;
}

int ValueTypeCode(const ExprValue& value) { return TypeClassOf(static_cast<TypeIndex>(value.type)); }

// A type that is not an enum has underlying code 0 and therefore counts as not unsigned.
bool IsUnsignedEnum(TypeIndex type) {
    const uint32_t u = EnumUnderlyingCode(type);
    return u == kBaseUChar || u == kBaseUShort || u == kBaseUInt;
}

// Widens a held value to 64 bits by the signedness of its type, without touching the target, so
// the value must be loaded first. With low word 0xFFFFFFFF, class 6 gives 64 one bits, while class
// 12 gives 0x00000000FFFFFFFF.
uint64_t IntegerValue64(const ExprValue& v) {
    const auto low = static_cast<uint32_t>(v.value);
    if (v.state == kValuePointer) return low;
    if (v.type == kTypeUntyped) return low;  // a plain number: int or, above 0x7FFFFFFF, unsigned int
    const int c = ValueTypeCode(v);
    if (IsWideClass(c)) return HeldValue(v);
    const bool isSigned = c == 2 || c == 4 || c == 6 || (c == kClassEnum && !IsUnsignedEnum(static_cast<TypeIndex>(v.type)));
    return isSigned ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(low))) : low;
}

uint32_t EnumUnderlyingCode(TypeIndex type) {
    std::span<const uint8_t> rec = TypeRecordData(TypeResolveAlias(type));
    // Only an enum record whose second byte is kEntryType carries the code at offset 2; anything
    // else yields 0.
    if (RecordByte(rec, 0) != kRecEnum || RecordByte(rec, 1) != kEntryType) return 0;
    return RecordU32(rec, 2) & 0xFFFF;
}

// A register has no address: the result is then 0, isRegister is set and registerValue holds the
// contents. Callers must test isRegister before using the address. For other kinds registerValue
// is left as it was.
uint32_t ValueAddress(const ExprValue& value, uint32_t& registerValue, bool& isRegister) {
    isRegister = false;
    switch (value.kind) {
        case kScopeLocal: {
            // baseRegister holds the register number plus one, which leaves 0 free to mean the
            // symbol frame base.
            const uint32_t base = value.baseRegister ? ExprTarget().FrameRegister(value.baseRegister - 1)
                                                     : Symbols().FrameBase;
            return base + static_cast<uint32_t>(value.location);
        }
        case kScopeRegister:
            isRegister = true;
            registerValue = ExprTarget().FrameRegister(value.location & 31);
            return 0;
        default:
            return static_cast<uint32_t>(value.location);
    }
}

uint32_t ValueAddress(const ExprValue& value) {
    uint32_t reg = 0;
    bool isRegister = false;
    return ValueAddress(value, reg, isRegister);
}

// Replaces an array or pointer by the element at index. The index is not checked against the array
// length, and negative ones reach back as in C. When it returns false the value is unchanged.
bool IndexStep(ExprValue& value, int32_t index) {
    const TypeIndex t = TypeResolveAlias(static_cast<TypeIndex>(value.type));
    TypeIndex target = 0;
    uint32_t pointerSize = 4;
    if (IsBasePointer(t)) {
        target = BasePointerTarget(t);
    } else if (t >= kFirstRecordType) {
        std::span<const uint8_t> rec = TypeRecordData(t);
        if (RecordByte(rec, 0) == kRecArray) {
            uint32_t bytes = 0;
            // The element type follows the variable-length size leaf, so its position is known
            // only after the leaf is read.
            const size_t pos = SizeLeafRead(rec, bytes);
            if (RecordByte(rec, pos) != kEntryType) return false;
            const TypeIndex element = RecordU32(rec, pos + 1);
            if (value.kind == 0) {
                // An array known only by its address.
                value.kind = kScopeGlobal;
                value.location = value.value;
            }
            // Kind and base register stay, so an element of a local array is still addressed
            // relative to its frame. With 4-byte elements, index -1 adds 0xFFFFFFFC, which wraps
            // to 4 bytes lower.
            value.location = static_cast<int32_t>(static_cast<uint32_t>(value.location) +
                                                  static_cast<uint32_t>(index) * TypeSizeOf(element));
            value.type = static_cast<int32_t>(element);
            value.state = 0;
            value.bitField = 0;
            return true;
        }
        if (RecordByte(rec, 0) != kRecPointer || IsReference(rec)) return false;
        target = RecordU32(rec, 3);
        pointerSize = TypeSizeOf(t);
    } else {
        return false;
    }
    // The pointer is fetched while the value still describes where it is stored. A pointer of
    // 0x1000 to 2-byte objects with index 3 then gives location 0x1006.
    const uint32_t pointer = PointerValue(value, pointerSize);
    value.kind = kScopeGlobal;
    value.location = static_cast<int32_t>(pointer + static_cast<uint32_t>(index) * TypeSizeOf(target));
    value.type = static_cast<int32_t>(target);
    value.state = 0;
    value.bitField = 0;
    // The location is now absolute, so a base register left from a local pointer must not stay
    // attached.
    value.baseRegister = 0;
    return true;
}

// Replaces a struct or class object by its named member. References are followed before the name
// is searched, so the value may already have changed when this returns false.
bool MemberLookup(ExprValue& value, std::string_view name) {
    FollowReferences(value);
    const TypeIndex t = TypeResolveAlias(static_cast<TypeIndex>(value.type));
    std::span<const uint8_t> rec = TypeRecordData(t);
    if (RecordByte(rec, 0) != kRecStruct && RecordByte(rec, 0) != kRecClass) return false;
    MemberHit hit;
    if (!FindMember(t, name, 0, 0, hit)) return false;
    const MemberInfo& m = hit.member;
    switch (m.Where) {
        case MemberInfo::Place::Offset:
            // Only the location moves; the kind stays, so a member of a local object remains
            // relative to the frame.
            value.location = static_cast<int32_t>(static_cast<uint32_t>(value.location) +
                                                  static_cast<uint32_t>(hit.baseOffset) + static_cast<uint32_t>(m.Offset));
            value.bitField = 0;
            break;
        case MemberInfo::Place::BitField:
            value.location = static_cast<int32_t>(static_cast<uint32_t>(value.location) +
                                                  static_cast<uint32_t>(hit.baseOffset) + static_cast<uint32_t>(m.Offset));
            // Width goes above bit 8 and position into the low byte: width 3 at position 5 is
            // 0x305. Because 0 means no bit field, the other cases clear it.
            value.bitField = (static_cast<int32_t>(m.BitWidth) << 8) | m.BitPosition;
            break;
        case MemberInfo::Place::Static: {
            // A static member lives apart from the object, so its address comes from the qualified
            // name and replaces kind, location and base register. Address 0 means the name was not
            // found.
            const uint32_t address = QualifiedNameAddress(m.StaticClass, m.Name);
            if (address == 0) return false;
            value.kind = kScopeStatic;
            value.location = static_cast<int32_t>(address);
            value.bitField = 0;
            value.baseRegister = 0;
            break;
        }
        default:
            return false;
    }
    value.type = static_cast<int32_t>(m.Type);
    value.state = 0;
    return true;
}

namespace {

// The member type's own size when the field lies inside it, else 0.
uint32_t OwnUnit(const ExprValue& value) {
    const uint32_t width = (static_cast<uint32_t>(value.bitField) >> 8) & 0xFF;
    const uint32_t position = static_cast<uint32_t>(value.bitField) & 0xFF;
    const uint32_t size = TypeSizeOf(static_cast<TypeIndex>(value.type));
    // A 2-byte type holds width 4 at position 12, since 16 bits are available, but width 5 there
    // would end at bit 17 and gives 0.
    if ((size == 1 || size == 2 || size == 4 || size == 8) && position + width <= size * 8) return size;
    return 0;
}

}  // namespace

uint32_t BitFieldUnitSize(const ExprValue& value) {
    const uint32_t own = OwnUnit(value);
    return own ? own : 4;
}

namespace {

// Units of 8 bytes (bit fields of long long) are two words, low word first.
uint64_t ReadUnit(uint32_t address, uint32_t size) {
    switch (size) {
        case 1: return ExprTarget().ReadByte(address);
        case 2: return ExprTarget().ReadHalf(address);
        case 8: return ExprTarget().ReadWord(address) | static_cast<uint64_t>(ExprTarget().ReadWord(address + 4)) << 32;
        default: return ExprTarget().ReadWord(address);
    }
}

void WriteUnit(uint32_t address, uint32_t size, uint64_t value) {
    // The size must match the one used for ReadUnit when a unit is changed and written back, or
    // neighbouring bytes would be altered.
    switch (size) {
        case 1: ExprTarget().WriteByte(address, static_cast<uint8_t>(value)); break;
        case 2: ExprTarget().WriteHalf(address, static_cast<uint16_t>(value)); break;
        case 8:
            ExprTarget().WriteWord(address, static_cast<uint32_t>(value));
            ExprTarget().WriteWord(address + 4, static_cast<uint32_t>(value >> 32));
            break;
        default: ExprTarget().WriteWord(address, static_cast<uint32_t>(value)); break;
    }
}

// Shifting a 64-bit value by 64 is undefined, so widths of 64 and more get their own branch. Width
// 0 is taken as all 64 bits. Width 3 gives mask 7, and FieldTop gives 4.
uint64_t FieldMask(uint32_t width) { return width == 0 || width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1; }
uint64_t FieldTop(uint32_t width) { return width == 0 || width > 64 ? uint64_t{1} << 63 : uint64_t{1} << (width - 1); }

}  // namespace

uint64_t BitFieldExtract(const ExprValue& value, uint32_t word, uint32_t address, bool haveWord, uint64_t& mask,
                         uint64_t& topBit) {
    const uint32_t width = (static_cast<uint32_t>(value.bitField) >> 8) & 0xFF;
    const uint32_t position = static_cast<uint32_t>(value.bitField) & 0xFF;
    // Mask and top bit are set before any return, because BitFieldValue needs them for sign
    // extension on every path.
    mask = FieldMask(width);
    topBit = FieldTop(width);
    // A loaded field is already shifted down, so its position must not be applied a second time.
    if (value.state == kValueInteger) return HeldValue(value) & mask;
    // The field's position counts from the first byte of its unit, which the
    // member's own type gives; a field that does not fit there is read from
    // the aligned word around its address.
    uint64_t w = word;
    if (!haveWord) {
        if (const uint32_t own = OwnUnit(value))
            w = ReadUnit(address, own);
        else
            w = ExprTarget().ReadWord(address & ~3u) >> (8 * (address & 3));
    }
    return position >= 64 ? 0 : (w >> position) & mask;
}

// Sign-extends the extracted field when asked. A unit of 0xB6 with width 3 at position 5 yields 5;
// its top bit 4 is set, so the signed result is -3.
uint64_t BitFieldValue(const ExprValue& value, uint32_t word, uint32_t address, bool haveWord, bool isSigned) {
    uint64_t mask = 0, top = 0;
    const uint64_t v = BitFieldExtract(value, word, address, haveWord, mask, top);
    return isSigned && (v & top) ? v | ~mask : v;
}

// Fetches an object's contents into value and valueHigh. Integers and enums end in kValueInteger,
// pointers and arrays in kValuePointer; functions, structs, void and floating types end with state
// 0 and no loaded value.
void ValueLoad(ExprValue& value) {
    // A computed value has no storage: what it holds is all there is.
    if (value.kind == 0) return;
    const int32_t keep = value.minPrecedence;
    FollowReferences(value);
    const int c = ValueTypeCode(value);
    uint32_t reg = 0;
    bool isRegister = false;
    const uint32_t address = ValueAddress(value, reg, isRegister);
    // This clears valueHigh, so 8-byte values must set their high word after calling it.
    auto deliver = [&](uint32_t v, uint8_t state) {
        value.value = static_cast<int32_t>(v);
        value.valueHigh = 0;
        value.state = state;
    };
    if (c == kClassFunction) {
        value.state = 0;
    } else if (c == kClassEnum) {
        const uint32_t u = EnumUnderlyingCode(static_cast<TypeIndex>(value.type));
        // Only the one- and two-byte signed codes need extending here; a four-byte enum already
        // fills the word.
        const bool isSigned = u == kBaseChar || u == kBaseShort;
        uint32_t v = 0;
        if (value.bitField) {
            v = static_cast<uint32_t>(BitFieldValue(value, reg, address, isRegister, isSigned));
        } else {
            const int sizeClass = (u == kBaseChar || u == kBaseUChar) ? 1 : (u == kBaseShort || u == kBaseUShort) ? 2 : 4;
            v = isRegister ? reg : static_cast<uint32_t>(ReadUnit(address, static_cast<uint32_t>(sizeClass)));
            // A register supplies all 32 bits whatever the enum's size, so the unused upper bits
            // are replaced here.
            if (sizeClass == 1) v = isSigned ? NarrowToClass(v, 2) : v & 0xFF;
            if (sizeClass == 2) v = isSigned ? NarrowToClass(v, 4) : v & 0xFFFF;
        }
        deliver(v, kValueInteger);
    } else if (c == kClassAggregate) {
        std::span<const uint8_t> rec = TypeRecordData(TypeResolveAlias(static_cast<TypeIndex>(value.type)));
        if (RecordByte(rec, 0) == kRecArray) {
            // An array is not read: its value is the address of its first element, as when C
            // converts an array to a pointer.
            deliver(isRegister ? reg : address, kValuePointer);
        } else {
            value.state = 0;
        }
    } else if (IsPointerClass(c)) {
        const uint32_t size = TypeSizeOf(static_cast<TypeIndex>(value.type));
        deliver(PointerValue(value, size), kValuePointer);
    } else if (value.bitField) {
        // A field of an 8-byte type keeps both words, sign-extended as its
        // class is; the promotions decide how wide it computes.
        const uint64_t v = BitFieldValue(value, reg, address, isRegister, SignedFieldClass(c));
        deliver(static_cast<uint32_t>(v), kValueInteger);
        if (IsWideClass(c)) value.valueHigh = static_cast<int32_t>(static_cast<uint32_t>(v >> 32));
    } else {
        uint32_t v = 0;
        switch (c) {
            case 2: case 3: case 8:
                v = isRegister ? reg : ExprTarget().ReadByte(address);
                break;
            case 4: case 10:
                v = isRegister ? reg : ExprTarget().ReadHalf(address);
                break;
            case 6: case 12:
                v = isRegister ? reg : ExprTarget().ReadWord(address);
                break;
            case 7: case 13: {
                // Low word first, in memory as in a register pair.
                const uint32_t high = isRegister ? ExprTarget().FrameRegister((value.location + 1) & 31)
                                                 : ExprTarget().ReadWord(address + 4);
                deliver(isRegister ? reg : ExprTarget().ReadWord(address), kValueInteger);
                value.valueHigh = static_cast<int32_t>(high);
                value.minPrecedence = keep;
                return;
            }
            default:
                value.state = 0;  // void and floating values are not delivered
                value.minPrecedence = keep;
                return;
        }
        // Memory reads arrive zero-extended and registers carry unrelated upper bits; both are
        // brought to the class's range here. A class 2 byte of 0x80 becomes 0xFFFFFF80.
        deliver(NarrowToClass(v, c), kValueInteger);
    }
    value.minPrecedence = keep;
}

// Writes source to the target's place, converted to the target's class, and returns 0, or 1 when
// nothing was written. The source must already be loaded. On success it takes the stored value, so
// an assignment can itself be used as an operand.
int ValueStore(ExprValue& target, ExprValue& source) {
    if (target.kind == 0) return 1;
    int c = ValueTypeCode(target);
    // Pointers of either form are stored as plain 4-byte words.
    if (IsPointerClass(c)) c = 12;
    uint32_t v = static_cast<uint32_t>(source.value);
    uint32_t reg = 0;
    bool isRegister = false;
    const uint32_t address = ValueAddress(target, reg, isRegister);
    ExprTargetAccess& access = ExprTarget();
    if (target.bitField && !isRegister) {
        if (c <= 0 || c == kClassAggregate) return 1;
        const uint32_t width = (static_cast<uint32_t>(target.bitField) >> 8) & 0xFF;
        const uint32_t position = static_cast<uint32_t>(target.bitField) & 0xFF;
        const uint32_t unit = BitFieldUnitSize(target);
        // Keeps the shifts below in range, as a position outside the unit has no bits to write.
        if (position >= unit * 8) return 1;
        const uint64_t mask = FieldMask(width);
        const uint64_t field = IntegerValue64(source) & mask;
        const uint64_t word = ReadUnit(address, unit);
        // The unit is read first so that neighbouring fields survive. Storing 5 with width 3 at
        // position 2 into 0xFF clears bits 0x1C, leaving 0xE3, then adds 0x14 for 0xF7.
        WriteUnit(address, unit, (word & ~(mask << position)) | (field << position));
        const uint64_t top = FieldTop(width);
        // The source receives what the field can hold, not what was assigned: 5 in a signed 3-bit
        // field comes back as -3.
        const uint64_t stored = SignedFieldClass(c) && (field & top) ? field | ~mask : field;
        source.value = static_cast<int32_t>(static_cast<uint32_t>(stored));
        source.valueHigh = IsWideClass(c) ? static_cast<int32_t>(static_cast<uint32_t>(stored >> 32)) : 0;
        return 0;
    }
    if (IsWideClass(c)) {
        // The source's own type decides the extension, so a class 6 value of -1 fills both words
        // with ones.
        const uint64_t wide = IntegerValue64(source);
        const auto low = static_cast<uint32_t>(wide), high = static_cast<uint32_t>(wide >> 32);
        if (isRegister) {
            const int r = target.location & 31;
            for (int i = 0; i < 2; ++i) {
                const int ri = (r + i) & 31;
                const uint32_t word = i == 0 ? low : high;
                // A nonzero slot is the memory address where the frame's copy of the register is
                // kept, and it is written there. Otherwise the register itself is set. Each half
                // of the pair is decided separately.
                if (const uint32_t slot = access.FrameRegisterSlot(ri)) WriteUnit(slot, 4, word);
                else access.SetRegisterValue(ri, word);
            }
        } else {
            WriteUnit(address, 4, low);
            WriteUnit(address + 4, 4, high);
        }
        source.value = static_cast<int32_t>(low);
        source.valueHigh = static_cast<int32_t>(high);
        return 0;
    }
    uint32_t size = 0;
    switch (c) {
        case 2: size = 1; v = NarrowToClass(v, 2); break;
        case 3: case 8: size = 1; v &= 0xFF; break;
        case 4: size = 2; v = NarrowToClass(v, 4); break;
        case 10: size = 2; v &= 0xFFFF; break;
        case 6: case 12: size = 4; break;
        // Classes without an integer form, such as aggregates and functions, are refused before
        // anything is written.
        default: return 1;
    }
    if (isRegister) {
        const int r = target.location & 31;
        const uint32_t slot = access.FrameRegisterSlot(r);
        if (slot != 0) {
            WriteUnit(slot, size, v);
        } else {
            // A narrow store leaves the rest of the register alone: byte 0xFF into 0x12345678
            // gives 0x123456FF. The value is masked too, because a negative one has been
            // sign-extended over the upper bits.
            const uint32_t keepMask = size == 1 ? 0xFFFFFF00u : size == 2 ? 0xFFFF0000u : 0;
            const uint32_t lowMask = ~keepMask;
            access.SetRegisterValue(r, (access.RegisterValue(r) & keepMask) | (v & lowMask));
        }
    } else {
        WriteUnit(address, size, v);
    }
    // The narrowed value is handed back, so storing 0x1FF into a class 2 object leaves the source
    // at -1.
    source.value = static_cast<int32_t>(v);
    source.valueHigh = 0;
    return 0;
}

}  // namespace orv
