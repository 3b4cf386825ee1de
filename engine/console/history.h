// The 1400-byte command history ring: NUL-terminated lines one after another,
// wrapping at the end; the oldest lines are dropped as new ones arrive.
#pragma once

#include <string>
#include <vector>

namespace orv {

// Stores a line unless it is empty or equals the newest line.
void HistoryStore(const std::string& line);

// Searches for a line beginning with prefix: backwards (older) when mode is
// non-zero, forwards (newer) when 0. Mode bit 7 asks symbol completion.
// Gives 1 with the line in out.
int HistoryRecall(const std::string& prefix, std::string& out, int mode);

void HistoryClear();

// The newest line, or empty when the ring is empty.
std::string HistoryNewest();

// All lines from newest to oldest that begin with prefix.
std::vector<std::string> HistoryMatches(const std::string& prefix);

// Sets the recall position to the head (the start of a new recall).
void HistoryRecallReset();

// Checks that the ring and its indices are consistent (head, tail inside the
// ring; the region from tail to head a run of complete NUL-terminated lines).
bool HistoryRingValid();

}  // namespace orv
