// State of the symbol store: the page budget, the name pool, the global
// symbols with their hash and address index, the source modules with their
// line tables, the scope records and the type table.
//
// Every table lives in pages taken from one budget of 1 MB host blocks, so a
// big program fills the store at the same point whichever table grows. The
// pages themselves are bounds-checked containers; only the budget is counted
// in blocks.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace orv {

using PoolHandle = uint32_t;
using NameHandle = uint32_t;
using TypeIndex = uint32_t;

inline constexpr uint32_t kBlockSize = 1048576;
inline constexpr uint32_t kMaxBlocks = 200;
inline constexpr uint32_t kPageSize = 32768;
inline constexpr uint32_t kLinePageSize = 4096;
inline constexpr uint32_t kGlobalsPerPage = 1365;
inline constexpr uint32_t kSlotsPerPage = 8192;
inline constexpr uint32_t kHashBuckets = 8192;
inline constexpr uint32_t kModulesPerPage = 19;
inline constexpr uint32_t kLinesPerPage = 256;
inline constexpr uint32_t kMaxLinePages = 400;
inline constexpr uint32_t kScopesPerPage = 1260;
inline constexpr uint32_t kScopeRecordSize = 26;
inline constexpr uint32_t kPoolReservedBytes = 4096;
inline constexpr uint32_t kHistoryAreaSize = 1400;
inline constexpr uint32_t kLargestPoolRecord = 32765;
// Pool handles must stay below 0x10000000 so they never look like packed
// names; that caps the pool at 4096 pages whatever the size factor says.
inline constexpr uint32_t kPoolPageLimit = 0x1000;
inline constexpr TypeIndex kFirstRecordType = 512;
inline constexpr uint32_t kFirstTypeSlot = 32;

// Index state of the address index.
inline constexpr uint16_t kIndexSorted = 0;
inline constexpr uint16_t kIndexUnsorted = 1;
inline constexpr uint16_t kIndexBoundsStale = 256;

// Hands out zero-filled memory through calloc, which takes fresh pages from
// the system without writing them, and leaves value-initialisation to that
// zero: a store page is not written byte by byte before its first use.
template <class T>
struct ZeroPageAllocator {
    using value_type = T;
    ZeroPageAllocator() = default;
    template <class U>
    ZeroPageAllocator(const ZeroPageAllocator<U>&) {}
    T* allocate(std::size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(const ZeroPageAllocator<U>&) const { return true; }
};

// Records whose empty state is all zero bytes may live in zero pages.
template <class T>
inline constexpr bool kZeroIsEmpty = std::is_arithmetic_v<T>;

template <class T>
using PageVector = std::conditional_t<kZeroIsEmpty<T>, std::vector<T, ZeroPageAllocator<T>>, std::vector<T>>;

// A page of the name pool or a raw area of the store.
using StorePage = PageVector<uint8_t>;

// A table of fixed-size records in pages; record n lies in page n / PerPage.
// Pages are created whole, so every slot of a taken page is addressable.
template <class T, uint32_t PerPage>
struct PagedTable {
    std::vector<std::unique_ptr<PageVector<T>>> Pages;
    uint32_t MaxPages = 0;

    static constexpr uint32_t kPerPage = PerPage;
    bool Has(uint32_t n) const { return n / PerPage < Pages.size(); }
    T& At(uint32_t n) { return Pages.at(n / PerPage)->at(n % PerPage); }
    const T& At(uint32_t n) const { return Pages.at(n / PerPage)->at(n % PerPage); }
    uint32_t PageCount() const { return static_cast<uint32_t>(Pages.size()); }
    void AddPage() { Pages.push_back(std::make_unique<PageVector<T>>(PerPage)); }
    void Clear() { Pages.clear(); }
};

struct GlobalSymbol {
    uint32_t Address = 0;       // 0xFFFFFFFF for a deleted user symbol
    int32_t Type = 0;           // TypeIndex; -1 for a deleted user symbol
    uint16_t Marker = 0;        // 0xCC on creation
    PoolHandle Name = 0;        // always a pool record: the text and its zero byte
    uint32_t HashLink = 0;      // 1-based record number of the next in the bucket
    // A function local to its source file (a static function): it names
    // addresses like any symbol, but a name finds it only when no global
    // symbol has that name and no other file has a function of that name.
    bool FileLocal = false;
};

template <>
inline constexpr bool kZeroIsEmpty<GlobalSymbol> = true;

struct LineNumberRecord {
    uint32_t Line = 0;
    uint32_t Address = 0;
    int32_t Next = 0;           // next record of the same line; -1 end; 0 not chained
};

using LinePage = std::array<LineNumberRecord, kLinesPerPage>;

struct ModuleRecord {
    uint32_t LineCount = 0;
    uint32_t LowestAddress = 0;
    uint32_t HighestAddress = 0;
    uint32_t LastAddress = 0;
    uint32_t LastLine = 0;
    uint32_t HighestLine = 0;
    int16_t Unsorted = 0;
    uint32_t AddressSpan = 0;
    NameHandle FileName = 0;
    // Saved code view of the code area.
    uint32_t ViewFirstLine = 1;
    uint16_t ViewCursorColumn = 5;
    uint16_t ViewCursorRow = 0;
    uint16_t LineIndexCount = 0;
    PoolHandle LineIndex = 0;
    uint16_t ViewTextColumn = 5;
    uint16_t ViewColumnOffset = 0;
    uint16_t LinePageCount = 0;
    std::vector<std::unique_ptr<LinePage>> LinePages;
    // The code the module's line rows cover, where the reader knows each
    // row's end (DWARF 2: the next row of the sequence): a range list in the
    // scope records' form, and the bounds of its ranges. Optimised units
    // interleave, so the span from the lowest to the highest line record
    // may hold another unit's functions; without known ends that span
    // stands for the module's code.
    bool CodeRangesKnown = false;
    int32_t CodeRangeLocation = 0;
    int32_t CodeRangeExtent = 0;
    uint32_t CodeRangeStart = 0;
    uint32_t CodeRangeEnd = 0;
};

// Same field order as the evaluator's value descriptor, so a variable's
// record maps onto a value field by field.
struct ScopeRecord {
    uint16_t Kind = 0;          // low byte: 1 file, 2 block, 3-8 variables, 255 end of locals
    int32_t Location = 0;
    int32_t Type = 0;
    int32_t Extent = 0;
    int32_t Link = 0;
    NameHandle Name = 0;
    int32_t BaseRegister = 0;
};

template <>
inline constexpr bool kZeroIsEmpty<ScopeRecord> = true;

inline constexpr uint16_t kScopeFile = 1;
inline constexpr uint16_t kScopeBlock = 2;
inline constexpr uint16_t kScopeStatic = 3;
inline constexpr uint16_t kScopeLocal = 4;
inline constexpr uint16_t kScopeRegister = 5;
inline constexpr uint16_t kScopeGlobal = 6;
// A variable the debug information places by a computation the debugger
// does not follow (optimised code): known by name and type, never read.
inline constexpr uint16_t kScopeUnknown = 7;
// A variable whose place changes with the code address: Location is the
// pool handle of its list of places (see VariablePlaceAt).
inline constexpr uint16_t kScopeLocationList = 8;
inline constexpr uint16_t kScopeEndLocals = 255;

// Something outside the store that keeps its own records in the pool (the
// I/O register store, a saved breakpoint command): saved before a reset
// clears the store and re-created after it, in registration order.
struct ResetParticipant {
    std::function<void()> Save;
    std::function<void()> Restore;
};

struct SymbolState {
    bool Created = false;
    // Counts the clears before loads: whatever copied type or scope
    // references out of the store is stale once this moves.
    uint32_t ClearCount = 0;
    uint32_t SizeFactor = 4;

    // --- host-block budget ---------------------------------------------------
    uint16_t BlockCount = 0;
    uint32_t BlockUsed = kBlockSize;
    // Byte areas handed out since the last clear (pool pages, raw pages).
    std::vector<std::unique_ptr<StorePage>> Areas;

    // --- name pool -----------------------------------------------------------
    std::vector<StorePage*> PoolPages;
    uint32_t PoolMaxPages = 0;
    uint32_t PoolFill = kPageSize;
    PoolHandle HistoryArea = 0;

    // --- global symbols ------------------------------------------------------
    PagedTable<GlobalSymbol, kGlobalsPerPage> Globals;
    uint32_t GlobalCount = 0;
    std::vector<uint32_t> NameHash;            // 8192 buckets once the first page exists
    PagedTable<uint32_t, kSlotsPerPage> AddressIndex;
    uint16_t IndexState = kIndexBoundsStale;
    uint32_t LowestSymbol = 0xFFFFFFFF;
    uint32_t HighestSymbol = 0;
    uint16_t ExactHitMarker = 0;               // marker word of the last exact address hit
    uint16_t CaseSensitiveSymbols = 1;
    uint16_t StripUnderscore = 0;

    // --- modules and line numbers ----------------------------------------------
    PagedTable<ModuleRecord, kModulesPerPage> Modules;
    uint32_t ModuleCount = 0;
    int32_t CurrentModule = 0;
    uint16_t LineTablesOpen = 0;
    uint32_t LineMatchFirst = 0;
    int32_t LineMatchChain = 0;
    int32_t NearestModule = -1;
    int32_t NearestLineRecord = 0;
    int32_t FoundLine = -1;
    std::string LastFoundFile;               // module of FoundLine
    bool NameMatchedWithoutExtension = false;
    uint8_t ObjectDrive = 0;                  // drive letter of the object file, 0 unknown

    // --- scopes ----------------------------------------------------------------
    PagedTable<ScopeRecord, kScopesPerPage> Scopes;
    uint32_t ScopeCount = 0;
    uint32_t ScopeFill = kPageSize;
    uint32_t LastFileRecord = 0;              // 1-based
    uint32_t LastBlockRecord = 0;             // 1-based
    int32_t ScopeRangeFrom = 0;
    int32_t ScopeRangeTo = 0;
    uint32_t FunctionBlock = 0;
    uint32_t ScopeAddress = 0;
    // Shared with the stack walk: the frame of the function being examined
    // and the argument mode of its listing.
    uint32_t FrameBase = 0;
    // Set by the stack walk when it found the frame of the function whose
    // block it gave; without it FrameBase is no base for frame offsets.
    bool FrameBaseKnown = false;
    uint16_t ParamsOnly = 0;
    uint16_t ParamCount = 0;
    uint32_t ArgumentLocation = 0;

    // --- types -------------------------------------------------------------------
    PagedTable<uint32_t, kSlotsPerPage> TypeSlots;
    uint32_t TypeCount = 0;
    uint32_t TypeFill = 0;                    // bytes used in the newest slot page
    PagedTable<uint32_t, kSlotsPerPage> TypeSlotMap;
    uint16_t DebugFormat = 0;                 // 0 COFF, 1 DWARF, 2 vendor format
    // The DWARF version of the loaded program's debug information that the
    // reader passed over (0 none): its names have no types or scopes.
    uint16_t UnreadDwarfVersion = 0;

    // --- program range -------------------------------------------------------------
    uint32_t CodeStart = 0;
    uint32_t CodeSize = 0;
    uint16_t SymbolAreaFull = 0;

    // --- listing pager ---------------------------------------------------------------
    int16_t PageLineCount = 0;
    bool PageStopLatched = false;

    // --- neighbours -----------------------------------------------------------------
    // Run after every clear (code area file, source line cache, jump history).
    std::vector<std::function<void()>> ClearListeners;
    std::vector<ResetParticipant> ResetParticipants;
    // The stack walk's answer to "innermost block of the function at this
    // code address" (it also sets FrameBase and FrameBaseKnown); unset: the
    // scope walk alone, and frame offsets have no base.
    std::function<uint32_t(uint32_t codeAddress)> InnermostBlockOf;
    // Register value for frame offsets relative to a register (DWARF base
    // register); unset: 0.
    std::function<uint32_t(int reg)> RegisterValue;
    // The code area shows no file yet / show this module (set by the code area).
    std::function<bool()> CodeAreaHasFile;
    std::function<void(uint32_t module)> CodeAreaShowModule;
};

SymbolState& Symbols();

}  // namespace orv
