/*
 * Spells a value's type as C text on the console. TypePrintName opens the bracket and hands the
 * type to BaseTypePrint, which prints simple types itself and passes record types to
 * DerivedTypePrint; the two call each other down to the innermost type. Array dimensions and a met
 * function belong after the base name, so they gather in one TypeNameDims on the way down and are
 * printed last. Each name needs a fresh TypeNameDims.
 */
#include "program/values/type_names.h"

#include <span>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/interp/command_line.h"
#include "program/symbols/type_records.h"

namespace orv {

namespace {

void NameLeafAt(std::span<const uint8_t> rec, size_t pos) {
    if (pos >= rec.size()) return;
    NameLeafPrint(rec.data() + pos, rec.size() - pos);
}

}  // namespace

// The length byte is cut to the bytes available, so a damaged leaf cannot lead the loop past its
// record.
void NameLeafPrint(const uint8_t* leaf, size_t available) {
    if (available < 2 || leaf[0] != kLeafName) return;
    size_t n = leaf[1];
    if (n > available - 2) n = available - 2;
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) ConsolePutChar(leaf[2 + i]);
    ConsolePutChar(' ');
}

uint32_t BaseTypePrint(TypeIndex type, TypeNameDims& dims) {
    // Depth only grows during one name, which suffices because a type leads to at most one inner
    // type. A record that refers to itself ends here with size 0.
    if (++dims.Depth > kTypeDepthCap) return 0;
    const TypeIndex t = TypeResolveAlias(type);
    if (t == 0 || t == kTypeIndexUnknown) {
        ConsolePutString("int ");
        return 4;
    }
    if (t < 256) {
        // Bits 0x60 hold the pointer levels and are masked out for the lookup. Type 0xA4 looks up
        // 0x84 and prints one '*', as (0xA4 >> 5) & 3 is 1.
        const TypeIndex code = (t < 16 ? t | 0x80 : t) & ~0x60u;
        ConsolePutString(BaseTypeOf(code).Name);
        ConsolePutChar(' ');
        const uint32_t levels = (t & 0x80) ? (t >> 5) & 3 : 0;
        for (uint32_t i = 0; i < levels; ++i) ConsolePutChar('*');
        return levels ? 4 : BaseTypeOf(code).Size;
    }
    return DerivedTypePrint(t, dims);
}

uint32_t DerivedTypePrint(TypeIndex type, TypeNameDims& dims) {
    std::span<const uint8_t> rec = TypeRecordData(type);
    switch (RecordByte(rec, 0)) {
        case kRecBitField:
            ConsolePutString("uint ");
            return 0;
        case kRecFunction: {
            // 'u', the calling byte, then the return type entry.
            const TypeIndex ret = RecordByte(rec, 2) == kEntryType ? RecordU32(rec, 3) : kBaseInt;
            if (TypeResolveAlias(ret) == kBaseVoid)
                ConsolePutString("void ");
            else
                BaseTypePrint(ret, dims);
            // Left open so that an enclosing pointer's '*' falls inside; TypePrintName closes it.
            // A pointer to a function giving int builds up as "int (", "*", ")()".
            ConsolePutChar('(');
            dims.FunctionMet = true;
            return 0;
        }
        case kRecArray: {
            uint32_t bytes = 0;
            const size_t pos = SizeLeafRead(rec, bytes);
            const TypeIndex element = RecordByte(rec, pos) == kEntryType ? RecordU32(rec, pos + 1) : kBaseChar;
            // An index, not a reference: the call below may push more dimensions and move the
            // vector.
            const size_t slot = dims.Dims.size();
            dims.Dims.push_back({TypeSizeOf(type), TypeSizeOf(element)});
            BaseTypePrint(element, dims);
            return dims.Dims[slot].Total;
        }
        case kRecStruct:
        case kRecClass: {
            const MemberListPosition list = MemberListStart(rec);
            if (RecordByte(rec, 0) == kRecClass) {
                ConsolePutString("class ");
            } else {
                // Unions share the structure's record kind, so they are told by layout: more than
                // one member, all at offset 0.
                bool allAtZero = list.Count > 1;
                if (allAtZero) {
                    for (const MemberInfo& m : TypeMembers(type)) {
                        if (m.Where != MemberInfo::Place::Offset || m.Offset != 0) {
                            allAtZero = false;
                            break;
                        }
                    }
                }
                ConsolePutString(allAtZero ? "union " : "struct ");
            }
            if (!list.Tag.empty()) {
                ConsolePutString(list.Tag);
                ConsolePutChar(' ');
            }
            return TypeSizeOf(type);
        }
        case kRecPointer: {
            const bool reference = RecordByte(rec, 1) == 'u';
            BaseTypePrint(RecordU32(rec, 3), dims);
            if (!reference) {
                // After an array the '*' is replaced by an empty dimension: int *[4] prints as
                // "(int [4][])".
                if (dims.Dims.empty())
                    ConsolePutChar('*');
                else
                    dims.Dims.push_back({0, 0});
            }
            return reference ? TypeSizeOf(type) : (RecordByte(rec, 1) <= 's' ? 4 : 2);
        }
        case kRecEnum: {
            ConsolePutString("enum ");
            // A type entry, tag and 32-bit index, moves the name from 1 to 6.
            const size_t namePos = RecordByte(rec, 1) == kEntryType ? 6 : 1;
            NameLeafAt(rec, namePos);
            const uint32_t size = TypeSizeOf(type);
            return size ? size : 4;
        }
        default:
            AbortWithError(msg::kInternalError);
    }
}

void TypePrintName(const ExprValue& value) {
    TypeNameDims dims;
    ConsolePutChar('(');
    BaseTypePrint(value.type == kTypeUntyped ? kBaseInt : static_cast<TypeIndex>(value.type), dims);
    // Outermost dimension first, as the declaration is written.
    for (const TypeNameDims::Dim& d : dims.Dims) {
        if (d.ElementSize == 0)
            ConsolePutString("[]");
        else
            ConsolePrintf("[%lu]", d.Total / d.ElementSize);
    }
    if (dims.FunctionMet) ConsolePutString(")()");
    ConsolePutChar(')');
}

}  // namespace orv
