// The page step of console listings: one line break per listed line, and a
// pause after each screenful that lets the user stop the listing.
#pragma once

namespace orv {

// Starts a listing: its line count and the stop latch are reset.
void PageBreakReset();
// Before each listed line: 1 when the user stopped the listing, else 0.
int PageBreak();

}  // namespace orv
