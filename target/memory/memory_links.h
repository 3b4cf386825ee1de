// Where target memory meets modules that are built separately: the flash
// sector buffer (routing of accesses inside flash areas, the flash area
// keys of the configuration file, the table sent to the probe) and run
// control (pausing a running target around an access). Each is one function
// in memory_links.cpp, which the providing module fills in. Until then no
// flash area exists and the target never runs.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

// --- run control (through Memory().RunControl, which run control fills) ----------
// True while the target runs (run state bit 0).
bool LinkTargetRunning();
// Stops a running target for a memory access and starts it again.
void LinkPauseTargetForAccess();
void LinkResumeTargetAfterAccess();

// --- flash sector buffer: routing -------------------------------------------------
// True when the address lies in a flash area.
bool LinkFlashContains(uint32_t address);
// Reads from the buffer when the address lies in a Dirty sector (true), else
// leaves the read to the probe (false).
bool LinkFlashReadDirty(uint32_t address, int size, uint32_t& value);
bool LinkFlashReadBlockDirty(void* buffer, uint32_t address, uint32_t length);
// Writes into the buffer when the address lies in a flash area (true).
bool LinkFlashWrite(uint32_t address, uint32_t value, int size);
bool LinkFlashWriteBlock(const void* data, uint32_t address, uint32_t length);
// Result of the last flash operation: non-zero after an aborted or failed
// sector read.
int LinkFlashResult();
// The progress display's Esc during a block transfer.
bool LinkTransferCancelled();

// --- flash areas from the configuration file --------------------------------------
// FLASH_MEM2 (an area list) and FLASH_MEM (an area with its device name),
// read from the scan position; the result is the error flag.
int LinkFlashAreaList();
int LinkFlashAreaWithDevice();
// Start-up: set up the sector buffers (reinit 0) or mark every sector
// Invalid (reinit 1).
void LinkFlashBuffersStart(int reinit);
// Sends the area table to the probe; false when the probe refused it (the
// areas and their buffers are then dropped).
bool LinkFlashSendAreaTable();
void LinkFlashDropAreas();

// --- other start-up steps ------------------------------------------------------------
// Closes the host files the target program opened (system-call service).
void LinkCloseTargetFiles();
// Marks the trace history for a rebuild.
void LinkTraceHistoryRebuild();
// Points the code view at the PC; on re-initialisation also sets the
// instruction stepping level and shows the code area there.
void LinkCodeViewToPc(int reinit);
// Shows the source line of the PC in the code area (when it has one) and
// redraws the code area: after the PC was changed by hand.
void LinkShowPcSource();

// --- register dialog ------------------------------------------------------------------
// Runs the register dialog (dialog 110, help 64) with the caption text over
// register index; true when the user chose OK (the value is then already
// parsed into the register's working value).
bool LinkRegisterDialog(std::string_view caption, int index);

}  // namespace orv
