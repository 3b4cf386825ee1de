/*
 * Keeps, for each module, the records that tie source lines to code addresses. AddLineRecord
 * appends to the current module during a load; LineTablesFinish then sorts by address where needed
 * and creates an index with one 4-byte slot per 20 lines, which LineIndexStore fills and
 * LineIndexEntry reads. AddressOfLine searches the records and links those of the same line by
 * position, so sorting must come before the first lookup.
 */
#include "program/symbols/line_numbers.h"

#include <algorithm>
#include <cstring>

#include "engine/interp/command_line.h"
#include "program/symbols/globals.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/symbol_store.h"

namespace orv {

int AddLineRecord(uint32_t line, uint32_t address) {
    SymbolState& st = Symbols();
    if (st.ModuleCount == 0) return 0;
    ModuleRecord& m = ModuleAt(static_cast<uint32_t>(st.CurrentModule));
    line &= 0xFFFF;  // line numbers are 16-bit in the line tables
    // A repeat of the last line adds nothing even at a new address: 10 at 100, 10 at 104 and 11 at
    // 108 leave two records, at 100 and 108.
    if (line == m.LastLine) return 0;
    if (m.LineCount == m.LinePages.size() * kLinesPerPage) {
        if (m.LinePages.size() >= kMaxLinePages || !ChargeBlockSpace(kLinePageSize)) return 1;
        m.LinePages.push_back(std::make_unique<LinePage>());
    }
    if (m.LineCount == 0) {
        m.LowestAddress = m.HighestAddress = address;
    } else if (address == m.LastAddress) {
        // Two lines at one address mean the earlier one produced no code, so the later line takes
        // over its record.
        ModuleLineAt(m, m.LineCount - 1).Line = line;
        m.LastLine = line;
        m.HighestLine = std::max(m.HighestLine, line);
        return 0;
    }
    // A Next of 0 means that the line has not been chained yet.
    ModuleLineAt(m, m.LineCount) = LineNumberRecord{line, address, 0};
    if (m.LineCount > 0 && address < m.LastAddress) m.Unsorted = 1;
    m.LowestAddress = std::min(m.LowestAddress, address);
    m.HighestAddress = std::max(m.HighestAddress, address);
    m.HighestLine = std::max(m.HighestLine, line);
    ++m.LineCount;
    m.LastAddress = address;
    m.LastLine = line;
    m.LinePageCount = static_cast<uint16_t>(m.LinePages.size());
    return 0;
}

void SortLineRecords(ModuleRecord& module) {
    CombSort(
        module.LineCount, false, [&](uint32_t i) { return ModuleLineAt(module, i).Address; },
        [&](uint32_t i, uint32_t j) { std::swap(ModuleLineAt(module, i), ModuleLineAt(module, j)); });
}

void LineTablesFinish() {
    SymbolState& st = Symbols();
    for (uint32_t i = 0; i < st.ModuleCount; ++i) {
        ModuleRecord& m = ModuleAt(i);
        if (m.LineIndex == 0) {
            // A highest line of 95 gives 4 slots, 16 bytes. Below 20 lines one slot is still
            // allocated, although LineIndexCount is then 0.
            uint32_t bytes = m.HighestLine / 20 * 4;
            if (bytes == 0) bytes = 4;
            const PoolHandle h = PoolStore(bytes, nullptr);
            if (h == 0) {
                // Closed first, so the next command does not report it again.
                st.LineTablesOpen = 0;
                AbortWithError(msg::kDebugAreaFull);
            }
            std::span<uint8_t> area = PoolAddress(h);
            std::fill_n(area.begin(), std::min<size_t>(bytes, area.size()), uint8_t{0});
            m.LineIndex = h;
            m.LineIndexCount = static_cast<uint16_t>(m.HighestLine / 20);
        }
        if (m.Unsorted) SortLineRecords(m);
        m.Unsorted = 0;
        m.AddressSpan = m.LineCount ? m.HighestAddress - m.LowestAddress : 0;
    }
    st.LineTablesOpen = 0;
}

// Returns the line found, which may be later than the one asked for, or -1 for an unknown module,
// 0xFFFF for a module without lines and 0 when no line is that high. The address is set only when
// a line is found.
int32_t AddressOfLine(std::string_view fileName, uint32_t line, uint32_t& address) {
    SymbolState& st = Symbols();
    st.LineMatchFirst = 0;
    st.LineMatchChain = 0;
    ModuleRecord* m = ModuleByName(fileName);
    if (m == nullptr) return -1;
    if (m->LineCount == 0) return 0xFFFF;
    int32_t best = -1;
    uint32_t bestLine = 0;
    for (uint32_t k = 0; k < m->LineCount; ++k) {
        const uint32_t l = ModuleLineAt(*m, k).Line;
        if (l >= line && (best < 0 || l < bestLine)) {
            best = static_cast<int32_t>(k);
            bestLine = l;
            if (l == line) break;
        }
    }
    if (best < 0) return 0;
    LineNumberRecord& first = ModuleLineAt(*m, static_cast<uint32_t>(best));
    address = first.Address;
    st.LineMatchFirst = static_cast<uint32_t>(best) + 1;
    if (first.Next == 0) {
        // Chain the further pieces of code of this line once.
        LineNumberRecord* previous = &first;
        for (uint32_t k = static_cast<uint32_t>(best) + 1; k < m->LineCount; ++k) {
            LineNumberRecord& r = ModuleLineAt(*m, k);
            if (r.Line != bestLine) continue;
            previous->Next = static_cast<int32_t>(k);
            previous = &r;
        }
        previous->Next = -1;
    }
    // A chained record always lies behind the first, so its position is at least 1 and 0 can stand
    // for no further piece.
    st.LineMatchChain = first.Next == -1 ? 0 : first.Next;
    return static_cast<int32_t>(bestLine);
}

LineNumberRecord& LineRecordAt(uint32_t n) {
    return ModuleLineAt(ModuleAt(static_cast<uint32_t>(Symbols().CurrentModule)), n);
}

namespace {

std::span<uint8_t> LineIndexSlot(uint32_t i) {
    SymbolState& st = Symbols();
    if (st.ModuleCount == 0) return {};
    ModuleRecord& m = ModuleAt(static_cast<uint32_t>(st.CurrentModule));
    if (m.LineIndex == 0) return {};
    std::span<uint8_t> area = PoolAddress(m.LineIndex);
    const uint32_t slots = std::max<uint32_t>(m.HighestLine / 20, 1);
    // The area keeps the size it got when created, while HighestLine can still grow, so both
    // limits are checked.
    if (i >= slots || (i + 1) * 4 > area.size()) return {};
    return area.subspan(i * 4, 4);
}

}  // namespace

bool LineIndexEntry(uint32_t i, uint32_t& offset) {
    std::span<uint8_t> slot = LineIndexSlot(i);
    if (slot.empty()) return false;
    std::memcpy(&offset, slot.data(), 4);
    return true;
}

bool LineIndexStore(uint32_t i, uint32_t offset) {
    std::span<uint8_t> slot = LineIndexSlot(i);
    if (slot.empty()) return false;
    std::memcpy(slot.data(), &offset, 4);
    return true;
}

}  // namespace orv
