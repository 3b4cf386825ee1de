#include "program/expr/expr_typed.h"

#include <cctype>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "program/expr/expr_cursor.h"
#include "program/expr/expr_defines.h"
#include "program/expr/expr_internal.h"
#include "program/expr/expr_numeric.h"
#include "program/expr/expr_target.h"
#include "program/expr/expr_values.h"
#include "program/symbols/globals.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/type_records.h"

namespace orv {

namespace {

constexpr int kLevelAssign = 15;
constexpr int kLevelConditional = 17;
constexpr int kLevelMember = 130;
constexpr int kLevelPrefix = 120;
constexpr int kLevelCast = 115;
constexpr int kLevelGroup = 10;
constexpr int kLevelSubscript = 5;

bool HoldsValue(const ExprValue& v) { return (v.state & (kValueInteger | kValuePointer)) != 0; }
bool HoldsInteger(const ExprValue& v) { return v.state == kValueInteger; }

bool IsWideType(int32_t type) { return type != kTypeUntyped && IsWideClass(TypeClassOf(static_cast<TypeIndex>(type))); }

// The value becomes an rvalue integer; the parser's level stays. The upper
// word is kept only for an 8-byte type.
void MakeRvalue(ExprValue& v, uint64_t value, int32_t type, uint8_t state = kValueInteger) {
    const int32_t keep = v.minPrecedence;
    v = ExprValue{};
    v.state = state;
    v.value = static_cast<int32_t>(static_cast<uint32_t>(value));
    if (state == kValueInteger && IsWideType(type)) v.valueHigh = static_cast<int32_t>(static_cast<uint32_t>(value >> 32));
    v.type = type;
    v.minPrecedence = keep;
}

// An integer or pointer operand is not zero (both words of an 8-byte one).
bool IsNonZero(const ExprValue& v) { return v.value != 0 || (v.state == kValueInteger && v.valueHigh != 0); }

// An operand that C computes with but the evaluator does not (a floating
// value) makes the operation unsupported; anything else is a type error.
void OperandError(const ExprValue& a, const ExprValue& b) {
    const auto floating = [](const ExprValue& x) {
        const int c = ValueTypeCode(x);
        return x.type != kTypeUntyped && (c == 14 || c == 15);
    };
    ExprSetError(floating(a) || floating(b) ? kExprUnsupported : kExprSyntax);
}

// A store that did not take: an enumeration is C's to assign but not the
// evaluator's; any other object cannot be stored at all.
void StoreRefused(const ExprValue& target) {
    ExprSetError(ValueTypeCode(target) == kClassEnum ? kExprUnsupported : kExprSyntax);
}

// Replaces v by other, keeping v's level.
void Take(ExprValue& v, const ExprValue& other) {
    const int32_t keep = v.minPrecedence;
    v = other;
    v.minPrecedence = keep;
}

bool ParseOperand(ExprValue& operand, int level) {
    operand = ExprValue{};
    ExprParse(operand, level);
    return ExprError() == 0;
}

// The integer promotions of C as gcc makes them: everything narrower than
// int (char, short, bool, bit fields of fewer than 32 bits whatever their
// type) computes as int; unsigned int stays unsigned, and so does an
// enumeration whose underlying type is unsigned int (one of unsigned char
// or short, as a packed enumeration has, promotes to int); 8-byte integers
// keep their type, a bit field of 32 bits of one computes as a 4-byte int
// of its signedness. A plain number is int when it fits, else unsigned
// int, as a hexadecimal constant of C is.
int32_t PromotedType(const ExprValue& v) {
    if (v.type == kTypeUntyped) return static_cast<uint32_t>(v.value) > 0x7FFFFFFFu ? kTypeUnsignedInt : kTypeInt;
    const int c = ValueTypeCode(v);
    const uint32_t width = v.bitField != 0 ? (static_cast<uint32_t>(v.bitField) >> 8) & 0xFF : 64;
    if (width < 32) return kTypeInt;
    const bool isUnsigned = c == 12 || c == 13 ||
                            (c == kClassEnum && EnumUnderlyingCode(static_cast<TypeIndex>(v.type)) == kBaseUInt);
    if (IsWideClass(c) && width > 32) return isUnsigned ? kTypeUnsignedLongLong : kTypeLongLong;
    return isUnsigned ? kTypeUnsignedInt : kTypeInt;
}

// The usual arithmetic conversions over two promoted operands: unsigned
// long long when either is, else long long when either is (it holds every
// unsigned int), else unsigned int when either is, else int; two plain
// numbers give a plain number. Wide: the operation is computed in 8 bytes.
struct CommonType {
    int32_t Type;
    bool Unsigned;
    bool Wide;
};
CommonType CommonTypeOf(const ExprValue& a, const ExprValue& b) {
    const int32_t pa = PromotedType(a), pb = PromotedType(b);
    if (pa == kTypeUnsignedLongLong || pb == kTypeUnsignedLongLong) return {kTypeUnsignedLongLong, true, true};
    if (pa == kTypeLongLong || pb == kTypeLongLong) return {kTypeLongLong, false, true};
    if (pa == kTypeUnsignedInt || pb == kTypeUnsignedInt) return {kTypeUnsignedInt, true, false};
    const bool untyped = a.type == kTypeUntyped && b.type == kTypeUntyped;
    return {untyped ? kTypeUntyped : kTypeInt, false, false};
}

// An operand's value in the common type: both words when the operation is
// computed in 8 bytes, else the word it holds.
uint64_t OperandValue(const ExprValue& v, const CommonType& ct) {
    return ct.Wide ? IntegerValue64(v) : static_cast<uint32_t>(v.value);
}

// A unary operator's result has its operand's promoted type (-1 is an int).
int32_t UnaryResultType(const ExprValue& v) { return PromotedType(v); }

// C's quotient and remainder in the operands' common type. A zero divisor
// gives 0, and the one quotient that overflows (the most negative value
// divided by -1) wraps as the target's arithmetic does.
uint64_t Divide(uint64_t a, uint64_t b, bool remainder, const CommonType& ct) {
    if (!ct.Wide) {
        a = static_cast<uint32_t>(a);
        b = static_cast<uint32_t>(b);
    }
    if (b == 0) return 0;
    if (ct.Unsigned) return remainder ? a % b : a / b;
    if (!ct.Wide) {
        const int64_t x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
        return static_cast<uint32_t>(remainder ? x % y : x / y);
    }
    const auto x = static_cast<int64_t>(a), y = static_cast<int64_t>(b);
    if (y == -1) return remainder ? 0 : 0 - a;
    return static_cast<uint64_t>(remainder ? x % y : x / y);
}

// Shifts the promoted left operand by the count AND its width less one; a
// right shift of a signed value brings in copies of its sign bit, as C
// compilers for the target do.
uint64_t Shift(const ExprValue& left, uint64_t count, bool toLeft) {
    const int32_t type = PromotedType(left);
    if (type == kTypeLongLong || type == kTypeUnsignedLongLong) {
        const uint64_t a = HeldValue(left);
        const unsigned n = static_cast<unsigned>(count & 63);
        if (toLeft) return a << n;
        return type == kTypeLongLong ? static_cast<uint64_t>(static_cast<int64_t>(a) >> n) : a >> n;
    }
    const auto a = static_cast<uint32_t>(left.value);
    const unsigned n = static_cast<unsigned>(count & 31);
    if (toLeft) return static_cast<uint32_t>(a << n);
    if (type == kTypeInt) return static_cast<uint32_t>(static_cast<int32_t>(a) >> n);
    return a >> n;
}

uint8_t RecordKind(TypeIndex t) {
    std::span<const uint8_t> rec = TypeRecordData(t);
    return rec.empty() ? 0 : rec[0];
}

uint32_t RecordU32(TypeIndex t, size_t i) {
    std::span<const uint8_t> rec = TypeRecordData(t);
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k)
        if (i + k < rec.size()) v |= static_cast<uint32_t>(rec[i + k]) << (8 * k);
    return v;
}

// The element type of an array record (0 when it has none).
TypeIndex ArrayElement(TypeIndex t) {
    std::span<const uint8_t> rec = TypeRecordData(t);
    uint32_t bytes = 0;
    const size_t pos = SizeLeafRead(rec, bytes);
    if (pos >= rec.size() || rec[pos] != kEntryType) return 0;
    return RecordU32(t, pos + 1);
}

// Bytes one step of pointer arithmetic moves: the size of what a pointer
// points to or of an array's element; 1 for an integer.
uint32_t PointerScale(const ExprValue& v) {
    if (v.state != kValuePointer) return 1;
    const TypeIndex t = TypeResolveAlias(static_cast<TypeIndex>(v.type));
    if (t < 256) {
        if ((t & 0x80) && (t & 0x60)) {
            const uint32_t level = (t >> 5) & 3;
            return TypeSizeOf((t & ~0x60u) | ((level - 1) << 5));
        }
        return 1;
    }
    switch (RecordKind(t)) {
        case kRecPointer: return TypeSizeOf(RecordU32(t, 3));
        case kRecArray: return TypeSizeOf(ArrayElement(t));
        default: return 1;
    }
}

bool IsArrayValue(const ExprValue& v) {
    const TypeIndex t = TypeResolveAlias(static_cast<TypeIndex>(v.type));
    return t >= kFirstRecordType && RecordKind(t) == kRecArray;
}

// Level 15 (a compound assignment) stores the result; other levels make an
// rvalue of the operands' common type (resultType, when given, instead).
void BinaryResult(ExprValue& left, const ExprValue& right, uint64_t result, int level,
                  int32_t resultType = kTypeUntyped) {
    if (!HoldsInteger(left) || !HoldsInteger(right)) {
        OperandError(left, right);
        return;
    }
    const int32_t type = resultType != kTypeUntyped ? resultType : CommonTypeOf(left, right).Type;
    if (level == kLevelAssign) {
        if (Expr().ExprMode != 3) {
            ExprSetError(kExprSideEffect);
            return;
        }
        ExprValue source;
        MakeRvalue(source, result, type);
        if (ValueStore(left, source)) {
            StoreRefused(left);
            return;
        }
        MakeRvalue(left, HeldValue(source), left.type);
        return;
    }
    MakeRvalue(left, result, type);
}

// "+= delta" / "-= delta" on an object for ++ and --: an integer becomes an
// rvalue holding the stored value, a pointer stays the object; the postfix
// forms give back the value from before the store.
void IncrementObject(ExprValue& v, int delta, bool postfix) {
    if (Expr().ExprMode == 0) {
        ExprSetError(kExprSyntax);
        return;
    }
    if (Expr().ExprMode == 2) {
        ExprSetError(kExprSideEffect);
        return;
    }
    if (v.kind == 0 || !HoldsValue(v)) {
        ExprSetError(kExprSyntax);
        return;
    }
    const bool pointer = v.state == kValuePointer;
    const uint64_t old = pointer ? static_cast<uint32_t>(v.value) : HeldValue(v);
    ExprValue source = v;
    const uint64_t next = old + static_cast<uint64_t>(static_cast<int64_t>(delta)) * PointerScale(v);
    source.value = static_cast<int32_t>(static_cast<uint32_t>(next));
    source.valueHigh = static_cast<int32_t>(static_cast<uint32_t>(next >> 32));
    if (ValueStore(v, source)) {
        StoreRefused(v);
        return;
    }
    if (pointer) {
        v.value = postfix ? static_cast<int32_t>(old) : source.value;
    } else {
        MakeRvalue(v, postfix ? old : HeldValue(source), v.type);
    }
}

void PointerArithmetic(ExprValue& v, const ExprValue& r, char op, int binds) {
    if (!HoldsValue(v)) {
        OperandError(v, r);
        return;
    }
    const bool leftPointer = v.state == kValuePointer;
    const uint32_t a = static_cast<uint32_t>(v.value), b = static_cast<uint32_t>(r.value);
    if (op == '-' && leftPointer && r.state == kValuePointer) {
        if (binds == kLevelAssign) {
            ExprSetError(kExprSyntax);
            return;
        }
        // Pointers to void or to functions have no element size: their
        // difference counts bytes.
        uint32_t scale = PointerScale(v);
        if (scale == 0) scale = 1;
        const int64_t difference = static_cast<int32_t>(a - b);
        MakeRvalue(v, static_cast<uint32_t>(difference / static_cast<int64_t>(scale)), kTypeInt);
        return;
    }
    if (!HoldsInteger(r)) {
        OperandError(v, r);
        return;
    }
    if (!leftPointer) {
        const CommonType ct = CommonTypeOf(v, r);
        const uint64_t x = OperandValue(v, ct), y = OperandValue(r, ct);
        BinaryResult(v, r, op == '+' ? x + y : x - y, binds);
        return;
    }
    const uint32_t step = b * PointerScale(v);
    const uint32_t result = op == '+' ? a + step : a - step;
    if (binds == kLevelAssign) {
        if (Expr().ExprMode != 3) {
            ExprSetError(kExprSideEffect);
            return;
        }
        ExprValue source = v;
        source.value = static_cast<int32_t>(result);
        if (ValueStore(v, source)) {
            ExprSetError(kExprSyntax);
            return;
        }
        v.value = source.value;
        return;
    }
    // The sum is a new pointer, not the object it was computed from; an
    // array's sum points to its element type.
    int32_t type = v.type;
    if (IsArrayValue(v)) {
        const TypeIndex made = PointerTypeMake(ArrayElement(TypeResolveAlias(static_cast<TypeIndex>(v.type))), 's');
        if (made == 0) {
            ExprSetError(kExprTableFull);
            return;
        }
        type = static_cast<int32_t>(made);
    }
    MakeRvalue(v, result, type, kValuePointer);
}

void SetValidRangeForCast() {
    if (Expr().ExprValidTo == 0) ScopeRangeUpdate(0, 0xFFFFFFFF);
}

// Floating values are never held, so casts to and from them read the
// object's storage as the other type (a float's bits as an int).
bool CastReadsStorage(int valueClass) { return valueClass == 14 || valueClass == 15; }

// An integer converted to a cast's class as C converts it: to 8 bytes by
// the operand's own signedness, or cut to the narrower class.
uint64_t ConvertToClass(const ExprValue& operand, int castClass) {
    if (IsWideClass(castClass)) return IntegerValue64(operand);
    return NarrowToClass(static_cast<uint32_t>(operand.value), castClass);
}

int ApplyCast(ExprValue& v, const ExprValue& cast) {
    ExprValue operand;
    if (!ParseOperand(operand, kLevelCast)) return 1;
    const int castClass = TypeClassOf(static_cast<TypeIndex>(cast.type));
    if (operand.kind != 0) {
        const TypeIndex t = TypeResolveAlias(static_cast<TypeIndex>(operand.type));
        const int operandClass = ValueTypeCode(operand);
        const bool scalar = t < kFirstRecordType || IsPointerClass(operandClass) || operandClass == kClassEnum;
        if (scalar && (CastReadsStorage(operandClass) || CastReadsStorage(castClass))) {
            operand.bitField = 0;
            operand.type = cast.type;
            operand.state = 0;
            ValueLoad(operand);
            Take(v, operand);
            return 0;
        }
        if (scalar) {
            // C converts the value the object holds.
            ValueLoad(operand);
            if (!HoldsValue(operand)) {
                ExprSetError(kExprSyntax);
                return 1;
            }
            MakeRvalue(v, ConvertToClass(operand, castClass), cast.type, cast.state);
            return 0;
        }
        if (RecordKind(t) == kRecArray) {
            MakeRvalue(v, ValueAddress(operand), cast.type, cast.state);
            SetValidRangeForCast();
            return 0;
        }
        ExprSetError(kExprSyntax);
        return 1;
    }
    if (cast.state == 0) {
        ExprSetError(kExprSyntax);
        return 1;
    }
    if (cast.state == kValueInteger && operand.state == kValueInteger) {
        MakeRvalue(operand, ConvertToClass(operand, castClass), cast.type);
    } else if (cast.state == kValueInteger) {
        operand.value = static_cast<int32_t>(NarrowToClass(static_cast<uint32_t>(operand.value), castClass));
        operand.valueHigh = 0;
    }
    Take(v, operand);
    v.type = cast.type;
    v.state = cast.state;
    if (v.state != kValueInteger || !IsWideClass(castClass)) v.valueHigh = 0;
    SetValidRangeForCast();
    return 0;
}

// Copies a scope record into a value (the layouts match field by field).
void CopyScopeRecord(ExprValue& v, const ScopeRecord& r) {
    v.kind = static_cast<uint8_t>(r.Kind & 0xFF);
    v.state = static_cast<uint8_t>(r.Kind >> 8);
    v.location = r.Location;
    v.type = r.Type;
    v.bitField = r.Extent;
    v.minPrecedence = r.Link;
    v.value = static_cast<int32_t>(r.Name);
    v.baseRegister = r.BaseRegister;
}

// A variable's record as a value, with its place at the scope's code
// address; a place that is not known there, or a frame offset without a
// frame, sets the error and gives false.
bool PlaceVariable(ExprValue& v, const ScopeRecord& record, uint32_t scope) {
    const ScopeRecord r = VariablePlaceAt(record, scope);
    switch (PlaceGapOf(r.Kind, r.BaseRegister)) {
        case PlaceGap::NotKnown: ExprSetError(kExprNoPlace); return false;
        case PlaceGap::NoFrame: ExprSetError(kExprNoFrame); return false;
        case PlaceGap::None: break;
    }
    CopyScopeRecord(v, r);
    return true;
}

// The four look-ups of a name at one code address. A name that is found
// but cannot be placed gives true with the error set.
bool LookUpName(ExprValue& v, const std::string& name, uint32_t scope) {
    SymbolState& st = Symbols();
    const int mode = Options().ToolChainMode;
    if (const uint32_t i = LocalByName(name, scope)) {
        if (!PlaceVariable(v, ScopeAt(i), scope)) return true;
        if (st.ParamsOnly) {
            // Nothing of the prologue has run: the argument is still where
            // the caller put it (EntryArguments), as the stop report says.
            const uint32_t where = st.ArgumentLocation;
            if (where >= 6 && where <= 9) {
                v.kind = kScopeRegister;
                v.location = static_cast<int32_t>(where);
                v.baseRegister = 0;
            } else if (mode == 3 && v.kind == kScopeRegister) {
                v.location = static_cast<int32_t>(where);
            }
        }
        ScopeRangeUpdate(static_cast<uint32_t>(st.ScopeRangeFrom), static_cast<uint32_t>(st.ScopeRangeTo));
        return true;
    }
    if (const uint32_t i = LocalByName("this", scope)) {
        ExprValue self;
        const ScopeRecord place = VariablePlaceAt(ScopeAt(i), scope);
        const bool placed = PlaceGapOf(place.Kind, place.BaseRegister) == PlaceGap::None;
        if (placed) {
            CopyScopeRecord(self, place);
            ValueLoad(self);
        }
        if (placed && IndexStep(self, 0) && MemberLookup(self, name)) {
            v = self;
            ScopeRangeUpdate(static_cast<uint32_t>(st.ScopeRangeFrom), static_cast<uint32_t>(st.ScopeRangeTo));
            return true;
        }
    }
    if (const uint32_t i = StaticByName(name, scope)) {
        if (!PlaceVariable(v, ScopeAt(i), scope)) return true;
        if (mode == 3 && v.kind == kScopeStatic && v.baseRegister)
            v.location = static_cast<int32_t>(static_cast<uint32_t>(v.location) +
                                              ExprTarget().RegisterValue(v.baseRegister & 31));
        ScopeRangeUpdate(static_cast<uint32_t>(st.ScopeRangeFrom), static_cast<uint32_t>(st.ScopeRangeTo));
        return true;
    }
    // C names carry a leading '_' in the symbols of most tool chains; a
    // program whose compiler adds none keeps them as written, and its
    // variables (the symbols the debug information gave a type) are found
    // under their own names.
    uint32_t n = SymbolByName(name, 1);
    if (n == 0) {
        const uint32_t exact = SymbolByName(name, 2);
        if (exact != 0 && GlobalAt(exact - 1).Type > 0) n = exact;
    }
    if (n != 0) {
        const GlobalSymbol& g = GlobalAt(n - 1);
        v = ExprValue{};
        v.kind = kScopeGlobal;
        v.location = static_cast<int32_t>(g.Address);
        v.type = g.Type;
        ScopeRangeUpdate(0, 0xFFFFFFFF);
        return true;
    }
    return false;
}

// The text of one identifier after blanks at the cursor (typed member names).
std::string IdentifierAtCursor() {
    ExprSkipBlanks();
    const char* start = Expr().ExprCursor;
    const char* stop = IdentifierEnd(start, Expr().ExprEnd);
    Expr().ExprCursor = stop;
    return std::string(start, stop);
}

void SelectMember(ExprValue& v) {
    const std::string name = IdentifierAtCursor();
    if (name.empty() || !MemberLookup(v, name)) {
        ExprSetError(kExprSyntax);
        return;
    }
    ValueLoad(v);
}

void Conditional(ExprValue& v) {
    auto& e = Expr();
    ExprAdvance();  // '?'
    if (!HoldsValue(v)) {
        ExprSetError(kExprSyntax);
        return;
    }
    const bool condition = IsNonZero(v);
    const char* colon = nullptr;
    for (const char* p = e.ExprCursor; p < e.ExprEnd && *p; ++p)
        if (*p == ':') {
            colon = p;
            break;
        }
    if (!colon) {
        ExprSetError(kExprSyntax);
        return;
    }
    const char* trueStart = e.ExprCursor;
    // The part after ':' is always evaluated, the part before it only when
    // the condition holds (it then replaces the result, and a read of the
    // part set aside cannot fail it).
    e.ExprCursor = colon + 1;
    const bool readFailed = e.ReadFailed;
    ExprValue result;
    if (!ParseOperand(result, kLevelConditional)) return;
    const char* falseEnd = e.ExprCursor;
    if (condition) {
        e.ReadFailed = readFailed;
        const char* savedEnd = e.ExprEnd;
        e.ExprEnd = colon;
        e.ExprCursor = trueStart;
        ParseOperand(result, kLevelConditional);
        ExprSkipBlanks();
        const bool whole = e.ExprCursor >= colon;
        e.ExprEnd = savedEnd;
        e.ExprCursor = falseEnd;
        if (ExprError()) return;
        if (!whole) {
            ExprSetError(kExprSyntax);
            return;
        }
    }
    if (!HoldsValue(result)) {
        ExprSetError(kExprSyntax);
        return;
    }
    MakeRvalue(v, HeldValue(result), result.type, result.state);
}

void Assignment(ExprValue& v) {
    ExprAdvance();  // '='
    if (v.kind == 0) {
        ExprSetError(kExprSyntax);
        return;
    }
    if (!HoldsValue(v)) {
        FloatAssign(v);
        return;
    }
    ExprValue right;
    if (!ParseOperand(right, kLevelAssign)) return;
    if (!HoldsValue(right)) {
        ExprSetError(kExprSyntax);
        return;
    }
    ExprValue source = right;
    if (ValueStore(v, source)) {
        StoreRefused(v);
        return;
    }
    v.value = source.value;
    v.valueHigh = source.valueHigh;
}

bool IsFloatClass(int c) { return c == 14 || c == 15; }

}  // namespace

void ScopeRangeUpdate(uint32_t from, uint32_t to) {
    auto& e = Expr();
    if (from > e.ExprValidFrom) e.ExprValidFrom = from;
    if (e.ExprValidTo == 0 || e.ExprValidTo > to) e.ExprValidTo = to;
}

int ExprErrorMessage(int code) {
    if (code == kExprTableFull) return msg::kDebugAreaFull;
    if (code == kExprSideEffect) return msg::kSideEffectOperator;
    if (code == kExprNoFrame) return msg::kNoFrameForLocal;
    if (code == kExprNoPlace) return msg::kPlaceNotKnown;
    if (code == kExprUnsupported) return msg::kExprNotSupported;
    if (code == kExprBadNumber) return msg::kBadData;
    if (code == kExprNoValue) return msg::kBusAddressMapError;
    return msg::kExpressionError;
}

int TypedPrefix(ExprValue& v, char c) {
    ExprValue operand;
    switch (c) {
        case '!':
            ExprAdvance();
            if (!ParseOperand(operand, kLevelPrefix)) return 1;
            if (!HoldsValue(operand)) break;
            MakeRvalue(v, !IsNonZero(operand), kTypeInt);
            return 0;
        case '~':
        case '-':
        case '+':
            if (c != '~' && ExprPeek(1) == c) {
                ExprAdvance(2);
                if (!ParseOperand(operand, kLevelPrefix)) return 1;
                IncrementObject(operand, c == '+' ? 1 : -1, false);
                if (ExprError()) return 1;
                Take(v, operand);
                return 0;
            }
            ExprAdvance();
            if (!ParseOperand(operand, kLevelPrefix)) return 1;
            if (!HoldsInteger(operand)) {
                OperandError(operand, operand);
                return 1;
            }
            {
                const uint64_t x = IntegerValue64(operand);
                MakeRvalue(v, c == '-' ? 0u - x : c == '~' ? ~x : x, UnaryResultType(operand));
            }
            return 0;
        case '*':
            ExprAdvance();
            if (!ParseOperand(operand, kLevelPrefix)) return 1;
            if (!IndexStep(operand, 0)) break;
            ValueLoad(operand);
            Take(v, operand);
            return 0;
        case '&': {
            ExprAdvance();
            // The address of an object does not read it: a place that cannot
            // be read still has its address.
            const bool readFailed = Expr().ReadFailed;
            if (!ParseOperand(operand, kLevelPrefix)) return 1;
            Expr().ReadFailed = readFailed;
            if (operand.kind == 0 || operand.kind == kScopeRegister) break;
            const TypeIndex pointer = PointerTypeMake(static_cast<TypeIndex>(operand.type), 's');
            if (pointer == 0) {
                ExprSetError(kExprTableFull);
                return 1;
            }
            MakeRvalue(v, ValueAddress(operand), static_cast<int32_t>(pointer), kValuePointer);
            return 0;
        }
        case '"':
            // A string literal is C, but there is no target memory to hold it.
            ExprSetError(kExprUnsupported);
            return 1;
        case '(': {
            ExprAdvance();
            ExprValue cast;
            if (const char* after = CastParse(cast, Expr().ExprCursor)) {
                Expr().ExprCursor = after;
                return ApplyCast(v, cast);
            }
            if (ExprError()) return 1;
            if (!ParseOperand(operand, kLevelGroup)) return 1;
            Take(v, operand);
            return 0;
        }
        default:
            break;
    }
    ExprSetError(kExprSyntax);
    return 1;
}

bool TypedBinary(ExprValue& v, int level, int len, char op, char op2) {
    // Only the arithmetic, bitwise and shift operators have compound forms.
    const bool canCompound = !(op == '=' || op == '!' || (op == '<' && op2 != '<') || (op == '>' && op2 != '>') ||
                               (op == '&' && op2 == '&') || (op == '|' && op2 == '|'));
    int binds = 0;
    bool compound = false;
    if (canCompound && ExprPeek(len) == '=') {
        compound = true;
        binds = v.minPrecedence < 16 ? kLevelAssign : 0;
    } else {
        binds = v.minPrecedence < level ? level : 0;
    }
    if (binds == 0) return false;
    ExprAdvance(len + (compound ? 1 : 0));
    const bool readFailed = Expr().ReadFailed;
    ExprValue r;
    if (!ParseOperand(r, binds)) return true;
    const CommonType ct = CommonTypeOf(v, r);
    const uint64_t a = OperandValue(v, ct), b = OperandValue(r, ct);
    // Both operands must be values; C computes with floating ones too, the
    // evaluator does not.
    auto values = [&](bool integers) {
        const bool ok = integers ? HoldsInteger(v) && HoldsInteger(r) : HoldsValue(v) && HoldsValue(r);
        if (!ok) OperandError(v, r);
        return ok;
    };
    // Comparisons of the common type (of the pointers' words when either is
    // a pointer).
    auto compare = [&](auto less) {
        if (ct.Wide && !ct.Unsigned) return less(static_cast<int64_t>(a), static_cast<int64_t>(b));
        if (ct.Wide || ct.Unsigned) return less(a, b);
        return less(static_cast<int64_t>(static_cast<int32_t>(a)), static_cast<int64_t>(static_cast<int32_t>(b)));
    };
    switch (op) {
        case '*': BinaryResult(v, r, a * b, binds); break;
        case '/':
        case '%': BinaryResult(v, r, Divide(a, b, op == '%', ct), binds); break;
        case '+':
        case '-': PointerArithmetic(v, r, op, binds); break;
        case '<':
        case '>':
            if (op2 == op) {
                // A shift has the type of its promoted left operand alone.
                if (!values(true)) break;
                BinaryResult(v, r, Shift(v, static_cast<uint32_t>(r.value), op == '<'), binds, PromotedType(v));
                break;
            }
            if (!values(true)) break;
            {
                bool result = false;
                if (op == '<') result = op2 == '=' ? compare([](auto x, auto y) { return x <= y; })
                                                   : compare([](auto x, auto y) { return x < y; });
                else result = op2 == '=' ? compare([](auto x, auto y) { return x >= y; })
                                         : compare([](auto x, auto y) { return x > y; });
                MakeRvalue(v, result, kTypeInt);
            }
            break;
        case '=':
        case '!': {
            if (!values(false)) break;
            // A pointer compares by its address word.
            const bool pointers = v.state == kValuePointer || r.state == kValuePointer;
            const bool equal = pointers ? static_cast<uint32_t>(v.value) == static_cast<uint32_t>(r.value) : a == b;
            MakeRvalue(v, op == '=' ? equal : !equal, kTypeInt);
            break;
        }
        case '&':
        case '|':
            if (op2 == op) {
                if (!values(false)) break;
                // The right operand is evaluated, but where the left decides
                // C never reads it: its failed read is no failure.
                if ((op == '&') != IsNonZero(v)) Expr().ReadFailed = readFailed;
                MakeRvalue(v, op == '&' ? (IsNonZero(v) && IsNonZero(r)) : (IsNonZero(v) || IsNonZero(r)), kTypeInt);
                break;
            }
            BinaryResult(v, r, op == '&' ? a & b : a | b, binds);
            break;
        case '^': BinaryResult(v, r, a ^ b, binds); break;
        default: ExprSetError(kExprSyntax); break;
    }
    return true;
}

int TypedLoopOperator(ExprValue& v, char op, char op2) {
    switch (op) {
        case '+':
        case '-':
            if (op2 == op) {
                ExprAdvance(2);
                IncrementObject(v, op == '+' ? 1 : -1, true);
                return 1;
            }
            if (op == '-' && op2 == '>') {
                if (v.minPrecedence >= kLevelMember) return 0;
                ExprAdvance(2);
                if (!IndexStep(v, 0)) {
                    ExprSetError(kExprSyntax);
                    return 1;
                }
                ValueLoad(v);
                SelectMember(v);
                return 1;
            }
            return -1;
        case '.':
            if (v.minPrecedence >= kLevelMember) return 0;
            ExprAdvance();
            SelectMember(v);
            return 1;
        case '[': {
            ExprAdvance();
            ExprValue index;
            if (!ParseOperand(index, kLevelSubscript)) return 1;
            if (!HoldsInteger(index) || !IndexStep(v, index.value)) {
                ExprSetError(kExprSyntax);
                return 1;
            }
            ValueLoad(v);
            return 1;
        }
        case '?':
            if (v.minPrecedence >= kLevelConditional) return 0;
            Conditional(v);
            return 1;
        case '=':
            if (op2 == '=') return -1;
            if (v.minPrecedence > kLevelAssign) return 0;
            if (Expr().ExprMode != 3) {
                ExprSetError(kExprSideEffect);
                return 0;
            }
            Assignment(v);
            return 1;
        default:
            return -1;
    }
}

int TypedIdentifier(ExprValue& v, const std::string& name) {
    auto& e = Expr();
    const int32_t keep = v.minPrecedence;
    bool found = LookUpName(v, name, e.ExprScope);
    const uint32_t pc = ExprTarget().RegisterValue(32);
    if (!found && e.ExprScope != pc) {
        const uint32_t saved = e.ExprScope;
        e.ExprScope = pc;
        found = LookUpName(v, name, pc);
        e.ExprScope = saved;
    }
    if (!found) return 0;
    v.minPrecedence = keep;
    if (ExprError()) return 1;
    if (TypeSizeOf(static_cast<TypeIndex>(v.type)) == 0) {
        ExprSetError(kExprSizeZero);
        return 1;
    }
    ValueLoad(v);
    v.minPrecedence = keep;
    return 1;
}

bool SizeofAtCursor() {
    static const char kWord[] = "SIZEOF";
    for (int i = 0; i < 6; ++i)
        if (std::toupper(static_cast<unsigned char>(ExprPeek(i))) != kWord[i]) return false;
    const auto after = static_cast<unsigned char>(ExprPeek(6));
    return after <= 32 || after == '(';
}

int TypedSizeof(ExprValue& v) {
    ExprAdvance(6);
    ExprSkipBlanks();
    uint32_t size = 0;
    ExprValue cast;
    const char* after = ExprPeek() == '(' ? CastParse(cast, Expr().ExprCursor + 1) : nullptr;
    if (ExprError()) return 1;
    if (after) {
        Expr().ExprCursor = after;
        size = TypeSizeOf(static_cast<TypeIndex>(cast.type));
    } else {
        // The size of an object does not read it either.
        const bool readFailed = Expr().ReadFailed;
        ExprValue operand;
        if (!ParseOperand(operand, kLevelPrefix)) return 1;
        Expr().ReadFailed = readFailed;
        size = operand.type == kTypeUntyped ? 2 : TypeSizeOf(static_cast<TypeIndex>(operand.type));
    }
    MakeRvalue(v, size, kTypeUnsignedInt);
    return 0;
}

int NumericValOperator(ExprValue& v) {
    auto& e = Expr();
    ExprAdvance(4);  // "VAL("
    e.ExprMode = 2;
    ExprValue operand;
    ParseOperand(operand, kLevelGroup);
    e.ExprMode = 0;
    if (ExprError()) return 1;
    if (!HoldsInteger(operand)) {
        ExprSetError(kExprSyntax);
        return 1;
    }
    MakeRvalue(v, static_cast<uint32_t>(operand.value), operand.type);
    return 0;
}

int NumericNameAddress(const std::string& name, uint32_t& address) {
    const int local = LocalAddressByName(name, address, Expr().ExprScope);
    if (local != 0) return local;
    return SymbolValue(name, address);
}

const char* CastParse(ExprValue& value, const char* text) {
    static const char* const kKeywords[] = {"unsigned", "signed", "short", "long",  "register",
                                            "void",     "char",   "int",   "float", "double",
                                            "struct",   "union",  "uchar", "uint",  "ulong"};
    const char* p = text;
    auto word = [&]() {
        while (*p == ' ' || *p == '\t') ++p;
        const char* s = p;
        while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') ++p;
        return std::string(s, p);
    };
    auto isKeyword = [&](const std::string& w) {
        for (const char* k : kKeywords)
            if (w == k) return true;
        return false;
    };
    std::string w = word();
    if (!isKeyword(w)) return nullptr;
    int valueClass = 0;
    uint8_t state = kValueInteger;
    TypeIndex type = 0;
    static const struct {
        const char* word;
        int valueClass;
    } kPlain[] = {{"void", 1}, {"char", 2}, {"int", 6}, {"float", 14}, {"double", 15}, {"uchar", 8}, {"uint", 12}, {"ulong", 12}};
    bool plain = false;
    for (const auto& k : kPlain)
        if (w == k.word) {
            valueClass = k.valueClass;
            plain = true;
        }
    if (plain) {
        if (valueClass == 14 || valueClass == 15) state = 0;
    } else if (w == "struct" || w == "union") {
        const std::string tag = word();
        type = tag.empty() ? 0 : StructByTag(tag);
        if (type == 0) return nullptr;
        state = 0;
    } else {
        valueClass = 6;
        int longs = 0;
        while (true) {
            if (w == "long") ++longs;
            if (w == "unsigned") {
                if (valueClass < 10) valueClass += 6;
            } else if (w == "short") {
                if (valueClass % 6 == 0) valueClass -= 2;
            } else if (w == "char") {
                valueClass = valueClass > 7 ? 8 : 2;
                break;
            } else if (w == "int") {
                break;
            } else if (w != "signed" && w != "long" && w != "register") {
                return nullptr;
            }
            const char* before = p;
            w = word();
            if (w.empty()) {
                p = before;
                break;
            }
            if (!isKeyword(w)) return nullptr;
        }
        // "long long" is the 8-byte integer; a single "long" is as wide as int.
        if (longs >= 2 && (valueClass == 6 || valueClass == 12)) valueClass += 1;
    }
    if (type == 0) type = BaseOfValueClass(valueClass);
    auto made = [&](TypeIndex t) {
        if (t == 0) ExprSetError(kExprTableFull);
        return t;
    };
    bool afterStar = false;
    while (true) {
        const char c = *p;
        if (c == ' ' || c == '\t') {
            ++p;
        } else if (c == '*') {
            type = made(PointerTypeMake(type, 's'));
            if (type == 0) return nullptr;
            state = kValuePointer;
            afterStar = true;
            ++p;
        } else if (c == '[' && afterStar) {
            std::vector<uint32_t> dims;
            while (*p == '[' && dims.size() < 7) {
                ++p;
                while (*p == ' ' || *p == '\t') ++p;
                uint32_t n = 0;
                if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
                    p += 2;
                    while (std::isxdigit(static_cast<unsigned char>(*p))) {
                        const char d = *p++;
                        n = n * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (std::toupper(d) - 'A' + 10));
                    }
                } else {
                    while (std::isdigit(static_cast<unsigned char>(*p))) n = n * 10 + static_cast<uint32_t>(*p++ - '0');
                }
                while (*p == ' ' || *p == '\t') ++p;
                if (*p != ']') return nullptr;
                ++p;
                dims.push_back(n);
                while (*p == ' ' || *p == '\t') ++p;
            }
            for (size_t i = dims.size(); i-- > 0;) {
                if (dims[i] == 0) {
                    type = made(PointerTypeMake(type, 's'));
                } else {
                    uint8_t rec[16] = {kRecArray};
                    const uint32_t bytes = Symbols().DebugFormat == 1 ? dims[i] : dims[i] * TypeSizeOf(type);
                    size_t len = 1 + SizeLeafWrite(std::span<uint8_t>(rec + 1, 6), bytes);
                    rec[len] = kEntryType;
                    for (int k = 0; k < 4; ++k) rec[len + 1 + k] = static_cast<uint8_t>(type >> (8 * k));
                    len += 5;
                    type = made(TypeRecordAppend(std::span<const uint8_t>(rec, len)));
                }
                if (type == 0) return nullptr;
            }
            afterStar = false;
        } else if (c == ')') {
            value.type = static_cast<int32_t>(type);
            value.state = state;
            return p + 1;
        } else {
            return nullptr;
        }
    }
}

void FloatAssign(ExprValue& target) {
    auto& e = Expr();
    ExprTargetAccess& access = ExprTarget();
    if (target.kind == 0 || !IsFloatClass(ValueTypeCode(target))) {
        ExprSetError(kExprSyntax);
        return;
    }
    ExprSkipBlanks();
    const char c = ExprPeek();
    double d = 0;
    if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
        // The literal ends where the view ends even if the buffer goes on.
        const std::string literal(e.ExprCursor, e.ExprEnd);
        auto& in = Interp();
        const char* savedScan = in.ScanPointer;
        in.ScanPointer = literal.c_str();
        ScanFloat(d);
        const size_t used = static_cast<size_t>(in.ScanPointer - literal.c_str());
        in.ScanPointer = savedScan;
        if (ExprError()) return;
        e.ExprCursor += used;
        ExprSkipBlanks();
        const char next = ExprPeek();
        if (next != 0 && next != ')' && next != ',') {
            ExprSetError(kExprSyntax);
            return;
        }
    } else {
        ExprValue source;
        if (!ParseOperand(source, kLevelAssign)) return;
        const int sc = ValueTypeCode(source);
        if (source.kind == 0 || !IsFloatClass(sc)) {
            ExprSetError(kExprSyntax);
            return;
        }
        uint32_t lo = 0, hi = 0;
        if (source.kind == kScopeRegister) {
            lo = access.FrameRegister(source.location & 31);
            hi = access.FrameRegister((source.location + 1) & 31);
        } else {
            const uint32_t address = ValueAddress(source);
            lo = access.ReadWord(address);
            if (sc == 15) hi = access.ReadWord(address + 4);
        }
        if (sc == 14) {
            float f = 0;
            std::memcpy(&f, &lo, 4);
            d = f;
        } else {
            const uint64_t bits = static_cast<uint64_t>(hi) << 32 | lo;
            std::memcpy(&d, &bits, 8);
        }
    }
    const bool isRegister = target.kind == kScopeRegister;
    const int reg = target.location & 31;
    if (ValueTypeCode(target) == 14) {
        const float f = static_cast<float>(d);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        if (isRegister) access.SetRegisterValue(reg, bits);
        else access.WriteWord(ValueAddress(target), bits);
    } else if (isRegister) {
        uint64_t bits = 0;
        std::memcpy(&bits, &d, 8);
        access.SetRegisterValue(reg, static_cast<uint32_t>(bits));
        access.SetRegisterValue((reg + 1) & 31, static_cast<uint32_t>(bits >> 32));
    } else {
        access.WriteDouble(ValueAddress(target), d);
    }
}

int ExprEvaluate(ExprValue& value, uint32_t scopeAddress, const char* text, bool assignmentAllowed) {
    auto& e = Expr();
    struct Saved {
        const char* cursor;
        const char* end;
        uint32_t scope;
        int depth;
    } saved{e.ExprCursor, e.ExprEnd, e.ExprScope, e.ExprDepth};
    const std::string expanded = MacroExpand(text ? text : "");
    e.ExprMode = assignmentAllowed ? 3 : 2;
    e.ExprScope = scopeAddress;
    e.ExprDepth = 0;
    e.ExprCursor = expanded.c_str();
    e.ExprEnd = expanded.c_str() + expanded.size();
    const bool readFailed = e.ReadFailed;
    e.ReadFailed = false;
    value = ExprValue{};
    ExprParse(value, 0);
    // A closer with no opener is left over: the text was not one expression.
    if (ExprError() == 0) {
        ExprSkipBlanks();
        if (!ExprAtEnd()) ExprSetError(kExprSyntax);
    }
    if (ExprError() == 0 && e.ReadFailed) ExprSetError(kExprNoValue);
    e.ReadFailed = readFailed;
    e.ExprMode = 0;
    e.ExprCursor = saved.cursor;
    e.ExprEnd = saved.end;
    e.ExprScope = saved.scope;
    e.ExprDepth = saved.depth;
    return ExprError();
}

}  // namespace orv
