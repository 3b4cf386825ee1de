// The disassembler and assembler as the engine sees them: the session's
// instruction, the symbol store's look-ups, the command language's
// expression evaluator and the console.
#include "target/disasm/disasm_session.h"

#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/line_editor.h"
#include "engine/errors.h"
#include "engine/interp/command_line.h"
#include "engine/interp/interp_hooks.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "program/expr/expr_numeric.h"
#include "program/symbols/globals.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "target/disasm/v830_asm_command.h"
#include "target/memory/memory_commands.h"
#include "target/v830/v830_asm.h"
#include "views/code/code_area.h"
#include "target/registers/register_table.h"

namespace orv {

namespace {

std::optional<SymbolCandidate> ScopeCandidate(uint32_t index) {
    if (index == 0) return std::nullopt;
    const ScopeRecord& record = ScopeAt(index);
    return SymbolCandidate{static_cast<uint32_t>(record.Location), ScopeVariableName(record)};
}

}  // namespace

DisasmSymbols SymbolStoreLookups() {
    DisasmSymbols s;
    s.nearestGlobal = [](uint32_t address) -> std::optional<SymbolCandidate> {
        uint32_t position = SymbolByAddress(address);
        if (position == 0) return std::nullopt;
        const GlobalSymbol& symbol = SortedGlobalAt(position - 1);
        return SymbolCandidate{symbol.Address, GlobalName(symbol)};
    };
    s.nearestStatic = [](uint32_t address, uint32_t codeAddress) {
        return ScopeCandidate(StaticNearAddress(codeAddress, address));
    };
    s.nearestVariable = [](uint32_t address, uint32_t codeAddress) {
        return ScopeCandidate(VariableByLocation(codeAddress, static_cast<int32_t>(address), 129));
    };
    s.registerVariable = [](unsigned reg, uint32_t codeAddress) {
        return VariableNameAt(codeAddress, static_cast<int32_t>(reg), static_cast<int>(reg));
    };
    s.formatSymbol = [](const std::string& name, uint32_t offset) {
        return FormatSymbolText(name, static_cast<int32_t>(offset), false, 0);
    };
    s.globalPointer = []() -> std::optional<uint32_t> {
        return RegisterValue(4);
    };
    s.addressToSymbolText = [](uint32_t address, bool allowOffset) {
        return AddressToSymbolText(address, allowOffset);
    };
    return s;
}

int DisassembleLine(uint32_t address, std::string& text) {
    DisasmState& d = S().disasm;
    return DisassembleLine(d.Instruction, d.ReadCode, address, text, &d.Symbols);
}

void FormatInstructionWords(bool buildOnly, std::string& buffer, uint32_t& codeAreaAddress) {
    DisasmState& d = S().disasm;
    buffer = FormatInstructionWords(codeAreaAddress, d.ReadCode, &d.Symbols);
    if (!buildOnly) ConsolePutString(buffer);
}

int PrintCodeLabel(uint32_t address, bool allowOffset) {
    ConsolePutChar('\n');
    auto label = CodeLabelText(address, allowOffset, &S().disasm.Symbols);
    if (!label) return 0;
    ConsolePutString(*label);
    return 1;
}

AsmEvaluator CommandArgumentEvaluator() {
    return [](std::string_view text, int32_t& value) {
        const std::string copy(text);
        const char* cursor = copy.c_str();
        const char* end = cursor + copy.size();
        const uint16_t saved = ErrorFlag();
        ErrorFlag() = 0;
        const uint32_t v = ExprArgument(cursor, end);
        // The whole operand must be the value: "5)" is not a number.
        const bool ok = ErrorFlag() == 0 && cursor == end;
        ErrorFlag() = saved;
        value = static_cast<int32_t>(v);
        return ok;
    };
}

bool AssembleLine(std::string_view line) {
    InstructionState& st = S().disasm.Instruction;
    const bool ok = AssembleLine(st, line, CommandArgumentEvaluator());
    ErrorFlag() = static_cast<uint16_t>(st.ErrorFlag);
    return ok;
}

namespace {

// Reads text as the command scanner reads an argument.
bool ScanText(std::string_view text, uint32_t& value) {
    const std::string copy(text);
    auto& in = Interp();
    const char* saved = in.ScanPointer;
    in.ScanPointer = copy.c_str();
    ErrorFlag() = 0;
    value = ScanAddress();
    const bool ok = ErrorFlag() == 0;
    ErrorFlag() = 0;
    in.ScanPointer = saved;
    return ok;
}

bool InputIsTyped() { return CmdLine().InputFile == 0 && MacroDepth() == 0; }

AsmCommandServices EngineAsmServices() {
    DisasmState& d = S().disasm;
    AsmCommandServices s;
    s.typedCommand = Interp().CommandState == 1;
    s.mapped = d.InMemoryMap;
    s.write16 = d.WriteCode;
    s.read16 = d.ReadCode;
    s.enterData = d.EnterData;
    s.defineSymbol = [](std::string_view name, uint32_t address) {
        return RedefineUserSymbol(name, address, 0) == 0;
    };
    s.scanValue = ScanText;
    s.evaluate = CommandArgumentEvaluator();
    return s;
}

// Prints a step's text and message; true when the command goes on.
bool FinishStep(const AsmStepResult& r) {
    ConsolePutString(r.output);
    if (r.action == AsmStepResult::Abort) AbortWithError(r.message);
    if (r.message == msg::kVerifyError)
        ReportVerifyError();
    else if (r.message >= 0)
        ReportError(r.message);
    return r.action == AsmStepResult::Prompt;
}

}  // namespace

void AssembleCommand() {
    DisasmState& d = S().disasm;
    uint32_t address = d.CodeViewAddress;
    SkipBlanks();
    const AsmCommandServices services = EngineAsmServices();
    if (*Interp().ScanPointer != 0) {
        ErrorFlag() = 0;
        address = ScanAddress();
        const bool scanned = ErrorFlag() == 0;
        ErrorFlag() = 0;
        if (!FinishStep(AsmCheckAddress(services, scanned, address))) return;
    }
    for (;;) {
        d.CodeViewAddress = address;
        ConsolePutString(AsmPromptText(address));
        std::string line;
        ReadKeyboardLine(line);
        const AsmStepResult r = AsmCommandStep(services, address, line);
        const bool goOn = FinishStep(r);
        if (!goOn) {
            if (r.message < 0) {
                ErrorFlag() = 0;
                // Not redrawn only for an input file read inside a macro.
                if (CmdLine().InputFile == 0 || MacroDepth() == 0) RefreshCodeArea();
            }
            return;
        }
        if (r.redraw && InputIsTyped()) RefreshCodeArea();
        address = r.address;
    }
}

}  // namespace orv
