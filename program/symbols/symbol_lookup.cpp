/*
 * Answers queries on the symbol store held in SymbolState: name to address, address to symbol
 * text, name to module, address to source line. Name queries walk one hash bucket and let
 * NameMatches decide on underscores and case, while address queries bisect tables that must
 * already be in ascending address order. Symbol results are 1-based record or index numbers, so 0
 * can mean not found. The module and line look-ups also leave results in the shared state, such as
 * CurrentModule and FoundLine, which the next look-up overwrites; a caller that needs them must
 * read them first.
 */
#include "program/symbols/symbol_lookup.h"

#include <algorithm>
#include <cctype>

#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/text_bytes.h"

namespace orv {

namespace {

bool CharsEqual(char a, char b, bool caseSensitive) {
    if (caseSensitive) return a == b;
    return AsciiUpper(a) == AsciiUpper(b);
}

// Compares the tails from i and j. Both must lie within their strings, or the unsigned length
// differences wrap.
bool RestEqual(std::string_view a, size_t i, std::string_view b, size_t j, bool caseSensitive) {
    if (a.size() - i != b.size() - j) return false;
    for (; i < a.size(); ++i, ++j) {
        if (!CharsEqual(a[i], b[j], caseSensitive)) return false;
    }
    return true;
}

bool NameMatches(std::string_view name, std::string_view stored, int mode) {
    const SymbolState& st = Symbols();
    const bool cs = st.CaseSensitiveSymbols == 1;
    if (mode == 2 || st.StripUnderscore) return RestEqual(name, 0, stored, 0, cs);
    if (mode == 1) {
        if (stored.empty() || stored[0] != '_') return false;
        return RestEqual(name, 0, stored, 1, cs);
    }
    // One stored underscore is forgiven here: "x" matches "x" and "_x", but not "__x".
    if (name.empty() || name[0] != '_') {
        const size_t j = (!stored.empty() && stored[0] == '_') ? 1 : 0;
        return RestEqual(name, 0, stored, j, cs);
    }
    size_t i = 0, j = 0;
    while (i < name.size() && j < stored.size() && name[i] == '_' && stored[j] == '_') {
        ++i;
        ++j;
    }
    // After the shared underscores are passed, one extra stored underscore is allowed if the
    // name's next character follows it. "_x" against "__x" stops at i = j = 1, moves j to 2 and
    // matches; "__x" against "_x" stops with '_' left in the name and fails.
    if (i < name.size() && name[i] != '_' && j + 1 < stored.size() && stored[j] == '_' &&
        CharsEqual(stored[j + 1], name[i], cs))
        ++j;
    return RestEqual(name, i, stored, j, cs);
}

// Calls visit(record number) for each symbol of the name's bucket whose
// name matches, in load order, until visit returns true.
template <class Visit>
void ForNamedSymbols(std::string_view name, int mode, Visit visit) {
    SymbolState& st = Symbols();
    if (st.GlobalCount == 0 || name.empty() || st.NameHash.empty()) return;
    // Just this bucket is walked, so a stored "_x" can be found through "x" only if SymbolNameHash
    // gives both the same bucket.
    uint32_t rec = st.NameHash.at(SymbolNameHash(name));
    // The guard ends the walk after GlobalCount steps even if the links form a loop.
    for (uint32_t guard = 0; rec != 0 && guard < st.GlobalCount; ++guard) {
        const GlobalSymbol& g = GlobalAt(rec - 1);
        if (NameMatches(name, GlobalName(g), mode) && visit(rec)) return;
        rec = g.HashLink;
    }
}

}  // namespace

uint32_t SymbolByName(std::string_view name, int mode) {
    uint32_t found = 0;
    ForNamedSymbols(name, mode, [&](uint32_t rec) {
        if (GlobalAt(rec - 1).FileLocal) return false;
        found = rec;
        return true;
    });
    return found;
}

uint32_t FileLocalSymbolByName(std::string_view name) {
    uint32_t found = 0;
    bool ambiguous = false;
    ForNamedSymbols(name, 0, [&](uint32_t rec) {
        const GlobalSymbol& g = GlobalAt(rec - 1);
        if (!g.FileLocal) return false;
        // Repeated records at one address are no conflict. The first differing address settles the
        // answer as 0, so the walk stops there.
        if (found != 0 && GlobalAt(found - 1).Address != g.Address) ambiguous = true;
        if (found == 0) found = rec;
        return ambiguous;
    });
    return ambiguous ? 0 : found;
}

bool SymbolNamedAt(std::string_view name, uint32_t address) {
    bool hit = false;
    ForNamedSymbols(name, 2, [&](uint32_t rec) {
        hit = GlobalAt(rec - 1).Address == address;
        // A symbol of that name at another address does not end the search, since a later one in
        // the bucket may lie at the wanted address.
        return hit;
    });
    return hit;
}

// The address is written only on success; on 0 the caller's value stays as it was.
int SymbolValue(std::string_view name, uint32_t& address) {
    uint32_t rec = SymbolByName(name, 0);
    if (rec == 0) rec = FileLocalSymbolByName(name);
    if (rec == 0) return 0;
    address = GlobalAt(rec - 1).Address;
    return 1;
}

namespace {
std::string_view Stripped(std::string_view name) {
    if (Symbols().StripUnderscore && !name.empty() && name[0] == '_') name.remove_prefix(1);
    return name;
}
}  // namespace

// Symbols the linker defines ("__xfer", "__data") keep their own
// underscores, so a name not found stripped is tried as given.
int SymbolValueStripped(std::string_view name, uint32_t& address) {
    const std::string_view stripped = Stripped(name);
    if (SymbolValue(stripped, address)) return 1;
    // The second search runs only if an underscore was really dropped; otherwise it would repeat
    // the first.
    return stripped.size() != name.size() ? SymbolValue(name, address) : 0;
}

uint32_t SymbolByNameStripped(std::string_view name, int mode) { return SymbolByName(Stripped(name), mode); }

// Keeps the answer in [lo, hi) and halves that range. With entries at 10, 20, 30, 40, 50 and
// address 35, lo becomes 2, hi 4 and then 3, and the result is position 3. Among equal addresses
// the last one wins. The first entry is never compared, so an address below it still gives
// position 1; SymbolByAddress rules that out with LowestSymbol.
uint32_t SymbolPositionAtOrBelow(uint32_t address, uint32_t count) {
    if (count == 0) return 0;
    uint32_t lo = 0, hi = count, len = count;
    while (len > 1) {
        const uint32_t half = len / 2;
        if (SortedGlobalAt(lo + half).Address > address) hi -= half;
        else lo += half;
        len = hi - lo;
    }
    return lo + 1;
}

uint32_t SymbolByAddress(uint32_t address) {
    const SymbolState& st = Symbols();
    if (st.GlobalCount == 0 || address < st.LowestSymbol || address > st.HighestSymbol) return 0;
    return SymbolPositionAtOrBelow(address, st.GlobalCount);
}

std::string FormatSymbolText(std::string_view name, int32_t offset, bool withPosition, uint32_t address) {
    return FormatSymbolText(name, offset, withPosition, address, address);
}

std::string FormatSymbolText(std::string_view name, int32_t offset, bool withPosition, uint32_t address,
                             uint32_t lineAddress) {
    const bool highlight = S().interp.CommandState != 0 || S().input.InGuiRequest != 0;
    std::string out;
    if (highlight) out.push_back(static_cast<char>(0xFF));
    if (withPosition) {
        uint32_t line = 0;
        // This look-up goes through LineOfAddress, so formatting with a position also changes the
        // line results in the shared state and possibly CurrentModule.
        const std::optional<std::string> file = SourcePositionOf(lineAddress, line);
        char buf[64];
        if (file) {
            // Short file names are padded to 12 columns, so "main.c" gets six spaces; longer ones
            // are not cut.
            out += file->size() < 12 ? *file + std::string(12 - file->size(), ' ') : *file;
            std::snprintf(buf, sizeof buf, ":%4u : %08X ", static_cast<unsigned>(line), static_cast<unsigned>(address));
        } else {
            std::snprintf(buf, sizeof buf, "                  : %08X ", static_cast<unsigned>(address));
        }
        out += buf;
    }
    out += name;
    if (highlight) out.push_back(static_cast<char>(0xFE));
    if (offset != 0) {
        // Negating as unsigned keeps the most negative offset from overflowing. An offset of -16
        // prints as "-10".
        const uint32_t magnitude = offset < 0 ? 0u - static_cast<uint32_t>(offset) : static_cast<uint32_t>(offset);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%c%X", offset < 0 ? '-' : '+', static_cast<unsigned>(magnitude));
        out += buf;
    }
    return out;
}

std::optional<std::string> AddressToSymbolText(uint32_t address, bool allowOffset) {
    const uint32_t position = SymbolByAddress(address);
    if (position == 0) return std::nullopt;
    const GlobalSymbol& g = SortedGlobalAt(position - 1);
    if (g.Address == address) {
        // Set on an exact hit only; after other results it still holds an earlier hit's marker.
        Symbols().ExactHitMarker = g.Marker;
        return FormatSymbolText(GlobalName(g), 0, false, address);
    }
    if (!allowOffset) return std::nullopt;
    return FormatSymbolText(GlobalName(g), static_cast<int32_t>(address - g.Address), false, address);
}

ModuleRecord* ModuleByName(std::string_view name) {
    SymbolState& st = Symbols();
    st.NameMatchedWithoutExtension = false;
    if (st.ModuleCount == 0) return nullptr;
    // With KeepSourceDirs set, only the file name part is compared, unless the wanted name starts
    // with a drive such as "C:".
    const bool partOnly = S().options.KeepSourceDirs && !(name.size() >= 2 && name[1] == ':');
    const std::string wanted = UpperSingleBytes(name);
    const std::string& sourceExt = S().options.DefaultSourceExtension;
    int32_t candidate = -1;
    for (uint32_t m = 0; m < st.ModuleCount; ++m) {
        const std::string full = NameHandleToText(ModuleAt(m).FileName);
        const std::string_view stored = partOnly ? FileNamePart(full) : std::string_view(full);
        if (stored == wanted) {
            st.CurrentModule = static_cast<int32_t>(m);
            return &ModuleAt(m);
        }
        if (stored.size() > wanted.size() && stored.substr(0, wanted.size()) == wanted && stored[wanted.size()] == '.') {
            // The first partial match stays unless a later one has the preferred extension; an
            // exact match further on still beats both. For "MAIN", with MAIN.ASM before MAIN.C and
            // ".C" preferred, MAIN.C is taken. The compared text includes the dot.
            if (candidate < 0 || EqualsIgnoreCase(stored.substr(wanted.size()), sourceExt)) candidate = static_cast<int32_t>(m);
        }
    }
    if (candidate < 0) return nullptr;
    st.NameMatchedWithoutExtension = true;
    st.CurrentModule = candidate;
    return &ModuleAt(static_cast<uint32_t>(candidate));
}

ModuleRecord* ResolveModuleName(std::string& name) {
    ModuleRecord* m = ModuleByName(name);
    if (m) name = NameHandleToText(m->FileName);
    return m;
}

namespace {

// Last record of module m at or below the address (0-based), -1 none.
int32_t RecordAtOrBelow(ModuleRecord& m, uint32_t address) {
    if (m.LineCount == 0) return -1;
    uint32_t lo = 0, hi = m.LineCount, len = m.LineCount;
    while (len > 1) {
        const uint32_t half = len / 2;
        if (ModuleLineAt(m, lo + half).Address > address) hi -= half;
        else lo += half;
        len = hi - lo;
    }
    // The bisection never tests record 0, so an address below the whole table is caught here.
    if (ModuleLineAt(m, lo).Address > address) return -1;
    return static_cast<int32_t>(lo);
}

}  // namespace

// Visits the modules in turn and returns at once on an exact record. Otherwise it returns nullopt
// and leaves line alone, but keeps the holding module's line in FoundLine and its name in
// LastFoundFile, where SourcePositionOf picks them up.
std::optional<std::string> LineOfAddress(uint32_t address, uint32_t& line) {
    SymbolState& st = Symbols();
    st.NearestModule = -1;
    st.FoundLine = -1;
    if (st.ModuleCount == 0) return std::nullopt;
    uint32_t bestDistance = 0xFFFFFFFF;
    std::optional<std::string> found;
    for (uint32_t mi = 0; mi < st.ModuleCount; ++mi) {
        ModuleRecord& m = ModuleAt(mi);
        if (m.LineCount == 0) continue;
        // Only the module whose code holds the address names its line; the
        // next line after it may come from any module whose records span it.
        const bool holds = ModuleHoldsAddress(m, address);
        // The sum is taken in 64 bits so that a module near the top of the address space does not
        // wrap.
        if (!holds && (address < m.LowestAddress ||
                       static_cast<uint64_t>(address) > static_cast<uint64_t>(m.LowestAddress) + m.AddressSpan))
            continue;
        const int32_t k = RecordAtOrBelow(m, address);
        if (k < 0) continue;
        const LineNumberRecord& r = ModuleLineAt(m, static_cast<uint32_t>(k));
        if (holds) {
            st.FoundLine = static_cast<int32_t>(r.Line);
            found = NameHandleToText(m.FileName);
            if (r.Address == address) {
                line = r.Line;
                st.CurrentModule = static_cast<int32_t>(mi);
                return found;
            }
        }
        if (static_cast<uint32_t>(k) + 1 < m.LineCount) {
            // Record k is the last at or below the address, so the next one lies above it and the
            // distance is at least 1. On a tie the earlier module stays.
            const uint32_t distance = ModuleLineAt(m, static_cast<uint32_t>(k) + 1).Address - address;
            if (distance < bestDistance) {
                bestDistance = distance;
                st.NearestModule = static_cast<int32_t>(mi);
                st.NearestLineRecord = k + 1;
            }
        }
    }
    st.LastFoundFile = found.value_or(std::string());
    return std::nullopt;
}

std::optional<std::string> SourcePositionOf(uint32_t address, uint32_t& line) {
    SymbolState& st = Symbols();
    std::optional<std::string> exact = LineOfAddress(address, line);
    if (exact) return exact;
    // FoundLine was reset by the call above, so -1 means that no module holding the address had a
    // record at or below it.
    if (st.FoundLine == -1) return std::nullopt;
    line = static_cast<uint32_t>(st.FoundLine) & 0x7FFF;
    return st.LastFoundFile;
}

}  // namespace orv
