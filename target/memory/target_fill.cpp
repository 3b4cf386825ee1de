// Filling a range of target memory with a repeated pattern.
#include <algorithm>
#include <array>

#include "target/memory/target_memory.h"
#include "target/probe/probe_layer.h"
#include "engine/session_state.h"

namespace orv {

namespace {

constexpr uint32_t kFillPiece = 65536;

}  // namespace

int TargetFill(uint32_t address, uint32_t count, int valueCount, const uint32_t* values, int unitCode) {
    const uint16_t unit = unitCode == 2 ? 4 : unitCode == 1 ? 2 : 1;
    valueCount = std::clamp(valueCount, 0, 16);
    std::array<uint8_t, 64> pattern{};
    uint32_t length = 0;
    for (int i = 0; i < valueCount; ++i)
        for (int b = 0; b < unit; ++b) pattern[length++] = static_cast<uint8_t>(values[i] >> (8 * b));
    if (length == 0 || count == 0) return 0;
    InvalidateReadCache();

    if (S().flash.contains(address) || S().flash.contains(address + count - 1)) {
        for (uint32_t i = 0; i < count; ++i) {
            TargetWrite(address + i, pattern[i % length], 1);
            if (S().flash.result() != 0) break;
        }
        return 0;
    }

    uint32_t done = 0;
    while (done < count) {
        int32_t rc;
        if (valueCount == 1) {
            const uint32_t piece = std::min(count - done, kFillPiece);
            rc = ProbeFillMemory(address + done, piece, unit, pattern.data(), length);
            done += piece;
        } else {
            const uint32_t piece = std::min(count - done, length);
            rc = ProbeWriteUnits(address + done, piece, unit, pattern.data());
            done += piece;
        }
        if (rc != 0) {
            ProbeCheck(rc);
            return 1;
        }
    }
    return 0;
}

}  // namespace orv
