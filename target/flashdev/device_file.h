// Flash device files ("*.FDT"): text files of KEY = value lines that describe
// devices by name, type and sector runs. They lie in the folder "FROM" in the
// parent of the program's folder.
//
//   FORMAT = FROM Data File Format 1.00      (first, exactly this value)
//   NAME   = tag, DEVICE                     (ALIAS = tag, OTHER: same layout)
//   ATYPE  = 1
//   SECTOR = 0x2000, 8                       (size, count; count 0: open run)
//
// "#" or "//" starts a comment; tokens are separated by blanks, tabs, "="
// and ","; numbers are "0x" hexadecimal or decimal. The tag MORVAHIDDEN marks
// an entry whose open run is completed from the area size like a built-in
// device's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "target/flashdev/flash_device.h"

namespace orv {

inline constexpr const char* kFlashDeviceFileFormat = "FROM Data File Format 1.00";
inline constexpr const char* kHiddenDeviceTag = "MORVAHIDDEN";
inline constexpr size_t kDeviceFileBufferSize = 4096;
inline constexpr size_t kDeviceFileLineMax = 1024;

// States of the reader: start, format seen, device found, type seen,
// sectors being read. The device counts as found only in the last.
enum DeviceFileState : int {
    DeviceFileStart = 0,
    DeviceFileFormatSeen = 1,
    DeviceFileDeviceFound = 2,
    DeviceFileTypeSeen = 3,
    DeviceFileSectors = 4,
};

// The lines of a device file's text, as the reader sees them: a line ends
// at a carriage return or a line feed; tabs, printable ASCII and two-byte
// Shift-JIS characters are kept; any other byte ends the line, and as the
// first byte of a line it ends the file. Lines are cut at 1024 characters.
std::vector<std::string> DeviceFileLines(std::string_view text);

// Runs the reader over lines looking for name (any case); the state the
// lines left it in comes back in finalState. 0 found, 1 not found.
int FindDeviceInLines(const std::vector<std::string>& lines, std::string_view name, FlashDevice& device,
                      int* finalState = nullptr);

// A device file describes a few devices in some dozen lines; one far larger
// is not read (it counts as a file that cannot be opened).
inline constexpr long kDeviceFileMaxBytes = 1 << 20;

// 0 found, 1 not found, -1 the file cannot be opened or read (or is larger
// than kDeviceFileMaxBytes).
int ReadFlashDeviceFile(const std::string& path, std::string_view name, FlashDevice& device);

// Every "*.FDT" file of folder in the order the file system lists them; the
// first that holds the device wins. A file that cannot be read is passed
// over. 0 found, 1 not found.
int FindFlashDeviceInFolder(const std::string& folder, std::string_view name, FlashDevice& device);

// The device-file folder: "FROM" in the parent of programFolder (matched
// exactly, else without regard to case).
std::string FlashDeviceFolder(const std::string& programFolder);

}  // namespace orv
