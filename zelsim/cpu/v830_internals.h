// The CPU's private fast-path structures: the direct memory map, the decode
// cache and the breakpoint filter.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "v830_decode.h"

namespace zelsim {

// Host bytes behind 4 KB pages of the CPU's address space, in a two-level
// table (1024 chunks of 4 MB, each 1024 pages) so that only the chunks a
// board maps cost memory.
class V830PageMap {
public:
    static constexpr uint32_t kPageBits = 12;
    static constexpr uint32_t kPageSize = 1u << kPageBits;
    static constexpr uint32_t kPageMask = kPageSize - 1;

    struct Page {
        uint8_t* read = nullptr;     // page start on the host, null = go through the bus
        uint8_t* write = nullptr;    // null = stores go through the bus (or the guard)
        uint8_t* guarded = nullptr;  // a writable page that holds code: stores look first
    };
    static constexpr uint32_t kBlockBits = 6;

    // Host pointer of the byte at address, or null.
    uint8_t* readPtr(uint32_t address) const {
        const Page* chunk = chunks_[address >> 22].get();
        if (!chunk) return nullptr;
        uint8_t* base = chunk[(address >> kPageBits) & 1023].read;
        return base ? base + (address & kPageMask) : nullptr;
    }
    uint8_t* writePtr(uint32_t address) const {
        const Page* chunk = chunks_[address >> 22].get();
        if (!chunk) return nullptr;
        uint8_t* base = chunk[(address >> kPageBits) & 1023].write;
        return base ? base + (address & kPageMask) : nullptr;
    }
    // Host pointer of a byte in a writable page that holds code, or null.
    uint8_t* guardedPtr(uint32_t address) const {
        const Page* chunk = chunks_[address >> 22].get();
        if (!chunk) return nullptr;
        uint8_t* base = chunk[(address >> kPageBits) & 1023].guarded;
        return base ? base + (address & kPageMask) : nullptr;
    }
    // Whether code ran from the 64-byte block holding address. The marks
    // outlive mappings: the board maps its memory again whenever its
    // layout changes, and the code that ran is still in the trace.
    bool ran(uint32_t address) const { return blockIn(ranBlocks(address), address); }
    // Whether the block holding address is among `blocks` of its page.
    static bool blockIn(uint64_t blocks, uint32_t address) { return (blocks >> ((address >> kBlockBits) & 63)) & 1; }
    // The blocks of the page holding address that held code, bit n = block n.
    uint64_t ranBlocks(uint32_t address) const {
        const auto it = ran_.find(address >> kPageBits);
        return it == ran_.end() ? 0 : it->second;
    }
    // Code runs from the block holding address: stores into its page take
    // the guarded path from now on, so that the trace can keep the words
    // they replace.
    void markRan(uint32_t address) {
        ran_[address >> kPageBits] |= uint64_t{1} << ((address >> kBlockBits) & 63);
        guard(slot(address));
    }
    // Host start of the page holding address (fetch page cache).
    uint8_t* pageRead(uint32_t address) const {
        const Page* chunk = chunks_[address >> 22].get();
        return chunk ? chunk[(address >> kPageBits) & 1023].read : nullptr;
    }

    void map(uint32_t base, uint32_t size, uint8_t* host, bool writable) {
        const uint64_t end = uint64_t{base} + size;
        uint64_t page = (uint64_t{base} + kPageMask) & ~uint64_t{kPageMask};
        for (; page + kPageSize <= end; page += kPageSize) {
            Page& p = slot(static_cast<uint32_t>(page));
            p = Page{};
            p.read = host + (page - base);
            p.write = writable ? p.read : nullptr;
            if (ran_.count(static_cast<uint32_t>(page >> kPageBits))) guard(p);
        }
    }
    // Unmaps every page that overlaps the range, also partly.
    void unmap(uint32_t base, uint32_t size) {
        if (size == 0) return;
        const uint64_t end = uint64_t{base} + size;
        for (uint64_t page = base & ~kPageMask; page < end; page += kPageSize) {
            Page* chunk = chunks_[page >> 22].get();
            if (chunk) chunk[(page >> kPageBits) & 1023] = Page{};
        }
    }
    void clear() {
        for (auto& c : chunks_) c.reset();
    }

private:
    static void guard(Page& p) {
        if (!p.write) return;
        p.guarded = p.write;
        p.write = nullptr;
    }
    Page& slot(uint32_t address) {
        auto& chunk = chunks_[address >> 22];
        if (!chunk) chunk = std::make_unique<Page[]>(1024);
        return chunk[(address >> kPageBits) & 1023];
    }
    std::array<std::unique_ptr<Page[]>, 1024> chunks_;
    std::unordered_map<uint32_t, uint64_t> ran_;  // page number -> blocks that held code
};

// Direct-mapped cache of decoded instructions, indexed by halfword address.
// An entry is used only when its address tag matches and the bytes at its
// host pointer still equal its raw word, so changed code is re-decoded by
// itself. Entries for code fetched through the bus are never reused.
class V830DecodeCache {
public:
    static constexpr uint32_t kEntries = 1u << 14;

    V830Decoded& slot(uint32_t pc) { return entries_[(pc >> 1) & (kEntries - 1)]; }
    void forget(uint32_t pc) { slot(pc).pc = 1; }
    V830Decoded* entries() { return entries_.data(); }
    void clear() { std::fill(entries_.begin(), entries_.end(), V830Decoded{}); }

private:
    std::vector<V830Decoded> entries_ = std::vector<V830Decoded>(kEntries);
};

// Breakpoint addresses and the board's watched addresses behind one bit
// filter, so that the check before each instruction is one load and test in
// the common case.
class V830BreakSet {
public:
    static constexpr uint32_t kFilterBits = 1u << 14;

    bool maybe(uint32_t pc) const { return maybe(filter_.data(), pc); }
    static bool maybe(const uint64_t* filter, uint32_t pc) {
        const uint32_t i = (pc >> 1) & (kFilterBits - 1);
        return (filter[i >> 6] >> (i & 63)) & 1;
    }
    const uint64_t* filter() const { return filter_.data(); }
    bool contains(uint32_t pc) const { return has(breaks_, pc); }
    bool watched(uint32_t pc) const { return has(watches_, pc); }
    void add(uint32_t pc) { insert(breaks_, pc); }
    void remove(uint32_t pc) { erase(breaks_, pc); }
    void clear() {
        breaks_.clear();
        rebuild();
    }
    const std::vector<uint32_t>& breaks() const { return breaks_; }
    const std::vector<uint32_t>& watches() const { return watches_; }
    // A sorted set without repeats.
    void setWatches(std::vector<uint32_t> sorted) {
        watches_ = std::move(sorted);
        rebuild();
    }

private:
    static bool has(const std::vector<uint32_t>& set, uint32_t pc) {
        return std::binary_search(set.begin(), set.end(), pc);
    }
    void insert(std::vector<uint32_t>& set, uint32_t pc) {
        auto it = std::lower_bound(set.begin(), set.end(), pc);
        if (it != set.end() && *it == pc) return;
        set.insert(it, pc);
        rebuild();
    }
    void erase(std::vector<uint32_t>& set, uint32_t pc) {
        auto it = std::lower_bound(set.begin(), set.end(), pc);
        if (it == set.end() || *it != pc) return;
        set.erase(it);
        rebuild();
    }
    void rebuild() {
        filter_.fill(0);
        for (const auto* set : {&breaks_, &watches_}) {
            for (uint32_t a : *set) {
                const uint32_t i = (a >> 1) & (kFilterBits - 1);
                filter_[i >> 6] |= uint64_t{1} << (i & 63);
            }
        }
    }
    std::vector<uint32_t> breaks_;
    std::vector<uint32_t> watches_;
    std::array<uint64_t, kFilterBits / 64> filter_{};
};

struct V830Internals {
    V830PageMap pages;
    V830DecodeCache decoded;
    V830BreakSet breaks;
    // The decode cache holds host pointers into mapped memory: a mapping
    // change empties it before the next run.
    bool decodedStale = false;
    // A bit-string instruction has made progress but not finished; the next
    // pass at the same PC continues it (no breakpoint stop in between).
    bool stringInProgress = false;
};

}  // namespace zelsim
