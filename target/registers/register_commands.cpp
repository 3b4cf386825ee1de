// RegisterCommand and the R, STAT, NDP and CPR commands, the register
// window's lines and the assignment "_name=value" of a command line.
#include <cctype>
#include <cstring>
#include <string>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/line_editor.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "program/symbols/symbol_lookup.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_state.h"
#include "target/registers/register_table.h"
#include "views/code/code_area.h"
#include "target/run/run_control.h"

namespace orv {

namespace {

constexpr int kLastGeneral = kPcIndex;
constexpr int kLastRegister = kRegisterCount - 1;
constexpr int kLineBufferSize = 256;

bool InsideEngine() { return Runtime().InInterpreter != 0; }

// Case-insensitive whole-word match at p: the word must end at a blank, ',',
// '=' or the end of the text. Gives the position behind it, or null.
const char* MatchRegisterWord(const char* word, const char* p) {
    if (*word == 0) return nullptr;
    while (*word) {
        if (std::toupper(static_cast<unsigned char>(*p)) != std::toupper(static_cast<unsigned char>(*word)))
            return nullptr;
        ++p;
        ++word;
    }
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0 || (c >= 1 && c <= 32) || c == ',' || c == '=') return p;
    return nullptr;
}

std::string LabelOf(const RegisterEntry& e) {
    std::string label = e.name;
    if (*e.alias) label += FormatToString("(%s)", e.alias);
    return label;
}

// Parses a value text (an expression of the command language) into the
// working value; gives the error flag.
int ParseValueInto(const char* text, int index) {
    auto& in = Interp();
    const char* saved = in.ScanPointer;
    in.ScanPointer = text;
    ErrorFlag() = 0;
    const uint32_t value = ScanValue();
    const int error = ErrorFlag();
    in.ScanPointer = saved;
    if (error == 0) RegisterValue(index) = value;
    return error;
}

int WriteOne(int index) {
    uint32_t& image = RegisterImage(index);
    const uint32_t value = RegisterValue(index);
    if (value == image) return 0;
    const int32_t rc = ProbeSetRegister(RegisterTable()[index].probeNumber, value);
    // Only a value the probe took is remembered as sent: a failed one is
    // sent again before the next run.
    if (rc == 0) image = value;
    return ProbeCheck(rc);
}

int ReadOne(int index) {
    uint32_t value = 0;
    const int32_t rc = ProbeGetRegister(RegisterTable()[index].probeNumber, value);
    if (rc == 0) {
        RegisterImage(index) = value;
        RegisterValue(index) = value;
    }
    return ProbeCheck(rc);
}

int ReadAll() {
    std::array<uint32_t, kRegisterCount> block{};
    const int32_t rc = ProbeReadAllRegisters(block.data());
    if (rc == 0) {
        for (int i = 0; i < kRegisterCount; ++i) {
            RegisterImage(i) = block[i];
            RegisterValue(i) = block[i];
        }
    }
    return ProbeCheck(rc);
}

int Transfer(int item, int index) {
    if (item == kRegLineCount) return 12;
    if (index < -1 || index > kLastRegister) return 1;
    switch (item) {
    case kRegWrite:
        if (index >= 0) return WriteOne(index);
        for (int i = 0; i < kRegisterCount; ++i)
            if (int rc = WriteOne(i)) return rc;
        return 0;
    case kRegRead:
        return index >= 0 ? ReadOne(index) : ReadAll();
    case kRegClear:
    case kRegIncrement:
    case kRegDecrement: {
        if (index < 0) return 1;
        uint32_t& v = RegisterValue(index);
        v = item == kRegClear ? 0 : item == kRegIncrement ? v + 1 : v - 1;
        if (int rc = WriteOne(index)) return rc;
        return ReadOne(index);
    }
    default:
        return 1;
    }
}

void DisplayOne(int index) {
    const RegisterEntry& e = RegisterTable()[index];
    const bool general = index <= kLastGeneral;
    const std::string label = LabelOf(e);
    if (InsideEngine())
        ConsolePrintf(general ? " %-8s= " : "%-16s= ", label);
    else
        ConsolePrintf(" %-16s", label);
    const uint32_t value = RegisterValue(index);
    ConsolePrintf((Registers().RegisterViewOptions & 0x1000) ? "        %08lX  " : "%08lX  ", value);
    if (e.bitFields == nullptr) return;
    for (const RegisterBitField* f = e.bitFields; f->name; ++f) {
        ConsolePrintf(" %s:", f->name);
        for (int bit = 31; bit >= 0; --bit)
            if (f->mask & (1u << bit)) ConsolePutChar((value >> bit) & 1 ? '1' : '0');
    }
}

void Display(int item, int index) {
    const bool system = item == 256;
    if (index >= 0) {
        const int i = system ? index + 33 : index;
        if (i <= kLastRegister) DisplayOne(i);
        return;
    }
    if (system) {
        for (int i = kLastGeneral + 1; i <= kLastRegister; ++i) {
            ConsolePutChar('\n');
            DisplayOne(i);
        }
        return;
    }
    if (Registers().RegisterViewOptions & 0x1000) {
        for (int i = 0; i < 32; ++i) {
            if (i % 2 == 0) ConsolePutChar('\n');
            DisplayOne(i);
        }
        ConsolePrintf("\n PC      = %08lX", ProgramCounter());
        return;
    }
    ConsolePutString("\n       R0 / R8  R1 / R9  R2 /R10  R3 /R11  R4 /R12  R5 /R13  R6 /R14  R7 /R15");
    ConsolePutString("\n       R16/R24  R17/R25  R18/R26  R19/R27  R20/R28  R21/R29  R22/R30  R23/R31");
    for (int group = 0; group < 4; ++group) {
        ConsolePrintf("\nR%2d-%2d:", group * 8, group * 8 + 7);
        for (int i = group * 8; i < group * 8 + 8; ++i) ConsolePrintf("%08lX ", RegisterValue(i));
    }
    ConsolePrintf("\n    PC:%08lX", ProgramCounter());
}

int Change(int item, int index) {
    if (index < 0 || index > kLastRegister) {
        ErrorFlag() = 1;
        return 1;
    }
    const RegisterEntry& e = RegisterTable()[index];
    if (e.kind == kRegReadOnly || e.kind == kRegReadOnlyBitFields) {
        ErrorFlag() = 1;
        return 1;
    }
    std::string typed;
    const char* text = Interp().ScanPointer;
    if (item == 0) {
        const uint32_t value = RegisterValue(index);
        if (index <= kLastGeneral)
            ConsolePrintf("\n%-4s=(dec)%11ld   (hex)%08lX   ", e.name, value, value);
        else
            ConsolePrintf("\n%-8s= %08lX    ", e.name, value);
        ReadKeyboardLine(typed);
        if (typed.empty() || typed[0] == '.') AbortToMainLoop();
        text = typed.c_str();
    } else {
        const char* p = SkipBlanksFrom(text);
        if (*p == 0 || (p[0] == '.' && p[1] == 0)) return 1;
    }
    if (int error = ParseValueInto(text, index)) return error;
    if (Transfer(kRegWrite, index) != 0) return 1;
    Transfer(kRegRead, index);
    if (index == kPcIndex) RefreshCodeArea();
    return 0;
}

int ParseName(int item) {
    auto& in = Interp();
    SkipBlanks();
    if (item == 1) {
        if (*in.ScanPointer != '_') {
            ErrorFlag() = 1;
            return 1;
        }
        ++in.ScanPointer;
    }
    int found = -1;
    const char* behind = nullptr;
    for (int i = kLastRegister; i >= 0 && found < 0; --i) {
        const RegisterEntry& e = RegisterTable()[i];
        behind = MatchRegisterWord(e.name, in.ScanPointer);
        if (!behind) behind = MatchRegisterWord(e.alias, in.ScanPointer);
        if (behind) found = i;
    }
    if (found < 0) return -1;
    in.ScanPointer = behind;
    if (item == 1) {
        SkipBlanks();
        if (*in.ScanPointer != '=') {
            ErrorFlag() = 1;
            return 1;
        }
        ++in.ScanPointer;
        const int rc = Change(1, found);
        RefreshAllWindows();
        return static_cast<int16_t>(rc);
    }
    const int last = found <= kLastGeneral ? kLastGeneral : kLastRegister;
    for (int i = found; i <= last; ++i) {
        const int rc = Change(0, i);
        RefreshAllWindows();
        if (rc != 0) {
            if (ErrorFlag() == 0) ErrorFlag() = 1;
            return 1;
        }
    }
    return 0;
}

int Dialog(int item, int index) {
    const int i = item == 256 ? index + 33 : index;
    if (i < 0 || i > kLastRegister) return 0;
    const RegisterEntry& e = RegisterTable()[i];
    if (e.kind == kRegReadOnly || e.kind == kRegReadOnlyBitFields) return 0;
    if (!S().windowHooks.registerDialog(LabelOf(e), i)) return 0;
    if (Transfer(kRegWrite, i) == 0) Transfer(kRegRead, i);
    RefreshAllWindows();
    return 1;
}

// R and STAT: show the set, or change registers from the one named.
void ShowOrChange(int set) {
    SkipBlanks();
    if (*Interp().ScanPointer == 0) {
        RegisterCommand(nullptr, set, kRegModeDisplay, -1);
        return;
    }
    ErrorFlag() = 0;
    const int rc = RegisterCommand(nullptr, 0, kRegModeParseName, 0);
    if (rc == -1 || ErrorFlag() != 0) ReportError(msg::kBadData);
}

}  // namespace

int16_t RegisterCommand(RegisterControlText* window, int item, int mode, int index) {
    switch (mode) {
    case kRegModeControlSet:
        if (window && index >= 0 && index <= kLastRegister)
            window->text = FormatToString("%08lX", RegisterValue(index));
        return 0;
    case kRegModeControlParse: {
        if (!window || index < 0 || index > kLastRegister) return 1;
        return static_cast<int16_t>(ParseValueInto(window->text.substr(0, 128).c_str(), index));
    }
    case kRegModeParseName:
        return static_cast<int16_t>(ParseName(item));
    case kRegModeDialog:
        return static_cast<int16_t>(Dialog(item, index));
    case kRegModeDisplay:
        Display(item, index);
        return 0;
    case kRegModeChange:
        return static_cast<int16_t>(Change(item, index));
    case kRegModeTransfer:
        return static_cast<int16_t>(Transfer(item, index));
    default:
        return 1;
    }
}

bool AssignRegisterLine(const std::string& text) {
    auto& in = Interp();
    const char* saved = in.ScanPointer;
    in.ScanPointer = text.c_str();
    ErrorFlag() = 0;
    const char* p = SkipBlanksFrom(text.c_str());
    const bool underscore = *p == '_';
    PauseTargetForAccess();
    const int rc = RegisterCommand(nullptr, 1, kRegModeParseName, 0);
    ResumeTargetAfterAccess();
    in.ScanPointer = saved;
    // Without the underscore or a register of that name the line is no
    // register assignment: the caller tries it as a symbol.
    if (!underscore || rc == -1) return false;
    if (rc != 0 || ErrorFlag() != 0) ReportError(msg::kBadData);
    return true;
}

void RegisterChangeCommand() { ShowOrChange(0); }
void StatCommand() { ShowOrChange(256); }

void NdpCommand() {
    // The floating-point register set is empty on this target: the
    // arguments are taken and nothing is shown.
    if (ErrorFlag() != 0) ReportError(msg::kBadData);
}

void CprCommand() { CommandError(); }

int RegisterWindowLayout() {
    RegisterState& r = Registers();
    r.SystemSetFirstLine = r.FloatSetFirstLine = r.FurtherSetFirstLine = -1;
    int lines = kLastGeneral + 1;
    if (r.RegisterViewOptions & 0x100) {
        r.SystemSetFirstLine = static_cast<int16_t>(lines);
        lines += 12;
    }
    if (r.RegisterViewOptions & 0x400) {
        r.FurtherSetFirstLine = static_cast<int16_t>(lines);
        lines += 1;
    }
    if (r.RegisterViewOptions & 0x200) {
        r.FloatSetFirstLine = static_cast<int16_t>(lines);
        lines += 1;
    }
    return lines;
}

void RegisterLineText(char* buffer, int line) {
    buffer[0] = 0;
    const RegisterState& r = Registers();
    BeginOutputCapture(buffer);
    WithWindowMapStatus([&] {
        RunUnderErrorTrap([&] {
            if (line >= 0 && line <= kLastGeneral) {
                DisplayOne(line);
                const uint32_t value = RegisterValue(line);
                if (r.RegisterViewOptions & 1) ConsolePrintf("(%11ld)", value);
                if (r.RegisterViewOptions & 2) {
                    const uint32_t word = ReadTargetWord(value);
                    ConsolePrintf(" *[%08lx]", word);
                    if (r.RegisterViewOptions & 1) ConsolePrintf("(%11ld)", word);
                }
                if ((r.RegisterViewOptions & 4) && !TargetRunning()) {
                    if (auto text = AddressToSymbolText(value, true)) ConsolePrintf(" %s", *text);
                }
                return;
            }
            if (r.SystemSetFirstLine >= 0 && line > r.SystemSetFirstLine &&
                line <= r.SystemSetFirstLine + 11)
                DisplayOne(kLastGeneral + (line - r.SystemSetFirstLine));
        });
    });
    EndOutputCapture();
}

std::string RegisterLineText(int line) {
    char buffer[kLineBufferSize] = {};
    RegisterLineText(buffer, line);
    return buffer;
}

int RegisterWindowEdit(bool busy, int action, int line) {
    if (busy || line <= 0) return 0;
    if (line <= kLastGeneral) {
        if (action == kRegClear || action == kRegIncrement || action == kRegDecrement)
            return RegisterCommand(nullptr, action, kRegModeTransfer, line);
        return RegisterCommand(nullptr, 0, kRegModeDialog, line);
    }
    const RegisterState& r = Registers();
    if (r.SystemSetFirstLine >= 0 && line > r.SystemSetFirstLine && line <= r.SystemSetFirstLine + 11)
        return RegisterCommand(nullptr, 256, kRegModeDialog, line - r.SystemSetFirstLine - 1);
    return 0;
}

}  // namespace orv
