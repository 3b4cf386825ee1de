// State of the watch list and of the two line trees that the Watch and
// Local windows show.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "program/symbols/name_pool.h"

namespace orv {

inline constexpr int kWatchMax = 16;
inline constexpr int kTreeLines = 160;
// A build stops one short of the array: the last record is never filled.
inline constexpr int kTreeBuildLimit = kTreeLines - 1;
inline constexpr size_t kTreeTextSize = 200;
inline constexpr size_t kTreeExpressionSize = 256;
// An expression this long or longer is never opened: its children's
// expressions would pass what a record keeps.
inline constexpr size_t kTreeExpandLimit = 64;
// The indentation nibble of a child line goes up to 15.
inline constexpr int kTreeMaxChildLevel = 15;
inline constexpr int kLocalViewEntries = 5;
inline constexpr int kLocalViewLines = 10;

// LineRecord flags.
inline constexpr uint8_t kLineExpandable = 0x80;
inline constexpr uint8_t kLineExpanded = 0x01;
inline constexpr uint8_t kLineToggleRequested = 0x02;
inline constexpr uint8_t kLineStale = 0x04;

// One watch: an expression or one memory-display line. Two entries are the
// same watch when every field is equal.
struct WatchEntry {
    bool IsExpression = false;
    // expression form
    uint32_t ValidFrom = 0;
    uint32_t ValidTo = 0xFFFFFFFF;
    int32_t Type = -1;
    NameHandle Text = 0;
    // memory form, as the D command's window form leaves it
    uint32_t Address = 0;
    uint16_t Count = 0;
    uint16_t SizeLetter = 'B';
    uint16_t SizeSetting = 'B';
    uint16_t Radix = 0;

    bool operator==(const WatchEntry&) const = default;
};

struct LineRecord {
    uint8_t Depth = 0;   // 0 top local line, 1 top watch line, child = parent + 1
    uint8_t Flags = 0;
    std::string Expression;  // at most kTreeExpressionSize - 1 bytes
};

struct LineTree {
    std::array<std::string, kTreeLines> Text;
    std::array<LineRecord, kTreeLines> Records;
    int16_t LineCount = 0;
};

struct LocalViewEntry {
    int32_t BlockKey = 0;
    int16_t TopItem = 0;
    int16_t CursorRow = 0;
    std::array<uint8_t, kLocalViewLines> Lines{};
    std::array<uint8_t, kLocalViewLines> Flags{};
    uint8_t Used = 0;  // number of lines held
};

struct WatchState {
    std::array<WatchEntry, kWatchMax> Entries;
    int16_t WatchCount = 0;

    LineTree WatchTree;
    LineTree LocalTree;
    bool WatchTreeStarted = false;

    // Tree being built: the tree, the texts being made (the tree keeps its
    // old ones until the build ends), lines built so far, depth nibble in
    // steps of 4096.
    LineTree* Building = nullptr;
    std::array<std::string, kTreeLines>* BuildingText = nullptr;
    int16_t Built = 0;
    int32_t DepthStep = 0;

    // Local window: last five functions, most recent first.
    std::array<LocalViewEntry, kLocalViewEntries> LocalViews;
    int LocalViewCount = 0;
    int32_t LastBlock = -1;  // matches no block at first
    int16_t LastTopItem = 0;
    int16_t LastCursorRow = 0;
    int16_t UnsavedCursorRow = 0;
    // The Local window's location column.
    bool ShowLocation = false;
};

WatchState& Watch();

}  // namespace orv
