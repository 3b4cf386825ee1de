// State of the value display: the aggregate view that the Inspect window and
// the expandable watch and local lines walk, where the last printed value
// lives, and the print mode and texts of the print and inspect commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/expr/expr_state.h"
#include "program/symbols/type_records.h"

namespace orv {

// Kinds of the aggregate view.
inline constexpr int kCompositeNone = 0;
inline constexpr int kCompositeScalar = 1;
inline constexpr int kCompositePointer = 2;
inline constexpr int kCompositeStruct = 3;
inline constexpr int kCompositeArray = 4;

// Longest string a char pointer counts for the aggregate view.
inline constexpr uint32_t kCompositeStringCap = 200;
// Size of the element and member line text.
inline constexpr size_t kElementTextSize = 8192;

struct ValueDisplayState {
    // --- aggregate view (reset by CaptureBegin) ---------------------------------
    int CompositeKind = kCompositeNone;
    uint32_t CompositeCount = 0;
    std::vector<MemberInfo> CompositeMembers;
    ExprValue CompositeValue;
    uint32_t CompositeElementSize = 0;
    uint32_t CompositeTotalSize = 0;

    // --- last value location ------------------------------------------------------
    bool LastValueIsRegister = false;
    int LastValueRegister = 0;
    uint32_t LastValueAddress = 0;

    // Nesting of base-class printing; virtual bases print only at depth 0.
    int BaseClassDepth = 0;
    // Nesting of aggregates being printed: a damaged, self-containing
    // record must not recurse without end.
    int PrintDepth = 0;

    // --- print and inspect commands ---------------------------------------------------
    int16_t PrintMode = 0;          // 0 normal, 2 argument list
    uint32_t InspectScope = 0;
    std::string ElementText;        // at most kElementTextSize - 1 bytes
    uint16_t SavedConsoleToWindow = 0;
};

ValueDisplayState& Display();

}  // namespace orv
