/*
 * Keeps files, blocks and variables as one flat sequence of scope records in load order, and finds
 * the variables visible at a code address. AddScopeRecord chains file records and block records
 * forward, and ScopeWalk follows a chain to the last record whose range holds the address. A block
 * walk also leaves FunctionBlock and ScopeAddress, which EnclosingBlock needs to step outward, so
 * it must come first. Lookups by name or location try the innermost block, then its enclosing
 * blocks; file statics are searched separately. Code ranges and changing variable places may
 * continue as linked lists in the name pool.
 */
#include "program/symbols/scopes.h"

#include <cstring>

#include "engine/session_state.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/symbol_store.h"
#include "program/symbols/type_records.h"

namespace orv {

namespace {

// The low byte alone holds the kind, so comparisons must go through here and not use the whole
// field.
uint8_t KindOf(const ScopeRecord& r) { return static_cast<uint8_t>(r.Kind & 0xFF); }

// End is exclusive, and a Next of 0 ends the list.
struct RangeEntry {
    uint32_t Start = 0, End = 0, Next = 0;
};

bool ReadRange(PoolHandle h, RangeEntry& e) {
    // Pool records start at arbitrary byte offsets, so the fields are copied out with memcpy and
    // not read through a cast pointer.
    std::span<uint8_t> data = PoolRecord(h);
    if (data.size() < 12) return false;
    std::memcpy(&e.Start, data.data(), 4);
    std::memcpy(&e.End, data.data() + 4, 4);
    std::memcpy(&e.Next, data.data() + 8, 4);
    return true;
}

void WriteRange(PoolHandle h, const RangeEntry& e) {
    // The entry keeps its size and is rewritten in place, so handles that already point to it stay
    // valid.
    std::span<uint8_t> data = PoolRecord(h);
    if (data.size() < 12) return;
    std::memcpy(data.data(), &e.Start, 4);
    std::memcpy(data.data() + 4, &e.End, 4);
    std::memcpy(data.data() + 8, &e.Next, 4);
}

PoolHandle StoreRange(const RangeEntry& e) {
    uint8_t bytes[12];
    std::memcpy(bytes, &e.Start, 4);
    std::memcpy(bytes + 4, &e.End, 4);
    std::memcpy(bytes + 8, &e.Next, 4);
    return PoolStore(12, bytes);
}

}  // namespace

uint32_t LocalsBlockAt(uint32_t codeAddress) {
    SymbolState& st = Symbols();
    // Cleared before the walk, so that a true value afterwards comes from this walk and not from
    // an earlier one.
    st.FrameBaseKnown = false;
    if (!st.InnermostBlockOf) return FunctionScopeOf(codeAddress);
    // The stack walk formats into the command buffer; the command that asked
    // is still scanning it.
    const auto savedBuffer = S().interp.CommandBuffer;
    const char* savedScan = S().interp.ScanPointer;
    // The scan position is kept as an offset, because a pointer into the buffer could go stale
    // when the saved contents are assigned back.
    const ptrdiff_t scanOffset = savedScan ? savedScan - S().interp.CommandBuffer.data() : -1;
    const uint32_t block = st.InnermostBlockOf(codeAddress);
    // "Arguments only" describes the frame the walk found; a walk that gave
    // up leaves the mark of the last frame it stepped through.
    if (!st.FrameBaseKnown) st.ParamsOnly &= 0x8000;
    S().interp.CommandBuffer = savedBuffer;
    S().interp.ScanPointer = scanOffset >= 0 && scanOffset <= static_cast<ptrdiff_t>(savedBuffer.size())
                                 ? S().interp.CommandBuffer.data() + scanOffset
                                 : savedScan;
    return block;
}

namespace {

// Calls visit(index) for the variable records that belong to the block
// itself (1-based block number); stops early when visit returns true.
template <class Visit>
void ForBlockVariables(uint32_t block, Visit visit) {
    SymbolState& st = Symbols();
    const ScopeRecord& b = ScopeAt(block - 1);
    // The block number is 1-based, so as an index it already names the record after the block. A
    // nested block ends the loop too, which keeps inner variables out of the outer block.
    const uint32_t end = b.Link > 0 ? static_cast<uint32_t>(b.Link) : st.ScopeCount;
    for (uint32_t i = block; i < end && i < st.ScopeCount; ++i) {
        const uint8_t k = KindOf(ScopeAt(i));
        if (k == kScopeFile || k == kScopeEndLocals || k == kScopeBlock) break;
        if (IsVariableKind(k) && visit(i)) return;
    }
}

}  // namespace

ScopeRecord& ScopeAt(uint32_t index) { return Symbols().Scopes.At(index); }

std::string ScopeVariableName(const ScopeRecord& record) {
    std::string name = NameHandleToText(record.Name);
    // The first "%%S" in a stored name stands for the alias of the record's type; without an alias
    // the name is left as it is.
    const size_t at = name.find("%%S");
    if (at != std::string::npos) {
        const std::string alias = TypeAliasName(static_cast<TypeIndex>(record.Type));
        if (!alias.empty()) name.replace(at, 3, alias);
    }
    return name;
}

int AddScopeRecord(const ScopeRecord& record) {
    SymbolState& st = Symbols();
    // ScopeFill counts bytes used in the current page. The page must exist before ScopeAt is
    // called for the new index.
    if (st.ScopeFill > kPageSize - kScopeRecordSize) {
        if (st.Scopes.PageCount() >= st.Scopes.MaxPages || !ChargeBlockSpace(kPageSize)) return 1;
        st.Scopes.AddPage();
        st.ScopeFill = 0;
    }
    ScopeAt(st.ScopeCount) = record;
    st.ScopeFill += kScopeRecordSize;
    ++st.ScopeCount;
    const uint8_t k = KindOf(record);
    if (k == kScopeFile) {
        // File links hold the 1-based number of the next file record, while block links below hold
        // a 0-based index. Files at indexes 0 and 7 give the first a link of 8; blocks at 2 and 5
        // give the first a link of 5.
        if (st.LastFileRecord) ScopeAt(st.LastFileRecord - 1).Link = static_cast<int32_t>(st.ScopeCount);
        st.LastFileRecord = st.ScopeCount;
        // A new file starts its own block chain, so block links never lead from one file into the
        // next.
        st.LastBlockRecord = 0;
    } else if (k == kScopeBlock) {
        if (st.LastBlockRecord) ScopeAt(st.LastBlockRecord - 1).Link = static_cast<int32_t>(st.ScopeCount - 1);
        st.LastBlockRecord = st.ScopeCount;
    }
    return 0;
}

void DropFileScopeRecords(uint32_t file) {
    SymbolState& st = Symbols();
    if (file >= st.ScopeCount || KindOf(ScopeAt(file)) != kScopeFile) return;
    const uint32_t dropped = file + 1;  // 1-based
    st.ScopeCount = file;
    // The pages stay; the next record goes where the dropped one was.
    st.ScopeFill = st.Scopes.Has(file) ? (file % kScopesPerPage) * kScopeRecordSize : kPageSize;
    // The last-file mark is found again by searching backward for the file record that links to
    // the dropped one. Its link is cleared, and AddScopeRecord can then chain the next file to it.
    // The kind is tested because a block link may hold the same number with another meaning.
    st.LastFileRecord = 0;
    st.LastBlockRecord = 0;
    for (uint32_t i = st.ScopeCount; i-- > 0;) {
        ScopeRecord& r = ScopeAt(i);
        if (KindOf(r) == kScopeFile && r.Link == static_cast<int32_t>(dropped)) {
            r.Link = 0;
            st.LastFileRecord = i + 1;
            break;
        }
    }
}

uint32_t ScopeWalk(uint32_t start, uint16_t kind, uint32_t address) {
    SymbolState& st = Symbols();
    // Only a block walk resets the mark; a file walk leaves it for EnclosingBlock.
    if (kind == kScopeBlock) st.FunctionBlock = 0;
    if (st.ScopeCount == 0 || st.SymbolAreaFull) return 0;
    uint32_t result = 0;
    uint32_t i = start;
    // Links only go forward; the guard stops a damaged chain all the same.
    for (uint32_t steps = 0; i < st.ScopeCount && steps <= st.ScopeCount; ++steps) {
        const ScopeRecord& r = ScopeAt(i);
        const uint8_t k = KindOf(r);
        if (k == kind) {
            // A match does not end the walk, because nested blocks come later in the chain and the
            // last match is the innermost. With blocks 0x100-0x180, 0x120-0x140 and 0x150-0x160,
            // address 0x128 matches the first two: the first becomes FunctionBlock and the second
            // is the result.
            if (AddressInRange(address, static_cast<uint32_t>(r.Location), static_cast<uint32_t>(r.Extent))) {
                st.ScopeRangeFrom = r.Location;
                st.ScopeRangeTo = r.Extent;
                result = i + 1;
                if (kind == kScopeBlock && st.FunctionBlock == 0) {
                    st.FunctionBlock = i + 1;
                    st.ScopeAddress = address;
                }
            }
            if (r.Link <= 0) break;
            const uint32_t next = kind == kScopeFile ? static_cast<uint32_t>(r.Link) - 1 : static_cast<uint32_t>(r.Link);
            if (next <= i) break;
            i = next;
        } else if (kind == kScopeBlock && k != kScopeFile) {
            ++i;
        } else {
            break;
        }
    }
    return result;
}

uint32_t FunctionScopeOf(uint32_t address) {
    SymbolState& st = Symbols();
    if (address < st.CodeStart || static_cast<uint64_t>(address) >= static_cast<uint64_t>(st.CodeStart) + st.CodeSize) return 0;
    const uint32_t file = ScopeWalk(0, kScopeFile, address);
    if (file == 0) return 0;
    // The 1-based file number serves as the index of the record right after the file record.
    uint32_t i = file;
    while (i < st.ScopeCount && KindOf(ScopeAt(i)) == kScopeStatic) ++i;
    return ScopeWalk(i, kScopeBlock, address);
}

uint32_t EnclosingBlock(uint32_t inner) {
    SymbolState& st = Symbols();
    // The outermost block has nothing around it, and without a preceding block walk there is no
    // chain to search.
    if (st.FunctionBlock == 0 || inner == st.FunctionBlock) return 0;
    // Blocks are chained in source order and nest properly, so the
    // innermost block before inner that holds the address encloses it.
    uint32_t found = 0;
    // The chain is searched again from the function's outermost block up to inner, and the last
    // block holding ScopeAddress is kept. The saved address must therefore still belong to the
    // same lookup.
    uint32_t b = st.FunctionBlock;
    for (uint32_t steps = 0; b != 0 && b < inner && steps <= st.ScopeCount; ++steps) {
        const ScopeRecord& r = ScopeAt(b - 1);
        if (KindOf(r) != kScopeBlock) break;
        if (AddressInRange(st.ScopeAddress, static_cast<uint32_t>(r.Location), static_cast<uint32_t>(r.Extent))) found = b;
        if (r.Link <= 0) break;
        // Block links are 0-based, while this loop counts blocks from 1.
        const uint32_t next = static_cast<uint32_t>(r.Link) + 1;
        if (next <= b) break;
        b = next;
    }
    if (found) {
        st.ScopeRangeFrom = ScopeAt(found - 1).Location;
        st.ScopeRangeTo = ScopeAt(found - 1).Extent;
    }
    return found;
}

uint32_t LocalByName(std::string_view name, uint32_t codeAddress) {
    SymbolState& st = Symbols();
    if (st.ScopeCount == 0) return 0;
    // This call comes before FrameBase is read, because the stack walk behind it may set the frame
    // values used below.
    uint32_t block = LocalsBlockAt(codeAddress);
    uint32_t stackOffset = st.FrameBase;
    EntryArguments arguments;
    for (uint32_t guard = 0; block != 0 && guard <= st.ScopeCount; ++guard) {
        uint32_t match = 0;
        uint32_t examined = 0;
        ForBlockVariables(block, [&](uint32_t i) {
            const ScopeRecord& r = ScopeAt(i);
            // In this mode places are worked out by counting, so parameters before the wanted one
            // must be visited too: each uses up a register or stack space.
            if (st.ParamsOnly) {
                if (examined >= st.ParamCount) return true;
                const uint32_t size = TypeSizeOf(static_cast<TypeIndex>(r.Type));
                const int32_t reg = arguments.RegisterFor(size);
                if (reg >= 0) {
                    st.ArgumentLocation = static_cast<uint32_t>(reg);
                } else {
                    st.ArgumentLocation = stackOffset;
                    // A stack argument takes at least 4 bytes. Starting at FrameBase, sizes 2, 8
                    // and 4 lie at offsets 0, 4 and 12 when none gets a register.
                    stackOffset += size > 4 ? size : 4;
                }
            }
            ++examined;
            if (ScopeVariableName(r) == name) {
                match = i;
                // Otherwise the scan goes on, so the last of several equal names in a block wins.
                if (st.ParamsOnly) return true;
            }
            return false;
        });
        if (match) return match;
        // Arguments belong to the one block that was examined, so enclosing blocks are not tried.
        if (st.ParamsOnly) return 0;
        block = EnclosingBlock(block);
    }
    return 0;
}

namespace {

bool IsFunctionScope(const ScopeRecord& r) {
    std::span<const uint8_t> rec = TypeRecordData(TypeResolveAlias(static_cast<TypeIndex>(r.Type)));
    return RecordByte(rec, 0) == kRecFunction;
}

// The file-level records of the source file holding the code address:
// visit(index) for each static variable outside the functions.
template <class Visit>
void ForFileStatics(uint32_t codeAddress, Visit visit) {
    SymbolState& st = Symbols();
    // The result is 1-based, so the scan begins behind the file record and index 0 is free to mean
    // "not found" in the callers.
    const uint32_t file = ScopeWalk(0, kScopeFile, codeAddress);
    if (file == 0) return;
    // Statics may follow the last function of the file too (behind its
    // end-of-locals record), so the records are read in order rather than
    // by jumping along the block links. A static function's record closes
    // the functions before it and stands at file level.
    bool inFunction = false;
    for (uint32_t i = file; i < st.ScopeCount; ++i) {
        const ScopeRecord& r = ScopeAt(i);
        const uint8_t k = KindOf(r);
        if (k == kScopeFile) break;
        if (k == kScopeBlock) inFunction = true;
        else if (k == kScopeEndLocals) inFunction = false;
        else if (k == kScopeStatic && IsFunctionScope(r)) inFunction = false;
        if (k == kScopeStatic && !inFunction && visit(i)) return;
    }
}

}  // namespace

uint32_t StaticByName(std::string_view name, uint32_t codeAddress) {
    uint32_t found = 0;
    ForFileStatics(codeAddress, [&](uint32_t i) {
        if (ScopeVariableName(ScopeAt(i)) != name) return false;
        found = i;
        return true;
    });
    return found;
}

uint32_t StaticNearAddress(uint32_t codeAddress, uint32_t address) {
    uint32_t found = 0;
    uint32_t best = 0;
    ForFileStatics(codeAddress, [&](uint32_t i) {
        const uint32_t a = static_cast<uint32_t>(ScopeAt(i).Location);
        // The highest start at or below the address wins: with statics at 0x1000, 0x1040 and
        // 0x1100, address 0x1050 gives the one at 0x1040. Sizes are not compared, so the address
        // may lie beyond the variable's end.
        if (a > address) return false;
        if (found == 0 || a > best) {
            found = i;
            best = a;
        }
        return a == address;
    });
    return found;
}

uint32_t VariableByLocation(uint32_t codeAddress, int32_t location, int selector) {
    SymbolState& st = Symbols();
    if (st.ScopeCount == 0) return 0;
    uint32_t block = LocalsBlockAt(codeAddress);
    uint32_t found = 0;
    int64_t best = 0;
    bool exact = false;
    for (uint32_t guard = 0; block != 0 && !exact && guard <= st.ScopeCount; ++guard) {
        ForBlockVariables(block, [&](uint32_t i) {
            const ScopeRecord& r = ScopeAt(i);
            const uint8_t k = KindOf(r);
            // 129 selects statics and 128 frame locals; a selector without bit 0x80 is itself the
            // register number to match.
            if (selector == 129 || selector == 128) {
                if (k != (selector == 129 ? kScopeStatic : kScopeLocal)) return false;
                // Static addresses compare as unsigned and frame offsets as signed; widening to 64
                // bits lets both share one comparison. Among locals at -8 and -4, location -6
                // finds the one at -8.
                const int64_t have = selector == 129 ? static_cast<int64_t>(static_cast<uint32_t>(r.Location)) : r.Location;
                const int64_t want = selector == 129 ? static_cast<int64_t>(static_cast<uint32_t>(location)) : location;
                if (have > want) return false;
                if (found == 0 || have > best) {
                    found = i;
                    best = have;
                }
                exact = have == want;
                return exact;
            }
            if ((selector & 0x80) == 0 && k == kScopeRegister && r.Location == selector) {
                found = i;
                exact = true;
                return true;
            }
            return false;
        });
        // A near match is kept while the enclosing blocks are searched, and a closer one there
        // replaces it.
        if (!exact) block = EnclosingBlock(block);
    }
    return found;
}

bool FrameBaseKnown() {
    const SymbolState& st = Symbols();
    return st.FrameBaseKnown || st.ParamsOnly != 0;
}

PlaceGap PlaceGapOf(uint16_t kind, int32_t baseRegister) {
    if ((kind & 0xFF) == kScopeUnknown) return PlaceGap::NotKnown;
    // A local with its own base register does not need the frame, so only base register 0 depends
    // on it.
    if ((kind & 0xFF) == kScopeLocal && baseRegister == 0 && !FrameBaseKnown()) return PlaceGap::NoFrame;
    return PlaceGap::None;
}

int LocalAddressByName(std::string_view name, uint32_t& address, uint32_t codeAddress) {
    SymbolState& st = Symbols();
    uint32_t i = LocalByName(name, codeAddress);
    // Locals are tried first, so they hide a file static of the same name.
    if (i == 0) i = StaticByName(name, codeAddress);
    if (i == 0) return 0;
    // A location list is resolved for this address before its kind is tested, since the kind can
    // differ from range to range.
    const ScopeRecord r = VariablePlaceAt(ScopeAt(i), codeAddress);
    if (PlaceGapOf(r.Kind, r.BaseRegister) != PlaceGap::None) return -1;
    switch (KindOf(r)) {
        case kScopeLocal: {
            // The base register is stored plus one, so that 0 can mean the frame base: a stored 6
            // reads register 5.
            const uint32_t base = r.BaseRegister && st.RegisterValue ? st.RegisterValue(r.BaseRegister - 1)
                                  : r.BaseRegister                 ? 0
                                                                   : st.FrameBase;
            // Unsigned addition makes a negative offset subtract: base 0x2000 with location -8
            // gives 0x1FF8.
            address = base + static_cast<uint32_t>(r.Location);
            return 1;
        }
        case kScopeRegister:
            return 0;
        default:
            address = static_cast<uint32_t>(r.Location);
            return 1;
    }
}

bool ProgramNameAddress(std::string_view name, uint32_t codeAddress, uint32_t& address) {
    const int local = LocalAddressByName(name, address, codeAddress);
    // A result of -1 ends the search as well, so a variable without a usable place still hides a
    // program symbol of the same name.
    if (local != 0) return local == 1;
    return SymbolValueStripped(name, address) == 1;
}

std::optional<std::string> VariableNameAt(uint32_t codeAddress, int32_t location, int selector) {
    const uint32_t i = VariableByLocation(codeAddress, location, selector);
    if (i == 0) return std::nullopt;
    const ScopeRecord& r = ScopeAt(i);
    // The lookup may return a variable that starts below the location, and the difference is shown
    // as an offset: 0x1050 against a start of 0x1040 gives 0x10. A register match is always exact.
    const int32_t offset = KindOf(r) == kScopeRegister ? 0 : location - r.Location;
    return FormatSymbolText(ScopeVariableName(r), offset, false, 0);
}

namespace {

// A place entry in the pool: start, end, next handle, kind, location, base register.
constexpr uint32_t kPlaceEntrySize = 22;

}  // namespace

PoolHandle PlaceListStore(const std::vector<PlaceRange>& places) {
    PoolHandle next = 0;
    // The list is stored from its last entry to its first, so the handle of the following entry is
    // known when an entry is written. An empty list gives 0.
    for (size_t i = places.size(); i-- > 0;) {
        const PlaceRange& p = places[i];
        uint8_t bytes[kPlaceEntrySize];
        std::memcpy(bytes, &p.Start, 4);
        std::memcpy(bytes + 4, &p.End, 4);
        std::memcpy(bytes + 8, &next, 4);
        std::memcpy(bytes + 12, &p.Kind, 2);
        std::memcpy(bytes + 14, &p.Location, 4);
        std::memcpy(bytes + 18, &p.BaseRegister, 4);
        next = PoolStore(kPlaceEntrySize, bytes);
        if (next == 0) return 0;
    }
    return next;
}

ScopeRecord VariablePlaceAt(const ScopeRecord& record, uint32_t codeAddress) {
    if (KindOf(record) != kScopeLocationList) return record;
    ScopeRecord place = record;
    // The copy starts as unknown and stays so when no range holds the address, which PlaceGapOf
    // then reports as NotKnown.
    place.Kind = kScopeUnknown;
    place.Location = 0;
    place.BaseRegister = 0;
    PoolHandle h = static_cast<PoolHandle>(record.Location);
    for (uint32_t guard = 0; h != 0 && guard < 65536; ++guard) {
        std::span<uint8_t> data = PoolRecord(h);
        if (data.size() < kPlaceEntrySize) break;
        PlaceRange p;
        std::memcpy(&p.Start, data.data(), 4);
        std::memcpy(&p.End, data.data() + 4, 4);
        std::memcpy(&h, data.data() + 8, 4);
        std::memcpy(&p.Kind, data.data() + 12, 2);
        std::memcpy(&p.Location, data.data() + 14, 4);
        std::memcpy(&p.BaseRegister, data.data() + 18, 4);
        if (p.Start <= codeAddress && codeAddress < p.End) {
            place.Kind = p.Kind;
            place.Location = p.Location;
            place.BaseRegister = p.BaseRegister;
            break;
        }
    }
    return place;
}

int AddressInRange(uint32_t address, uint32_t start, uint32_t extent) {
    // A start of 0xFFFFFFFF marks extent as the pool handle of a range list; with other values it
    // is a length in bytes. The 64-bit sum keeps a range near the top from wrapping.
    if (start != 0xFFFFFFFF)
        return start <= address && static_cast<uint64_t>(address) < static_cast<uint64_t>(start) + extent;
    RangeEntry e;
    PoolHandle h = extent;
    // The guard bounds the walk even if the entries form a loop.
    for (uint32_t guard = 0; h != 0 && guard < 65536 && ReadRange(h, e); ++guard) {
        if (e.Start <= address && address < e.End) return 1;
        h = e.Next;
    }
    return 0;
}

int RangeListAdd(int32_t& location, int32_t& extent, uint32_t from, uint32_t to) {
    if (from >= to) return 0;
    if (static_cast<uint32_t>(location) != 0xFFFFFFFF) {
        const uint32_t start = static_cast<uint32_t>(location);
        const uint32_t end = start + static_cast<uint32_t>(extent);
        // An extent of 0 in the plain form means that no range was added yet.
        if (extent == 0) {
            location = static_cast<int32_t>(from);
            extent = static_cast<int32_t>(to - from);
            return 0;
        }
        if (from == end) {
            extent = static_cast<int32_t>(static_cast<uint32_t>(extent) + (to - from));
            return 0;
        }
        if (to == start) {
            location = static_cast<int32_t>(from);
            extent = static_cast<int32_t>(static_cast<uint32_t>(extent) + (to - from));
            return 0;
        }
        // The existing range is stored before the caller's pair changes, so a full pool leaves the
        // pair intact. Adding 0x200-0x220 to 0x100-0x160 turns it into location -1 and a list of
        // both ranges.
        const PoolHandle first = StoreRange({start, end, 0});
        if (first == 0) return 3;
        location = -1;
        extent = static_cast<int32_t>(first);
    }
    PoolHandle h = static_cast<PoolHandle>(extent);
    PoolHandle last = 0;
    RangeEntry e;
    for (uint32_t guard = 0; h != 0 && guard < 65536 && ReadRange(h, e); ++guard) {
        // An entry grows when the new range touches either of its ends. Two entries that come to
        // touch each other this way stay separate, which does not change the answer of
        // AddressInRange.
        if (e.End == from) {
            e.End = to;
            WriteRange(h, e);
            return 0;
        }
        if (e.Start == to) {
            e.Start = from;
            WriteRange(h, e);
            return 0;
        }
        last = h;
        h = e.Next;
    }
    const PoolHandle added = StoreRange({from, to, 0});
    if (added == 0) return 3;
    // The new entry is linked behind the last one read; if none could be read, it becomes the head
    // of the list.
    if (last != 0 && ReadRange(last, e)) {
        e.Next = added;
        WriteRange(last, e);
    } else {
        extent = static_cast<int32_t>(added);
    }
    return 0;
}

}  // namespace orv
