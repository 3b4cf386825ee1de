// The TD command: pages through the trace frames in the command window
// with single-letter keys, and the line-by-line continuation of its listing
// when the command window scrolls past its newest line.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

// TD.
void TraceDisplayCommand();

// Its key actions. TracePageShow fills the command region with frames
// from TraceCurrentFrame (continuing inside a cut frame when continuing is
// set); TraceShowRange shows "[from][,to]"; TracePageMove pages by the
// number in its argument (direction 1 forward, -1 back).
void TracePageShow(uint32_t flags, bool continuing = false);
void TraceShowRange(uint32_t flags, std::string_view argument);
void TraceGotoFrame(uint32_t flags, std::string_view argument);
void TracePageMove(int direction, uint32_t flags, std::string_view argument);

// One more line of a pending TD listing.
bool TraceListContinues();
void TraceListContinue();

}  // namespace orv
