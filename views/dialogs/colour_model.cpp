/*
 * Edits window colours on a private copy, so the caller's layout table stays untouched until
 * Commit. Select turns a list entry into a kind and a part, and these two decide which colour word
 * the scroll bars read and write through Slot. The sample rows are built from the same copy and so
 * show each change at once. The untouched original serves only to tell whether the code window's
 * colours were edited.
 */
#include "views/dialogs/colour_model.h"

#include <algorithm>
#include <cstdio>

#include "resources/string_names.h"
#include "views/frame/window_kind.h"

namespace orv {

namespace {

// Compares the three colour words alone; differences elsewhere in the records do not count.
bool SameColours(const LayoutRecord& a, const LayoutRecord& b) {
    return a.Background == b.Background && a.Text == b.Text && a.AltText == b.AltText;
}

// The mask keeps the top byte zero: 0x0000FF becomes 0xFFFF00.
uint32_t Inverted(uint32_t c) { return ~c & 0xFFFFFF; }

}  // namespace

// The table must hold at least kColourKinds records. The second code window is edited through the
// first, and a kind outside the list falls back to 0.
ColourModel::ColourModel(const LayoutTable& layouts, int activeKind) {
    std::copy_n(layouts.begin(), kColourKinds, original_.begin());
    work_ = original_;
    kind_ = activeKind == kWindowCode1 ? kWindowCode : activeKind;
    if (kind_ < 0 || kind_ > kWindowCode) kind_ = 0;
}

// Relies on the string ids of both groups being consecutive in the order of the kinds: entry 5 is
// kColourWatchText + 2.
int ColourModel::EntryString(int entry) {
    if (entry >= 26) return str::kColourCodeLineNumber;
    return entry % 2 == 0 ? str::kKeyWatchWindow + entry / 2 : str::kColourWatchText + entry / 2;
}

int ColourModel::SelectedEntry() const { return part_ == kColourAlt ? 26 : kind_ * 2 + part_; }

void ColourModel::Select(int entry) {
    // Out-of-range entries go to the nearest end. Entry 5 then gives kind 2, part 1 (text), which
    // SelectedEntry turns back into 5.
    entry = std::clamp(entry, 0, kColourEntries - 1);
    if (entry > 25) {
        kind_ = kWindowCode;
        part_ = kColourAlt;
    } else {
        kind_ = entry / 2;
        part_ = entry & 1;
    }
}

uint32_t& ColourModel::Slot(int kind, int part) {
    LayoutRecord& r = work_[static_cast<size_t>(kind)];
    return part == kColourBackground ? r.Background : part == kColourText ? r.Text : r.AltText;
}

uint32_t ColourModel::WorkingColour(int kind, int part) const {
    // The cast lets reading share Slot's choice of field; the colour is returned by value, so
    // nothing is changed.
    return const_cast<ColourModel*>(this)->Slot(kind, part);
}

uint32_t ColourModel::Colour() const { return WorkingColour(kind_, part_); }

std::array<int, 3> ColourModel::Components() const {
    const uint32_t c = Colour();
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

// An unknown bar gives 0 and changes nothing. Steps stop at the ends: PageDown from 250 reaches
// 266 and is held at 255.
int ColourModel::Scroll(int bar, ColourScroll action, int position) {
    std::array<int, 3> rgb = Components();
    if (bar < 0 || bar > 2) return 0;
    int v = rgb[static_cast<size_t>(bar)];
    switch (action) {
    case ColourScroll::LineUp: v -= 1; break;
    case ColourScroll::LineDown: v += 1; break;
    case ColourScroll::PageUp: v -= 16; break;
    case ColourScroll::PageDown: v += 16; break;
    case ColourScroll::Top: v = 0; break;
    case ColourScroll::Bottom: v = 255; break;
    case ColourScroll::Thumb: v = position; break;
    }
    v = std::clamp(v, 0, 255);
    rgb[static_cast<size_t>(bar)] = v;
    Slot(kind_, part_) = static_cast<uint32_t>(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
    return v;
}

ColourSampleRow ColourModel::SampleRow(int i, int columns, const std::string& text) const {
    ColourSampleRow row;
    const bool code = kind_ == kWindowCode;
    const bool cursor = i == 2;
    const uint32_t back = WorkingColour(kind_, kColourBackground);
    const uint32_t fore = WorkingColour(kind_, kColourText);
    row.back = cursor ? Inverted(back) : back;
    row.textColour = cursor ? Inverted(fore) : fore;
    if (code) {
        char margin[16];
        // The remainder keeps the number at four digits, so the margin is always five bytes wide.
        std::snprintf(margin, sizeof margin, "%04d|", (i + 1) % 10000);
        row.margin = margin;
        const uint32_t alt = WorkingColour(kind_, kColourAlt);
        row.marginText = cursor ? Inverted(alt) : alt;
        row.marginBack = row.back;
    }
    // Row i is indented by i blanks, at most the width, and padded to the width left beside the
    // margin. With 20 columns in the code window that is 15, and a longer text is not cut here.
    const int width = std::max(0, columns - static_cast<int>(row.margin.size()));
    row.text = std::string(static_cast<size_t>(std::min(i, width)), ' ') + text;
    row.text.resize(static_cast<size_t>(std::max(width, static_cast<int>(row.text.size()))), ' ');
    return row;
}

std::vector<int> ColourModel::Commit(LayoutTable& layouts) {
    // The second code window, the History and the Command windows show the
    // code window's colours; they follow whenever those changed, not only
    // when the code window is the entry chosen at OK.
    LayoutRecord& code = work_[kWindowCode];
    if (kind_ == kWindowCode || !SameColours(code, original_[kWindowCode])) {
        work_[kWindowCode1].Background = code.Background;
        work_[kWindowCode1].Text = code.Text;
        work_[kWindowCode1].AltText = code.AltText;
        work_[kWindowHistory].AltText = code.AltText;
        work_[kWindowCommand].AltText = code.AltText;
    }
    // The frame's record is copied but never edited: while the frame is
    // maximised its colour words hold its normal edges.
    std::vector<int> changed;
    for (int k = 0; k < kWindowKindCount; ++k) {
        LayoutRecord& r = layouts[static_cast<size_t>(k)];
        const LayoutRecord& w = work_[static_cast<size_t>(k)];
        // Compared with the caller's table, not with original_, and only colour words are written,
        // so the record's other fields keep what they hold now.
        if (SameColours(r, w)) continue;
        r.Background = w.Background;
        r.Text = w.Text;
        r.AltText = w.AltText;
        changed.push_back(k);
    }
    return changed;
}

}  // namespace orv
