// WR: a range of target memory into an S-record file or a binary image.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/progress.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/host_files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "program/source_files.h"
#include "target/memfiles/memfiles.h"
#include "target/memfiles/srecord_format.h"
#include "target/memory/memory_commands.h"
#include "target/memory/target_memory.h"

namespace orv {

namespace {

constexpr uint32_t kBinaryPiece = 512;
constexpr uint32_t kSRecordChunk = 1024;

// Characters for the file go through the 4 KB buffer; false after a short
// write.
bool FlushOutput() {
    MemFileState& m = MemFiles();
    const int n = m.Buffered;
    m.Buffered = 0;
    return n == 0 || FileWrite(m.Handle, m.ScratchBuffer.data(), n) == n;
}

bool PutOutput(std::string_view text) {
    MemFileState& m = MemFiles();
    for (char c : text) {
        if (m.Buffered == kScratchBufferSize && !FlushOutput()) return false;
        m.ScratchBuffer[static_cast<size_t>(m.Buffered++)] = static_cast<uint8_t>(c);
    }
    return true;
}

// Target memory for the file; false when the probe refused (it reported
// its text), so that no made-up bytes reach the file.
bool ReadForFile(uint8_t* buffer, uint32_t address, uint32_t length) {
    std::memset(buffer, 0, length);
    ErrorFlag() = 0;
    ReadTargetBlock(buffer, address, length);
    return ErrorFlag() == 0;
}

// start,end[,offset] behind the name, end above start and nothing after.
bool ReadWriteRange(uint32_t& start, uint32_t& end, uint32_t& offset) {
    const char*& scan = Interp().ScanPointer;
    SkipBlanks();
    if (*scan != ',') return false;
    start = ScanNextArgument();
    SkipBlanks();
    if (ErrorFlag() || *scan != ',') return false;
    end = ScanNextArgument();
    SkipBlanks();
    if (*scan == ',') {
        offset = ScanNextArgument();
        SkipBlanks();
    }
    return ErrorFlag() == 0 && *scan == 0 && end > start;
}

}  // namespace

MemFileResult SRecordWrite(uint32_t start, uint32_t end, uint32_t offset) {
    const uint64_t total = static_cast<uint64_t>(end) - start + 1;
    std::array<uint8_t, kSRecordChunk> chunk{};
    MemFiles().Buffered = 0;
    uint64_t done = 0;
    while (done < total) {
        if (TransferStep(done, total)) return MemFileResult::Cancelled;
        const auto length = static_cast<uint32_t>(std::min<uint64_t>(kSRecordChunk, total - done));
        const uint32_t address = start + static_cast<uint32_t>(done);
        if (!ReadForFile(chunk.data(), address, length)) return MemFileResult::TargetFailed;
        // The last record carries only what is left of the range: bytes
        // behind the end address are not part of what was saved.
        for (uint32_t at = 0; at < length; at += kS3DataBytes) {
            const uint32_t n = std::min<uint32_t>(kS3DataBytes, length - at);
            const std::string record =
                FormatSRecord(3, address + at - offset, std::span<const uint8_t>(chunk.data() + at, n));
            if (!PutOutput(record) || !PutOutput("\r\n")) return MemFileResult::DiskFull;
        }
        done += length;
    }
    if (!PutOutput(kSRecordEndRecord) || !PutOutput("\r\n") || !FlushOutput()) return MemFileResult::DiskFull;
    return MemFileResult::Complete;
}

MemFileResult BinaryWrite(uint32_t start, uint32_t end) {
    const uint64_t total = static_cast<uint64_t>(end) - start + 1;
    std::array<uint8_t, kBinaryPiece> piece{};
    uint64_t done = 0;
    while (done < total) {
        if (TransferStep(done, total)) return MemFileResult::Cancelled;
        const auto length = static_cast<uint32_t>(std::min<uint64_t>(kBinaryPiece, total - done));
        if (!ReadForFile(piece.data(), start + static_cast<uint32_t>(done), length)) return MemFileResult::TargetFailed;
        if (FileWrite(MemFiles().Handle, piece.data(), static_cast<int>(length)) != static_cast<int>(length))
            return MemFileResult::DiskFull;
        done += length;
    }
    return MemFileResult::Complete;
}

void WriteFileCommand() {
    ErrorFlag() = 0;
    const FileArgument arg = ParseFileArgument();
    const bool srecords = IsSRecordExtension(arg.extension);
    std::string path = arg.name;
    PrefixPathDirectory(path);
    uint32_t start = 0, end = 0, offset = 0;
    if (arg.name.empty() || !ReadWriteRange(start, end, offset)) {
        ErrorFlag() = 0;
        ReportError(msg::kBadCommandFormat);
        return;
    }

    // Nothing is created for a range the map refuses, as F, M, S and C
    // refuse theirs.
    if (RangeEndUnmapped(start) || RangeEndUnmapped(end)) return;

    ConsolePrintf("\nWrite %s\n", path.c_str());
    YieldToGui();
    MemFileState& m = MemFiles();
    // The old file keeps its bytes until the new one is complete on the
    // disk: a range that cannot be read, a full disk or Esc leave it as it
    // was.
    m.Handle = FileCreateReplacing(path);
    if (m.Handle < 0) {
        // A pipe, a folder, a file this user may not write: the file is at
        // fault, not the command's form.
        ReportError(msg::kCannotCreateFile);
        return;
    }
    ConsolePercentReset();
    MemFileResult result = srecords ? SRecordWrite(start, end, offset) : BinaryWrite(start, end);
    if (result != MemFileResult::Complete) FileClose(m.Handle);
    else if (FileCommit(m.Handle) != 0) result = MemFileResult::DiskFull;
    m.Handle = -1;
    switch (result) {
    case MemFileResult::Complete: ShowTransferComplete(start, end); break;
    case MemFileResult::Cancelled: ShowTransferCancelled(); break;
    case MemFileResult::DiskFull: ReportError(msg::kDiskFull); break;
    default:
        // The probe layer reported why the range could not be read.
        ErrorFlag() = 1;
        break;
    }
}

}  // namespace orv
