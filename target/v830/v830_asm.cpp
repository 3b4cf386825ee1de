/*
 * Turns one line of V830 assembler text into halfwords. Operands become a row of token codes and a
 * separate list of values; the codes select an operand format, and mnemonic and format together
 * select the table entry whose encoder fills in the fields. The result is then decoded again and
 * refused when it reads as a different instruction. InstructionState carries codes, values and
 * halfwords from step to step, so the steps must run in that order, and its ErrorFlag records a
 * refusal.
 */
#include "target/v830/v830_asm.h"

#include <cctype>
#include <cstring>

#include "target/v830/hex_text.h"
#include "target/v830/v830_disasm.h"

namespace orv {

// In a pattern, \x02 stands for a register number and \x01 for an expression handed to the
// evaluator; other bytes are compared in lower case. The first entry that matches wins, so the
// bare expression must stay last: it takes nearly any text and would swallow the register names.
// Codes from 2 to 64 name a fixed register, and ParseOperands turns them into a register class and
// a number.
const AsmToken AsmTokens[kAsmTokenCount] = {
    {",", kOpComma},     {"[", kOpOpenBracket}, {"]", kOpCloseBracket}, {"zero", 0x40},
    {"hp", 2},           {"sp", 3},             {"gp", 4},              {"tp", 5},
    {"fp", 29},          {"lp", 31},            {"eipc", 32},           {"eipsw", 33},
    {"fepc", 34},        {"fepsw", 35},         {"ecr", 36},            {"psw", 37},
    {"pir", 38},         {"tkcw", 39},          {"chcw", 56},           {"adtre", 57},
    {"dpc", 48},         {"dpsw", 49},          {"adtre0", 50},         {"adtre1", 51},
    {"adtrd0", 52},      {"adtrd1", 53},        {"adtrd2", 54},         {"adtrd3", 55},
    {"dcw", 58},         {"hccw", 63},          {"r\x02", kOpGeneralReg}, {"cpr\x02", kOpCoprocReg},
    {"#\x01", kOpNumber}, {"\x01", kOpNumber},
};

namespace {

bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

// The first reason given is kept, so a caller may refuse again without losing the more exact text.
void Refuse(InstructionState& st, std::string* reason, const char* why) {
    st.ErrorFlag = 1;
    if (reason && reason->empty()) *reason = why;
}

// --- Operand encoders -------------------------------------------------------

uint16_t Reg1(int32_t v) { return static_cast<uint16_t>(v); }
// The second register field starts at bit 5, so r31 becomes 0x3E0.
uint16_t Reg2(int32_t v) { return static_cast<uint16_t>(v << 5); }

// A nonzero index makes AssembleInstruction emit the second halfword; -1 says so without naming an
// entry of SubOpcodePairs.
void Mark32(InstructionState& st) { st.SubOpcodeIndex = -1; }

// The flag is only set here, never cleared. The encoder carries on with its fields, and
// EncodeInstructionWhy looks at the flag once the encoder has returned.
void CheckRange(InstructionState& st, int64_t v, int64_t low, int64_t high) {
    if (v < low || v > high) st.ErrorFlag = 1;
}

// The 10-bit displacements: -512..511, or the 16-bit two's complement that
// the listing shows for a negative one (FE00..FFFF).
void CheckTenBit(InstructionState& st, int32_t v) {
    if (!((v >= -512 && v <= 511) || (v >= 0xFE00 && v <= 0xFFFF))) st.ErrorFlag = 1;
}

void EncodeNothing(InstructionState&) {}

void EncodeReg1Reg2(InstructionState& st) {  // 2 and 7
    st.FirstHalfword |= Reg1(st.OperandValues[0]) | Reg2(st.OperandValues[1]);
}

void EncodeReg1(InstructionState& st) { st.FirstHalfword |= Reg1(st.OperandValues[0]); }

// MOV, ADD and CMP with an immediate. MOV takes any 32-bit value: beyond
// five bits it becomes MOVEA, beyond sixteen MOVHI and a MOVEA of the low
// half (which adds the sign-extended low half, hence the rounded high half).
void EncodeImmediate5(InstructionState& st) {
    const int32_t imm = st.OperandValues[0];
    const uint16_t reg = static_cast<uint16_t>(st.OperandValues[1]);
    // The short form fits in the instruction's own halfword; -1 is stored as 31.
    if (imm >= -16 && imm <= 15) {
        st.FirstHalfword |= static_cast<uint16_t>(imm & 31) | Reg2(reg);
        return;
    }
    // Only MOV has wider replacements, so ADD and CMP are refused beyond five bits.
    if (st.FirstHalfword != 0x4000) {
        st.ErrorFlag = 1;
        return;
    }
    // Both wider forms have a second halfword. The mark also tells EncodeInstructionWhy that this
    // MOV was rewritten as other instructions.
    Mark32(st);
    if (imm >= -32768 && imm <= 32767) {
        // The source register field stays 0, so the immediate is added to r0, which reads as zero.
        // 0x1234 into r10 gives A140 1234.
        st.FirstHalfword = static_cast<uint16_t>(0xA000 | Reg2(reg));
        st.SecondHalfword = static_cast<uint16_t>(imm);
        return;
    }
    const uint32_t u = static_cast<uint32_t>(imm);
    st.FirstHalfword = static_cast<uint16_t>(0xBC00 | Reg2(reg));
    // Bit 15 of the value is added to the high half to cancel the borrow of a negative low half.
    // For 0x12348000 the high half becomes 0x1235, and 0x12350000 - 0x8000 is the wanted value
    // again.
    st.SecondHalfword = static_cast<uint16_t>((u >> 16) + ((u >> 15) & 1));
    // With a low half of zero, MOVHI alone is enough. Otherwise the MOVEA names the same register
    // as source and destination, so it adds to what MOVHI has just left there.
    if ((u & 0xFFFF) != 0) {
        st.ExtraHalfwords[0] = static_cast<uint16_t>(0xA000 | Reg2(reg) | reg);
        st.ExtraHalfwords[1] = static_cast<uint16_t>(u);
        st.ExtraCount = 2;
    }
}

void EncodeTrap(InstructionState& st) {
    CheckRange(st, st.OperandValues[0], 0, 31);
    st.FirstHalfword |= static_cast<uint16_t>(st.OperandValues[0] & 31);
}

void EncodeReg2Reg1(InstructionState& st) {
    st.FirstHalfword |= Reg2(st.OperandValues[0]) | Reg1(st.OperandValues[1]);
}

void EncodeBranch(InstructionState& st) {
    // The operand is a target address, and the field holds its distance from this instruction. The
    // subtraction is unsigned so that it wraps instead of overflowing.
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(st.OperandValues[0]) - st.AsmAddress);
    if (d < -256 || d > 255 || (d & 1)) st.ErrorFlag = 1;
    // A valid distance is even, which leaves bit 0 free for the A mark. A branch from 0x1000 to
    // 0x0FF0 has distance -16 and gives the field 0x1F0.
    st.FirstHalfword |= static_cast<uint16_t>((d & 0x1FE) | st.AFlag);
}

// MOVEA and ADDI add a signed immediate; the logical forms and MOVHI take
// the halfword as the listing shows it, unsigned. MULI and MACI multiply by
// the sign-extended halfword: a negative factor is written as that halfword,
// and the listing's unsigned form is taken too.
void EncodeImmediate16(InstructionState& st) {
    const int32_t imm = st.OperandValues[0];
    const uint16_t opcode = st.FirstHalfword & 0xFC00;
    // The shift drops bit 10, so one test covers both 0xA000 and 0xA400. By these ranges -1 is
    // refused for a logical form, which wants 0xFFFF, while a multiply takes either and stores the
    // same halfword.
    if ((st.FirstHalfword >> 11) == 0x14)
        CheckRange(st, imm, -32768, 32767);
    else if (opcode == 0xC800 || opcode == 0xD800)
        CheckRange(st, imm, -32768, 65535);
    else
        CheckRange(st, imm, 0, 65535);
    st.SecondHalfword = static_cast<uint16_t>(imm);
    st.FirstHalfword |= Reg1(st.OperandValues[1]) | Reg2(st.OperandValues[2]);
    Mark32(st);
}

void EncodeJump(InstructionState& st) {
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(st.OperandValues[0]) - st.AsmAddress);
    if (d < -0x2000000 || d > 0x1FFFFFF || (d & 1)) st.ErrorFlag = 1;
    // The distance is kept in 26 bits, the upper ten in the first halfword and the rest in the
    // second. A distance of -2 gives the field 0x3FFFFFE, split into 0x3FF and 0xFFFE.
    const uint32_t field = static_cast<uint32_t>(d) & 0x3FFFFFE;
    st.FirstHalfword |= static_cast<uint16_t>(field >> 16);
    st.SecondHalfword = static_cast<uint16_t>(field);
    Mark32(st);
}

// Brackets and commas leave no values, so the indexes count registers and numbers only:
// displacement, base, destination.
void EncodeLoad(InstructionState& st) {
    CheckRange(st, st.OperandValues[0], -32768, 32767);
    st.SecondHalfword = static_cast<uint16_t>(st.OperandValues[0]);
    st.FirstHalfword |= Reg1(st.OperandValues[1]) | Reg2(st.OperandValues[2]);
    Mark32(st);
}

// The stored register comes first in the text, which moves the displacement to index 1 and the
// base to index 2.
void EncodeStore(InstructionState& st) {
    CheckRange(st, st.OperandValues[1], -32768, 32767);
    st.FirstHalfword |= Reg2(st.OperandValues[0]) | Reg1(st.OperandValues[2]);
    st.SecondHalfword = static_cast<uint16_t>(st.OperandValues[1]);
    Mark32(st);
}

void EncodeShiftImmediate(InstructionState& st) {
    CheckRange(st, st.OperandValues[0], 0, 31);
    st.FirstHalfword |= static_cast<uint16_t>(st.OperandValues[0] & 31) | Reg2(st.OperandValues[1]);
}

void EncodeThreeRegisters(InstructionState& st) {  // 15 and 18
    st.FirstHalfword |= Reg1(st.OperandValues[0]) | Reg2(st.OperandValues[1]);
    // ORed in, because the second halfword already holds the sub-opcode bits put there by
    // EncodeInstructionWhy.
    st.SecondHalfword |= static_cast<uint16_t>(st.OperandValues[2]);
}

void EncodeCoprocLoad(InstructionState& st) {
    CheckTenBit(st, st.OperandValues[0]);
    // Both accepted spellings of a negative displacement leave the same field: -512 and 0xFE00
    // each mask to 0x200.
    st.SecondHalfword |= static_cast<uint16_t>(st.OperandValues[0] & 0x3FF);
    st.FirstHalfword |= Reg1(st.OperandValues[1]) | Reg2(st.OperandValues[2]);
}

void EncodeCoprocStore(InstructionState& st) {
    CheckTenBit(st, st.OperandValues[1]);
    st.FirstHalfword |= Reg2(st.OperandValues[0]) | Reg1(st.OperandValues[2]);
    st.SecondHalfword |= static_cast<uint16_t>(st.OperandValues[1] & 0x3FF);
}

// The shift count shares the second halfword with the sub-opcode bits, so
// it is masked to five bits and anything wider is refused.
void EncodeVectorShift(InstructionState& st) {
    CheckRange(st, st.OperandValues[0], 0, 31);
    st.SecondHalfword |= static_cast<uint16_t>(st.OperandValues[0] & 31);
    st.FirstHalfword |= Reg1(st.OperandValues[1]) | Reg2(st.OperandValues[2]);
}

void EncodeCache(InstructionState& st) {
    CheckTenBit(st, st.OperandValues[0]);
    st.SecondHalfword |= static_cast<uint16_t>(st.OperandValues[0] & 0x3FF);
    st.FirstHalfword |= Reg1(st.OperandValues[1]);
}

// The middle operand goes to the second halfword, while the first and last fill the two register
// fields of the first.
void EncodeMoveToCoproc(InstructionState& st) {
    st.FirstHalfword |= Reg1(st.OperandValues[0]) | Reg2(st.OperandValues[2]);
    st.SecondHalfword |= static_cast<uint16_t>(st.OperandValues[1]);
}

void EncodeMoveFromCoproc(InstructionState& st) {
    st.FirstHalfword |= Reg2(st.OperandValues[0]);
    st.SecondHalfword |= static_cast<uint16_t>(st.OperandValues[1]);
}

void EncodeShiftImmediate16(InstructionState& st) {
    CheckRange(st, st.OperandValues[0], 0, 65535);
    st.SecondHalfword = static_cast<uint16_t>(st.OperandValues[0]);
    st.FirstHalfword |= Reg1(st.OperandValues[1]) | Reg2(st.OperandValues[2]);
}

// Names are left out of the comparison, so a word that decodes to a synonym of the typed mnemonic
// still passes.
bool SameEncodingGroup(const OpcodeEntry& a, const OpcodeEntry& b) {
    return a.value == b.value && a.mask == b.mask && a.coder == b.coder && a.format == b.format &&
           a.subOpcode == b.subOpcode;
}

// Reads digits until one does not fit the radix and leaves pos there; the caller decides whether
// what follows is allowed. An underscore between digits is skipped in hex and binary, so
// "FFFF_0000" is one number. The value is built unsigned, and 0xFFFFFFFF comes back as -1.
int32_t ParseNumberDigits(std::string_view text, size_t& pos, int radix, bool& ok) {
    uint32_t value = 0;
    int digits = 0;
    while (pos < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
        else if (c == '_' && (radix == 16 || radix == 2) && digits > 0 && pos + 1 < text.size()) {
            ++pos;
            continue;
        } else break;
        if (d >= radix) break;
        value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
        ++digits;
        ++pos;
    }
    ok = digits > 0;
    return static_cast<int32_t>(value);
}

}  // namespace

// Indexed by the entry's coder minus one. The entries that encode nothing hold their places so
// that the later numbers stay right.
const OperandEncoder OperandEncoders[25] = {
    EncodeNothing,          // 1
    EncodeReg1Reg2,         // 2
    EncodeReg1,             // 3
    EncodeImmediate5,       // 4
    EncodeTrap,             // 5
    EncodeReg2Reg1,         // 6
    EncodeReg1Reg2,         // 7
    EncodeBranch,           // 8
    EncodeImmediate16,      // 9
    EncodeJump,             // 10
    EncodeLoad,             // 11
    EncodeStore,            // 12
    EncodeNothing,          // 13
    EncodeShiftImmediate,   // 14
    EncodeThreeRegisters,   // 15
    EncodeCoprocLoad,       // 16
    EncodeCoprocStore,      // 17
    EncodeThreeRegisters,   // 18
    EncodeVectorShift,      // 19
    EncodeCache,            // 20
    EncodeMoveToCoproc,     // 21
    EncodeMoveFromCoproc,   // 22
    EncodeShiftImmediate16, // 23
    EncodeNothing,          // 24
    EncodeNothing,          // 25
};

// Takes the longest number up to 31 and leaves the rest unread: "32" gives 3 with "2" remaining.
// ParseOperands then rejects the token, because it does not end at an identifier boundary.
bool ParseRegisterNumber(std::string_view text, size_t& pos, int& number) {
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return false;
    const char c = text[pos];
    const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    if ((c == '1' || c == '2') && std::isdigit(static_cast<unsigned char>(next))) {
        number = (c - '0') * 10 + (next - '0');
        pos += 2;
    } else if (c == '3' && (next == '0' || next == '1')) {
        number = 30 + (next - '0');
        pos += 2;
    } else {
        number = c - '0';
        pos += 1;
    }
    return true;
}

bool ParseOperands(InstructionState& st, std::string_view text, const AsmEvaluator& evaluate) {
    // The zeros behind the last code count in the comparison made by MatchOperandFormat, so codes
    // of an earlier line must not remain.
    std::memset(st.OperandCodes, 0, sizeof st.OperandCodes);
    int codeCount = 0;
    int valueCount = 0;
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && IsBlank(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos >= text.size()) return true;
        // No format has more than eight codes: more text can only be refused.
        if (codeCount == kMaxOperandCodes) break;

        uint8_t code = 0;
        bool matched = false;
        int32_t values[2];
        int added = 0;
        size_t end = pos;

        // Aliases are tried before the token table and take up two characters of the text.
        int alias = RegisterAliasLookup(text.substr(pos));
        if (alias >= 0) {
            values[0] = alias;
            added = 1;
            code = kOpGeneralReg;
            end = pos + 2;
            matched = true;
        }
        for (int t = 0; !matched && t < kAsmTokenCount; ++t) {
            const char* p = AsmTokens[t].pattern;
            size_t at = pos;
            added = 0;
            bool ok = true;
            for (; *p && ok; ++p) {
                if (*p == '\x01') {
                    // An expression runs to a comma, an opening bracket or a blank, so "8[r3]"
                    // passes "8" to the evaluator, and an expression cannot contain spaces. Empty
                    // text or a missing evaluator counts as no match.
                    size_t stop = at;
                    while (stop < text.size() && text[stop] != ',' && text[stop] != '[' &&
                           !(static_cast<unsigned char>(text[stop]) <= ' '))
                        ++stop;
                    int32_t value = 0;
                    ok = stop > at && evaluate && evaluate(text.substr(at, stop - at), value);
                    if (ok) values[added++] = value;
                    at = stop;
                } else if (*p == '\x02') {
                    int number = 0;
                    ok = ParseRegisterNumber(text, at, number);
                    if (ok) values[added++] = number;
                } else {
                    ok = at < text.size() &&
                         std::tolower(static_cast<unsigned char>(text[at])) == static_cast<unsigned char>(*p);
                    ++at;
                }
            }
            if (!ok) continue;
            // A token ends at an identifier boundary: "adtre" is not the
            // start of "adtre0", nor "r1" of "r1x".
            if (at < text.size() && at > pos && IsIdentChar(static_cast<unsigned char>(text[at - 1])) &&
                IsIdentChar(static_cast<unsigned char>(text[at])))
                continue;
            code = AsmTokens[t].code;
            end = at;
            matched = true;
        }
        if (!matched) break;

        // The code itself carries the register number: "sp" (3) becomes general register 3, and
        // "psw" (37) becomes system register 5. "zero" is coded 64 so that its low five bits give
        // 0 while it stays outside the system range.
        if (code >= 2 && code <= 64) {
            values[0] = code & 31;
            added = 1;
            code = (code >= 32 && code <= 63) ? kOpSystemReg : kOpGeneralReg;
        }
        for (int i = 0; i < added && valueCount < kMaxOperandCodes; ++i) st.OperandValues[valueCount++] = values[i];
        st.OperandCodes[codeCount++] = code;
        pos = end;
    }
    st.ErrorFlag = 1;
    return false;
}

// Compares the whole row with its closing zero, so a format that is merely the beginning of
// another does not match. The search starts at 1 because format 0 means no operands, which
// AssembleLine sets by itself.
bool MatchOperandFormat(InstructionState& st) {
    for (int f = 1; f < kOperandFormatCount; ++f) {
        if (std::memcmp(OperandFormats[f], st.OperandCodes, kMaxOperandCodes + 1) == 0) {
            st.CurrentFormat = static_cast<uint16_t>(f);
            return true;
        }
    }
    st.ErrorFlag = 1;
    return false;
}

namespace {

// Expects CurrentFormat, OperandValues and AsmAddress to be filled in already.
bool EncodeInstructionWhy(InstructionState& st, std::string_view mnemonic, std::string* reason) {
    std::string name;
    for (char c : mnemonic) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // With this variant bit set, a leading "AB" is a marked branch: "ABNE" is looked up as "BNE"
    // with AFlag 1.
    if (CpuVariantFlags & 1) {
        st.AFlag = 0;
        if (name.size() >= 2 && name[0] == 'A' && name[1] == 'B') {
            name.erase(0, 1);
            st.AFlag = 1;
        }
    }
    const OpcodeEntry* entry = nullptr;
    bool known = false;
    // A mnemonic can have several entries that differ in format, so the search goes on after a
    // name match. Having seen the name at all decides which of the two refusals is given.
    for (const OpcodeEntry* e = OpcodeTable; e->mask != 0; ++e) {
        if (e->Name() != name) continue;
        known = true;
        if (e->format == st.CurrentFormat) {
            entry = e;
            break;
        }
    }
    if (!entry) {
        Refuse(st, reason, known ? "operands do not fit the instruction" : "unknown instruction");
        return false;
    }
    // The A mark exists only in conditional branches.
    if (st.AFlag && entry->coder != 8) {
        Refuse(st, reason, "unknown instruction");
        return false;
    }
    st.CurrentEntry = entry;
    st.FirstHalfword = entry->value;
    st.SubOpcodeIndex = entry->subOpcode;
    // The sub-opcode bits go in before the encoder runs, since several encoders OR their fields
    // into this halfword.
    st.SecondHalfword = entry->subOpcode > 0 ? SubOpcodePairs[entry->subOpcode].value : 0;
    // Encoders can only raise the flag, so it has to be clear before the call.
    st.ErrorFlag = 0;
    OperandEncoders[entry->coder - 1](st);
    if (st.ErrorFlag) {
        Refuse(st, reason, "operand out of range");
        return false;
    }
    // Some field values turn an encoding into a different instruction (a
    // SMACIR.H whose register fields spell a bit-string instruction); such
    // words would not do what the line says, so they are refused.
    const bool longMove = entry->coder == 4 && st.SubOpcodeIndex != 0;
    if (!longMove) {
        // A separate state keeps the decoder from overwriting the halfwords and operands just
        // encoded.
        InstructionState check;
        check.AsmAddress = st.AsmAddress;
        check.FirstHalfword = st.FirstHalfword;
        check.SecondHalfword = st.SecondHalfword;
        DecodeInstruction(check);
        if (check.ErrorFlag || !SameEncodingGroup(*check.CurrentEntry, *entry)) {
            Refuse(st, reason, "operands encode a different instruction");
            return false;
        }
    }
    return true;
}

}  // namespace

// For callers that have prepared the operands themselves and need no reason text.
bool EncodeInstruction(InstructionState& st, std::string_view mnemonic) {
    return EncodeInstructionWhy(st, mnemonic, nullptr);
}

// The flags and the extra count are reset first, so one state can serve for line after line.
bool AssembleLine(InstructionState& st, std::string_view line, const AsmEvaluator& evaluate, std::string* reason) {
    st.ErrorFlag = 0;
    st.ExtraCount = 0;
    st.AFlag = 0;
    if (reason) reason->clear();
    size_t pos = 0;
    while (pos < line.size() && IsBlank(static_cast<unsigned char>(line[pos]))) ++pos;
    size_t start = pos;
    while (pos < line.size() && static_cast<unsigned char>(line[pos]) > ' ') ++pos;
    std::string_view mnemonic = line.substr(start, pos - start);
    if (mnemonic.empty()) {
        Refuse(st, reason, "no instruction");
        return false;
    }
    size_t rest = pos;
    while (rest < line.size() && IsBlank(static_cast<unsigned char>(line[rest]))) ++rest;
    if (rest >= line.size()) {
        // Without operands there is nothing to match, so the format is set directly and the codes
        // are cleared.
        st.CurrentFormat = 0;
        std::memset(st.OperandCodes, 0, sizeof st.OperandCodes);
    } else {
        if (!ParseOperands(st, line.substr(rest), evaluate)) {
            Refuse(st, reason, "operand not understood");
            return false;
        }
        if (!MatchOperandFormat(st)) {
            Refuse(st, reason, "operands fit no instruction form");
            return false;
        }
    }
    return EncodeInstructionWhy(st, mnemonic, reason);
}

// On a refusal the result holds the reason and no halfwords. "mov 0x12348000, r10" gives four:
// BD40 1235 for the MOVHI, then A14A 8000 for the MOVEA.
AsmResult AssembleInstruction(std::string_view line, uint32_t address, const AsmEvaluator& evaluate) {
    InstructionState st;
    st.AsmAddress = address;
    AsmResult result;
    if (!AssembleLine(st, line, evaluate ? evaluate : NumberEvaluator(), &result.error)) return result;
    result.ok = true;
    result.halfwords.push_back(st.FirstHalfword);
    if (st.SubOpcodeIndex != 0) result.halfwords.push_back(st.SecondHalfword);
    for (int i = 0; i < st.ExtraCount; ++i) result.halfwords.push_back(st.ExtraHalfwords[i]);
    return result;
}

// Adds signed terms from left to right, each with its own radix prefix: "$10+4-1" is 19. The sum
// wraps at 32 bits, and value is written only on success.
bool ParseAsmNumber(std::string_view text, int radix, int32_t& value,
                    const std::function<bool(std::string_view, int32_t&)>& names) {
    size_t pos = 0;
    uint32_t sum = 0;
    bool first = true;
    // The first pass runs even for empty text, so that it is refused and not read as 0.
    while (first || pos < text.size()) {
        bool negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negative = text[pos] == '-';
            ++pos;
        } else if (!first) {
            // Later terms need a sign, which also refuses leftovers such as the "g" of "12g".
            return false;
        }
        first = false;
        if (pos >= text.size()) return false;
        uint32_t term = 0;
        bool ok = false;
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        const unsigned char next = pos + 1 < text.size() ? static_cast<unsigned char>(text[pos + 1]) : 0;
        if (c == '$') {
            ++pos;
            term = static_cast<uint32_t>(ParseNumberDigits(text, pos, 16, ok));
        } else if (c == '@') {
            ++pos;
            term = static_cast<uint32_t>(ParseNumberDigits(text, pos, 2, ok));
        } else if (c == '\\') {
            ++pos;
            term = static_cast<uint32_t>(ParseNumberDigits(text, pos, 8, ok));
        } else if (c == '_' && std::isdigit(next)) {
            ++pos;
            term = static_cast<uint32_t>(ParseNumberDigits(text, pos, 10, ok));
        } else if (c == '0' && (next == 'x' || next == 'X')) {
            pos += 2;
            term = static_cast<uint32_t>(ParseNumberDigits(text, pos, 16, ok));
        } else {
            // A name first (numeric mode reads an unknown name as a number
            // in the default radix, so "ff" is 255 without a symbol "ff").
            size_t end = pos;
            while (end < text.size() && text[end] != '+' && text[end] != '-') ++end;
            int32_t named = 0;
            // Text that starts with a digit is never looked up as a name. Other text is offered
            // whole, up to the next sign.
            if (!std::isdigit(c) && names && names(text.substr(pos, end - pos), named)) {
                term = static_cast<uint32_t>(named);
                ok = true;
                pos = end;
            } else {
                term = static_cast<uint32_t>(ParseNumberDigits(text, pos, radix, ok));
            }
        }
        if (!ok) return false;
        sum = negative ? sum - term : sum + term;
    }
    value = static_cast<int32_t>(sum);
    return true;
}

AsmEvaluator NumberEvaluator(int radix, std::function<bool(std::string_view, int32_t&)> names) {
    // The lookup is moved into the closure, so the evaluator can outlive the call that built it.
    return [radix, names = std::move(names)](std::string_view text, int32_t& value) {
        return ParseAsmNumber(text, radix, value, names);
    };
}

}  // namespace orv
