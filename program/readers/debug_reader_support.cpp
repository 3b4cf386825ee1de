/*
 * Gives debug readers common steps for turning what they read into type records, scopes and code
 * ranges. A reader gets a type number for an entry's position from EntryTypeIndex, puts the record
 * together with the Put functions and hands it to StoreTypeRecord; the number may be used before
 * its record exists. State lives in the shared loader and symbol state, so calls depend on order:
 * the key limit is set before slots are asked for, and body chains are closed before the record
 * they lead to. Return values differ: some functions report failure with 0, others with a nonzero
 * code.
 */
#include "program/readers/debug_reader_support.h"

#include <algorithm>

#include "engine/session_state.h"
#include "program/readers/object_file.h"
#include "program/symbols/globals.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/type_records.h"

namespace orv {

bool StringTableLoad(uint32_t offset, uint32_t size) {
    return ObjectReadRange(kHandleTables, offset, size, Loader().StringTable);
}

// The view points into the loader's table and ends with the next StringTableLoad. A name that runs
// to the table's end without a zero counts as missing.
std::optional<std::string_view> StringTableName(uint32_t offset) {
    const std::vector<uint8_t>& t = Loader().StringTable;
    if (offset >= t.size()) return std::nullopt;
    size_t end = offset;
    while (end < t.size() && t[end] != 0) ++end;
    if (end >= t.size()) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(t.data() + offset), end - offset);
}

uint32_t* TypeSlotMapEntry(uint32_t offset) {
    LoaderState& ld = Loader();
    const bool dwarf2 = S().options.ToolChainMode != 3 && Symbols().DebugFormat != 0 &&
                        (ld.Sections.DebugSectionFlags & 2);
    // In this mode positions count from the start of the current unit, so UnitBase must be set
    // first.
    if (dwarf2) return TypeSlotMapAt(offset - ld.UnitBase);
    // Scaled keys (a half of the symbol index, a sixteenth or a tenth of the
    // offset) let neighbouring entries share a slot and take each other's
    // types; the exact position cannot collide.
    if (offset >= ld.ExactKeyLimit) return nullptr;
    // A new slot starts at 0, which means no type number has been given out yet.
    return &ld.ExactTypeSlots[offset];
}

void TypeSlotKeysReset(uint32_t keyLimit) {
    LoaderState& ld = Loader();
    ld.ExactTypeSlots.clear();
    ld.ExactKeyLimit = keyLimit;
}

// Repeated calls for one position return the same number; 0 means the position has no slot.
TypeIndex EntryTypeIndex(uint32_t offset) {
    uint32_t* slot = TypeSlotMapEntry(offset);
    if (slot == nullptr) return 0;
    if (*slot == 0) *slot = NewTypeIndex();
    return *slot;
}

bool PrecompiledIndexValid(uint32_t index) {
    const uint32_t highest = Loader().PrecompiledHighest;
    return highest != 0 && index <= highest;
}

void PutNameLeaf(std::vector<uint8_t>& record, std::string_view name) {
    record.push_back(kLeafName);
    // The length is a single byte, so longer names are cut to 255 characters.
    const size_t n = std::min<size_t>(name.size(), 255);
    record.push_back(static_cast<uint8_t>(n));
    record.insert(record.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
}

void PutNumberLeaf(std::vector<uint8_t>& record, int32_t value) {
    uint8_t leaf[5];
    record.insert(record.end(), leaf, leaf + NumberLeafWrite(leaf, value));
}

void PutSizeLeaf(std::vector<uint8_t>& record, uint32_t bytes) {
    uint8_t leaf[5];
    record.insert(record.end(), leaf, leaf + SizeLeafWrite(leaf, bytes));
}

void PutU32(std::vector<uint8_t>& record, uint32_t value) {
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PatchMemberCount(std::span<uint8_t> record, uint16_t count) {
    uint32_t bytes = 0;
    // Skips the record's kind and size leaf; the count leaf's own tag stands at this position and
    // its two bytes follow, low byte first.
    const size_t at = SizeLeafRead(record, bytes);
    if (at + 2 >= record.size()) return;
    record[at + 1] = static_cast<uint8_t>(count);
    record[at + 2] = static_cast<uint8_t>(count >> 8);
}

TypeIndex PointerRecordOver(TypeIndex type) {
    std::vector<uint8_t> rec{kRecPointer, 's', kRecAlias};
    PutU32(rec, type);
    const TypeIndex index = NewTypeIndex();
    if (StoreTypeRecord(index - kFirstRecordType, rec, 0)) return 0;
    return index;
}

TypeIndex NewTypeIndex() {
    SymbolState& st = Symbols();
    // The slots below kFirstTypeSlot are not given out here.
    if (st.TypeCount < kFirstTypeSlot) st.TypeCount = kFirstTypeSlot;
    return kFirstRecordType + st.TypeCount++;
}

int StoreTypeRecord(uint32_t n, std::span<const uint8_t> bytes, PoolHandle handle) {
    SymbolState& st = Symbols();
    // The number may lie in a page not yet added, so pages are added until it has a slot; running
    // out gives 3.
    while (st.TypeCount / kSlotsPerPage >= st.TypeSlots.PageCount() || !st.TypeSlots.Has(n)) {
        if (TypePageAdd()) return 3;
    }
    const PoolHandle h = PoolAppend(handle, static_cast<uint32_t>(bytes.size()), bytes.data());
    if (h == 0) return 3;
    uint32_t* slot = TypeSlot(n + kFirstRecordType);
    if (slot == nullptr) return 3;
    *slot = h;
    return 0;
}

int AddNamedScope(uint16_t kind, TypeIndex type, int32_t location, std::string_view name) {
    // An unnamed symbol is no failure: nothing is added and the caller goes on.
    if (name.empty()) return 0;
    const NameHandle nh = TextToNameHandle(name);
    if (nh == 0) return 1;
    ScopeRecord r;
    r.Kind = kind & 0xFF;
    r.Location = location;
    r.Type = static_cast<int32_t>(type);
    r.Name = nh;
    return AddScopeRecord(r) ? 1 : 0;
}

TypeIndex SetGlobalType(TypeIndex type, uint32_t address, const std::string* name) {
    SymbolState& st = Symbols();
    const uint16_t mode = S().options.ToolChainMode;
    if (name != nullptr) {
        // Lookups return the position plus one, leaving 0 for "not found".
        const uint32_t n = SymbolByName(*name, 0);
        if (n == 0) {
            if (mode != 5) return 0;
            return AddGlobalSymbol(*name, address, type) ? type : 0;
        }
        GlobalSymbol& g = GlobalAt(n - 1);
        // On an address mismatch the symbol keeps its old type, yet the caller still gets the new
        // one back. 0xFFFFFFFF stands for an unknown address.
        if (g.Address == address || address == 0xFFFFFFFF || mode == 3) g.Type = static_cast<int32_t>(type);
        return type;
    }
    const uint32_t pos = SymbolByAddress(address);
    if (pos == 0) return 0;
    GlobalSymbol& g = SortedGlobalAt(pos - 1);
    // The position found need not be an exact match, so the address is compared again.
    if (g.Address != address) return 0;
    g.Type = static_cast<int32_t>(type);
    (void)st;
    return type;
}

void CloseBodyChainAtNext() {
    SymbolState& st = Symbols();
    if (st.LastBlockRecord == 0) return;
    // The count is the index of the record added next, so the caller must add it straight away.
    ScopeAt(st.LastBlockRecord - 1).Link = static_cast<int32_t>(st.ScopeCount);
    st.LastBlockRecord = 0;
}

int AddFileStatic(const ScopeRecord& record) {
    SymbolState& st = Symbols();
    if (st.LastBlockRecord != 0) {
        // With 40 scopes, the end marker becomes record 40 and the static record 41; the link
        // leads past the marker to 41.
        ScopeAt(st.LastBlockRecord - 1).Link = static_cast<int32_t>(st.ScopeCount + 1);
        st.LastBlockRecord = 0;
        ScopeRecord end = record;
        end.Kind = kScopeEndLocals;
        if (AddScopeRecord(end)) return 1;
    }
    return AddScopeRecord(record);
}

void WidenFileScope(ScopeRecord& file, uint32_t from, uint32_t to) {
    if (to <= from) return;
    const uint32_t start = static_cast<uint32_t>(file.Location);
    // A fresh file record has no range to merge with, and its start of -1 would distort the sums
    // below.
    if (file.Extent == 0 || start == 0xFFFFFFFF) {
        file.Location = static_cast<int32_t>(from);
        file.Extent = static_cast<int32_t>(to - from);
        return;
    }
    // Merging 0xF80-0x1040 into 0x1000-0x1100 gives start 0xF80 and extent 0x180; gaps between
    // functions are covered too.
    const uint32_t end = std::max(start + static_cast<uint32_t>(file.Extent), to);
    const uint32_t low = std::min(start, from);
    file.Location = static_cast<int32_t>(low);
    file.Extent = static_cast<int32_t>(end - low);
}

void WidenCodeRange(uint32_t from, uint32_t to) {
    SymbolState& st = Symbols();
    // 0 stands for "not set", so a range starting at 0 leaves the start as it is.
    if (from != 0 && (st.CodeStart == 0 || from < st.CodeStart)) st.CodeStart = from;
    // Holds the highest end address seen, not a length.
    if (to > st.CodeSize) st.CodeSize = to;
}

bool ReadSection(const DebugSectionEntry& section, std::vector<uint8_t>& out) {
    // A missing section reads as an empty one; false is left for failed reads.
    if (!section.Found) {
        out.clear();
        return true;
    }
    return ObjectReadRange(kHandleTables, section.Offset, section.Size, out);
}

std::string_view FileNameOnly(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Each level keeps its buffer for reuse. The buffers are held by pointer, so those already handed
// out stay valid when the list grows.
std::vector<uint8_t>* TypeBuildBuffer(uint16_t level) {
    auto& buffers = Loader().LevelBuffers;
    while (buffers.size() <= level) buffers.push_back(std::make_unique<std::vector<uint8_t>>(kTypeWorkBufferSize));
    return buffers[level].get();
}

int TypeBuildPush(TypeBuildFrame& frame) {
    LoaderState& ld = Loader();
    if (ld.TypeBuildDepth >= kTypeBuildStackSize) return 0;
    ld.TypeBuildStack[ld.TypeBuildDepth++] = frame;
    // The depth has already gone up, so the first nested type gets buffer 1 and the outermost
    // level's buffer 0 stays untouched.
    frame.Buffer = TypeBuildBuffer(ld.TypeBuildDepth);
    frame.Next = 0;
    return 1;
}

// Brings back the outer frame with its buffer and position, so building goes on where
// TypeBuildPush left it.
int TypeBuildPop(TypeBuildFrame& frame) {
    LoaderState& ld = Loader();
    if (ld.TypeBuildDepth == 0) return 0;
    frame = ld.TypeBuildStack[--ld.TypeBuildDepth];
    return 1;
}

}  // namespace orv
