#include "target/disasm/v830_unassemble.h"

#include <string>

#include "engine/console/console_input.h"
#include "engine/console/console_output.h"
#include "engine/console/screen_state.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "views/code/code_area.h"
#include "target/registers/register_table.h"

namespace orv {

int UnassembleListing(const UnassembleServices& services, uint32_t& codeAreaAddress,
                      std::optional<uint32_t> end, int lineBudget) {
    auto put = [&](std::string_view text) {
        if (services.put) services.put(text);
    };
    // One line used: true when the listing is to stop.
    auto lineDone = [&]() {
        if (end) {
            if (codeAreaAddress > *end) return true;
        } else if (--lineBudget <= 0) {
            return true;
        }
        return services.breakPressed && services.breakPressed();
    };
    for (;;) {
        const uint32_t address = codeAreaAddress;
        if (services.typedCommand && !(services.mapped && services.mapped(address))) {
            put("\n");
            return msg::kBusAddressMapError;
        }
        put("\n");
        if (auto label = CodeLabelText(address, false, services.symbols)) {
            put(*label);
            put("\n");
            if (lineDone()) return -1;
        }
        if (services.printSourceLine && services.printSourceLine(address)) {
            put("\n");
            if (lineDone()) return -1;
        }
        put(FormatInstructionWords(codeAreaAddress, services.read, services.symbols));
        if (lineDone()) return -1;
        // The whole address space wrapped: nothing more to list.
        if (codeAreaAddress < address) return -1;
    }
}

void UnassembleCommand(uint32_t& codeAreaAddress, const std::function<bool(uint32_t address)>& printSourceLine) {
    auto& in = Interp();
    SkipBlanks();
    const char* p = in.ScanPointer;
    if (p[0] == '.' && p[1] == 0) {
        codeAreaAddress = ProgramCounter();
        ++in.ScanPointer;
    }
    SkipBlanks();
    ErrorFlag() = 0;
    uint32_t start = codeAreaAddress;
    std::optional<uint32_t> end;
    if (*in.ScanPointer != 0 && *in.ScanPointer != ',') start = ScanAddress();
    SkipBlanks();
    if (ErrorFlag() == 0 && *in.ScanPointer == ',') {
        end = ScanNextArgument();
        if (ErrorFlag() == 0 && *end < start) ErrorFlag() = 1;
    }
    if (ErrorFlag() != 0) {
        ReportError(msg::kBadAddress);
        return;
    }
    codeAreaAddress = start;
    DisasmState& d = S().disasm;
    UnassembleServices services;
    services.typedCommand = in.CommandState == 1;
    services.mapped = d.InMemoryMap;
    services.read = d.ReadCode;
    services.symbols = &d.Symbols;
    services.printSourceLine = printSourceLine;
    services.breakPressed = [] { return BreakPressed() != 0; };
    services.put = [](std::string_view text) { ConsolePutString(text); };
    const int message = UnassembleListing(services, codeAreaAddress, end, Screen().CommandWindowRows - 1);
    if (message >= 0) ReportError(message);
}

void PositionCodeWindow(int mode) {
    if (mode == 4) {
        CommandError();
        return;
    }
    auto& in = Interp();
    SkipBlanks();
    uint32_t address = ProgramCounter();
    if (*in.ScanPointer == 0) {
        if (Screen().CodeShowsDisassembly) address = CodeAreaFirstAddress();
    } else if (!(in.ScanPointer[0] == '.' && in.ScanPointer[1] == 0)) {
        ErrorFlag() = 0;
        address = ScanAddress();
        if (ErrorFlag() != 0) {
            ReportError(msg::kBadAddress);
            return;
        }
    }
    const DisasmState& d = S().disasm;
    if (in.CommandState == 1 && !(d.InMemoryMap && d.InMemoryMap(address))) {
        ConsolePutChar('\n');
        ReportError(msg::kBusAddressMapError);
        return;
    }
    CodeAreaShowAddress(address);
}

}  // namespace orv
