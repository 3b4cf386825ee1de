// The Back-trace window's line forms. A call-chain line is laid out in
// fixed fields: a blank, the source position (file name in 12 characters,
// ':', line number in 4, " : ") up to the 20th character, a blank, the
// code address in characters 22 to 29 and its trailing blank, then the
// call text; a function without a line record has blanks for the position.
// The window cuts the fields at these places whatever they hold, so a file
// name over 12 characters shifts the fields and is cut the same way.
#pragma once

#include <cstdint>
#include <string>

namespace orv::views {

// BacktraceViewOptions bits.
inline constexpr uint16_t kBacktraceShowSource = 1;
inline constexpr uint16_t kBacktraceShowAddress = 2;

// The line as the window shows it with the options.
std::string BacktraceDisplayLine(const std::string& full, uint16_t options);

}  // namespace orv::views
