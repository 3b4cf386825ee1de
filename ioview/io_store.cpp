/*
 * Keeps the register tree, fields, values and strings in pages charged to a memory budget, and
 * maps the rows of the tree window to nodes. Records are found by index, strings by a page and
 * offset packed into one number. IOPoolsReset forgets the contents but keeps the pages, so the
 * next load fills them again without new charges. Row queries walk the tree afresh each time and
 * give 0 while a reader error stands or no root is set.
 */
#include "ioview/io_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ioview/io_core.h"
#include "ioview/io_state.h"

namespace orv {

namespace {

IOStoreState& Store() { return IoView().store; }

bool TakePage() { return IoChargePage(); }

// Finds a record by page and slot, making missing pages on the way: with 64 records a page, index
// 130 is slot 2 of page 2. Null means the index is past the last page or the budget refused one;
// pages made before the refusal stay. Records do not move while their page lives, so pointers to
// them hold across later allocations.
template <class T, uint32_t PerPage>
T* PoolRecord(IOPool<T, PerPage>& pool, uint32_t index) {
    const uint32_t page = index / PerPage;
    if (page >= kIOPoolPages) return nullptr;
    auto& slot = pool.Pages[page];
    if (!slot) {
        // Pages are taken in order, so a page count tells how many follow.
        for (uint32_t p = 0; p <= page; ++p) {
            if (pool.Pages[p]) continue;
            if (!TakePage()) return nullptr;
            pool.Pages[p] = std::make_unique<std::array<T, PerPage>>();
        }
    }
    return &(*slot)[index % PerPage];
}

bool StoreError() { return IoView().reader.ErrorCode != 0 || Store().Tree.RootNode == 0; }

// Walks the visible rows from the root: calls visit(row, node) until it
// returns true; gives the number of rows walked.
template <class Visit>
uint32_t WalkVisible(Visit visit) {
    IOStoreState& st = Store();
    // Open groups whose children are being walked. With group 1 holding 2 and 3, and 4 next to 1,
    // the walk gives 1, 2, 3, 4: node 3 has no sibling, so 1 is popped and its sibling 4 follows.
    std::vector<uint16_t> parents;
    uint32_t row = 0;
    uint16_t n = st.Tree.RootNode;
    const uint32_t limit = st.Tree.NodeCount;
    while (n != 0 && n <= limit) {
        ++row;
        if (visit(row, n)) return row;
        const IONode& node = *IONodeRecord(n);
        if ((node.Flags & kIONodeGroup) && node.Collapsed == 0 && node.FirstChild != 0) {
            parents.push_back(n);
            n = node.FirstChild;
            continue;
        }
        n = node.NextSibling;
        while (n == 0 && !parents.empty()) {
            n = IONodeRecord(parents.back())->NextSibling;
            parents.pop_back();
        }
        // A malformed link cannot make the walk go round for ever.
        if (row > limit) break;
    }
    return row;
}

// Opening or closing a group renumbers the rows below it, so row numbers taken earlier no longer
// hold. A row without a node changes nothing.
uint16_t SetCollapsed(uint32_t row, uint16_t collapsed) {
    if (const uint16_t n = IOVisibleNode(row); n != 0) IONodeRecord(n)->Collapsed = collapsed;
    return IOVisibleRowCount();
}

}  // namespace

IONode* IONodeRecord(uint32_t index) {
    if (index == 0 || index > kIONodeLimit) return nullptr;
    IONode* node = PoolRecord(Store().Nodes, index);
    // Rises on any access, reads included, and IOPoolsReset leaves it alone, so it can be above
    // NodeCount.
    if (node) Store().Tree.NodeHighWater = std::max<uint16_t>(Store().Tree.NodeHighWater, static_cast<uint16_t>(index));
    return node;
}

// Index 0 is an ordinary record for fields and values, unlike nodes, where 0 means none.
IOField* IOFieldRecord(uint32_t index) { return PoolRecord(Store().Fields, index); }

IOValue* IOValueRecord(uint32_t index) { return PoolRecord(Store().Values, index); }

std::string IOStringText(IOStringRef ref) {
    // The reference 0x00020010 means page 2, offset 16. One that points at no existing page gives
    // an empty string.
    const uint32_t page = ref >> 16;
    const uint32_t offset = ref & 0xFFFF;
    if (page >= kIOPoolPages || !Store().StringPages[page] || offset >= kIOPageBytes) return {};
    const char* bytes = Store().StringPages[page]->Bytes.data();
    const void* end = std::memchr(bytes + offset, 0, kIOPageBytes - offset);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - (bytes + offset)) : kIOPageBytes - offset;
    return std::string(bytes + offset, length);
}

void IOPoolsReset() {
    IOStoreState& st = Store();
    // Page -1 with a full fill count makes the next IOStringAdd move on to page 0. The mark gets
    // the same values, so a rewind before any new mark also returns to an empty pool.
    st.StringPage = -1;
    st.StringFill = kIOPageBytes;
    st.TreeStringPage = -1;
    st.TreeStringFill = kIOPageBytes;
    st.Tree.RootNode = 0;
    st.Tree.NodeCount = 0;
}

uint16_t IONodeAlloc() {
    IOStoreState& st = Store();
    const uint32_t index = st.Tree.NodeCount + 1u;
    IONode* node = IONodeRecord(index);
    if (!node) return 0;
    *node = IONode{};
    // Counted only once the record is there, so a refused page leaves the tree as it was. The
    // record was cleared first because a reused page still holds nodes of an earlier load.
    st.Tree.NodeCount = static_cast<uint16_t>(index);
    return static_cast<uint16_t>(index);
}

bool IOStringAdd(std::string_view text, IOStringRef& ref) {
    IOStoreState& st = Store();
    const uint32_t need = static_cast<uint32_t>(text.size()) + 1;
    if (need > kIOPageBytes) return false;
    // A string never crosses pages: with 5 bytes left, a five-letter text needs 6 with its zero
    // byte and starts the next page. The current page changes only after the next one exists, so a
    // failure leaves the pool unchanged.
    if (st.StringFill + need > kIOPageBytes) {
        const int32_t next = st.StringPage + 1;
        if (next >= static_cast<int32_t>(kIOPoolPages)) return false;
        auto& page = st.StringPages[static_cast<size_t>(next)];
        if (!page) {
            if (!TakePage()) return false;
            page = std::make_unique<IOStringPage>();
        }
        st.StringPage = next;
        st.StringFill = 0;
    }
    char* at = st.StringPages[static_cast<size_t>(st.StringPage)]->Bytes.data() + st.StringFill;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    ref = static_cast<uint32_t>(st.StringPage) << 16 | st.StringFill;
    st.StringFill += need;
    return true;
}

void IOStringPoolMark() {
    IOStoreState& st = Store();
    st.TreeStringPage = st.StringPage;
    st.TreeStringFill = st.StringFill;
}

void IOStringPoolRewind() {
    IOStoreState& st = Store();
    // Strings added since the mark are given up: their references must not be used again, as later
    // additions overwrite the bytes. Their pages stay for reuse.
    st.StringPage = st.TreeStringPage;
    st.StringFill = st.TreeStringFill;
}

uint16_t IONodeCount() { return Store().Tree.NodeCount; }

uint16_t IONodeHighWater() { return Store().Tree.NodeHighWater; }

uint16_t IOVisibleRowCount() {
    if (StoreError()) return 0;
    return static_cast<uint16_t>(WalkVisible([](uint32_t, uint16_t) { return false; }));
}

uint16_t IOVisibleNode(uint32_t row) {
    if (StoreError() || row == 0) return 0;
    uint16_t found = 0;
    WalkVisible([&](uint32_t r, uint16_t n) {
        if (r != row) return false;
        found = n;
        return true;
    });
    return found;
}

IONode* IORowNode(uint32_t row, uint16_t& index) {
    index = IOVisibleNode(row);
    return index ? IONodeRecord(index) : nullptr;
}

uint16_t IOExpandRow(uint32_t row) { return SetCollapsed(row, 0); }

uint16_t IOCollapseRow(uint32_t row) { return SetCollapsed(row, 1); }

uint16_t IORevealNode(uint32_t index, uint16_t& row) {
    row = 0;
    // Every node of the file loaded last is in its tree: the reader links
    // each node it takes.
    if (StoreError() || index == 0 || index > IONodeCount()) return 0;
    uint16_t child = static_cast<uint16_t>(index);
    for (uint32_t steps = 0; steps < IONodeCount(); ++steps) {
        // BackLink leads to the previous sibling or, from a first child, to the parent. With group
        // 1 holding 2 and 3, node 3 leads to 2, whose NextSibling is 3, so 2 is left alone; 2
        // leads to 1, which is opened.
        const uint16_t back = IONodeRecord(child)->BackLink;
        if (back == 0) break;
        IONode& up = *IONodeRecord(back);
        if (up.NextSibling != child) up.Collapsed = 0;  // not the previous sibling: the parent
        child = back;
    }
    // The row is looked up after the groups are opened, since a node in a closed group has none.
    WalkVisible([&](uint32_t r, uint16_t n) {
        if (n != index) return false;
        row = static_cast<uint16_t>(r);
        return true;
    });
    return IOVisibleRowCount();
}

void IOTablesRestore() {
    IOStoreState& st = Store();
    const uint32_t pages = st.ChargedPages;
    st.ChargedPages = 0;
    for (uint32_t i = 0; i < pages; ++i) {
        if (IoChargePage()) continue;
        // The budget no longer holds the store: give its pages up and show
        // the memory error until the user loads the definitions again.
        for (auto& p : st.Nodes.Pages) p.reset();
        for (auto& p : st.Fields.Pages) p.reset();
        for (auto& p : st.Values.Pages) p.reset();
        for (auto& p : st.StringPages) p.reset();
        st.ChargedPages = 0;
        // The fill positions still point into the freed pages, so they are reset too; the next
        // IOStringAdd then takes a new page.
        IOPoolsReset();
        IOReaderState& rd = IoView().reader;
        rd.ErrorCode = kIOErrStoreFull;
        rd.ErrorValue = 0;
        rd.ErrorLine = 0;
        return;
    }
}

}  // namespace orv
