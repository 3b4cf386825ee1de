// The history ring keeps whole lines only: before a byte would overwrite the
// oldest line, that line is dropped entirely, so a recall never sees a line
// that is half overwritten.
#include "engine/console/history.h"

#include <cstring>

#include "engine/console/input_state.h"
#include "engine/console/line_editor.h"

namespace orv {

namespace {

struct RingLine {
    int start;
    std::string text;
};

int Wrap(int i) { return (i % kHistoryRingSize + kHistoryRingSize) % kHistoryRingSize; }

int UsedBytes(const HistoryRingIndices& h) {
    if (!h.nonEmpty) return 0;
    if (h.head == h.tail) return kHistoryRingSize;
    return Wrap(h.head - h.tail);
}

// The lines from the oldest to the newest. Stops at anything malformed so a
// damaged ring can never be read past its used bytes.
std::vector<RingLine> Lines(bool* malformed = nullptr) {
    const InputState& in = Input();
    std::vector<RingLine> lines;
    const int used = UsedBytes(in.History);
    int pos = in.History.tail;
    int consumed = 0;
    bool bad = false;
    while (consumed < used) {
        RingLine line{pos, {}};
        bool ended = false;
        while (consumed < used) {
            uint8_t b = in.HistoryRing[pos];
            pos = Wrap(pos + 1);
            ++consumed;
            if (b == 0) {
                ended = true;
                break;
            }
            line.text.push_back(static_cast<char>(b));
        }
        if (!ended || line.text.empty() || line.text.size() > kLineEditLimit) {
            bad = true;
            break;
        }
        lines.push_back(std::move(line));
    }
    if (malformed) *malformed = bad;
    return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

void HistoryClear() {
    InputState& in = Input();
    in.History = HistoryRingIndices{};
    in.HistoryRing.fill(0);
}

std::string HistoryNewest() {
    auto lines = Lines();
    return lines.empty() ? std::string() : lines.back().text;
}

void HistoryStore(const std::string& line) {
    if (line.empty() || line == HistoryNewest()) return;
    InputState& in = Input();
    HistoryRingIndices& h = in.History;
    auto put = [&](uint8_t b) {
        if (h.nonEmpty && h.head == h.tail) {
            // Drop the oldest line: the tail moves behind its NUL.
            for (int n = 0; n < kHistoryRingSize; ++n) {
                uint8_t old = in.HistoryRing[h.tail];
                h.tail = static_cast<uint16_t>(Wrap(h.tail + 1));
                if (old == 0) break;
            }
        }
        in.HistoryRing[h.head] = b;
        h.head = static_cast<uint16_t>(Wrap(h.head + 1));
    };
    // A line longer than the ring cannot be kept whole.
    const std::string text = line.substr(0, kHistoryRingSize - 1);
    for (unsigned char c : text) put(c);
    put(0);
    h.nonEmpty = 1;
}

void HistoryRecallReset() { Input().History.recall = Input().History.head; }

int HistoryRecall(const std::string& prefix, std::string& out, int mode) {
    if (mode & 0x80) return CompleteSymbolName(prefix, out, 1);
    HistoryRingIndices& h = Input().History;
    if (!h.nonEmpty) return 0;
    auto lines = Lines();
    const int n = static_cast<int>(lines.size());
    if (n == 0) return 0;
    // Position as a line index; n stands for the head.
    int r = n;
    if (h.recall != h.head) {
        for (int i = 0; i < n; ++i)
            if (lines[i].start == h.recall) r = i;
    }
    if (mode != 0) {
        if (r == 0) r = n;  // at the tail: from the head
        for (int i = r - 1; i >= 0; --i) {
            if (StartsWith(lines[i].text, prefix)) {
                h.recall = static_cast<uint16_t>(lines[i].start);
                out = lines[i].text;
                return 1;
            }
        }
        h.recall = h.tail;
        return 0;
    }
    const int from = (r == n) ? 0 : r + 1;
    for (int i = from; i < n; ++i) {
        if (StartsWith(lines[i].text, prefix)) {
            h.recall = static_cast<uint16_t>(lines[i].start);
            out = lines[i].text;
            return 1;
        }
    }
    h.recall = h.head;
    return 0;
}

std::vector<std::string> HistoryMatches(const std::string& prefix) {
    std::vector<std::string> result;
    auto lines = Lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (StartsWith(it->text, prefix)) result.push_back(it->text);
    return result;
}

bool HistoryRingValid() {
    const HistoryRingIndices& h = Input().History;
    if (h.head >= kHistoryRingSize || h.tail >= kHistoryRingSize) return false;
    if (h.nonEmpty > 1) return false;
    if (!h.nonEmpty) return h.head == h.tail;
    bool malformed = false;
    Lines(&malformed);
    return !malformed;
}

}  // namespace orv
