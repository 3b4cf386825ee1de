// Access to the object file being loaded: four handles with their own file
// positions, reads that drive the load's progress percentage, whole sections
// read with their bounds checked against the file, and a cursor that decodes
// a section without ever reading past its end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "program/loader_state.h"

namespace orv {

// Handle roles.
inline constexpr int kHandleHeaders = 0;
inline constexpr int kHandleTables = 1;
inline constexpr int kHandleData = 2;
inline constexpr int kHandleMagic = 3;

// Opens the file four times for reading; false (and nothing left open) when
// any open fails. Sets TransferFileBytes and clears the progress; without
// progress (a look at the file before the load) reads show no percentage.
bool ObjectHandlesOpen(std::string_view path, bool progress = true);
void ObjectHandlesClose();

// Reads n bytes through a handle; the number of bytes read. Nothing at all
// while the transfer is cancelled (0). Reads through handles 1 and 2 count
// towards the progress percentage.
uint32_t ObjectRead(int handle, void* buffer, uint32_t n);
void ObjectSeek(int handle, uint32_t offset, uint32_t extra);

// Reads [offset, offset + size) of the file whole through a handle; false
// when the range lies outside the file, the read comes short or the
// transfer was cancelled (out is then empty).
bool ObjectReadRange(int handle, uint32_t offset, uint32_t size, std::vector<uint8_t>& out);

// Copies size bytes from the file offset to target memory at address, in
// pieces of at most piece bytes read through the handle. 2 when the range
// leaves the file or a read comes short (nothing stale is written), else 0
// (also when the load was cancelled on the way). Bytes the target's memory
// refuses do not stop it: they are added to the loader's Unwritten runs.
int DownloadToTarget(int handle, uint32_t offset, uint32_t size, uint32_t address, uint32_t piece);

// The percentage of TransferDone against TransferFileBytes, as shown.

// A decoding position in a byte range. Every read past the end yields zeros
// and marks the cursor failed, so a reader decodes on and tests Failed()
// where it matters; nothing is ever read outside the range.
class ByteCursor {
public:
    ByteCursor() = default;
    // The cursor only views its bytes: a temporary vector would die under it.
    ByteCursor(std::vector<uint8_t>&&, size_t = 0) = delete;
    explicit ByteCursor(std::span<const uint8_t> data, size_t pos = 0) : data_(data), pos_(pos) {
        if (pos_ > data_.size()) Fail();
    }

    size_t Pos() const { return pos_; }
    size_t Size() const { return data_.size(); }
    size_t Left() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    bool Failed() const { return failed_; }
    void Fail() {
        failed_ = true;
        pos_ = data_.size();
    }
    void Seek(size_t pos) {
        if (pos > data_.size()) Fail();
        else pos_ = pos;
    }
    void Skip(uint64_t n) {
        if (n > Left()) Fail();
        else pos_ += static_cast<size_t>(n);
    }
    std::span<const uint8_t> Data() const { return data_; }
    std::span<const uint8_t> Take(uint64_t n);

    uint8_t U8() {
        if (pos_ < data_.size()) [[likely]]
            return data_[pos_++];
        Fail();
        return 0;
    }
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    // LEB128 with 32-bit results; more than 10 bytes is a broken number.
    // Most numbers in debugging information (codes, attributes, forms) fit
    // in one byte, read here without the general decoder.
    uint32_t Uleb() {
        if (pos_ < data_.size() && data_[pos_] < 0x80) [[likely]]
            return data_[pos_++];
        return UlebLong();
    }
    int32_t Sleb();
    // A zero-terminated text; without its zero byte the cursor fails.
    std::string_view CString();

private:
    uint32_t UlebLong();
    template <typename T, typename Decode>
    T Leb(Decode decode);
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// ULEB128 and SLEB128 from a pointer (bounded by end); the pointer behind.
const uint8_t* ReadUleb128(const uint8_t* p, const uint8_t* end, uint32_t& value);
const uint8_t* ReadSleb128(const uint8_t* p, const uint8_t* end, int32_t& value);

}  // namespace orv
