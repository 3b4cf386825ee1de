// RD: an S-record file or a binary image into target memory.
#include <algorithm>
#include <array>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/progress.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/host_files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "program/source_files.h"
#include "target/memfiles/memfiles.h"
#include "target/memfiles/srecord_format.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"
#include "engine/session_state.h"
#include "target/memory/flash_routing.h"

namespace orv {

namespace {

constexpr uint32_t kBinaryPiece = 512;

// The open file's characters through the 4 KB buffer.
class FileByteSource final : public ByteSource {
public:
    int Next() override {
        MemFileState& m = MemFiles();
        if (m.ReadPosition >= m.Buffered) {
            const int got = FileRead(m.Handle, m.ScratchBuffer.data(), kScratchBufferSize);
            m.Buffered = got > 0 ? got : 0;
            m.ReadPosition = 0;
            if (m.Buffered == 0) return -1;
        }
        ++m.FilePosition;
        return m.ScratchBuffer[static_cast<size_t>(m.ReadPosition++)];
    }
};

void RewindFile() {
    MemFileState& m = MemFiles();
    FileSeek(m.Handle, 0, kSeekStart);
    m.Buffered = 0;
    m.ReadPosition = 0;
    m.FilePosition = 0;
}

// Number of bytes from address on that lie in the map, up to length; the
// end of the address space counts as outside.
uint32_t MappedPrefix(uint32_t address, uint32_t length) {
    uint32_t n = 0;
    while (n < length && !(n != 0 && address + n == 0) && IsMapped(address + n)) ++n;
    return n;
}

// Writes bytes at address up to the first one outside the map.
MemFileResult WriteMapped(uint32_t address, const uint8_t* data, uint32_t length, WrittenRange& written) {
    const uint32_t mapped = MappedPrefix(address, length);
    if (mapped != 0) {
        ErrorFlag() = 0;
        WriteTargetBlock(data, address, mapped);
        if (ErrorFlag() != 0) return MemFileResult::TargetFailed;
        if (!written.any) written.first = address;
        written.any = true;
        written.last = address + mapped - 1;
    }
    return mapped == length ? MemFileResult::Complete : MemFileResult::Unmapped;
}

uint64_t FileProgress() { return MemFiles().FilePosition; }

// The optional offset of S-records or the load address of an image behind
// the name; false on anything else.
bool ReadPlacement(bool required, uint32_t& value) {
    SkipBlanks();
    const char*& scan = Interp().ScanPointer;
    if (*scan == ',') {
        value = ScanNextArgument();
        if (ErrorFlag()) return false;
        SkipBlanks();
    } else if (required) {
        return false;
    }
    return *scan == 0;
}

void ReportReadResult(MemFileResult result, const WrittenRange& written) {
    switch (result) {
    case MemFileResult::Complete:
        if (written.any)
            ShowTransferComplete(written.first, written.last);
        else
            ConsolePutString("\rComplete");
        break;
    case MemFileResult::Cancelled: ShowTransferCancelled(); break;
    case MemFileResult::FormatError: ReportError(msg::kBadFileFormat); break;
    case MemFileResult::RecordError: ReportError(msg::kChecksumError); break;
    case MemFileResult::Unmapped:
        // The read stopped at the address: it is not a success.
        Memory().MapStatus = 0;
        ConsolePutChar('\n');
        ReportError(msg::kBusAddressMapError);
        break;
    case MemFileResult::TargetFailed:
        // The probe layer reported its own text; the command has failed.
        ErrorFlag() = 1;
        break;
    case MemFileResult::DiskFull: break;
    }
}

}  // namespace

MemFileResult SRecordRead(uint32_t offset, WrittenRange& written) {
    FileByteSource in;
    const uint64_t total = MemFiles().FileSize;
    SRecord record;
    uint32_t dataRecords = 0;
    // The last record was a count that matched: it vouches for the records
    // before it, so the file may end there (srec_cat writes no end record
    // when it knows no start address).
    bool counted = false;
    for (;;) {
        // Otherwise the file ending before an end record means it is not
        // complete.
        if (!SRecordFindStart(in)) return counted ? MemFileResult::Complete : MemFileResult::FormatError;
        if (TransferStep(FileProgress(), total)) return MemFileResult::Cancelled;
        switch (SRecordReadBody(in, record)) {
        case SRecordStatus::FormatError: return MemFileResult::FormatError;
        case SRecordStatus::RecordError: return MemFileResult::RecordError;
        case SRecordStatus::Ok: break;
        }
        // A record is written only after its checksum matched: a damaged
        // record puts nothing into memory.
        counted = false;
        if (record.IsData()) {
            const MemFileResult r = WriteMapped(record.address + offset, record.data.data(), record.length, written);
            if (r != MemFileResult::Complete) return r;
            ++dataRecords;
        } else if (record.IsCount()) {
            // The count is as wide as its address field; a count that does
            // not match means records were lost or added.
            const uint32_t mask = record.type == 5 ? 0xFFFF : 0xFFFFFF;
            if (record.length != 0 || record.address != (dataRecords & mask)) return MemFileResult::RecordError;
            counted = true;
        } else if (record.IsEnd()) {
            return MemFileResult::Complete;
        }
    }
}

MemFileResult BinaryRead(uint32_t address, WrittenRange& written) {
    MemFileState& m = MemFiles();
    const uint64_t total = m.FileSize;
    std::array<uint8_t, kBinaryPiece> piece{};
    uint64_t done = 0;
    for (;;) {
        if (TransferStep(done, total)) return MemFileResult::Cancelled;
        const int got = FileRead(m.Handle, piece.data(), static_cast<int>(piece.size()));
        if (got <= 0) return MemFileResult::Complete;
        const MemFileResult r = WriteMapped(address + static_cast<uint32_t>(done), piece.data(), static_cast<uint32_t>(got), written);
        if (r != MemFileResult::Complete) return r;
        done += static_cast<uint64_t>(got);
    }
}

void ReadFileCommand() {
    CloseSourceFiles();
    ErrorFlag() = 0;
    const FileArgument arg = ParseFileArgument();
    if (arg.name.empty()) {
        ReportError(msg::kBadFormat);
        return;
    }
    std::string path = arg.name;
    PrefixPathDirectory(path);
    MemFileState& m = MemFiles();
    m.Handle = FileOpen(path, kFileModeRead);
    if (m.Handle < 0) {
        ReportError(msg::kFileNotFound);
        return;
    }
    const int32_t size = FileSeek(m.Handle, 0, kSeekEnd);
    m.FileSize = size > 0 ? static_cast<uint32_t>(size) : 0;
    RewindFile();

    bool srecords = IsSRecordExtension(arg.extension);
    if (!srecords) {
        std::array<uint8_t, kSniffBytes> head{};
        const int got = FileRead(m.Handle, head.data(), kSniffBytes);
        srecords = LooksLikeSRecords(std::span<const uint8_t>(head.data(), got > 0 ? static_cast<size_t>(got) : 0));
        RewindFile();
    }
    uint32_t placement = 0;
    if (!ReadPlacement(!srecords, placement)) {
        FileClose(m.Handle);
        m.Handle = -1;
        ErrorFlag() = 0;
        ReportError(msg::kBadFormat);
        return;
    }

    ConsolePrintf("\nRead %s\n", path.c_str());
    YieldToGui();
    ConsolePercentReset();
    WrittenRange written;
    const MemFileResult result = srecords ? SRecordRead(placement, written) : BinaryRead(placement, written);
    MemoryChanged();
    FileClose(m.Handle);
    m.Handle = -1;
    ReportReadResult(result, written);
    // What reached flash areas before a failure is written back as well:
    // memory keeps what was read either way.
    S().flash.flush(2);
}

}  // namespace orv
