// Memory files: RD reads a Motorola S-record file or a raw binary image into
// target memory, WR writes a range of target memory to a file as S3 records
// or as a raw image. Both go through target memory, so flash areas are
// written through the flash buffer, and both show a percentage on the
// console and stop on Esc.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "target/memfiles/memfile_state.h"

namespace orv {

// RD file[,address] and WR file,start,end[,offset].
void ReadFileCommand();
void WriteFileCommand();

// The file argument at ScanPointer, up to ',' or the end of the text.
// The name stays as typed (it is opened that way); the extension is an
// upper-cased copy of the text after the name's last '.', empty when there
// is none. ScanPointer is left at the ',' or the end.
struct FileArgument {
    std::string name;
    std::string extension;
};
FileArgument ParseFileArgument();

// "S" and "MX" name S-record files.
bool IsSRecordExtension(std::string_view upperExtension);
// The first bytes of a file look like S-records when each of its first
// four lines begins with 'S' (either case).
bool LooksLikeSRecords(std::span<const uint8_t> head);
inline constexpr int kSniffBytes = 512;

enum class MemFileResult : uint8_t {
    Complete,
    Cancelled,     // Esc
    FormatError,   // not S-records, or no end record
    RecordError,   // bad type digit, byte count, record count or checksum
    Unmapped,      // a record or piece reached an address outside the map
    TargetFailed,  // the probe refused a transfer (it reported its text)
    DiskFull,      // a short write to the file
};

// The target addresses a read wrote: the first record's first byte and the
// last byte written.
struct WrittenRange {
    bool any = false;
    uint32_t first = 0;
    uint32_t last = 0;
};

// Read from the open file (MemFiles().Handle) into target memory.
MemFileResult SRecordRead(uint32_t offset, WrittenRange& written);
MemFileResult BinaryRead(uint32_t address, WrittenRange& written);
// Write start..end (inclusive) of target memory into the open file. The
// S-record address is the memory address minus the offset.
MemFileResult SRecordWrite(uint32_t start, uint32_t end, uint32_t offset);
MemFileResult BinaryWrite(uint32_t start, uint32_t end);

// One step of a transfer: the percentage (the window side gets a turn when
// it grew), then the Esc poll. True when the user cancelled.
bool TransferStep(uint64_t done, uint64_t total);
// The last word on the percentage line: the range moved, or the cancel.
void ShowTransferComplete(uint32_t first, uint32_t last);
void ShowTransferCancelled();

}  // namespace orv
