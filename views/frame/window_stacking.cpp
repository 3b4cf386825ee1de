/*
 * Turns saved layout records, which may lack a position or share one, into an order where each
 * place holds at most one window. RepairStacking lets the saved positions claim places first, then
 * fills the gaps with the windows left over. It writes the result back into the records as well as
 * returning it, so RaiseInStacking can later work from the records alone.
 */
#include "views/frame/window_stacking.h"

namespace orv {

namespace {

// RGB colour values as the records keep them (0x00BBGGRR).
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kDarkBlue = 0x00800000;
constexpr int32_t kDefaultFontHeight = -14;
constexpr int32_t kNormalWeight = 400;

bool NeverPlaced(const LayoutRecord& r) { return r == LayoutRecord{}; }

}  // namespace

bool NoSavedLayouts(const LayoutTable& layouts) {
    for (int k = 0; k < kWindowKindCount; ++k)
        if (!NeverPlaced(layouts[k])) return false;
    return true;
}

LayoutRecord DefaultLayoutRecord() {
    LayoutRecord r;
    r.Background = kWhite;
    r.Text = kBlack;
    r.AltText = kDarkBlue;
    r.Font.Height = kDefaultFontHeight;
    r.Font.Weight = kNormalWeight;
    // Without a rectangle of its own the window is put in the client's
    // top-left quarter when it first stores its layout.
    r.ShowState = kShowMoveToRecord;
    return r;
}

PlaceTable RepairStacking(LayoutTable& layouts) {
    // Layout repair over kinds 0-12.
    for (int k = 0; k < kWindowCode1; ++k) {
        LayoutRecord& r = layouts[k];
        // Watch is left out because it is the source of the copy. If its own position is 0 too,
        // the copies stay at 0 and get their place in the last loop.
        if (k != kWindowInspect && r.StackingPosition == 0 && k != kWindowWatch) r = layouts[kWindowWatch];
        if (r.StackingPosition > kTopStackingPosition) r.StackingPosition = kTopStackingPosition;
    }
    if (layouts[kWindowCode1].StackingPosition > kTopStackingPosition)
        layouts[kWindowCode1].StackingPosition = kTopStackingPosition;

    PlaceTable places;
    places.fill(-1);
    std::array<bool, kWindowKindCount> placed{};
    auto firstFree = [&places] {
        for (int q = 0; q < kTopStackingPosition; ++q)
            if (places[q] < 0) return q;
        return -1;
    };
    for (int p = 1; p <= kTopStackingPosition; ++p) {
        for (int k = 0; k < kWindowKindCount; ++k) {
            if (placed[k] || layouts[k].StackingPosition != p) continue;
            // With two kinds at 1 and a third at 2, the first keeps 1, the second moves to 2, and
            // the third finds 2 taken and goes to 3.
            int q = places[p - 1] < 0 ? p - 1 : firstFree();
            if (q < 0) continue;
            places[q] = k;
            // A kind moved to a higher place would match again when p reaches its new position;
            // this mark prevents that.
            placed[k] = true;
            layouts[k].StackingPosition = static_cast<uint8_t>(q + 1);
        }
    }
    // Every kind but Inspect gets a window.
    for (int k = 0; k < kWindowKindCount; ++k) {
        if (k == kWindowInspect || placed[k]) continue;
        const int q = firstFree();
        if (q < 0) break;
        LayoutRecord& r = layouts[k];
        if (NeverPlaced(r)) r = DefaultLayoutRecord();
        places[q] = k;
        r.StackingPosition = static_cast<uint8_t>(q + 1);
    }
    return places;
}

void RaiseInStacking(LayoutTable& layouts, int kind) {
    if (kind == kWindowInspect || kind < 0 || kind >= kWindowKindCount) return;
    const uint8_t own = layouts[kind].StackingPosition;
    // Raising position 10 turns 11, 12 and 13 into 10, 11 and 12, which leaves 13 free for it.
    for (int k = 0; k < kWindowKindCount; ++k)
        if (k != kind && layouts[k].StackingPosition > own && layouts[k].StackingPosition > 0)
            --layouts[k].StackingPosition;
    layouts[kind].StackingPosition = kTopStackingPosition;
}

}  // namespace orv
