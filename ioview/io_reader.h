// The I/O definition reader: loads the definition file for the target CPU
// into the register store.
//
// Loading runs the preprocessor and then the tree pass, which builds one
// node per group, register and text register and checks every register's
// field list, so a file that loads can always show each register. A
// register's fields, flag and value names and formats are parsed only when
// it is selected (the field pass); help lines are read again whenever they
// are shown. The reader keeps its first error until the next load; while it
// stands the tree has no rows.
#pragma once

#include <cstdint>
#include <string>

#include "ioview/io_store_state.h"

namespace orv {

// Loads (or reloads) the definition file; the number of visible rows, 0 on
// error.
uint16_t IODefLoad();

// The tree after a load as the I/O window shows it: the node selected last
// (kept in the window state) revealed and on the top row.
struct IOTreeTop {
    uint16_t Rows = 0;
    uint16_t TopItem = 0;          // 0-based list item of the top row
};
IOTreeTop IODefLoadAndReveal();

// Runs the field pass for the register on a visible row (or, with byIndex,
// for a node index): 0, or -1 on error (error 2 for no register there).
int IODefSelectRegister(uint32_t rowOrIndex, bool byIndex);
// The copy of the node taken by the last field pass, with its field count.
const IONode& IOLoadedNode();

// Help lines: seek to a help offset, then read line after line; 1 when the
// line read was the last (or there is none), 0 when more follow. A line is
// cut at size bytes.
void IOHelpSeek(uint32_t offset);
int IOHelpNextLine(std::string& line, size_t size);

// The standing error code (0 = none), the expected character of error 5 and
// the definition file's line (0 when the error has none).
uint16_t IODefErrorState(uint16_t& value, uint32_t& line);
// The error as the register pane shows it: "file:line: ", "'c' " and the
// error's text (cp932); "" when there is no error.
std::string IODefErrorMessage();

// Releases the preprocessed text and empties the tree.
void IODefClose();

// The definition file's name for the target's CPU.
std::string IODefFileName();

}  // namespace orv
