/*
 * Hands out the store's memory against a budget of fixed-size blocks and returns every table to
 * its empty state. Creation turns one size factor into page limits and ends in a clear; a reset
 * wraps the same clear between the participants' save and restore calls. Everything works on the
 * session's one SymbolState, so creation must run before tables are filled, while a clear can be
 * repeated.
 */
#include "program/symbols/symbol_store.h"

#include <algorithm>
#include <cstring>

#include "engine/session_state.h"
#include "program/symbols/name_pool.h"

namespace orv {

SymbolState& Symbols() { return S().symbols; }

bool ChargeBlockSpace(uint32_t n) {
    SymbolState& st = Symbols();
    if (n > kBlockSize) return false;
    // A request never straddles two blocks: if it does not fit, the rest of the current block is
    // given up.
    if (st.BlockUsed + n > kBlockSize) {
        // A new block: at most SizeFactor + 1 of them, and never more than 200.
        if (st.BlockCount > st.SizeFactor || st.BlockCount >= kMaxBlocks) return false;
        ++st.BlockCount;
        st.BlockUsed = 0;
    }
    st.BlockUsed += n;
    return true;
}

std::span<uint8_t> AllocBlockSpace(uint32_t n) {
    if (!ChargeBlockSpace(n)) return {};
    SymbolState& st = Symbols();
    // Areas owns the page through its own pointer, so spans handed out earlier survive growth of
    // the list and end with the next clear.
    st.Areas.push_back(std::make_unique<StorePage>(n));
    return std::span<uint8_t>(*st.Areas.back());
}

std::span<uint8_t> AllocPage() { return AllocBlockSpace(kPageSize); }

std::span<uint8_t> AllocZeroPage() {
    std::span<uint8_t> page = AllocPage();
    std::fill(page.begin(), page.end(), uint8_t{0});
    return page;
}

std::span<uint8_t> AllocLinePage() { return AllocBlockSpace(kLinePageSize); }

void SymbolStoreCreate() {
    SymbolStoreCreate(S().options.SizeFactor);
}

void SymbolStoreCreate(uint32_t sizeFactor) {
    SymbolState& st = Symbols();
    st.SizeFactor = std::max<uint32_t>(sizeFactor, 4);
    const uint32_t f = st.SizeFactor;
    st.PoolMaxPages = std::min<uint32_t>(10 * f, kPoolPageLimit);
    st.Globals.MaxPages = 2 * f;
    // With the minimum factor 4 this is 32 / 24 + 1 = 2 pages; the + 1 makes up for the division
    // rounding down.
    st.AddressIndex.MaxPages = (2 * f * 4) / 24 + 1;
    st.Modules.MaxPages = 4 * f;
    st.TypeSlots.MaxPages = 2 * f;
    st.Scopes.MaxPages = 2 * f;
    st.TypeSlotMap.MaxPages = 10 * f;
    st.Created = true;
    SymbolStoreClear();
}

void SymbolStoreClear() {
    SymbolState& st = Symbols();
    ++st.ClearCount;
    st.CodeStart = 0;
    st.CodeSize = 0;
    st.Areas.clear();
    st.BlockCount = 0;
    // Marking the block as full makes the first charge after a clear open a new block.
    st.BlockUsed = kBlockSize;
    st.HighestSymbol = 0;
    st.LowestSymbol = 0xFFFFFFFF;

    st.Globals.Clear();
    st.GlobalCount = 0;
    st.NameHash.clear();
    st.AddressIndex.Clear();
    st.ExactHitMarker = 0;

    st.CurrentModule = 0;
    st.Modules.Clear();
    st.ModuleCount = 0;
    st.LineTablesOpen = 0;
    st.LineMatchFirst = 0;
    st.LineMatchChain = 0;
    st.NearestModule = -1;
    st.NearestLineRecord = 0;
    st.FoundLine = -1;

    st.TypeSlots.Clear();
    st.TypeCount = 0;
    st.TypeFill = 0;
    st.TypeSlotMap.Clear();
    st.UnreadDwarfVersion = 0;

    st.ScopeFill = kPageSize;
    st.ScopeCount = 0;
    st.Scopes.Clear();
    st.LastFileRecord = 0;
    st.LastBlockRecord = 0;
    st.FunctionBlock = 0;

    st.PoolFill = kPageSize;
    st.PoolPages.clear();
    st.SymbolAreaFull = 0;

    // No record may ever get the handle 0: the first 4096 bytes of page 0
    // stay unused.
    PoolStore(kPoolReservedBytes, nullptr);
    st.HistoryArea = PoolStore(kHistoryAreaSize, nullptr);

    st.IndexState = kIndexBoundsStale;
    st.StripUnderscore = 0;

    for (auto& listener : st.ClearListeners) {
        if (listener) listener();
    }
}

void SymbolStoreReset() {
    SymbolState& st = Symbols();
    for (auto& p : st.ResetParticipants) {
        if (p.Save) p.Save();
    }
    // All saves finish before the first page is freed, and the clear listeners run before the
    // first restore, so restored records land in the fresh store.
    SymbolStoreClear();
    for (auto& p : st.ResetParticipants) {
        if (p.Restore) p.Restore();
    }
}

void SymbolStoreOnClear(std::function<void()> listener) {
    Symbols().ClearListeners.push_back(std::move(listener));
}

void SymbolStoreOnReset(std::function<void()> save, std::function<void()> restore) {
    Symbols().ResetParticipants.push_back({std::move(save), std::move(restore)});
}

}  // namespace orv
