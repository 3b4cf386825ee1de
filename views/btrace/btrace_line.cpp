#include "views/btrace/btrace_line.h"

namespace orv::views {

namespace {

constexpr size_t kPositionEnd = 20;   // characters 1 to 20: the blank and the source position
constexpr size_t kAddressStart = 21;  // the 22nd character

}  // namespace

std::string BacktraceDisplayLine(const std::string& full, uint16_t options) {
    std::string out;
    if (options & kBacktraceShowSource) out = full.substr(0, kPositionEnd);
    if (full.size() > kPositionEnd) out += full[kPositionEnd];
    if (full.size() <= kAddressStart) return out;
    if (options & kBacktraceShowAddress) return out + full.substr(kAddressStart);
    // Without the address: everything behind the first blank (or control
    // character) from the address on, which drops the address and its blank.
    for (size_t i = kAddressStart; i < full.size(); ++i) {
        if (static_cast<unsigned char>(full[i]) <= 0x20) return out + full.substr(i + 1);
    }
    return out;
}

}  // namespace orv::views
