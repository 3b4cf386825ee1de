// A figure taken over several rounds: the median and the range of the
// rounds. A busy machine then shows as a wide range instead of hiding
// behind its best run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace benchspread {

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
    bool valid = false;
};

// A round that failed gives this figure; it makes the whole spread invalid.
inline constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();

inline Spread SpreadOf(std::vector<double> rounds) {
    Spread s;
    if (rounds.empty() || std::any_of(rounds.begin(), rounds.end(), [](double v) { return std::isnan(v); }))
        return s;
    std::sort(rounds.begin(), rounds.end());
    s.median = rounds[rounds.size() / 2];
    s.low = rounds.front();
    s.high = rounds.back();
    s.valid = true;
    return s;
}

// "median (low-high)", each value times scale in the printf format given
// for one number.
inline std::string Text(const Spread& s, const char* format, double scale = 1) {
    auto one = [&](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, format, v * scale);
        return std::string(buf);
    };
    return one(s.median) + " (" + one(s.low) + "-" + one(s.high) + ")";
}

}  // namespace benchspread
