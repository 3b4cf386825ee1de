// Line-number records of the modules: added by the readers, sorted by
// address when the load ends, and looked up by line.
#pragma once

#include <cstdint>
#include <string_view>

#include "program/symbols/symbol_state.h"

namespace orv {

// Adds a record to the current module; 0 ok (also when merged or ignored),
// 1 store full.
int AddLineRecord(uint32_t line, uint32_t address);

// Gives every module its line index and sorts unsorted modules; a full pool
// aborts the command with msg::kDebugAreaFull.
void LineTablesFinish();
void SortLineRecords(ModuleRecord& module);

// The first address of the line (or of the next recorded line) in a file:
// the line found, 0 when none is at or above it, 0xFFFF for a module
// without records, -1 when there is no such module. Leaves LineMatchFirst
// and LineMatchChain.
int32_t AddressOfLine(std::string_view fileName, uint32_t line, uint32_t& address);

// Line record n (0-based) of CurrentModule.
LineNumberRecord& LineRecordAt(uint32_t n);
// Slot i of CurrentModule's line index (file offset of line 20 x i + 1,
// 0 not yet known); false when the module has no such slot.
bool LineIndexEntry(uint32_t i, uint32_t& offset);
bool LineIndexStore(uint32_t i, uint32_t offset);

}  // namespace orv
