/*
 * Prints values of the target program as C text and loads them for callers that only want the
 * data. ValuePrint wraps each request in a fresh map status and hands printing to ValuePrintInner,
 * which follows references, finds the value's place and picks the scalar, pointer, enum, array or
 * structure printer. Arrays and structures come back to ValuePrintInner for their parts, in
 * compact form. The first value printed after a reset claims the aggregate view in Display(), so
 * nested parts leave it alone. Printers of long output ask OutputLineFull and stop early, leaving
 * brackets and quotes unclosed.
 */
#include "program/values/value_print.h"

#include <cstring>
#include <span>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/interp/command_line.h"
#include "engine/session_state.h"
#include "program/expr/expr_target.h"
#include "program/expr/expr_values.h"
#include "program/values/type_names.h"
#include "target/memory/memory_commands.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"

namespace orv {

ValueDisplayState& Display() { return S().display; }

namespace {

// Nesting of aggregates being printed: a damaged, self-containing record
// must not recurse without end.
struct DepthGuard {
    // Counted in the constructor and destructor so that every early return of ValuePrintInner
    // leaves PrintDepth balanced. PointerPrint also relies on it: depth 1 means the outermost
    // value.
    DepthGuard() { ++Display().PrintDepth; }
    ~DepthGuard() { --Display().PrintDepth; }
};

// A value known only by its address (an rvalue array or structure) becomes
// an object at that address, so its elements and members can be placed.
void PlaceRvalue(ExprValue& v) {
    // Both kind and state have to change, because InHand tests both; with either left as it was,
    // the address would still be taken for the value itself.
    if (v.kind == 0) {
        v.kind = kScopeGlobal;
        v.location = v.value;
        v.state = 0;
    }
}

// A reference object becomes the object it refers to.
void FollowReference(ExprValue& v) {
    // Loops because a reference may lead to another one; the cap ends a chain that refers to
    // itself. A value with kind 0 has no place to follow and is left as it is.
    for (int depth = 0; depth < kTypeDepthCap; ++depth) {
        std::span<const uint8_t> rec = TypeRecordData(TypeResolveAlias(static_cast<TypeIndex>(v.type)));
        if (RecordByte(rec, 0) != kRecPointer || RecordByte(rec, 1) != 'u' || v.kind == 0) return;
        uint32_t reg = 0;
        bool isRegister = false;
        const uint32_t address = ValueAddress(v, reg, isRegister);
        // A reference held in a register has the target address as the register's value; one in
        // memory needs a word read. The result is an absolute address, so the base register and
        // bit field are cleared below.
        v.location = static_cast<int32_t>(isRegister ? reg : ExprTarget().ReadWord(address));
        v.kind = kScopeGlobal;
        v.type = static_cast<int32_t>(RecordU32(rec, 3));
        v.state = 0;
        v.bitField = 0;
        v.baseRegister = 0;
    }
}

// True when v.value holds the data, or the address of an aggregate, so that no read from v's
// location is needed.
bool InHand(const ExprValue& v) { return v.kind == 0 || (v.state & (kValueInteger | kValuePointer)) != 0; }

// The first caller wins. Since an outer value sets its kind before its parts are printed, the view
// describes the outermost value.
void SetCompositeOnce(int kind) {
    if (Display().CompositeKind == kCompositeNone) Display().CompositeKind = kind;
}

[[noreturn]] void InternalError() { AbortWithError(msg::kInternalError); }

void ValuePrintInner(const ExprValue& value, int mode);

// held: the value in hand when haveValue (both words for an 8-byte one).
void ScalarPrint(const ExprValue& v, uint32_t address, uint64_t held, bool haveValue, int code, int mode) {
    const bool compact = mode != kPrintFull;
    const bool radix10 = S().interp.Radix == 10;
    // Reads only as many bytes as the type has, so that a neighbouring address is not touched. A
    // value in hand comes back uncut, which is why the cases below narrow it themselves.
    auto read = [&](int size) -> uint32_t {
        if (haveValue) return static_cast<uint32_t>(held);
        switch (size) {
            case 1: return ExprTarget().ReadByte(address);
            case 2: return ExprTarget().ReadHalf(address);
            default: return ExprTarget().ReadWord(address);
        }
    };
    switch (code) {
        case 1:
            ConsolePutString("void ");
            return;
        case 2:
        case 8: {
            // The byte is kept beside its signed form so that hex shows two digits at most: a
            // signed 0xFF gives -1 in decimal but ff in hex, not ffffffff.
            const uint8_t byte = static_cast<uint8_t>(read(1));
            const int32_t sv = code == 2 ? static_cast<int8_t>(byte) : byte;
            if (compact) {
                if (radix10)
                    ConsolePrintf("%ld", sv);
                else
                    ConsolePrintf("%lx", static_cast<uint32_t>(byte));
                return;
            }
            ConsolePutChar('\'');
            const int n = CharPrint(byte);
            ConsolePutChar('\'');
            // Pads the character to five columns, using the width CharPrint returned, so the
            // numbers line up. 'A' gets four blanks, then " 65 (0x41)"; '\xff' gets one.
            for (int i = n; i < 5; ++i) ConsolePutChar(' ');
            ConsolePrintf(code == 2 ? "%3d (0x%x)" : "%3u (0x%x)", sv, static_cast<uint32_t>(byte));
            return;
        }
        case 3:
            ConsolePutString((read(1) & 0xFF) ? "true" : "false");
            return;
        case 4:
        case 6:
        case 10:
        case 12: {
            const bool half = code == 4 || code == 10;
            uint32_t raw = read(half ? 2 : 4);
            // Extends a 2-byte value by its sign for the decimal and masks it for the hex. A
            // signed 0xFFFE prints as "-2 (0xfffe)", an unsigned one as "65534 (0xfffe)".
            const uint32_t mask = half ? 0xFFFF : 0xFFFFFFFF;
            int32_t sv = static_cast<int32_t>(raw);
            if (half) sv = code == 4 ? static_cast<int16_t>(raw & 0xFFFF) : static_cast<int32_t>(raw & 0xFFFF);
            const bool isSigned = code == 4 || code == 6;
            if (!compact)
                ConsolePrintf(isSigned ? "%ld (0x%lx)" : "%lu (0x%lx)", sv, raw & mask);
            else if (radix10)
                ConsolePrintf(isSigned ? "%ld" : "%lu", sv);
            else
                ConsolePrintf("%lx", raw & mask);
            return;
        }
        case 14:
        case 15: {
            double d = 0;
            if (code == 14) {
                uint32_t bits = 0;
                // Floating values are fetched here from the register or memory; held is not used
                // for them. The bits are copied unchanged into the C type, without a numeric
                // conversion.
                if (v.kind == kScopeRegister)
                    bits = ExprTarget().FrameRegister(v.location & 31);
                else
                    bits = ExprTarget().ReadWord(address);
                float f;
                std::memcpy(&f, &bits, 4);
                d = f;
            } else {
                uint32_t lo = 0, hi = 0;
                if (v.kind == kScopeRegister) {
                    lo = ExprTarget().FrameRegister(v.location & 31);
                    // The high word is in the next register; the mask wraps 31 to 0 and keeps the
                    // number in range.
                    hi = ExprTarget().FrameRegister((v.location + 1) & 31);
                } else {
                    lo = ExprTarget().ReadWord(address);
                    hi = ExprTarget().ReadWord(address + 4);
                }
                const uint64_t bits = lo | static_cast<uint64_t>(hi) << 32;
                std::memcpy(&d, &bits, 8);
            }
            ConsolePutString(FormatDouble(d, code == 14 ? 6 : 15));
            return;
        }
        case 7:
        case 13: {
            // 8-byte integers: the 32-bit formatter cannot take them whole,
            // so the decimal text is made here and the words printed in hex,
            // with no more digits than the value has, as for 4 bytes. A
            // value in hand (a register pair's, a bit field's) has both words.
            uint32_t lo = 0, hi = 0;
            if (haveValue) {
                lo = static_cast<uint32_t>(held);
                hi = static_cast<uint32_t>(held >> 32);
            } else {
                lo = ExprTarget().ReadWord(address);
                hi = ExprTarget().ReadWord(address + 4);
            }
            const uint64_t raw = lo | static_cast<uint64_t>(hi) << 32;
            const std::string dec = code == 7 ? std::to_string(static_cast<int64_t>(raw)) : std::to_string(raw);
            // The low word is padded to eight digits once there is a high one, or its leading
            // zeros would be lost: high 1 and low 5 give 100000005, decimal 4294967301.
            const std::string hex = hi ? FormatToString("%lx%08lx", hi, lo) : FormatToString("%lx", lo);
            if (!compact)
                ConsolePrintf("%s (0x%s)", dec, hex);
            else if (radix10)
                ConsolePutString(dec);
            else
                ConsolePutString(hex);
            return;
        }
        default:
            InternalError();
    }
}

// '@' and the aggregate's address, or '*' and the pointer's value (with the
// string a char pointer points to).
void PointerPrint(const ExprValue& v, int code, uint32_t address, uint32_t registerValue, bool isRegister) {
    ValueDisplayState& d = Display();
    if (code == kClassAggregate) {
        ConsolePrintf("@%08lx", InHand(v) ? static_cast<uint32_t>(v.value) : address);
        return;
    }
    // Remembered before the kind is set, since the string length further down must be stored only
    // if this pointer claimed the view.
    const bool setView = d.CompositeKind == kCompositeNone;
    if (setView) {
        d.CompositeKind = kCompositePointer;
        d.CompositeCount = 1;
        d.CompositeValue = v;
    }
    uint32_t p = 0;
    if (InHand(v))
        p = static_cast<uint32_t>(v.value);
    else if (isRegister)
        p = registerValue;
    else
        p = ExprTarget().ReadWord(address);
    ConsolePrintf("*%08lx", p);
    // Bit 0x100 marks a pointer whose text is shown. A null pointer prints as *00000000 and
    // nothing is read through it.
    if ((code & 0x100) && p != 0) {
        ConsolePutChar(' ');
        // For an outermost pointer the last value location moves from the pointer to its text.
        // Pointers within arrays or structures are deeper and leave it unchanged.
        if (Display().PrintDepth == 1) {
            d.LastValueIsRegister = false;
            d.LastValueAddress = p;
        }
        StringPrint(p, 0);
        if (setView) d.CompositeCount = TargetStringLength(p, kCompositeStringCap);
    }
}

}  // namespace

TypeIndex ArrayElementType(TypeIndex array) {
    std::span<const uint8_t> rec = TypeRecordData(TypeResolveAlias(array));
    uint32_t bytes = 0;
    // The element's type entry follows the size leaf, whose length varies, so its position comes
    // from SizeLeafRead. An array record without that entry ends in an internal error.
    const size_t pos = SizeLeafRead(rec, bytes);
    if (RecordByte(rec, pos) != kEntryType) InternalError();
    return RecordU32(rec, pos + 1);
}

namespace {

void ArrayPrint(const ExprValue& value) {
    ExprValue v = value;
    // Has to come before ValueAddress and before the view takes its copy, so that both see an
    // object with a place.
    PlaceRvalue(v);
    const TypeIndex t = TypeResolveAlias(static_cast<TypeIndex>(v.type));
    const TypeIndex element = ArrayElementType(t);
    const uint32_t total = TypeSizeOf(t);
    const uint32_t size = TypeSizeOf(element);
    ValueDisplayState& d = Display();
    if (d.CompositeKind == kCompositeNone) {
        d.CompositeKind = kCompositeArray;
        d.CompositeValue = v;
        d.CompositeTotalSize = total;
        d.CompositeElementSize = size;
    }
    const uint32_t address = ValueAddress(v);
    // One-byte elements print as one string of total bytes, zero bytes included. Class 3 is
    // excepted because its values print as true or false and so need the list form.
    if (size == 1 && TypeClassOf(element) != 3) {
        StringPrint(address, total);
        return;
    }
    ConsolePutChar('{');
    // An element size of 0 gives an empty list instead of a division by zero. An int[3] of 12
    // bytes gives 12 / 4 = 3 elements, at offsets 0, 4 and 8.
    const uint32_t count = size ? total / size : 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (i) ConsolePutChar(',');
        if (OutputLineFull()) return;
        // Starts from the array's own copy so that kind and base register carry over, and an
        // element of a local array is found the same way as the array.
        ExprValue e = v;
        e.location = static_cast<int32_t>(static_cast<uint32_t>(v.location) + i * size);
        e.type = static_cast<int32_t>(element);
        e.state = 0;
        e.bitField = 0;
        ValuePrintInner(e, kPrintCompact);
    }
    if (OutputLineFull()) return;
    ConsolePutChar('}');
}

void StructPrint(const ExprValue& value) {
    ExprValue v = value;
    PlaceRvalue(v);
    const TypeIndex t = TypeResolveAlias(static_cast<TypeIndex>(v.type));
    const std::vector<MemberInfo> entries = TypeMembers(t);
    if (entries.empty()) {
        ConsolePutString("{}");
        return;
    }
    ConsolePutChar('{');
    ValueDisplayState& d = Display();
    const bool setView = d.CompositeKind == kCompositeNone;
    if (setView) {
        d.CompositeKind = kCompositeStruct;
        d.CompositeValue = v;
        d.CompositeMembers = entries;
    }
    uint32_t printed = 0;
    for (const WalkedMember& m : StructMemberList(t)) {
        // A static member without a symbol address is skipped before the count, so it neither uses
        // up the comma-free first place nor adds to CompositeCount.
        if (m.Member.Where == MemberInfo::Place::Static &&
            QualifiedNameAddress(m.Member.StaticClass, m.Member.Name) == 0)
            continue;
        MemberPrint(v, m, kPrintCompact, printed == 0);
        ++printed;
        if (OutputLineFull()) break;
    }
    // Counts the members gone through above, those of base classes included, so it can differ from
    // the size of CompositeMembers.
    if (setView) d.CompositeCount = printed;
    if (OutputLineFull()) return;
    ConsolePutChar('}');
}

void AppendMembers(TypeIndex type, int depth, int32_t offset, const std::string& prefix,
                   std::vector<WalkedMember>& out) {
    // Ends the walk when damaged records make a class its own base.
    if (depth > kTypeDepthCap) return;
    const std::vector<MemberInfo> members = TypeMembers(type);
    // Own named members go out first and the bases' members after them, in a second pass. This
    // order fixes the numbers that MemberWalk counts by.
    for (const MemberInfo& m : members)
        if (m.EntryTag == kEntryType && !m.Name.empty()) out.push_back({m, offset, prefix});
    for (const MemberInfo& m : members) {
        // A virtual base is taken only from the outermost class; one met inside another base is
        // left out, so it is not listed again through each base that shares it.
        const bool base = m.EntryTag == kEntryBase || (m.EntryTag == kEntryVirtualBase && depth == 0 &&
                                                      Display().BaseClassDepth == 0);
        if (!base) continue;
        const TypeIndex bt = TypeResolveAlias(m.Type);
        const std::string tag = MemberListStart(TypeRecordData(bt)).Tag;
        const int32_t baseOffset = m.Where == MemberInfo::Place::Offset ? m.Offset : 0;
        // Offsets add up on the way down: a member at 4 in a base at 8 is listed with BaseOffset
        // 8, and PlaceMember arrives at 12. The base's tag becomes the prefix of its members.
        AppendMembers(bt, depth + 1, offset + baseOffset, tag, out);
    }
}

void ValuePrintInner(const ExprValue& value, int mode) {
    DepthGuard guard;
    if (Display().PrintDepth > kTypeDepthCap) return;
    ExprValue v = value;
    // Must come before the type code and address are taken, so that both describe the object
    // referred to and not the reference.
    FollowReference(v);
    const int code = ValueTypeCode(v);
    uint32_t reg = 0;
    bool isRegister = false;
    const uint32_t address = ValueAddress(v, reg, isRegister);
    ValueDisplayState& d = Display();
    // -1 asks for the location to be recorded. Storing 0 to 31 here answers the request, so the
    // parts of an aggregate, printed later, do not overwrite the outer value's place.
    if (d.LastValueRegister == -1) {
        d.LastValueIsRegister = isRegister;
        d.LastValueRegister = isRegister ? (v.location & 31) : 0;
        d.LastValueAddress = isRegister ? 0 : address;
    }
    if (code == kClassFunction) {
        ConsolePrintf("fnction @%lx", InHand(v) ? static_cast<uint32_t>(v.value) : address);
        SetCompositeOnce(kCompositeScalar);
        return;
    }
    if (code == kClassEnum) {
        // Loads a copy, so that v keeps its type and place for the call below.
        ExprValue loaded = v;
        ValueLoad(loaded);
        SetCompositeOnce(kCompositeScalar);
        EnumPrint(static_cast<TypeIndex>(v.type), loaded.value, mode != kPrintFull);
        return;
    }
    if (code == kClassAggregate || IsPointerClass(code)) {
        // A pointer shows its value in both forms; an aggregate shows its '@' address only in the
        // full form, so nested ones begin directly with '{' or a quote.
        if (mode == kPrintFull || code != kClassAggregate) PointerPrint(v, code, address, reg, isRegister);
        if (code != kClassAggregate) return;
        if (mode == kPrintFull) ConsolePutChar(' ');
        const uint8_t kind = RecordByte(TypeRecordData(TypeResolveAlias(static_cast<TypeIndex>(v.type))), 0);
        if (kind == kRecArray)
            ArrayPrint(v);
        else
            StructPrint(v);
        return;
    }
    SetCompositeOnce(kCompositeScalar);
    // An 8-byte integer in registers takes two, low word first.
    uint64_t inHand = reg;
    if (isRegister && IsWideClass(code)) inHand |= static_cast<uint64_t>(ExprTarget().FrameRegister((v.location + 1) & 31)) << 32;
    bool have = isRegister;
    if (InHand(v) && !isRegister) {
        inHand = HeldValue(v);
        have = true;
    }
    // The field is cut out here and passed as a value in hand, so integer cases do not read the
    // whole unit again. A signed field of code 12 is printed as code 6, or its negative values
    // would show as large unsigned ones.
    if (v.bitField) {
        const int base = TypeClassOf(static_cast<TypeIndex>(v.type));
        const bool isSigned = SignedFieldClass(base);
        const uint64_t f = BitFieldValue(v, reg, address, isRegister, isSigned);
        ScalarPrint(v, address, f, true, code == 12 && isSigned ? 6 : code, mode);
        return;
    }
    ScalarPrint(v, address, inHand, have, code, mode);
}

}  // namespace

// Leaves the last column, or the last byte of the capture buffer, free: with 80 columns it turns
// true at 79. While capturing, the cursor does not count.
bool OutputLineFull() {
    const uint16_t columns = S().screen.ScreenColumns;
    if (S().interp.OutputCapture) return S().interp.OutputCaptureCount + 1 >= columns;
    return S().screen.CursorColumn + 1 >= columns;
}

// Returns the number of characters written, which ScalarPrint needs for its padding. Printable
// ASCII and the single-byte codes 0xA0 to 0xDF go out as they are.
int CharPrint(uint8_t c) {
    if (c == '\\') {
        ConsolePutString("\\\\");
        return 2;
    }
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDF)) {
        ConsolePutChar(c);
        return 1;
    }
    if (c >= 7 && c <= 13) {
        ConsolePutChar('\\');
        // The letters stand in the order of codes 7 to 13: a line feed, 10, picks index 3, 'n'.
        ConsolePutChar("abtnvfr"[c - 7]);
        return 2;
    }
    if (c == 0) {
        ConsolePutString("\\0");
        return 2;
    }
    const std::string hex = FormatToString("\\x%02x", static_cast<uint32_t>(c));
    ConsolePutString(hex);
    return static_cast<int>(hex.size());
}

// With a count, that many bytes are printed and zero bytes show as \0; a count of 0 means the
// string ends at its first zero byte.
void StringPrint(uint32_t address, uint32_t count) {
    ConsolePutChar('"');
    // Without a count the string ends at its zero byte, or where the line
    // or the capture is full; the cap keeps an unterminated string in a
    // log-only output from running through all of memory.
    const uint32_t limit = count ? count : kTargetStringLimit;
    uint32_t i = 0;
    while (i < limit) {
        if (OutputLineFull()) return;
        const uint8_t c = ExprTarget().ReadByte(address + i);
        if (count == 0 && c == 0) break;
        // A two-byte character goes out whole and unescaped. The trail must lie within the limit
        // too; a lead byte cut off from its trail, such as 0x82, falls through to CharPrint and
        // shows as \x82.
        if (IsCp932Lead(c) && i + 1 < limit) {
            const uint8_t t = ExprTarget().ReadByte(address + i + 1);
            if (IsCp932Trail(t)) {
                ConsolePutChar(c);
                ConsolePutChar(t);
                i += 2;
                continue;
            }
        }
        CharPrint(c);
        ++i;
    }
    if (OutputLineFull()) return;
    ConsolePutChar('"');
}

// The length includes the zero byte but does not exceed cap: "abc" gives 4, and a string with no
// zero byte in its first 200 gives 200 for a cap of 200.
uint32_t TargetStringLength(uint32_t address, uint32_t cap) {
    uint32_t n = 0;
    while (n < cap && ExprTarget().ReadByte(address + n) != 0) ++n;
    return n + 1 > cap ? cap : n + 1;
}

void EnumPrint(TypeIndex type, int32_t value, bool compact) {
    std::span<const uint8_t> rec = TypeRecordData(TypeResolveAlias(type));
    // Steps over the optional type entry and the enum's own name; from there the record is a run
    // of name leaves, each followed by its number.
    size_t pos = RecordByte(rec, 1) == kEntryType ? 6 : 1;
    if (RecordByte(rec, pos) == kLeafName) pos += 2 + RecordByte(rec, pos + 1);
    while (pos < rec.size() && RecordByte(rec, pos) == kLeafName) {
        const size_t nameAt = pos + 2;
        const size_t length = RecordByte(rec, pos + 1);
        pos = nameAt + length;
        int32_t n = 0;
        const size_t after = NumberLeafRead(rec, pos, n);
        // An unmoved position means there is no number leaf here, and the single byte itself is
        // the value. Stepping over it also keeps the loop moving.
        if (after == pos) {
            n = RecordByte(rec, pos);
            pos += 1;
        } else {
            pos = after;
        }
        // The first name with the value wins when several share it. A name that would run past the
        // record is passed over.
        if (n != value || nameAt + length > rec.size()) continue;
        ConsolePutString(std::string_view(reinterpret_cast<const char*>(rec.data() + nameAt), length));
        if (!compact) ConsolePrintf(IsUnsignedEnum(type) ? " (%lu)" : " (%ld)", value);
        return;
    }
    // Without a matching name the number is printed in compact form too, as there is nothing else
    // to show.
    ConsolePrintf(IsUnsignedEnum(type) ? " (%lu)" : " (%ld)", value);
}

std::vector<WalkedMember> StructMemberList(TypeIndex type) {
    std::vector<WalkedMember> out;
    AppendMembers(TypeResolveAlias(type), 0, 0, "", out);
    return out;
}

namespace {

// The member's object at the structure's location; false for a static
// member without its symbol.
bool PlaceMember(const ExprValue& structure, const WalkedMember& info, ExprValue& member) {
    // Copying the structure keeps its kind and base register, so a member of a local is found
    // through the same frame; only the offset is added.
    member = structure;
    PlaceRvalue(member);
    const MemberInfo& m = info.Member;
    member.type = static_cast<int32_t>(m.Type);
    member.state = 0;
    member.bitField = 0;
    switch (m.Where) {
        case MemberInfo::Place::Offset:
            member.location += info.BaseOffset + m.Offset;
            return true;
        case MemberInfo::Place::BitField:
            member.location += info.BaseOffset + m.Offset;
            // Packs the width above the low byte and the position into it: 3 bits at position 5
            // give 0x305. The line must follow the clearing of bitField above.
            member.bitField = (static_cast<int32_t>(m.BitWidth) << 8) | m.BitPosition;
            return true;
        case MemberInfo::Place::Static: {
            const uint32_t address = QualifiedNameAddress(m.StaticClass, m.Name);
            if (address == 0) return false;
            // A static member lives at an absolute address of its own, so nothing of the
            // structure's location may remain.
            member.kind = kScopeStatic;
            member.location = static_cast<int32_t>(address);
            member.baseRegister = 0;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

// n starts at 0 and counts only members that can be placed, so statics without a symbol use up no
// number. On false, member and info are left unchanged.
bool MemberWalk(const ExprValue& structure, uint32_t n, ExprValue& member, WalkedMember& info) {
    const std::vector<WalkedMember> list = StructMemberList(static_cast<TypeIndex>(structure.type));
    uint32_t k = 0;
    for (const WalkedMember& m : list) {
        ExprValue placed;
        if (!PlaceMember(structure, m, placed)) continue;
        if (k++ == n) {
            member = placed;
            info = m;
            return true;
        }
    }
    return false;
}

// Builds the text up to the value, such as "  (int )Base::x = " for a member x from a base class.
void MemberLineHead(const ExprValue& member, const WalkedMember& info) {
    ConsolePutString("  ");
    TypePrintName(member);
    if (!info.Prefix.empty()) {
        ConsolePutString(info.Prefix);
        ConsolePutString("::");
    }
    ConsolePutString(info.Member.Name);
    ConsolePutString(" = ");
}

void MemberPrint(const ExprValue& structure, const WalkedMember& info, int mode, bool first) {
    ExprValue member;
    if (!PlaceMember(structure, info, member)) return;
    if (mode == kPrintFull) {
        // The line break comes before each member, so the cursor stays at the end of the last one.
        ConsolePutChar('\n');
        MemberLineHead(member, info);
        ValuePrintInner(member, kPrintFull);
        return;
    }
    if (!first) ConsolePutChar(',');
    if (!info.Prefix.empty()) {
        ConsolePutString(info.Prefix);
        ConsolePutString("::");
    }
    ConsolePutString(info.Member.Name);
    ConsolePutChar('=');
    // Stops before the value, so target memory is not read for text that has no room.
    if (OutputLineFull()) return;
    ValuePrintInner(member, kPrintCompact);
}

// The map status is cleared for this one value and the old one put back, so the result tells only
// of this value's reads. With kPrintDeliver nothing is printed; the value is loaded into the
// caller's object instead.
int ValuePrint(ExprValue& value, int mode) {
    uint16_t& status = S().memory.MapStatus;
    const uint16_t saved = status;
    status = 0;
    if (mode == kPrintDeliver) {
        const int code = ValueTypeCode(value);
        if (code == kClassAggregate) {
            const uint8_t kind = RecordByte(TypeRecordData(TypeResolveAlias(static_cast<TypeIndex>(value.type))), 0);
            if (kind != kRecArray) {
                // This early way out has to restore the status as well. A structure has no single
                // value to load, so it reports 0 without a read.
                status = saved;
                return 0;
            }
        }
        if (code != 14 && code != 15 && code != 0) ValueLoad(value);
    } else {
        ValuePrintInner(value, mode);
    }
    const uint16_t result = status;
    status = saved;
    return result;
}

int ValuePrint(const ExprValue& value, int mode) {
    // With kPrintDeliver the load changes the value, so a const caller gets only the status.
    ExprValue copy = value;
    return ValuePrint(copy, mode);
}

int ValueReadStatus(const ExprValue& value) {
    ExprValue copy = value;
    const int status = ValuePrint(copy, kPrintDeliver);
    if (status != 0) return status;
    // Structures and floating values come through kPrintDeliver without being read, so a 0 says
    // nothing about their memory. Values with an address are therefore also checked against the
    // map; others have no address to check.
    if (value.kind != kScopeStatic && value.kind != kScopeLocal && value.kind != kScopeGlobal) return 0;
    const MapStatusKeeper keep;
    return IsMapped(ValueAddress(value)) != 0 ? 0 : kMapStatusOutside;
}

int ValuePrintCurrent(const ExprValue& value) {
    // Argument lists put several values on one line and so take the compact form.
    return ValuePrint(value, Display().PrintMode == 2 ? kPrintCompact : kPrintFull);
}

}  // namespace orv
