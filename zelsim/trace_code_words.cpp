/*
 * Finds the halfword an instruction read at a given point of the recording. Halfword looks first
 * among the words saved when code was overwritten, then falls back to Current, which reads memory
 * as it is now. Current caches whole pages and does not refresh them, so memory changed later does
 * not show in a page already read.
 */
#include "trace_code_words.h"

#include <algorithm>

namespace zelsim {

TraceCodeWords::TraceCodeWords(const V830Cpu& cpu, const std::vector<V830TraceRecorder::CodeWord>& kept)
    : cpu_(cpu) {
    for (const auto& w : kept) kept_[w.address].push_back({w.at, w.old});
}

bool TraceCodeWords::Halfword(uint32_t address, uint64_t at, uint16_t& value) const {
    if (!kept_.empty()) {
        const auto it = kept_.find(address & ~3u);
        if (it != kept_.end()) {
            // The first change at or after `at` kept the word that ran.
            const auto& changes = it->second;
            const auto w = std::lower_bound(changes.begin(), changes.end(), at,
                                            [](const auto& c, uint64_t t) { return c.first < t; });
            if (w != changes.end()) {
                // The low half sits at the lower address: 0x1002 looks up key 0x1000 and takes
                // bits 16 to 31.
                value = static_cast<uint16_t>(w->second >> (address & 2 ? 16 : 0));
                return true;
            }
        }
    }
    return Current(address, value);
}

// The walk between two entries reads the same few pages over and over.
bool TraceCodeWords::Current(uint32_t address, uint16_t& value) const {
    const uint32_t page = address >> kPageBits;
    if (page != lastPage_ || last_ == nullptr) {
        auto [it, fresh] = pages_.try_emplace(page);
        if (fresh) {
            it->second.resize(kPageSize / 2);
            for (uint32_t h = 0; h < kPageSize / 2; ++h) {
                uint16_t word = 0;
                // kUnread is 0x10000, above any 16-bit value, so no real halfword is mistaken for
                // it.
                it->second[h] = cpu_.codeHalfword((page << kPageBits) + 2 * h, word) ? word : kUnread;
            }
        }
        lastPage_ = page;
        // Pointers to unordered_map values survive a rehash, so last_ stays valid as pages are
        // added.
        last_ = &it->second;
    }
    const uint32_t word = (*last_)[(address & (kPageSize - 1)) / 2];
    if (word == kUnread) return false;
    value = static_cast<uint16_t>(word);
    return true;
}

}  // namespace zelsim
