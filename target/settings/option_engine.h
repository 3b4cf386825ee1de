// The option engine: parses a settings command's argument text against its
// item table, and fills, reads back and enables a settings dialog's controls
// from the same table.
#pragma once

#include <cstdint>
#include <string>

#include "target/settings/option_item.h"

namespace orv {

// Parses the argument text at ScanPointer. Gives 0 on failure (message 1
// reported unless a keyword callback refused), else the OK item's result
// (1 without such an item).
int ParseOptionItems(int count, OptionItem* items);

// 0 when the keyword stands at ScanPointer (which then moves behind it; a
// leading comma is skipped), 1 otherwise.
int MatchOptionKeyword(const char* keyword);

// True while a "!" is pending for the current element of a parse: the
// command form of a check callback reads it.
bool OptionNegated();

// Runs the settings dialog through the window side: clears the error flag
// and the prepared text first. 1 OK, 0 Cancel (or no window side).
int RunOptionDialog(int dialogId, int helpContext, int count, OptionItem* items);

// The dialog side, called by the window side's settings dialog.
int LoadOptionControls(OptionDialogPort& dialog, int reload, int count, OptionItem* items);
int StoreOptionControls(OptionDialogPort& dialog, uint16_t button, int count, OptionItem* items);
void EnableOptionFollowers(OptionDialogPort& dialog, int index, int count, OptionItem* items);
// A click or selection on a control other than OK, Cancel and Help
// (notification 0, 1 or 3); the others are the window side's own.
void OptionDialogCommand(OptionDialogPort& dialog, uint16_t controlId, int notification, int count,
                         OptionItem* items);

}  // namespace orv
