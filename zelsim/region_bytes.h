// The bytes of one board region, taken from the host only as they are used.
// RAM starts as zeros and is an anonymous mapping, so its pages cost nothing
// until written. ROM and flash start erased (0xFF): their pages are filled
// the first time anything is written to them, and read as 0xFF until then.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zero_pages.h"

namespace zelsim {

class RegionBytes {
public:
    static constexpr uint32_t kPageBits = 12;
    static constexpr uint64_t kPageSize = uint64_t{1} << kPageBits;

    RegionBytes() = default;
    RegionBytes(uint64_t size, uint8_t fill)
        : pages_(static_cast<size_t>(size)), fill_(fill),
          filled_(fill == 0 ? 0 : static_cast<size_t>((size + kPageSize - 1) >> kPageBits), false) {}

    uint64_t size() const { return pages_.size(); }
    uint8_t fill() const { return fill_; }

    // Whether the page holding offset has real contents on the host (always
    // for zero-filled regions).
    bool Materialised(uint64_t offset) const { return fill_ == 0 || filled_[offset >> kPageBits]; }

    uint8_t Get(uint64_t offset) const { return Materialised(offset) ? pages_.data()[offset] : fill_; }
    void Set(uint64_t offset, uint8_t value) {
        Materialise(offset, 1);
        pages_.data()[offset] = value;
    }
    void Read(uint64_t offset, uint64_t n, uint8_t* out) const {
        while (n > 0) {
            const uint64_t run = std::min(n, kPageSize - (offset & (kPageSize - 1)));
            if (Materialised(offset)) std::memcpy(out, pages_.data() + offset, run);
            else std::memset(out, fill_, run);
            offset += run;
            out += run;
            n -= run;
        }
    }
    void Write(uint64_t offset, uint64_t n, const uint8_t* in) {
        Materialise(offset, n);
        std::memcpy(pages_.data() + offset, in, n);
    }
    // The host bytes of [offset, offset + n), filled first where needed.
    uint8_t* Materialise(uint64_t offset, uint64_t n) {
        if (fill_ != 0 && n > 0) {
            for (uint64_t page = offset >> kPageBits; page <= (offset + n - 1) >> kPageBits; ++page) {
                if (filled_[page]) continue;
                const uint64_t start = page << kPageBits;
                std::memset(pages_.data() + start, fill_, std::min(kPageSize, size() - start));
                filled_[page] = true;
                ++materialised_;
            }
        }
        return pages_.data() + offset;
    }
    // Host bytes without filling: only for pages that are materialised.
    uint8_t* Host(uint64_t offset) { return pages_.data() + offset; }
    // Grows whenever a page is filled, so that a board can map it.
    uint64_t MaterialisedCount() const { return materialised_; }

    // Copies what [from_offset, + n) of another region holds: pages the
    // source never filled stay untouched here.
    void CopyFrom(const RegionBytes& from, uint64_t from_offset, uint64_t offset, uint64_t n) {
        while (n > 0) {
            const uint64_t run = std::min({n, kPageSize - (from_offset & (kPageSize - 1)),
                                           kPageSize - (offset & (kPageSize - 1))});
            if (from.Materialised(from_offset)) Write(offset, run, from.pages_.data() + from_offset);
            from_offset += run;
            offset += run;
            n -= run;
        }
    }

private:
    ZeroPages pages_;
    uint8_t fill_ = 0;
    std::vector<bool> filled_;
    uint64_t materialised_ = 0;
};

}  // namespace zelsim
