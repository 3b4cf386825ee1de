// One window's saved layout: where it stands, how it is shown, its place in
// the stacking order, its colours and its font. Sixteen of them, one per
// window kind, the frame and the MDI client, are kept in the project file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Show states.
inline constexpr uint8_t kShowNormal = 0;
inline constexpr uint8_t kShowMinimised = 1;
inline constexpr uint8_t kShowMaximised = 2;
// The window takes the stored rectangle the next time it applies its record
// (set by Tile and the proportional re-layout).
inline constexpr uint8_t kShowMoveToRecord = 4;

inline constexpr int kFaceNameSize = 32;   // NUL included: at most 31 bytes

struct LayoutFont {
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t Weight = 0;
    uint8_t Italic = 0;
    uint8_t OutputPrecision = 0;
    uint8_t ClipPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    uint8_t CharSet = 0;

    bool operator==(const LayoutFont&) const = default;
};

struct LayoutRecord {
    // Client coordinates of the MDI client; screen coordinates for the frame.
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    uint8_t ShowState = kShowNormal;
    uint8_t StackingPosition = 0;   // 1 bottom .. 13 top, 0 never placed
    uint8_t MoveSize = 0;           // 1 while the proportional re-layout manages the rectangle
    // RGB colour values. While the frame is maximised, its record keeps the
    // left and right edges of its last normal rectangle in the first two.
    uint32_t Background = 0;
    uint32_t Text = 0;
    uint32_t AltText = 0;
    LayoutFont Font;
    std::array<char, kFaceNameSize> FaceName{};   // cp932, NUL-terminated

    std::string_view Face() const;
    // Keeps the first 31 bytes without splitting a two-byte character.
    void SetFace(std::string_view name);

    bool operator==(const LayoutRecord&) const = default;
};

using LayoutTable = std::array<LayoutRecord, 16>;

}  // namespace orv
