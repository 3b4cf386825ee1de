/*
 * Lists the shown windows in tile order, picks a column count, then fills the columns from left to
 * right, each from top to bottom. The main windows lead kTileOrder, so the first m entries of the
 * list are exactly the first column. The last column and the last row take whatever integer
 * division left over, so the area is filled to its edges.
 */
#include "views/frame/tile_layout.h"

namespace orv {

namespace {

bool IsMainWindow(int kind) {
    for (int i = 0; i < kMainWindowCount; ++i)
        if (kTileOrder[i] == kind) return true;
    return false;
}

// Finds the smallest c from 2 up whose square exceeds the number of other windows. With 6 windows,
// 2 of them main, 4 others give c = 3. Without main windows one column fewer is used, so 4 windows
// give 2.
int ColumnCount(int n, int m) {
    if (n - m == 0) return 1;
    int c = 2;
    while (c * c <= n - m) ++c;
    return m == 0 ? c - 1 : c;
}

}  // namespace

std::vector<TilePlacement> TileWindows(const std::array<bool, kWindowKindCount>& shown, int wd, int ht) {
    std::vector<int> kinds;
    int m = 0;
    for (int k : kTileOrder) {
        if (!shown[k]) continue;
        kinds.push_back(k);
        if (IsMainWindow(k)) ++m;
    }
    const int n = static_cast<int>(kinds.size());
    std::vector<TilePlacement> out;
    if (n == 0) return out;

    const int c = ColumnCount(n, m);
    int w = wd / c;
    int e = n / c;
    int mainHeight = 0;
    int next = 0;   // index into kinds
    int x = 0;
    for (int col = 0; col < c && next < n; ++col) {
        if (m > 0) {
            if (col == 0) {
                e = m;
                if (c == 1) {
                    w = wd;
                } else if (c == 2) {
                    w = 2 * wd / 3;
                    if (w > 100) w -= 15;
                } else {
                    w = wd / 2;
                }
            } else if (col == 1) {
                e = (n - m) / (c - 1);
                w = (wd - x) / (c - 1);
            }
            // The Code window gets two of m + 1 equal shares: with ht = 800 and m = 3 it is 400
            // high, and the other two get 200 each.
            mainHeight = 2 * ht / (m + 1);
        }
        const bool last = col == c - 1;
        if (last) {
            e = n - next;
            w = wd - x;
        }
        if (e < 1) e = 1;
        if (next + e > n) e = n - next;

        const bool codeFirst = kinds[next] == kWindowCode;
        int h = codeFirst && m > 0 ? mainHeight : ht / e;
        const int firstHeight = h;
        const int restHeight = codeFirst && e > 1 ? (ht - firstHeight) / (e - 1) : h;
        int y = 0;
        for (int i = 0; i < e; ++i) {
            const int kind = kinds[next + i];
            const int rowHeight = i == 0 ? firstHeight : restHeight;
            const bool lastInColumn = i == e - 1;
            if (kind == kWindowRegister && e > 1 && !lastInColumn) {
                // A band twice as high: the Register window on the left, the
                // next window on the right.
                const bool bandEnds = i + 1 == e - 1;
                // When the pair is all that remains in the column, the band runs down to the
                // bottom edge.
                const int bottom = e == 2 || bandEnds ? ht : y + 2 * rowHeight;
                const int half = w / 2;
                out.push_back({kind, {x, y, x + half, bottom}});
                out.push_back({kinds[next + i + 1], {x + half, y, x + w, bottom}});
                y = bottom;
                // The neighbour was placed with the Register window, so its own turn is skipped.
                ++i;
                continue;
            }
            const int bottom = lastInColumn ? ht : y + rowHeight;
            out.push_back({kind, {x, y, x + w, bottom}});
            y = bottom;
        }
        next += e;
        x += w;
    }
    return out;
}

}  // namespace orv
