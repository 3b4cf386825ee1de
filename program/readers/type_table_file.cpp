#include "program/readers/type_table_file.h"

#include <cstring>
#include <vector>

#include "engine/host/host_env.h"
#include "engine/host/host_files.h"
#include "engine/session_state.h"
#include "program/loader_state.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_store.h"
#include "program/symbols/type_records.h"

namespace orv {

namespace {

// Records of the table live in pages 2 and up; pages 0 and 1 are the
// store's own and are not in the file.
constexpr uint32_t kFirstTablePoolPage = 2;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

struct TableHeader {
    uint32_t TypeFill, TypePages, SlotsPerPage, TypeCount, NameFill, NamePages;
};

// Every header value is checked before anything is taken from the store:
// a table built for other store geometry, or one whose counts run past its
// own pages, is refused whole.
int CheckHeader(const TableHeader& h, uint64_t fileSize) {
    const SymbolState& st = Symbols();
    if (h.SlotsPerPage != kSlotsPerPage) return kLoadBadFormat;
    if (h.TypePages == 0 || h.TypeCount > h.TypePages * kSlotsPerPage) return kLoadBadFormat;
    if (h.TypeFill > kPageSize || h.NameFill > kPageSize) return kLoadBadFormat;
    if (h.NamePages < kFirstTablePoolPage) return kLoadBadFormat;
    const uint64_t pages = uint64_t{h.TypePages} + h.NamePages - kFirstTablePoolPage;
    if (fileSize < kTypeTableHeaderSize + pages * kPageSize) return kLoadBadFormat;
    if (h.TypePages > st.TypeSlots.MaxPages || h.NamePages > st.PoolMaxPages) return kLoadFull;
    return kLoadOk;
}

// A slot holds 0 or the handle of a whole record inside the table's pages;
// slots past the type count are empty.
bool SlotValid(uint32_t n, uint32_t handle, const TableHeader& h) {
    if (handle == 0) return true;
    if (n >= h.TypeCount) return false;
    const uint32_t page = handle >> 16;
    if (page < kFirstTablePoolPage || page >= h.NamePages) return false;
    const std::span<uint8_t> at = PoolAddress(handle);
    if (at.empty() || ((at[0] & 0x80) && at.size() < 2)) return false;
    uint32_t length = 0;
    return PoolRecordData(at, length).size() == length;
}

class TableFile {
public:
    explicit TableFile(int handle) : handle_(handle) {}
    ~TableFile() { FileClose(handle_); }
    bool ReadPage(std::span<uint8_t> page) {
        return FileRead(handle_, page.data(), static_cast<int>(page.size())) == static_cast<int>(page.size());
    }
    bool Read(uint8_t* buffer, int n) { return FileRead(handle_, buffer, n) == n; }

private:
    int handle_;
};

}  // namespace

std::string TypeTableFilePath(std::string_view objectPath) {
    std::string folder;
    if (EnvironmentValue(kTypeTableFolderVariable, folder)) {
        if (!folder.empty() && folder.back() != '/' && folder.back() != ':' && folder.back() != '\\') folder.push_back('\\');
    } else {
        const size_t cut = objectPath.find_last_of("/\\:");
        if (cut != std::string_view::npos) folder = std::string(objectPath.substr(0, cut + 1));
    }
    return folder + kTypeTableFileName;
}

int LoadTypeTableFile(std::string_view objectPath) {
    Loader().PrecompiledHighest = 0;
    const int handle = FileOpen(TypeTableFilePath(objectPath), kFileModeRead);
    if (handle < 0) return -1;
    TableFile file(handle);
    const int32_t size = FileSeek(handle, 0, kSeekEnd);
    FileSeek(handle, 0, kSeekStart);
    uint8_t raw[kTypeTableHeaderSize];
    if (!file.Read(raw, sizeof raw)) return kLoadBadFormat;
    const TableHeader h{U16(raw + kTableTypeFill), U16(raw + kTableTypePages), U16(raw + kTableSlotsPerPage),
                        U32(raw + kTableTypeCount), U16(raw + kTableNameFill), U16(raw + kTableNamePages)};
    if (int r = CheckHeader(h, size > 0 ? static_cast<uint64_t>(size) : 0)) return r;

    SymbolState& st = Symbols();
    // The table's pool pages take the page numbers they had when it was
    // made, so the store may hold nothing beyond page 1 yet.
    if (st.TypeSlots.PageCount() != 0 || st.PoolPages.size() > kFirstTablePoolPage) return kLoadFull;
    while (st.PoolPages.size() < kFirstTablePoolPage) {
        if (PoolPageAdd().empty()) return kLoadFull;
    }
    // Loads run on the engine's own small stack: the page goes through the heap.
    std::vector<uint8_t> bytes(kPageSize);
    for (uint32_t p = 0; p < h.TypePages; ++p) {
        if (TypePageAdd()) return kLoadFull;
        auto& slots = *st.TypeSlots.Pages.back();
        if (!file.ReadPage(bytes)) return kLoadBadFormat;
        for (uint32_t i = 0; i < kSlotsPerPage; ++i) slots[i] = U32(bytes.data() + 4 * i);
    }
    for (uint32_t p = kFirstTablePoolPage; p < h.NamePages; ++p) {
        const std::span<uint8_t> page = PoolPageAdd();
        if (page.empty()) return kLoadFull;
        if (!file.ReadPage(page)) return kLoadBadFormat;
    }
    for (uint32_t n = 0; n < h.TypePages * kSlotsPerPage; ++n) {
        if (!SlotValid(n, st.TypeSlots.At(n), h)) return kLoadBadFormat;
    }
    st.TypeCount = h.TypeCount;
    st.TypeFill = h.TypeFill;
    st.PoolFill = h.NameFill;
    Loader().PrecompiledHighest = h.TypeCount + kFirstRecordType;
    return kLoadOk;
}

}  // namespace orv
