// State of the program loader: the object file's handles and the transfer
// counters of the progress display, the sections the ELF walk found, the
// aggregate stack of the debug readers, the load command's own state and the
// source-file reader with its caches.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/errors.h"
#include "resources/string_names.h"
#include "target/memory/target_memory.h"

namespace orv {

using TypeIndex = uint32_t;
using PoolHandle = uint32_t;

inline constexpr int kObjectHandleCount = 4;
inline constexpr int kTypeBuildStackSize = 32;
inline constexpr uint32_t kTypeWorkBufferSize = 32768;
inline constexpr int kLoadAddressMapSize = 64;
inline constexpr int kSourceFileCacheSize = 8;
inline constexpr int kSourceCacheSlots = 155;
inline constexpr int kSourceCacheSlotText = 1023;
inline constexpr int16_t kSourceEofUnknown = 0x7FFF;

// LoadResult values: a failure r is reported as message kLoadMessageBase + r.
inline constexpr int kLoadMessageBase = msg::kNoDebugInfo - 1;
inline constexpr int kLoadOk = 0;
inline constexpr int kLoadNoFile = msg::kFileNotFound - kLoadMessageBase;
inline constexpr int kLoadBadFormat = msg::kBadDebugInfo - kLoadMessageBase;
inline constexpr int kLoadFull = msg::kDebugAreaFull - kLoadMessageBase;
// A flash sector the program goes into could not be read: the probe's own
// text, prepared when it failed.
inline constexpr int kLoadFlashFailed = kPreparedMessage - kLoadMessageBase;

// LoadMode values.
inline constexpr uint16_t kLoadAll = 0;
inline constexpr uint16_t kLoadProgramOnly = 1;
inline constexpr uint16_t kLoadSymbolsOnly = 4;
inline constexpr uint16_t kLoadAdd = 8;

// One aggregate type record under construction.
struct TypeBuildFrame {
    PoolHandle Handle = 0;          // pool record to append to (0 = a new record)
    TypeIndex Type = 0;             // TypeIndex of the aggregate
    uint32_t Next = 0;              // next free byte in Buffer
    std::vector<uint8_t>* Buffer = nullptr;  // work buffer of the frame's level
    uint16_t MemberCount = 0;
};

struct DebugSectionEntry {
    uint32_t Offset = 0;
    uint32_t Size = 0;
    bool Found = false;
};

struct DebugSectionTable {
    DebugSectionEntry Info, Line, Srcinfo, Sfnames, Abbrev, Loc, Str;
    uint32_t StrtabOffset = 0, StrtabSize = 0;
    bool HasStrtab = false;
    uint32_t VdbStrtabOffset = 0, VdbStrtabSize = 0;
    bool HasVdbStrtab = false;
    uint32_t SymtabOffset = 0, SymtabCount = 0;
    bool HasSymtab = false;
    uint16_t DebugSectionFlags = 0;
};

struct LoadAddressEntry {
    uint32_t Virtual = 0, Load = 0, Size = 0;
};

struct SourceFileCacheEntry {
    bool Used = false;
    std::string FullPath;
    size_t NamePart = 0;           // where the name as searched begins in FullPath
    std::string SearchedName;
    uint32_t UseCount = 0;
    uint32_t NotFound = 0;
};

struct LoaderState {
    // --- object file -------------------------------------------------------------
    std::array<int, kObjectHandleCount> Handles{-1, -1, -1, -1};
    uint32_t TransferFileBytes = 0;
    uint32_t TransferDone = 0;
    uint16_t TransferCancelled = 0;
    int LastPercent = -1;          // last percentage shown (-1 none yet)
    uint16_t ReaderError = 0;
    // The bytes of the program the target's memory refused, in address order
    // of the download; the load names them once at its end.
    std::vector<AddressRun> Unwritten;
    // The DWARF version of the first compilation unit or line program the
    // reader passed over for not being version 2 (0 none); the load says so.
    uint16_t UnreadDwarfVersion = 0;
    uint32_t UnitBase = 0;         // .debug_info offset of the current unit's header
    // Type slots of the formats that name an entry by its exact position (a
    // COFF symbol index, a vendor or DWARF 1 entry offset); positions at or
    // beyond the limit have none.
    std::unordered_map<uint32_t, uint32_t> ExactTypeSlots;
    uint32_t ExactKeyLimit = 0;
    // DWARF 1 line tables in tool-chain mode 5: the module kept open across
    // functions and the tables already read.
    bool Dwarf1ModuleOpen = false;
    std::vector<uint32_t> Dwarf1TablesRead;

    // --- current string table -----------------------------------------------------
    std::vector<uint8_t> StringTable;

    // --- ELF walk ----------------------------------------------------------------------
    DebugSectionTable Sections;
    uint32_t TextStart = 0xFFFFFFFF;
    std::vector<LoadAddressEntry> LoadAddressMap;
    uint32_t Xfer = 0, Erdata = 0, Data = 0, Edata = 0;
    uint32_t Mode1SavedCount = 0;  // GlobalCount after the last mode-1 DWARF 2 load
    uint32_t FileSize = 0;

    // --- aggregate stack -----------------------------------------------------------------
    std::array<TypeBuildFrame, kTypeBuildStackSize> TypeBuildStack{};
    uint16_t TypeBuildDepth = 0;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> LevelBuffers;  // one per level

    // --- compilation-directory table (mode 4 with KeepSourceDirs) -------------------
    struct CompDir {
        uint32_t StmtList;
        std::string Directory;
    };
    std::vector<CompDir> CompDirs;

    // --- load command ---------------------------------------------------------------------
    uint16_t LoadMode = 0;
    uint32_t LoadFailed = 0;
    uint32_t ConsoleProgress = 0;
    uint32_t MainSymbol = 0;
    uint16_t HasLineInfo = 0;
    uint16_t SourceLevel = 0;      // 2: the code view shows source
    std::string LoadPath;          // the path the last load looked for
    uint32_t PrecompiledHighest = 0;  // highest index of the precompiled type table, 0 none loaded

    // --- source files ------------------------------------------------------------------------
    std::string PathDirectory;
    std::string SourceDirectory;
    std::string SourceFileName;
    int SourceFileHandle = 0;
    int16_t SourceLineReached = 0;
    int16_t SourceEofLine = kSourceEofUnknown;
    int16_t SourceMissing = 0;
    int32_t IndexLimit = 0;
    std::array<uint8_t, 4096> ReadBuffer{};
    int ReadPosition = 0;
    int ReadCount = 0;
    bool ReadEnd = false;
    uint32_t ReadFileOffset = 0;   // file offset of ReadBuffer[0]
    std::array<SourceFileCacheEntry, kSourceFileCacheSize> FileCache{};
    int FileCacheRotor = 0;
    uint16_t SourceOutputMode = 0;
    std::string SearchPathText;
    size_t SearchPathPos = 0;
    // The ring of lines shown in the code area's source view.
    std::vector<std::string> LineCacheSlots;
    std::string LineCacheFile;
    uint32_t LineCacheFirst = 0, LineCacheLast = 0;
    int LineCacheFirstSlot = 0, LineCacheLastSlot = 0;
    std::string LastLineText;      // text of the last line read (modes 2 and 3)
    uint16_t SourceColumnOffset = 0;
};

LoaderState& Loader();

}  // namespace orv
