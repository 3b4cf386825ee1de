// The frame's own layout record: where the frame starts, and what its
// record keeps when it is minimised, maximised or moved.
#pragma once

#include "views/frame/layout_record.h"

namespace orv {

struct FramePlacement {
    int x = 0;
    int y = 50;
    int width = 1000;
    int height = 700;
    uint8_t showState = kShowNormal;
};

// The frame's start from its record, on a screen of width x height whose
// windows have captions captionHeight high: a maximised frame takes the
// edges it kept; a frame whose caption could not be reached comes back at 0;
// one larger than the screen is cut to it. A record without a rectangle
// keeps the default placement.
FramePlacement PlaceFrame(const LayoutRecord& record, int screenWidth, int screenHeight, int captionHeight);

enum class FrameState { Normal, Minimised, Maximised };

// Brings the frame's record up to date: minimised only marks it; maximised
// keeps the last normal left and right edges in the two fields after the
// show state; normal takes the rectangle.
void StoreFrameRecord(LayoutRecord& record, FrameState state, int left, int top, int right, int bottom);

}  // namespace orv
