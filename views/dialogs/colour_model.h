// The colour dialog's model: a working copy of the windows' colours, the
// entry chosen in its list (a window's background or text, or the code
// window's line numbers), the three colour components the scroll bars move,
// and the rows of the painted sample.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "views/frame/layout_record.h"

namespace orv {

inline constexpr int kColourEntries = 27;
inline constexpr int kColourKinds = 15;   // kinds 0-13 and the frame

enum ColourPart { kColourBackground = 0, kColourText = 1, kColourAlt = 2 };

// The scroll bars' actions, as the Part's steps.
enum class ColourScroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb };

// One row of the sample: the code window's "%04d|" margin (empty for the
// others) and the text, each with its colours.
struct ColourSampleRow {
    std::string margin;
    uint32_t marginText = 0, marginBack = 0;
    std::string text;
    uint32_t textColour = 0, back = 0;
};

class ColourModel {
public:
    // activeKind: the active window's kind (13 edits 12; -1 or the frame
    // give kind 0).
    ColourModel(const LayoutTable& layouts, int activeKind);

    // The list: entry n names window n / 2's background (even n) or text
    // (odd n); entry 26 the code window's line numbers. String ids.
    static int EntryString(int entry);
    int SelectedEntry() const;
    void Select(int entry);
    int Kind() const { return kind_; }
    int Part() const { return part_; }

    uint32_t Colour() const;
    // Red, green, blue (0-255).
    std::array<int, 3> Components() const;
    // Moves scroll bar bar (0 red, 1 green, 2 blue); position is the
    // reported one for Thumb. Gives the bar's new value.
    int Scroll(int bar, ColourScroll action, int position = 0);

    // Row i of the sample, columns wide; text is what string 550 gives.
    ColourSampleRow SampleRow(int i, int columns, const std::string& text) const;
    uint32_t WorkingColour(int kind, int part) const;

    // OK: writes the working copy back. A changed code window passes its
    // colours to the second code window and its line-number colour to the
    // History and Command windows. Gives the kinds whose colours changed.
    std::vector<int> Commit(LayoutTable& layouts);

private:
    uint32_t& Slot(int kind, int part);
    std::array<LayoutRecord, kColourKinds> original_{};
    std::array<LayoutRecord, kColourKinds> work_{};
    int kind_ = 0;
    int part_ = kColourBackground;
};

}  // namespace orv
