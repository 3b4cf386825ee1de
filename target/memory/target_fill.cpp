// Filling a range of target memory with a repeated pattern.
#include <algorithm>
#include <array>
#include <vector>

#include "target/memory/flash_routing.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_layer.h"
#include "engine/session_state.h"

namespace orv {

namespace {

constexpr uint32_t kFillPiece = 65536;
// Bytes handed to the flash buffer at a time.
constexpr uint32_t kFlashFillPiece = 8192;

using Pattern = std::array<uint8_t, 64>;

// The pattern as it continues at offset bytes into the fill.
Pattern PatternAt(const Pattern& pattern, uint32_t length, uint32_t offset) {
    Pattern turned{};
    for (uint32_t i = 0; i < length; ++i) turned[i] = pattern[(offset + i) % length];
    return turned;
}

// The probe's share of a fill: one value repeated by the probe's fill, or
// one pattern written after another. 0 or the probe's status.
int32_t ProbeFill(uint32_t address, uint32_t count, uint16_t unit, bool oneValue, const Pattern& pattern,
                  uint32_t length) {
    for (uint32_t done = 0; done < count;) {
        int32_t rc;
        if (oneValue) {
            const uint32_t piece = std::min(count - done, kFillPiece);
            rc = ProbeFillMemory(address + done, piece, unit, pattern.data(), length);
            done += piece;
        } else {
            const uint32_t piece = std::min(count - done, length);
            rc = ProbeWriteUnits(address + done, piece, unit, pattern.data());
            done += piece;
        }
        if (rc != 0) return rc;
    }
    return 0;
}

// The flash buffer's share: the pattern written into the buffer piece by
// piece; false when a sector could not be read from the device.
bool FlashFill(uint32_t address, uint32_t count, const Pattern& pattern, uint32_t length) {
    const FlashRouting& flash = S().flash;
    std::vector<uint8_t> piece(std::min(count, kFlashFillPiece));
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(count - done, kFlashFillPiece);
        for (uint32_t i = 0; i < n; ++i) piece[i] = pattern[(done + i) % length];
        flash.write(address + done, piece.data(), n);
        if (flash.result() != 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

int TargetFill(uint32_t address, uint32_t count, int valueCount, const uint32_t* values, int unitCode) {
    const uint16_t unit = unitCode == 2 ? 4 : unitCode == 1 ? 2 : 1;
    valueCount = std::clamp(valueCount, 0, 16);
    Pattern pattern{};
    uint32_t length = 0;
    for (int i = 0; i < valueCount; ++i)
        for (int b = 0; b < unit; ++b) pattern[length++] = static_cast<uint8_t>(values[i] >> (8 * b));
    if (length == 0 || count == 0) return 0;
    InvalidateReadCache();

    // Flash areas inside the range take their bytes through the buffer, the
    // rest goes to the probe; the pattern runs on across the pieces.
    int result = 0;
    ForEachAreaPiece(address, count, [&](uint32_t at, uint32_t offset, uint32_t n, bool inFlash) {
        const uint32_t phase = offset % length;
        const Pattern turned = phase == 0 ? pattern : PatternAt(pattern, length, phase);
        if (inFlash) return FlashFill(at, n, turned, length);
        // A pattern that starts inside a value is written byte by byte.
        const uint16_t pieceUnit = phase % unit == 0 ? unit : 1;
        const int32_t rc = ProbeFill(at, n, pieceUnit, valueCount == 1 && phase == 0, turned, length);
        if (rc == 0) return true;
        ProbeCheck(rc);
        result = 1;
        return false;
    });
    return result;
}

}  // namespace orv
