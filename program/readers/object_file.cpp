/*
 * Gives the loaders bounded access to the object file and moves its bytes into target memory. All
 * handles, the file size, the progress count and the cancel flag live in the shared loader state,
 * so the file must be opened before any read. A cancel noticed during one read makes the later
 * reads return nothing, which is how it reaches the callers. Sections read whole are then decoded
 * through a cursor that, once failed, stays failed and sits at the end of its data.
 */
#include "program/readers/object_file.h"

#include <algorithm>
#include <cstring>

#include "engine/console/progress.h"
#include "engine/console/format.h"
#include "engine/host/host_files.h"
#include "engine/session_state.h"
#include "target/flash/flash_state.h"
#include "target/memory/target_memory.h"

namespace orv {

LoaderState& Loader() { return S().loader; }

// Call it with the handles closed: the slots are overwritten without closing what they held. If a
// later open fails, the handles already opened are closed again.
bool ObjectHandlesOpen(std::string_view path, bool progress) {
    LoaderState& ld = Loader();
    for (int i = 0; i < kObjectHandleCount; ++i) {
        const int h = FileOpen(path, kFileModeRead);
        if (h < 0) {
            ObjectHandlesClose();
            return false;
        }
        ld.Handles[i] = h;
    }
    // The size comes from seeking to the end. A failed or empty result becomes 0, and the range
    // checks then refuse every read of one byte or more.
    const int32_t size = FileSeek(ld.Handles[0], 0, kSeekEnd);
    FileSeek(ld.Handles[0], 0, kSeekStart);
    ld.FileSize = size > 0 ? static_cast<uint32_t>(size) : 0;
    ld.TransferFileBytes = progress ? ld.FileSize : 0;
    ld.TransferDone = 0;
    ld.LastPercent = -1;
    return true;
}

// Each slot is set to -1 after closing, so a second call does nothing.
void ObjectHandlesClose() {
    for (int& h : Loader().Handles) {
        if (h >= 0) FileClose(h);
        h = -1;
    }
}

namespace {

// The display shows only growth and polls Esc (on the console) only then, so
// a fast load does not crawl.
void ReportPercent(int percent) {
    LoaderState& ld = Loader();
    ld.LastPercent = percent;
    if (ProgressPercent(percent)) ld.TransferCancelled = 1;
}

}  // namespace

uint32_t ObjectRead(int handle, void* buffer, uint32_t n) {
    LoaderState& ld = Loader();
    if (ld.TransferCancelled) return 0;
    if (handle < 0 || handle >= kObjectHandleCount || ld.Handles[handle] < 0) return 0;
    const int got = n ? FileRead(ld.Handles[handle], buffer, static_cast<int>(n)) : 0;
    const uint32_t read = got > 0 ? static_cast<uint32_t>(got) : 0;
    if (handle == kHandleTables || handle == kHandleData) {
        ld.TransferDone += n;
        const uint32_t total = ld.TransferFileBytes;
        // Below 100 bytes the product comes first, as total / 100 would be 0: 25 of 50 bytes give
        // 2500 / 50 = 50. Larger files divide first, because done times 100 would overflow 32 bits
        // from about 43 MB: 2500 of 10000 give 2500 / 100 = 25.
        if (total != 0 && total < 100) {
            ReportPercent(static_cast<int>(ld.TransferDone * 100 / total));
        } else if (total >= 100 && ld.TransferDone < total) {
            ReportPercent(static_cast<int>(ld.TransferDone / (total / 100)));
        }
    }
    return read;
}

void ObjectSeek(int handle, uint32_t offset, uint32_t extra) {
    LoaderState& ld = Loader();
    if (handle < 0 || handle >= kObjectHandleCount || ld.Handles[handle] < 0) return;
    FileSeek(ld.Handles[handle], static_cast<int32_t>(offset + extra), kSeekStart);
}

bool ObjectReadRange(int handle, uint32_t offset, uint32_t size, std::vector<uint8_t>& out) {
    out.clear();
    const LoaderState& ld = Loader();
    // Checked before the resize, so a damaged size field cannot ask for more memory than the file
    // is long. A size of 0 within the file succeeds with an empty result.
    if (offset > ld.FileSize || size > ld.FileSize - offset) return false;
    out.resize(size);
    ObjectSeek(handle, offset, 0);
    if (ObjectRead(handle, out.data(), size) != size) {
        out.clear();
        return false;
    }
    return true;
}

// Copies piece by piece: 1200 bytes in pieces of 512 go as 512, 512 and 176. The piece size must
// be above 0, or the loop would not advance.
int DownloadToTarget(int handle, uint32_t offset, uint32_t size, uint32_t address, uint32_t piece) {
    LoaderState& ld = Loader();
    if (offset > ld.FileSize || size > ld.FileSize - offset) return kLoadBadFormat;
    std::vector<uint8_t> buffer(piece);
    ObjectSeek(handle, offset, 0);
    for (uint32_t done = 0; done < size;) {
        const uint32_t n = std::min(piece, size - done);
        if (ObjectRead(handle, buffer.data(), n) != n) return ld.TransferCancelled ? kLoadOk : kLoadBadFormat;
        // Reset before each write, so that the test below sees the outcome of this piece and not
        // of an earlier one.
        Flash().FlashResult = FlashGood;
        WriteTargetBlockNoting(buffer.data(), address + done, n, ld.Unwritten);
        // A flash sector that could not be read first drops the write: the
        // program is not all there, and the load must not say it is.
        const int32_t flash = Flash().FlashResult;
        // An abort during flash programming is treated like a cancelled load: the flag is set and
        // the result is still kLoadOk.
        if (flash == FlashAborted) {
            ld.TransferCancelled = 1;
            return kLoadOk;
        }
        if (flash != FlashGood) return kLoadFlashFailed;
        done += n;
    }
    return kLoadOk;
}

// The 64-bit count is compared before it is narrowed, so a huge length fails and does not wrap.
// The result is a view of the cursor's data and lives only as long as that data.
std::span<const uint8_t> ByteCursor::Take(uint64_t n) {
    if (n > Left()) {
        Fail();
        return {};
    }
    auto s = data_.subspan(pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return s;
}

uint16_t ByteCursor::U16() {
    if (Left() < 2) {
        Fail();
        return 0;
    }
    const uint16_t v = static_cast<uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
}

uint32_t ByteCursor::U32() {
    if (Left() < 4) {
        Fail();
        return 0;
    }
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | data_[pos_ + static_cast<size_t>(i)];
    pos_ += 4;
    return v;
}

uint64_t ByteCursor::U64() {
    // Two statements fix the order of the reads; within one expression the compiler could read the
    // high half first.
    const uint64_t lo = U32();
    const uint64_t hi = U32();
    return hi << 32 | lo;
}

// Both LEB128 forms share the bounds handling: a number that runs off the
// data or is too long fails the cursor and reads 0.
template <typename T, typename Decode>
T ByteCursor::Leb(Decode decode) {
    if (AtEnd()) {
        Fail();
        return 0;
    }
    const uint8_t* p = data_.data() + pos_;
    T v = 0;
    const uint8_t* q = decode(p, data_.data() + data_.size(), v);
    if (q == nullptr) {
        Fail();
        return 0;
    }
    // The position moves only after a good decode, by the number of bytes used.
    pos_ += static_cast<size_t>(q - p);
    return v;
}

uint32_t ByteCursor::UlebLong() { return Leb<uint32_t>(ReadUleb128); }

int32_t ByteCursor::Sleb() { return Leb<int32_t>(ReadSleb128); }

std::string_view ByteCursor::CString() {
    const size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != 0) ++pos_;
    if (pos_ >= data_.size()) {
        Fail();
        return {};
    }
    // The view leaves out the zero byte, and the step after it moves past that byte to the next
    // item.
    std::string_view s(reinterpret_cast<const char*>(data_.data() + start), pos_ - start);
    ++pos_;
    return s;
}

namespace {

// A number longer than 10 bytes or running off the end gives null; a
// signed one is sign-extended from its last byte.
const uint8_t* ReadLeb128(const uint8_t* p, const uint8_t* end, bool isSigned, uint64_t& value) {
    // Each byte adds 7 bits, lowest first, and a clear top bit ends the number: 90 03 gives 16 +
    // (3 << 7) = 400.
    uint64_t v = 0;
    int shift = 0;
    for (int i = 0; i < 10; ++i) {
        if (p >= end) return nullptr;
        const uint8_t b = *p++;
        if (shift < 64) v |= static_cast<uint64_t>(b & 0x7F) << shift;
        shift += 7;
        if (!(b & 0x80)) {
            // Bit 6 of the last byte is the sign: the single byte 7E becomes -2. After ten bytes
            // shift is 70, and shifting a 64-bit value that far is undefined, hence the test.
            if (isSigned && shift < 64 && (b & 0x40)) v |= ~uint64_t{0} << shift;
            value = v;
            return p;
        }
    }
    return nullptr;
}

}  // namespace

const uint8_t* ReadUleb128(const uint8_t* p, const uint8_t* end, uint32_t& value) {
    uint64_t v = 0;
    p = ReadLeb128(p, end, false, v);
    // Keeps the low 32 bits of a longer number. On failure value is left as it was.
    if (p) value = static_cast<uint32_t>(v);
    return p;
}

const uint8_t* ReadSleb128(const uint8_t* p, const uint8_t* end, int32_t& value) {
    uint64_t v = 0;
    p = ReadLeb128(p, end, true, v);
    if (p) value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return p;
}

}  // namespace orv
