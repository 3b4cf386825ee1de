/*
 * Finds the table entry for an instruction and lists it as text, either from halfwords already at
 * hand or through a reader of target memory. FetchInstruction fills the state's halfwords,
 * DecodeInstruction picks the entry and has DecodeOperands extract the values, and Disassemble
 * joins mnemonic and operand text. The InstructionState carries the data between these steps, so
 * halfwords and address must be in it before decoding, and its entry and format belong to the
 * instruction only while ErrorFlag is 0.
 */
#include "target/v830/v830_disasm.h"

#include "target/v830/hex_text.h"

namespace orv {

void DecodeInstruction(InstructionState& st) {
    st.ErrorFlag = 0;
    st.ExtraCount = 0;
    st.AFlag = 0;
    for (const OpcodeEntry* e = OpcodeTable; e->mask != 0; ++e) {
        if ((st.FirstHalfword & e->mask) != (e->value & e->mask)) continue;
        // Stored before the second halfword is checked, because the length is taken from it even
        // when no pair fits. F800 0400 fits none and keeps 79 from DCWB, hence two halfwords; a
        // 6C00 that fits no pair goes on to BRKPNT, which stores 0.
        st.SubOpcodeIndex = e->subOpcode;
        if (e->subOpcode > 0) {
            const SubOpcodePair& pair = SubOpcodePairs[e->subOpcode];
            if ((st.SecondHalfword & pair.mask) != (pair.value & pair.mask)) continue;
        }
        st.AddressOperandFlag = 0;
        st.CurrentEntry = e;
        st.CurrentFormat = e->format;
        DecodeOperands(st);
        return;
    }
    // The sub-opcode index stays that of the last group whose first
    // halfword matched, so an unknown F800 instruction still spans 4 bytes.
    st.ErrorFlag = 1;
}

int Disassemble(InstructionState& st, uint32_t address, std::string& text, const DisasmSymbols* symbols) {
    st.AsmAddress = address;
    // DecodeInstruction does not clear this index itself, and a value left from an earlier
    // instruction could give a wrong length.
    st.SubOpcodeIndex = 0;
    DecodeInstruction(st);
    text.clear();
    if (st.ErrorFlag) {
        text = "????";
    } else {
        if (st.AFlag) text += 'A';
        text += st.CurrentEntry->Name();
        if (st.CurrentFormat != 0) OperandText(st, text, symbols);
    }
    return st.SubOpcodeIndex != 0 ? 2 : 1;
}

bool NeedsSecondHalfword(uint16_t first) {
    // For 6C00 the answer is true, as only the second halfword tells a vector instruction from
    // BRKPNT.
    for (const OpcodeEntry* e = OpcodeTable; e->mask != 0; ++e)
        if ((first & e->mask) == (e->value & e->mask)) return e->subOpcode != 0;
    return false;
}

bool FetchInstruction(InstructionState& st, uint32_t address, const HalfwordReader& read) {
    // Cleared so that a failed read leaves no halfword of an earlier instruction in st.
    st.FirstHalfword = 0;
    st.SecondHalfword = 0;
    if (!read || !read(address, st.FirstHalfword)) return false;
    if (NeedsSecondHalfword(st.FirstHalfword)) return read(address + 2, st.SecondHalfword);
    return true;
}

int DisassembleLine(InstructionState& st, const HalfwordReader& read, uint32_t address, std::string& text,
                    const DisasmSymbols* symbols) {
    if (!FetchInstruction(st, address, read)) {
        st.SubOpcodeIndex = 0;
        text = "???";
        return 1;
    }
    return Disassemble(st, address, text, symbols);
}

DisasmText DisassembleWords(uint32_t address, uint16_t first, uint16_t second, const DisasmSymbols* symbols) {
    InstructionState st;
    st.FirstHalfword = first;
    st.SecondHalfword = second;
    DisasmText result;
    result.halfwords = Disassemble(st, address, result.text, symbols);
    result.matched = st.ErrorFlag == 0;
    return result;
}

std::string FormatInstructionWords(uint32_t& codeAreaAddress, const HalfwordReader& read,
                                   const DisasmSymbols* symbols) {
    InstructionState st;
    std::string text;
    int length = DisassembleLine(st, read, codeAreaAddress, text, symbols);
    std::string row = Hex8(codeAreaAddress);
    row += ' ';
    row += Hex4(st.FirstHalfword);
    row += length == 2 ? Hex4(st.SecondHalfword) : std::string(4, ' ');
    row += "    ";
    row += text;
    codeAreaAddress += 2u * static_cast<uint32_t>(length);
    return row;
}

std::optional<std::string> CodeLabelText(uint32_t address, bool allowOffset, const DisasmSymbols* symbols) {
    if (!symbols || !symbols->addressToSymbolText) return std::nullopt;
    auto name = symbols->addressToSymbolText(address, allowOffset);
    if (!name) return std::nullopt;
    return *name + ":";
}

}  // namespace orv
