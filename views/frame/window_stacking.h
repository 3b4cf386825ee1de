// The stacking order of the debugger windows as the layout records keep it
// (1 bottom .. 13 top): the repair made before the windows are created, and
// the renumbering when a window comes to the top.
#pragma once

#include <array>

#include "views/frame/layout_record.h"
#include "views/frame/window_kind.h"

namespace orv {

// The kind in each stacking place 1..13 (index 0 = place 1).
using PlaceTable = std::array<int, kTopStackingPosition>;

// The look a window gets when the project file holds no layout for it:
// white cells, black text, blue alternate text, the default font.
LayoutRecord DefaultLayoutRecord();

// True when no window kind has a layout of its own (a fresh project file).
bool NoSavedLayouts(const LayoutTable& layouts);

// Before the windows are made: records of kinds 0-12 never placed (other
// than Inspect's) become copies of the Watch window's record, positions
// above 13 become 13; then every kind takes its place, a later kind with the
// same position moving to the first free place. Kinds left without a place
// (a fresh project file, or the second code window never saved) take the
// next free places in kind order, so that every kind but Inspect exists; a
// record that was never placed then gets the default look.
PlaceTable RepairStacking(LayoutTable& layouts);

// The window of kind comes to the top: every record above its position moves
// down one and kind takes 13. Inspect windows keep no place.
void RaiseInStacking(LayoutTable& layouts, int kind);

}  // namespace orv
