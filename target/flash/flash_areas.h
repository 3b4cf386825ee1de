// Flash areas: where flash memory lies (up to 8 areas, from the FLASH_MEM
// and FLASH_MEM2 lines of the configuration file), which device each holds
// and its sectors, and the area table announced to the probe.
#pragma once

#include <array>
#include <cstdint>

#include "target/flash/flash_state.h"
#include "target/flashdev/flash_device.h"

namespace orv {

// FLASH_MEM start,end,device,bus width[,chip width] at ScanPointer:
// 0 good, 1 bad line. Accepted and ignored once the table was sent.
int DefineFlashArea();
// FLASH_MEM2 start,ATYPE,size:count[,size:count ...],bus width[,chip width]
// at ScanPointer (the number scanner must end a number at ':'): 0 good,
// 1 bad line.
int DefineFlashAreaList();

// The device named at the scan position: the built-in devices, then every
// "*.FDT" file of the device folder beside the program's folder. 0 found.
int FindFlashDevice(FlashDevice& device);

// The table of code 22: the number of areas, eight 64-byte area records
// (free ones zero), zeros up to 1028 bytes.
std::array<uint8_t, kFlashAreaTableSize> EncodeFlashAreaTable();
// Sends the table when there is an area: 0 sent (or nothing to send), 9
// when the probe refused it (the table is then cleared).
int FlashAreaTableSend();

// Widths in bits (8, 16, 32) to bytes; any other value gives 0.
uint32_t FlashWidthBytes(uint32_t bits);

}  // namespace orv
