#include "program/readers/debug_reader_support.h"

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

std::optional<std::string_view> StringTableName(uint32_t offset) {
    const std::vector<uint8_t>& t = Loader().StringTable;
    if (offset >= t.size()) return std::nullopt;
    size_t end = offset;
    while (end < t.size() && t[end] != 0) ++end;
    if (end >= t.size()) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(t.data() + offset), end - offset);
}

uint32_t* TypeSlotMapEntry(uint32_t offset) {
    uint32_t key;
    if (S().options.ToolChainMode == 3) key = offset / 16;
    else if (Symbols().DebugFormat == 0) key = offset / 2;
    else if (Loader().Sections.DebugSectionFlags & 2) key = offset - Loader().UnitBase;
    else key = offset / 10;
    return TypeSlotMapAt(key);
}

TypeIndex NewTypeIndex() {
    SymbolState& st = Symbols();
    if (st.TypeCount < kFirstTypeSlot) st.TypeCount = kFirstTypeSlot;
    return kFirstRecordType + st.TypeCount++;
}

int StoreTypeRecord(uint32_t n, std::span<const uint8_t> bytes, PoolHandle handle) {
    SymbolState& st = Symbols();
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
        const uint32_t n = SymbolByName(*name, 0);
        if (n == 0) {
            if (mode != 5) return 0;
            return AddGlobalSymbol(*name, address, type) ? type : 0;
        }
        GlobalSymbol& g = GlobalAt(n - 1);
        if (g.Address == address || address == 0xFFFFFFFF || mode == 3) g.Type = static_cast<int32_t>(type);
        return type;
    }
    const uint32_t pos = SymbolByAddress(address);
    if (pos == 0) return 0;
    GlobalSymbol& g = SortedGlobalAt(pos - 1);
    if (g.Address != address) return 0;
    g.Type = static_cast<int32_t>(type);
    (void)st;
    return type;
}

std::vector<uint8_t>* TypeBuildBuffer(uint16_t level) {
    auto& buffers = Loader().LevelBuffers;
    while (buffers.size() <= level) buffers.push_back(std::make_unique<std::vector<uint8_t>>(kTypeWorkBufferSize));
    return buffers[level].get();
}

int TypeBuildPush(TypeBuildFrame& frame) {
    LoaderState& ld = Loader();
    if (ld.TypeBuildDepth >= kTypeBuildStackSize) return 0;
    ld.TypeBuildStack[ld.TypeBuildDepth++] = frame;
    frame.Buffer = TypeBuildBuffer(ld.TypeBuildDepth);
    frame.Next = 0;
    return 1;
}

int TypeBuildPop(TypeBuildFrame& frame) {
    LoaderState& ld = Loader();
    if (ld.TypeBuildDepth == 0) return 0;
    frame = ld.TypeBuildStack[--ld.TypeBuildDepth];
    return 1;
}

}  // namespace orv
