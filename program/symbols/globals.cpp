/*
 * Keeps the global symbols findable by name, through hash chains, and by address, through a sorted
 * index of record numbers. A record keeps its number once added; sorting, moving and deleting only
 * rearrange the index. AddGlobalSymbol just marks the index unsorted and leaves the sort to
 * SymbolIndexUpdate, while DefineUserSymbol and RedefineUserSymbol slide one entry into an index
 * that is already in order. A deleted symbol keeps its record with address 0xFFFFFFFF, which
 * places it behind the live ones.
 */
#include "program/symbols/globals.h"

#include "program/symbols/line_numbers.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/symbol_store.h"

namespace orv {

// Clearing bit 0x20 folds lower case into upper, so "ab", "A_B" and "@AB" all give 65 * 17 = 1105,
// then 1105 * 5 + 66 * 17 = 6647. Different names can share a bucket, so a lookup must still
// compare the names.
uint32_t SymbolNameHash(std::string_view name) {
    uint16_t h = 0;
    for (char ch : name) {
        if (ch == 0) break;
        if (ch == '_' || ch == '@') continue;
        const uint8_t c = static_cast<uint8_t>(ch) & 0xDF;
        h = static_cast<uint16_t>(h * 5 + c * 17);
    }
    return h & 0x1FFF;
}

GlobalSymbol& GlobalAt(uint32_t recordNumber) { return Symbols().Globals.At(recordNumber); }

uint32_t IndexEntryAt(uint32_t position) { return Symbols().AddressIndex.At(position); }

GlobalSymbol& SortedGlobalAt(uint32_t position) { return GlobalAt(IndexEntryAt(position)); }

std::string GlobalName(const GlobalSymbol& symbol) { return NameHandleToText(symbol.Name); }

int AddGlobalSymbol(std::string_view name, uint32_t address, TypeIndex type, bool fileLocal) {
    SymbolState& st = Symbols();
    if (st.GlobalCount >= st.Globals.PageCount() * kGlobalsPerPage) {
        if (st.Globals.PageCount() >= st.Globals.MaxPages || !ChargeBlockSpace(kPageSize)) return 1;
        // The hash table comes with the first page of records and is charged as a page of its own.
        if (st.Globals.PageCount() == 0) {
            if (!ChargeBlockSpace(kPageSize)) return 1;
            st.NameHash.assign(kHashBuckets, 0);
        }
        st.Globals.AddPage();
    }
    if (st.AddressIndex.PageCount() <= st.GlobalCount / kSlotsPerPage) {
        if (st.AddressIndex.PageCount() >= st.AddressIndex.MaxPages || !ChargeBlockSpace(kPageSize)) return 1;
        const uint32_t page = st.AddressIndex.PageCount();
        st.AddressIndex.AddPage();
        // Each new slot starts with its own position, so a record added at the end is already in
        // the index and a sort only has to permute entries.
        for (uint32_t k = 0; k < kSlotsPerPage; ++k) st.AddressIndex.At(page * kSlotsPerPage + k) = page * kSlotsPerPage + k;
    }
    const uint32_t bucket = SymbolNameHash(name);
    std::string text(name);
    text.push_back('\0');
    // The name is stored before GlobalCount goes up, so a failure here leaves no half-made record,
    // and a page added above serves the next call.
    const PoolHandle handle = PoolStore(text);
    if (handle == 0) return 1;
    const uint32_t n = st.GlobalCount;
    GlobalSymbol& g = st.Globals.At(n);
    g = GlobalSymbol{address, static_cast<int32_t>(type), 0xCC, handle, 0, fileLocal};
    ++st.GlobalCount;
    // Buckets and links hold the record number plus 1, which leaves 0 free to mean the end of a
    // chain.
    uint32_t* link = &st.NameHash.at(bucket);
    // The chain is walked to its end so symbols of one bucket stay in load
    // order and the first loaded wins a lookup.
    for (int guard = 0; *link != 0 && guard <= static_cast<int>(n); ++guard) link = &st.Globals.At(*link - 1).HashLink;
    *link = n + 1;
    st.IndexState = kIndexUnsorted;
    return 0;
}

// Out-of-order pairs are swapped at a shrinking gap until a pass at gap 1 swaps nothing. For n =
// 12 the gaps run 11 (raised from 9), 8, 6, 4, 3, 2, 1. Entries with equal keys may change their
// relative order.
void CombSort(uint32_t n, bool largeGapRule, const std::function<uint32_t(uint32_t)>& key,
              const std::function<void(uint32_t, uint32_t)>& swap) {
    uint32_t gap = n;
    bool swapped;
    do {
        // The two rules round differently: 65536 shrinks to 50410 here and to 50412 by the other
        // one.
        if (largeGapRule && gap >= 65536) gap = (gap / 13) * 10;
        else gap = static_cast<uint32_t>(static_cast<uint64_t>(gap) * 10000 / 13000);
        if (gap == 0) gap = 1;
        if (gap == 9) gap = 11;
        swapped = false;
        for (uint32_t i = 0; i + gap < n; ++i) {
            if (key(i + gap) < key(i)) {
                swap(i, i + gap);
                swapped = true;
            }
        }
    } while (!(gap == 1 && !swapped));
}

// Needs an index already in address order, since it marks it sorted without checking. With no
// symbols the lowest bound lies above the highest, so no address falls between them.
void RecomputeSymbolBounds() {
    SymbolState& st = Symbols();
    st.IndexState = kIndexSorted;
    if (st.GlobalCount == 0) {
        st.LowestSymbol = 0xFFFFFFFF;
        st.HighestSymbol = 0;
        return;
    }
    st.LowestSymbol = SortedGlobalAt(0).Address;
    st.HighestSymbol = 0xFFFFFFFF;
    // Deleted symbols sit at the end with address 0xFFFFFFFF, so the scan goes backwards to the
    // last live one.
    for (uint32_t p = st.GlobalCount; p > 0; --p) {
        const uint32_t a = SortedGlobalAt(p - 1).Address;
        if (a != 0xFFFFFFFF) {
            st.HighestSymbol = a;
            break;
        }
    }
}

void SymbolIndexUpdate() {
    SymbolState& st = Symbols();
    if (st.LineTablesOpen) LineTablesFinish();
    const bool unsorted = st.IndexState == kIndexUnsorted;
    if (unsorted) {
        CombSort(
            st.GlobalCount, true, [&](uint32_t i) { return SortedGlobalAt(i).Address; },
            [&](uint32_t i, uint32_t j) { std::swap(st.AddressIndex.At(i), st.AddressIndex.At(j)); });
    }
    if (unsorted || (st.IndexState == kIndexBoundsStale && st.GlobalCount > 0)) {
        RecomputeSymbolBounds();
    } else {
        st.IndexState = kIndexSorted;
    }
}

namespace {

// Puts the newest record at index position p; later positions move up.
void IndexInsert(uint32_t p) {
    SymbolState& st = Symbols();
    const uint32_t n = st.GlobalCount - 1;
    // Copying from the top down moves each entry before its slot is overwritten.
    for (uint32_t i = n; i > p; --i) st.AddressIndex.At(i) = st.AddressIndex.At(i - 1);
    st.AddressIndex.At(p) = n;
}

// Last position (exclusive end) whose address is not that of a deleted symbol.
uint32_t LiveEnd(uint32_t count) {
    while (count > 0 && SortedGlobalAt(count - 1).Address == 0xFFFFFFFF) --count;
    return count;
}

}  // namespace

int DefineUserSymbol(std::string_view name, uint32_t address, TypeIndex type) {
    if (AddGlobalSymbol(name, address, type)) return 1;
    SymbolState& st = Symbols();
    // Undoes the unsorted mark set by AddGlobalSymbol, because the record is put in its place
    // below. This holds only if the index was in order before the call.
    st.IndexState = kIndexSorted;
    if (st.GlobalCount == 1) {
        st.LowestSymbol = st.HighestSymbol = address;
        return 0;
    }
    if (address < st.LowestSymbol) {
        IndexInsert(0);
        st.LowestSymbol = address;
    } else if (address > st.HighestSymbol) {
        st.HighestSymbol = address;
        // The count without the new record is passed, and the symbol goes in front of the deleted
        // ones to keep them last.
        IndexInsert(LiveEnd(st.GlobalCount - 1));
    } else {
        IndexInsert(SymbolPositionAtOrBelow(address, st.GlobalCount - 1));
    }
    // When every earlier symbol had been deleted, HighestSymbol still says
    // "none" (0xFFFFFFFF) and would let every address above the new symbol
    // resolve to it; the bounds are taken from the index again.
    RecomputeSymbolBounds();
    return 0;
}

namespace {

// Index position of a record, found by its address while the index is sorted.
uint32_t IndexPositionOf(uint32_t record) {
    SymbolState& st = Symbols();
    const uint32_t address = GlobalAt(record).Address;
    if (st.IndexState == kIndexSorted && address != 0xFFFFFFFF) {
        // Several symbols can share an address, so the walk goes down through the equal ones until
        // the record number matches. Deleted records all have the same address and take the full
        // scan below, which returns GlobalCount if nothing matches.
        for (uint32_t p = SymbolPositionAtOrBelow(address, st.GlobalCount); p > 0; --p) {
            if (IndexEntryAt(p - 1) == record) return p - 1;
            if (SortedGlobalAt(p - 1).Address != address) break;
        }
    }
    uint32_t p = 0;
    while (p < st.GlobalCount && IndexEntryAt(p) != record) ++p;
    return p;
}

}  // namespace

int RedefineUserSymbol(std::string_view name, uint32_t address, TypeIndex type) {
    SymbolState& st = Symbols();
    const uint32_t rec = SymbolByName(name, 2);
    if (rec == 0) return DefineUserSymbol(name, address, type);
    const uint32_t n = rec - 1;
    GlobalSymbol& g = GlobalAt(n);
    if (st.IndexState != kIndexSorted) {
        // The next index update sorts the record into place.
        g.Address = address;
        g.Type = static_cast<int32_t>(type);
        return 0;
    }
    // The position must be taken before the address changes, because the search uses the address
    // still stored in the record.
    const uint32_t from = IndexPositionOf(n);
    g.Address = address;
    g.Type = static_cast<int32_t>(type);
    if (from >= st.GlobalCount) return 0;
    // The new place is behind the last other symbol at or below the address,
    // as for a new user symbol; only the positions in between move.
    uint32_t lo = 0, hi = st.GlobalCount - 1;
    // The search runs over the other symbols only, stepping over position from, whose address is
    // already the new one. With 10, 20, 30, 40 and 20 moved to 35, from is 1 and to becomes 2,
    // giving 10, 30, 35, 40.
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t at = mid < from ? mid : mid + 1;
        if (SortedGlobalAt(at).Address <= address) lo = mid + 1;
        else hi = mid;
    }
    const uint32_t to = lo;
    // At most one of these two loops runs, depending on the direction of the move.
    for (uint32_t i = from; i < to; ++i) st.AddressIndex.At(i) = st.AddressIndex.At(i + 1);
    for (uint32_t i = from; i > to; --i) st.AddressIndex.At(i) = st.AddressIndex.At(i - 1);
    st.AddressIndex.At(to) = n;
    RecomputeSymbolBounds();
    return 0;
}

int DeleteUserSymbol(std::string_view name) {
    SymbolState& st = Symbols();
    const uint32_t rec = SymbolByName(name, 2);
    if (rec == 0) return 1;
    GlobalSymbol& g = GlobalAt(rec - 1);
    const uint32_t p = IndexPositionOf(rec - 1);
    // The record stays in its hash chain, so the links through it and all record numbers remain
    // valid; only its address, type and name are blanked.
    g.Address = 0xFFFFFFFF;
    g.Type = -1;
    std::span<uint8_t> stored = PoolRecord(g.Name);
    if (!stored.empty()) stored[0] = 0;
    if (p < st.GlobalCount) {
        // Closes the gap and puts the deleted record last, where its new address belongs.
        for (uint32_t i = p; i + 1 < st.GlobalCount; ++i) st.AddressIndex.At(i) = st.AddressIndex.At(i + 1);
        st.AddressIndex.At(st.GlobalCount - 1) = rec - 1;
    }
    RecomputeSymbolBounds();
    return 0;
}

}  // namespace orv
