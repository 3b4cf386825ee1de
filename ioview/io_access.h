// The window side's entry points into the I/O register view's engine code,
// and the register access of the selected register.
//
// Window-side code never lets an abort of the command engine escape into the
// window library and never disturbs the engine's error flag, so it calls the
// definition reader, the register store, the value reader and the target's
// ports only through these guarded entries: each runs its operation under an
// error trap of its own with the engine's error flag saved and put back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ioview/io_access_state.h"
#include "ioview/io_store_state.h"

namespace orv {

// --- guarded entries of the reader and the store ---------------------------------
// Loads (or reloads) the definition file: the visible row count, 0 on error.
// The selected register is forgotten, so that the next selection takes the
// new file's node (its address may have changed) and reads it again.
uint16_t GuardedIODefLoad();
uint16_t GuardedIORevealNode(uint32_t index, uint16_t& row);
uint16_t GuardedIOExpandRow(uint32_t row);
uint16_t GuardedIOCollapseRow(uint32_t row);
uint16_t GuardedIOVisibleRowCount();
int GuardedIODefSelectRegister(uint32_t rowOrIndex, bool byIndex);
void GuardedIOHelpSeek(uint32_t offset);
int GuardedIOHelpNextLine(std::string& line, size_t size);
const IONode* GuardedIORowNode(uint32_t row, uint16_t& index);
IONode* GuardedIONodeRecord(uint32_t index);
IOField* GuardedIOFieldRecord(uint32_t index);
const IOValue* GuardedIOValueRecord(uint32_t index);
// A pooled string as the window reads it, at most 199 bytes.
std::string GuardedIOStringText(IOStringRef ref);
uint16_t GuardedIODefErrorState(uint16_t& value, uint32_t& line);
// The reader's error as the register pane shows it, at most 128 bytes.
std::string GuardedIODefErrorMessage();

// --- values typed by the user --------------------------------------------------
// Reads a value text of at most 99 characters with the command language's
// value reader: radix 16 hexadecimal, 10 decimal unless the text starts with
// a base prefix, 8 octal. 0 ok, 1 error (the caller beeps). The engine's
// command line, scan position and error flag are left as they were.
int IOEvalText(std::string_view text, uint32_t& value, int radix);

// --- text items --------------------------------------------------------------------
// Every str and strd item of every text register shows the one text last
// typed into any of them; the target is not touched.
int IOTextItemGet(uint16_t item, std::string& text);
int IOTextItemSet(uint16_t item, std::string_view text);

// --- the target's I/O registers -----------------------------------------------------
// Sized port access (1, 2 or 4 bytes; any other size is no access and
// succeeds with 0). False when the access failed: the probe reported an
// error, an abort landed, or a message from an earlier failure is still
// waiting to be shown (then the target is not touched). A failed read gives 0.
bool IOPortReadSized(uint32_t address, uint16_t size, uint32_t& value);
bool IOPortWriteSized(uint32_t address, uint32_t value, uint16_t size);

// The selected register, SelectedIONode.
IONode& SelectedIONode();
uint16_t SelectedIONodeIndex();
void SetSelectedIONode(uint16_t index, const IONode& node);

// Reads the selected register unless it must not be read automatically; a
// register with a second address is read there. A failed read leaves the
// value marked as not read. False when the read failed.
bool IORegisterRead();
// Reads it even when it must not be read automatically; it counts as read
// afterwards unless the read failed.
bool IORegisterForceRead();
// Writes the value to the first address, then to the second one when there
// is one; a register with one address is read back at once so the value
// shows what the hardware kept. False when a write failed (the value stays
// as typed); a failed read-back leaves the value marked as not read.
bool IORegisterWrite();

}  // namespace orv
