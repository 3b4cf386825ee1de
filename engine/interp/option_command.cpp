// OPTION [ON|OFF]: symbol names compared exactly (ON, the start value) or
// without case (OFF). The comma put in front of the argument stands for a
// first option item the command never changes, so the user's first word
// always applies to the comparison.
#include "engine/interp/option_command.h"

#include <string>

#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"

namespace orv {

namespace {

// The argument text taken, as the comma-prefixed copy holds it.
constexpr size_t kOptionTextMax = 50;

}  // namespace

int OptionValueMatch(const char* name0, const char* name1, const char* name2) {
    InterpState& in = Interp();
    if (*in.ScanPointer == ',') {
        ++in.ScanPointer;
        return -1;
    }
    SkipBlanks();
    const char* names[] = {name0, name1, name2};
    for (int i = 0; i < 3; ++i) {
        if (names[i] == nullptr || *names[i] == 0) continue;
        if (MatchKeyword(names[i]) == 0) return i;
    }
    ErrorFlag() = 1;
    return -1;
}

void OptionCommand() {
    InterpState& in = Interp();
    SkipBlanks();
    if (*in.ScanPointer == 0) {
        ReportError(msg::kBadData);
        return;
    }
    const std::string text = "," + std::string(in.ScanPointer).substr(0, kOptionTextMax);
    const char* saved = in.ScanPointer;
    in.ScanPointer = text.c_str();
    ErrorFlag() = 0;
    // The first item: the leading comma keeps it.
    OptionValueMatch("", "", "");
    SkipBlanks();
    int value = -1;
    if (*in.ScanPointer != 0) value = OptionValueMatch("ON", "OFF", "");
    const bool failed = ErrorFlag() != 0;
    in.ScanPointer = saved + std::string(saved).size();
    if (failed) {
        ErrorFlag() = 0;
        ReportError(msg::kBadData);
        return;
    }
    if (value == 0) Symbols().CaseSensitiveSymbols = 1;
    else if (value == 1) Symbols().CaseSensitiveSymbols = 0;
}

}  // namespace orv
