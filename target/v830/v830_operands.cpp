/*
 * Turns the bit fields of a matched instruction into operand values, and those values into listing
 * text. DecodeOperands goes by the entry's coder and writes up to three values in the order the
 * text shows them; OperandText walks the code string of the current format and takes one value for
 * each register or number code. An entry's coder and format must therefore agree on the order of
 * the values. AddressOperandFlag, raised for branch and jump targets, makes a number print
 * unsigned and get a symbol if one lies exactly there.
 */
#include "target/v830/v830_operands.h"

#include "target/v830/hex_text.h"

namespace orv {

namespace {

// Bits above topBit are cut off first, so a whole halfword can be passed in. Flipping the sign bit
// and subtracting it again then extends it: with topBit 4, 1F becomes 0F and minus 10 hex gives
// -1, while 0F becomes 1F and ends as 15.
int32_t SignExtend(uint32_t value, int topBit) {
    uint32_t sign = 1u << topBit;
    value &= (sign << 1) - 1;
    return static_cast<int32_t>((value ^ sign) - sign);
}

// The 10-bit displacement of the coprocessor and cache forms, kept as a
// 16-bit two's complement with the upper 16 bits zero: a negative field
// lists as "FFFC", which the assembler reads back to the same field.
int32_t TenBitField(uint16_t h2) {
    uint32_t v = h2 & 0x3FF;
    // Bit 9 is the sign: 3FC becomes FFFC, 1FC stays as it is.
    if (v & 0x200) v |= 0xFC00;
    return static_cast<int32_t>(v);
}

std::string PlainSymbolText(const std::string& name, uint32_t offset) {
    std::string text = name;
    if (offset != 0) {
        text += '+';
        HexText(offset, text);
    }
    return text;
}

}  // namespace

// Needs CurrentEntry, both halfwords and AsmAddress in place. AddressOperandFlag is raised here
// but not lowered, so DecodeInstruction clears it beforehand. A format may use fewer values than
// are stored: TRAP gets two and prints the first.
void DecodeOperands(InstructionState& st) {
    const uint16_t h1 = st.FirstHalfword;
    const uint16_t h2 = st.SecondHalfword;
    const int32_t reg1 = h1 & 31;
    const int32_t reg2 = (h1 >> 5) & 31;
    int32_t* v = st.OperandValues;
    switch (st.CurrentEntry ? st.CurrentEntry->coder : 0) {
        case 2: case 3: case 14:
            v[0] = reg1, v[1] = reg2;
            break;
        case 4:
            v[0] = SignExtend(h1, 4), v[1] = reg2;
            break;
        case 5:
            v[0] = reg1, v[1] = reg2;
            break;
        case 6:
            v[0] = reg2, v[1] = reg1;
            break;
        case 7:
            v[0] = reg1, v[1] = reg2;
            break;
        case 8:
            // The displacement counts from the branch's own address. 8BFC at 1000 holds 1FC, that
            // is -4, and gives FFC; 8BFD gives the same target, since masking bit 0 removes the A
            // mark from the sum.
            v[0] = static_cast<int32_t>((SignExtend(h1, 8) + st.AsmAddress) & ~1u);
            st.AddressOperandFlag = 1;
            if (CpuVariantFlags & 1) st.AFlag = h1 & 1;
            break;
        case 9:
            // The top five bits are 14 hex for MOVEA and ADDI, whose immediate is signed; the
            // other users of this coder get it zero-extended. FFFF is -1 for ADDI but FFFF for
            // ORI.
            v[0] = ((h1 >> 11) == 0x14) ? static_cast<int16_t>(h2) : static_cast<int32_t>(h2);
            v[1] = reg1, v[2] = reg2;
            break;
        case 10:
            // The ten low bits of the first halfword are the signed upper part: ABFF FFFC gives -1
            // shifted up plus FFFC, which is -4. The shift is done unsigned so that a negative
            // part is well defined.
            v[0] = static_cast<int32_t>(
                ((static_cast<uint32_t>(SignExtend(h1, 9)) << 16) + h2 + st.AsmAddress) & ~1u);
            st.AddressOperandFlag = 1;
            break;
        case 11:
            v[0] = static_cast<int16_t>(h2), v[1] = reg1, v[2] = reg2;
            break;
        case 12:
            v[0] = reg2, v[1] = static_cast<int16_t>(h2), v[2] = reg1;
            break;
        case 15:
            v[0] = reg1, v[1] = reg2, v[2] = h2 & 31;
            break;
        case 16:
            v[0] = TenBitField(h2), v[1] = reg1, v[2] = reg2;
            break;
        case 17:
            v[0] = reg2, v[1] = TenBitField(h2), v[2] = reg1;
            break;
        case 18:
            // Same operand order as the encoder, so a listed vector
            // instruction assembles back to itself.
            v[0] = reg1, v[1] = reg2, v[2] = h2 & 31;
            break;
        case 19:
            v[0] = h2 & 31, v[1] = reg1, v[2] = reg2;
            break;
        case 20:
            v[0] = TenBitField(h2), v[1] = reg1;
            break;
        case 21:
            v[0] = reg1, v[1] = h2 & 31, v[2] = reg2;
            break;
        case 22:
            v[0] = reg2, v[1] = h2 & 31;
            break;
        case 23:
            v[0] = h2, v[1] = reg1, v[2] = reg2;
            break;
        default:  // 1, 13, 24, 25: no operands
            break;
    }
}

void AppendSymbolText(std::string& out, const std::string& text) {
    out += ' ';
    // A longer text is cut to 244 characters and a byte FE marks the cut, so the name takes at
    // most 245 bytes between its blanks.
    if (text.size() >= 245) {
        out.append(text, 0, 244);
        out += static_cast<char>(0xFE);
    } else {
        out += text;
    }
    out += ' ';
}

void SymbolicAddressText(std::string& out, uint32_t address, bool always, uint32_t codeAddress,
                         const DisasmSymbols* symbols) {
    if (!symbols) return;
    std::optional<SymbolCandidate> best;
    uint32_t bestDistance = 0;
    // Candidates in order of preference: a later one must be strictly nearer.
    auto consider = [&](std::optional<SymbolCandidate> c) {
        if (!c) return;
        // Unsigned on purpose: a symbol above the address wraps to a huge distance and loses to
        // one below it.
        uint32_t distance = address - c->address;
        if (!best || distance < bestDistance) {
            best = std::move(c);
            bestDistance = distance;
        }
    };
    if (symbols->nearestGlobal) consider(symbols->nearestGlobal(address));
    if (symbols->nearestStatic) consider(symbols->nearestStatic(address, codeAddress));
    if (symbols->nearestVariable) consider(symbols->nearestVariable(address, codeAddress));
    if (!best) return;
    // Branch targets pass always as false and get a name on an exact hit only; addresses relative
    // to r4 also accept name plus offset.
    if (bestDistance != 0 && !always) return;
    AppendSymbolText(out, symbols->formatSymbol ? symbols->formatSymbol(best->name, bestDistance)
                                                : PlainSymbolText(best->name, bestDistance));
}

void OperandText(const InstructionState& st, std::string& out, const DisasmSymbols* symbols) {
    out += '\t';
    if (st.CurrentFormat == 0 || st.CurrentFormat >= kOperandFormatCount) return;
    const uint8_t* codes = OperandFormats[st.CurrentFormat];
    int index = 0;
    int32_t lastNumber = 0;
    int32_t lastRegister = -1;
    for (int i = 0; i < kMaxOperandCodes && codes[i] != 0; ++i) {
        switch (codes[i]) {
            case kOpGeneralReg: {
                int32_t reg = st.OperandValues[index++];
                lastRegister = reg;
                RegisterText(out, static_cast<unsigned>(reg), 'r');
                if (symbols && symbols->registerVariable) {
                    if (auto name = symbols->registerVariable(static_cast<unsigned>(reg) & 31, st.AsmAddress))
                        AppendSymbolText(out, *name);
                }
                break;
            }
            case kOpSystemReg:
                out += SystemRegisterNames[st.OperandValues[index++] & 31];
                break;
            case kOpCoprocReg:
                out += "cp";
                RegisterText(out, static_cast<unsigned>(st.OperandValues[index++]), 'r');
                break;
            case kOpComma:
                out += ',';
                break;
            case kOpOpenBracket:
                out += '[';
                break;
            case kOpCloseBracket:
                out += ']';
                // lastRegister is the register inside the brackets, because a store's source
                // register was overwritten by the base by now.
                if (lastRegister == 4 && symbols && symbols->globalPointer) {
                    if (auto gp = symbols->globalPointer()) {
                        // The cast to 16 bits restores the sign of ten-bit displacements, which
                        // TenBitField keeps as FFFC for -4. With no number before the bracket, as
                        // in JMP, lastNumber is 0 and the address is that of the global pointer
                        // itself.
                        uint32_t target = static_cast<uint32_t>(static_cast<int16_t>(lastNumber)) + *gp;
                        SymbolicAddressText(out, target, true, st.AsmAddress, symbols);
                    }
                }
                break;
            case kOpNumber: {
                int32_t value = st.OperandValues[index++];
                lastNumber = value;
                uint32_t magnitude = static_cast<uint32_t>(value);
                // An address with bit 31 set is negative as int32_t but must not get a minus sign.
                // Negating in unsigned arithmetic avoids signed overflow.
                if (value < 0 && !st.AddressOperandFlag) {
                    out += '-';
                    magnitude = 0u - magnitude;
                }
                HexText(magnitude, out);
                if (st.AddressOperandFlag)
                    SymbolicAddressText(out, static_cast<uint32_t>(value), false, st.AsmAddress, symbols);
                break;
            }
            case kOpHexNumber:
                HexText(static_cast<uint32_t>(st.OperandValues[index++]), out);
                break;
            default:
                break;
        }
    }
}

}  // namespace orv
