#include "program/user_symbols.h"

#include <cstring>

#include "engine/command_line.h"
#include "engine/console_output.h"
#include "engine/errors.h"
#include "engine/interp_hooks.h"
#include "engine/line_editor.h"
#include "engine/scanner.h"
#include "engine/session_state.h"
#include "program/globals.h"

namespace orv {

namespace {

constexpr int kMsgBadData = 1;
constexpr int kMsgSymbolRegistered = 18;
constexpr int kMsgStoreFull = 45;

bool IsBlank(char c) {
    const auto b = static_cast<uint8_t>(c);
    return b >= 1 && b <= 32;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// The value as an address operand of the command language.
uint32_t EvaluateAddress(const std::string& text) {
    InterpState& ip = Interp();
    const size_t n = std::min(text.size(), ip.CommandBuffer.size() - 1);
    std::memcpy(ip.CommandBuffer.data(), text.data(), n);
    ip.CommandBuffer[n] = 0;
    ip.ScanPointer = ip.CommandBuffer.data();
    ErrorFlag() = 0;
    const uint32_t value = ScanAddress();
    if (ErrorFlag()) AbortWithError(kMsgBadData);
    return value;
}

}  // namespace

void UserSymbolCommand(const std::string& text) {
    const std::string rest = Trim(text);
    if (rest.empty()) AbortWithError(kMsgBadData);
    const size_t eq = rest.find('=');
    const std::string name = Trim(rest.substr(0, eq));
    if (name.empty()) AbortWithError(kMsgBadData);
    std::string value;
    if (eq != std::string::npos) {
        value = Trim(rest.substr(eq + 1));
        if (value.compare(0, 3, "CAN") == 0 && (value.size() == 3 || IsBlank(value[3]))) {
            if (DeleteUserSymbol(name)) AbortWithError(kMsgBadData);
            return;
        }
    } else {
        ConsolePutChar('\n');
        ReadKeyboardLine(value);
        value = Trim(value);
    }
    if (value.empty()) AbortWithError(kMsgBadData);
    const uint32_t address = EvaluateAddress(value);
    DeleteUserSymbol(name);
    if (DefineUserSymbol(name, address, 0)) AbortWithError(kMsgStoreFull);
    if (MacroDepth() == 0) ConsolePutString(MessageString(kMsgSymbolRegistered));
}

}  // namespace orv
