// The control keywords that run inside the interpreter and are not block
// constructs: BREAK, ., WAIT, SALL, LALL, PRINTF, *, LIST, NLIST, BEL, HOME,
// LOCATE, CLS and the redirections > >> <. KILL, MLIST and the block
// keywords are handed to the macro machinery.
#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/format_state.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/line_editor.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/host_clock.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/command_line.h"
#include "engine/interp/interp_hooks.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/keyword_table.h"
#include "engine/interp/scanner.h"

namespace orv {

namespace {

// Cuts bytes 1 to 32 from both ends. The casts keep bytes from 0x80 up out of that range where
// plain char is signed, and a zero byte also stops the cut. Text made only of blanks leaves a
// equal to b and gives an empty string.
std::string Trim(const std::string& s) {
    size_t a = 0;
    while (a < s.size() && static_cast<uint8_t>(s[a]) >= 1 && static_cast<uint8_t>(s[a]) <= 32) ++a;
    size_t b = s.size();
    while (b > a && static_cast<uint8_t>(s[b - 1]) >= 1 && static_cast<uint8_t>(s[b - 1]) <= 32) --b;
    return s.substr(a, b - a);
}

// A decimal number; false when the text is not one.
bool ParseDecimal(const std::string& text, long& out) {
    // Blanks around the number are accepted, but a sign or a blank between digits fails the digit
    // test. out is written only on success, so a caller's preset value survives a failure.
    const std::string t = Trim(text);
    if (t.empty()) return false;
    long v = 0;
    for (char ch : t) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
        if (v > 0x7FFFFFFF) return false;
    }
    out = v;
    return true;
}

// The bounds of the current region are taken from the Region fields of the screen state, those of
// another region from its slot, so the console's rows are found whichever region is current.
int ConsoleFirstRow() {
    const ScreenState& s = Screen();
    return s.CurrentRegion == kRegionConsole ? s.RegionFirstRow : s.RegionSlots[kRegionConsole].FirstRow;
}

// The end row is exclusive: Locate refuses it and ClearConsole stops before it.
int ConsoleEndRow() {
    const ScreenState& s = Screen();
    return s.CurrentRegion == kRegionConsole ? s.RegionEndRow : s.RegionSlots[kRegionConsole].EndRow;
}

// KILL and MLIST read their argument through the scanner.
void PointScannerAt(const std::string& text) {
    InterpState& ip = Interp();
    // Longer text is cut so that one byte of CommandBuffer stays free for the terminating zero.
    // The buffer's former content and the old ScanPointer are not kept.
    const size_t n = std::min(text.size(), ip.CommandBuffer.size() - 1);
    std::memcpy(ip.CommandBuffer.data(), text.data(), n);
    ip.CommandBuffer[n] = 0;
    ip.ScanPointer = ip.CommandBuffer.data();
}

void SetLoopBreak(int v) {
    if (CmdLine().Hooks.setLoopBreak) CmdLine().Hooks.setLoopBreak(v);
}

// Polls for a key once per step and sleeps 100 ms after each poll that finds none, so a count of
// 10 waits about one second. Without a count it takes 65535 steps, roughly 109 minutes, which is
// also the cap for larger counts. A count of 0 or text that is no number ends the wait at once
// without setting the error flag.
void Wait(const std::string& rest) {
    long steps = 65535;
    if (Trim(rest).empty() && Input().PipedInput) {
        // A script's next line is the key this waits for: it is read at the
        // prompt, so the wait ends here.
        return;
    }
    if (!Trim(rest).empty()) {
        if (!ParseDecimal(rest, steps) || steps == 0) return;
        if (steps > 65535) steps = 65535;
    }
    for (long i = 0; i < steps; ++i) {
        int key = 0;
        {
            // The inner block limits the any-key scope to this one poll, so it has ended before
            // the key is handled or the sleep begins.
            const KeyPollScope anyKey(Input().AnyKeyDepth);
            key = GetKey();
        }
        if (key) {
            // Esc (27) does more than end the wait: it requests loop break 2, closes the input
            // file and turns output back on in case NLIST had turned it off.
            if (key == 27) {
                SetLoopBreak(2);
                CloseInputFile();
                Interp().OutputOn = 1;
            }
            DropTypeAhead();
            RuntimeState& rt = Runtime();
            if (!(rt.InputKey & 0x8000)) {
                rt.InputChar = 0;
                rt.InputKey = 0;
            }
            return;
        }
        SleepMs(100);
    }
}

// Backslash escapes of a PRINTF format.
std::string ConvertEscapes(const std::string& in) {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (in[i] != '\\' || i + 1 >= in.size()) {
            out.push_back(in[i]);
            continue;
        }
        const char e = in[++i];
        switch (e) {
        case 'b': out.push_back(8); break;
        case 'n': out.push_back(10); break;
        case 'r': out.push_back(13); break;
        case 't': out.push_back(9); break;
        default:
            if (e >= '0' && e <= '7') {
                int v = 0;
                int digits = 0;
                // Takes at most three octal digits: \101 gives 1, then 8, then 65, the letter A. A
                // fourth digit is ordinary text.
                while (i < in.size() && in[i] >= '0' && in[i] <= '7' && digits < 3) {
                    v = v * 8 + (in[i] - '0');
                    ++i;
                    ++digits;
                }
                // The digit loop stops one past the last digit and the for loop advances again, so
                // without this step back the character after the escape would be lost.
                --i;
                out.push_back(static_cast<char>(v & 0xFF));
            } else {
                // Other escaped characters stand for themselves, which is how a doubled backslash
                // yields a single one.
                out.push_back(e);
            }
            break;
        }
    }
    return out;
}

// Failure is reported through ErrorFlag, not through the result, so the caller must test the flag
// after each value.
uint32_t EvaluateValue(const std::string& text) {
    const CommandLineHooks& h = CmdLine().Hooks;
    uint32_t v = 0;
    if (h.evaluate) {
        if (!h.evaluate(text, v)) ErrorFlag() = 1;
        return v;
    }
    InterpState& ip = Interp();
    // The scanner works on text only for this call; the old position is put back so that
    // ScanPointer does not keep pointing into the argument.
    const char* saved = ip.ScanPointer;
    ip.ScanPointer = text.c_str();
    v = ScanValue();
    ip.ScanPointer = saved;
    return v;
}

void Printf(const std::string& rest) {
    if (Interp().MacroEcho) ConsolePutChar('\n');
    std::string format = rest;
    const size_t start = format.find_first_not_of(" \t\r\n\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c");
    format = start == std::string::npos ? std::string() : format.substr(start);
    if (format.empty()) {
        ErrorFlag() = 1;
        return;
    }
    // The opening and closing quotes are removed independently, so either may be missing. Trailing
    // blanks were not cut, so a closing quote counts only as the very last character.
    if (format.front() == '\'') format.erase(0, 1);
    if (!format.empty() && format.back() == '\'') format.pop_back();
    std::vector<FormatArg> values;
    const CommandLineState& c = CmdLine();
    // Argument 0 holds the format, so values start at 1, and those past the tenth are ignored. A
    // value that fails ends the command before any of the text is printed.
    for (int i = 1; i < c.ArgumentCount && values.size() < 10; ++i) {
        values.emplace_back(EvaluateValue(c.Arguments[i]));
        if (ErrorFlag()) return;
    }
    const std::string text = ConvertEscapes(format);
    Format().PrintfTargetMode = 1;
    try {
        FormatOutput([](int ch) { ConsolePutChar(ch); }, text.c_str(), values);
    } catch (...) {
        // The mode is shared state, so it is cleared on the exception path too; otherwise later
        // formatted output would still run in PRINTF mode.
        Format().PrintfTargetMode = 0;
        throw;
    }
    Format().PrintfTargetMode = 0;
}

void Locate(const std::string& rest) {
    long x = 0;
    long y = 0;
    const std::string* second = Argument(1);
    if (!ParseDecimal(rest, x) || !second || !ParseDecimal(*second, y)) {
        ErrorFlag() = 1;
        return;
    }
    // y counts from the console's top row: with the console starting at row 5, a y of 2 means
    // screen row 7.
    const int row = ConsoleFirstRow() + static_cast<int>(y);
    if (x >= Screen().ScreenColumns || row >= ConsoleEndRow()) {
        ErrorFlag() = 1;
        return;
    }
    ScreenSetCursor(static_cast<int>(x), row);
    // A line end from the next macro-line echo would move the cursor away from the position just
    // set.
    CmdLine().SuppressEchoLineEnd = true;
}

void ClearConsole() {
    const int first = ConsoleFirstRow();
    for (int row = first; row < ConsoleEndRow(); ++row) ClearScreenRow(row);
    ScreenSetCursor(0, first);
}

}  // namespace

// With "=", the text behind the first one is the value, or CAN to delete the symbol; without it,
// the value is read from the keyboard. Bad input and failed store calls abort instead of setting
// ErrorFlag for the caller.
void UserSymbolCommand(const std::string& text) {
    const CommandLineHooks& h = CmdLine().Hooks;
    std::string t = Trim(text);
    if (t.empty()) AbortWithError(msg::kBadData);
    const size_t eq = t.find('=');
    const std::string name = Trim(t.substr(0, eq));
    if (name.empty()) AbortWithError(msg::kBadData);
    std::string value;
    if (eq != std::string::npos) {
        value = Trim(t.substr(eq + 1));
        // CAN must stand alone or be followed by a blank or control character, so a value such as
        // CANX is still evaluated as an address. The comparison is case-sensitive.
        const bool can = value.size() >= 3 && (value.compare(0, 3, "CAN") == 0) &&
                         (value.size() == 3 || static_cast<uint8_t>(value[3]) <= 32);
        if (can) {
            if (!h.deleteUserSymbol || !h.deleteUserSymbol(name)) AbortWithError(msg::kBadData);
            return;
        }
    } else {
        ConsolePutChar('\n');
        ReadKeyboardLine(value);
        value = Trim(value);
    }
    if (!h.defineUserSymbol) {
        // No symbol store to hold the symbol.
        AbortWithError(msg::kCommandError);
    }
    InterpState& ip = Interp();
    const char* saved = ip.ScanPointer;
    ip.ScanPointer = value.c_str();
    // ScanAddress reports failure through this flag, so it is cleared first to keep an earlier
    // error from being taken for a bad value. An empty value sets it directly and ends in the same
    // abort.
    ErrorFlag() = 0;
    const uint32_t v = value.empty() ? (ErrorFlag() = 1, 0u) : ScanAddress();
    ip.ScanPointer = saved;
    if (ErrorFlag()) AbortWithError(msg::kBadData);
    // The define replaces the old symbol of that name in its own record, so a
    // macro loop counting in a user symbol never fills the store.
    if (!h.defineUserSymbol(name, v)) AbortWithError(msg::kDebugAreaFull);
    // Inside a macro the message is left out, so a loop that counts in a symbol does not print it
    // on every pass.
    if (MacroDepth() == 0) ReportInfo(msg::kSymbolDefined);
}

void RunControlKeyword(int code, const std::string& rest) {
    InterpState& ip = Interp();
    switch (code) {
    case 0x89:
        if (MacroDepth() > 0) AbortWithError(msg::kMacroDeletedInMacro);
        // KillMacro and ListMacros take no text, so the scanner must be pointed at the argument
        // before either is called.
        PointScannerAt(rest);
        KillMacro(0);
        return;
    case 0x8A:
        ConsolePutChar('\n');
        PointScannerAt(rest);
        ListMacros();
        return;
    case 0x8B:
        // Outside a macro BREAK does nothing and is not an error.
        if (MacroDepth() > 0) SetLoopBreak(1);
        return;
    case 0x8C:
        UserSymbolCommand(rest);
        return;
    case 0x8F:
        Wait(rest);
        return;
    case 0x92: ip.MacroEcho = 0; return;
    case 0x93: ip.MacroEcho = 1; return;
    case 0x95: Printf(rest); return;
    case 0x96: return;
    case 0x97: ip.OutputOn = 1; return;
    case 0x98: ip.OutputOn = 0; return;
    case 0x99: ErrorBeep(); return;
    case 0x9A: ScreenSetCursor(0, ConsoleFirstRow()); return;
    case 0x9B: Locate(rest); return;
    case 0x9C: ClearConsole(); return;
    // The two redirections differ only in the append argument: this code adds to the log file, the
    // next one does not.
    case 0x9D: OpenLogFile(Trim(rest), true); return;
    case 0x9E: OpenLogFile(Trim(rest), false); return;
    case 0x9F: OpenInputFile(Trim(rest)); return;
    default:
        // Block keywords go to the macro machinery's hook. Without that hook, and for codes with
        // no case here such as 0x8D or 0x94, the line ends with the error flag set.
        if (code >= 0x82 && code <= 0x88 && CmdLine().Hooks.runBlockKeyword) {
            CmdLine().Hooks.runBlockKeyword(code, rest);
            return;
        }
        ErrorFlag() = 1;
        return;
    }
}

}  // namespace orv
