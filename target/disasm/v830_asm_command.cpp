#include "target/disasm/v830_asm_command.h"

#include <cctype>

#include "resources/string_names.h"

namespace orv {

namespace {

bool IsBlankOrControl(unsigned char c) { return c >= 1 && c <= 32; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool StartsWithUpper(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

// The A prompt and echo are in lower case, unlike every other listing.
void PutLowerHex(std::string& out, uint32_t value, int digits) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i) out += kDigits[(value >> (4 * i)) & 0xF];
}

}  // namespace

AsmCommandLine ClassifyAsmLine(std::string_view line) {
    AsmCommandLine result;
    if (line.empty() || line == ".") {
        result.kind = AsmLineKind::End;
        return result;
    }
    while (!line.empty() && IsBlankOrControl(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);

    // A comment marker counts only at the start or after a blank, so
    // "ST.W r10,#4[sp]" keeps its '#'.
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0 && !IsBlankOrControl(static_cast<unsigned char>(line[i - 1]))) continue;
        const std::string_view rest = line.substr(i);
        if (rest.starts_with("--") || rest.starts_with("//") || rest[0] == '#' || rest[0] == ';' || rest[0] == '*') {
            line = line.substr(0, i);
            break;
        }
    }
    line = TrimBlanks(line);
    if (line.empty()) {
        result.kind = AsmLineKind::Empty;
        return result;
    }

    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ':' && i + 1 == line.size()) {
            result.name = std::string(TrimBlanks(line.substr(0, i)));
            if (result.name.empty()) break;  // a lone ':' is no label: refused as an instruction
            result.kind = AsmLineKind::Label;
            return result;
        }
        if (line[i] == '=') {
            result.kind = AsmLineKind::Assignment;
            result.name = std::string(TrimBlanks(line.substr(0, i)));
            result.text = std::string(TrimBlanks(line.substr(i + 1)));
            return result;
        }
    }

    if (StartsWithUpper(line, "ORG") || line[0] == '/') {
        result.kind = AsmLineKind::Origin;
        result.text = std::string(TrimBlanks(line.substr(line[0] == '/' ? 1 : 3)));
    } else if (StartsWithUpper(line, "DW") || StartsWithUpper(line, "DD")) {
        result.kind = AsmLineKind::Data;
        result.size = static_cast<char>(std::toupper(static_cast<unsigned char>(line[1])));
        result.text = std::string(TrimBlanks(line.substr(2)));
    } else {
        result.kind = AsmLineKind::Instruction;
        result.text = std::string(line);
    }
    return result;
}

std::string AsmPromptText(uint32_t address) {
    std::string out = "\n";
    PutLowerHex(out, address, 8);
    out += " \t\t\t";
    return out;
}

std::string AsmEchoText(uint32_t address, const std::vector<uint16_t>& halfwords) {
    std::string out = "\r";
    PutLowerHex(out, address, 8);
    out += ' ';
    for (uint16_t h : halfwords) PutLowerHex(out, h, 4);
    return out;
}

AsmStepResult AsmCheckAddress(const AsmCommandServices& services, bool scanned, uint32_t address) {
    AsmStepResult r;
    r.address = address;
    if (!scanned || (address & 1)) {
        r.action = AsmStepResult::End;
        r.message = msg::kBadAddress;
    } else if (services.typedCommand && !(services.mapped && services.mapped(address))) {
        r.action = AsmStepResult::End;
        r.output = "\n";
        r.message = msg::kBusAddressMapError;
    }
    return r;
}

AsmStepResult AsmCommandStep(const AsmCommandServices& services, uint32_t address, std::string_view line) {
    AsmStepResult r;
    r.address = address;
    const AsmCommandLine parsed = ClassifyAsmLine(line);
    switch (parsed.kind) {
        case AsmLineKind::End:
            r.action = AsmStepResult::End;
            r.redraw = true;
            return r;
        case AsmLineKind::Empty:
            return r;
        case AsmLineKind::Label:
            if (!services.defineSymbol || !services.defineSymbol(parsed.name, address)) {
                r.action = AsmStepResult::Abort;
                r.message = msg::kDebugAreaFull;
                return r;
            }
            r.redraw = true;
            return r;
        case AsmLineKind::Assignment: {
            uint32_t value = 0;
            if (parsed.name.empty() || !services.scanValue || !services.scanValue(parsed.text, value)) {
                // A value that does not scan cannot be stored: the same
                // refusal as any other unusable line.
                r.output = "\n?";
                return r;
            }
            if (!services.defineSymbol || !services.defineSymbol(parsed.name, value)) {
                r.action = AsmStepResult::Abort;
                r.message = msg::kDebugAreaFull;
                return r;
            }
            r.redraw = true;
            return r;
        }
        case AsmLineKind::Origin: {
            uint32_t target = 0;
            const bool scanned = services.scanValue && services.scanValue(parsed.text, target);
            return AsmCheckAddress(services, scanned, target);
        }
        case AsmLineKind::Data: {
            const int written = services.enterData ? services.enterData(parsed.size, parsed.text, address) : -1;
            if (written < 0) {
                r.redraw = true;
                return r;
            }
            // Every value written is echoed and stepped over, so the next
            // prompt follows the data.
            const int halfwords = written * (parsed.size == 'D' ? 2 : 1);
            std::vector<uint16_t> shown;
            for (int i = 0; i < halfwords; ++i) {
                uint16_t h = 0;
                if (services.read16 && !services.read16(address + 2u * i, h)) h = 0;
                shown.push_back(h);
            }
            r.output = AsmEchoText(address, shown);
            r.address = address + 2u * static_cast<uint32_t>(halfwords);
            r.redraw = true;
            return r;
        }
        case AsmLineKind::Instruction:
            break;
    }

    InstructionState st;
    st.AsmAddress = address;
    if (!AssembleLine(st, parsed.text, services.evaluate)) {
        r.output = "\n?";
        return r;
    }
    std::vector<uint16_t> words{st.FirstHalfword};
    if (st.SubOpcodeIndex != 0) words.push_back(st.SecondHalfword);
    for (int i = 0; i < st.ExtraCount; ++i) words.push_back(st.ExtraHalfwords[i]);
    bool verified = true;
    for (size_t i = 0; i < words.size(); ++i)
        if (!services.write16 || !services.write16(address + 2u * static_cast<uint32_t>(i), words[i])) verified = false;
    std::vector<uint16_t> shown;
    for (size_t i = 0; i < words.size(); ++i) {
        uint16_t h = 0;
        if (services.read16 && !services.read16(address + 2u * static_cast<uint32_t>(i), h)) h = 0;
        shown.push_back(h);
    }
    r.output = AsmEchoText(address, shown);
    r.address = address + 2u * static_cast<uint32_t>(words.size());
    if (!verified) {
        r.action = AsmStepResult::End;
        r.message = msg::kVerifyError;
        return r;
    }
    r.redraw = true;
    return r;
}

}  // namespace orv
