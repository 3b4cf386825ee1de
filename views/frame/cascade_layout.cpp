#include "views/frame/cascade_layout.h"

#include <algorithm>

namespace orv {

std::vector<TilePlacement> CascadeWindows(const std::vector<int>& kinds, int width, int height, int step) {
    std::vector<TilePlacement> out;
    if (kinds.empty() || width <= 0 || height <= 0) return out;
    step = std::max(step, 1);
    // As many windows in one run as keep every window at least half the
    // area wide and high.
    const int perRun = 1 + std::min(width / 2, height / 2) / step;
    const int run = std::min(static_cast<int>(kinds.size()), perRun);
    const int w = width - (run - 1) * step;
    const int h = height - (run - 1) * step;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int offset = static_cast<int>(i % static_cast<std::size_t>(run)) * step;
        out.push_back({kinds[i], {offset, offset, offset + w, offset + h}});
    }
    return out;
}

}  // namespace orv
