/*
 * Keeps a table of source-file modules and decides which code addresses belong to one. A reader
 * calls ModuleBegin, which makes a new record current or accepts an existing one, adds the file's
 * lines, and then calls ModuleEnd, which derives the address span and counts from them. Ranges
 * given to ModuleAddCodeRange take precedence over that span in ModuleHoldsAddress.
 */
#include "program/symbols/modules.h"

#include "engine/session_state.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/symbol_store.h"
#include "program/text_bytes.h"

namespace orv {

ModuleRecord& ModuleAt(uint32_t index) { return Symbols().Modules.At(index); }

LineNumberRecord& ModuleLineAt(ModuleRecord& module, uint32_t n) {
    return module.LinePages.at(n / kLinesPerPage)->at(n % kLinesPerPage);
}

int ModuleAddCodeRange(uint32_t index, uint32_t from, uint32_t to) {
    ModuleRecord& m = ModuleAt(index);
    m.CodeRangesKnown = true;
    if (from >= to) return 0;
    // Start and end form an envelope around the ranges, and an end of 0 means none was added yet.
    // Ranges 0x100-0x140 and 0x200-0x220 give 0x100-0x220, so 0x180 passes this quick test and
    // only the range list rejects it.
    if (m.CodeRangeEnd == 0 || from < m.CodeRangeStart) m.CodeRangeStart = from;
    if (to > m.CodeRangeEnd) m.CodeRangeEnd = to;
    return RangeListAdd(m.CodeRangeLocation, m.CodeRangeExtent, from, to);
}

bool ModuleHoldsAddress(const ModuleRecord& module, uint32_t address) {
    if (module.LineCount == 0) return false;
    // Lowest plus span is the highest recorded address, so this test includes its upper end; the
    // 64-bit sum cannot wrap.
    if (!module.CodeRangesKnown)
        return address >= module.LowestAddress &&
               static_cast<uint64_t>(address) <= static_cast<uint64_t>(module.LowestAddress) + module.AddressSpan;
    if (address < module.CodeRangeStart || address >= module.CodeRangeEnd) return false;
    return AddressInRange(address, static_cast<uint32_t>(module.CodeRangeLocation),
                          static_cast<uint32_t>(module.CodeRangeExtent)) != 0;
}

namespace {

std::string ModuleNameOf(std::string_view fileName, std::string_view directory) {
    std::string name;
    if (S().options.KeepSourceDirs && !directory.empty()) {
        const bool hasDrive = directory.size() >= 2 && directory[1] == ':';
        if (!hasDrive && Symbols().ObjectDrive) {
            name.push_back(static_cast<char>(Symbols().ObjectDrive));
            name.push_back(':');
        }
        for (size_t i = 0; i < directory.size(); ++i) {
            // A double-byte character is copied as a pair, so its second byte is never tested as a
            // slash.
            if (IsCp932Lead(directory[i]) && i + 1 < directory.size()) {
                name.push_back(directory[i]);
                name.push_back(directory[++i]);
            } else {
                name.push_back(directory[i] == '/' ? '\\' : directory[i]);
            }
        }
        if (name.empty() || name.back() != '\\') name.push_back('\\');
        name += fileName;
    } else {
        name = std::string(FileNamePart(fileName));
    }
    return UpperSingleBytes(name);
}

}  // namespace

int ModuleBegin(std::string_view fileName, std::string_view compilationDirectory) {
    SymbolState& st = Symbols();
    const std::string name = ModuleNameOf(fileName, compilationDirectory);
    // A match made without the extension does not count, so such a file still gets its own module.
    if (ModuleByName(name) != nullptr && !st.NameMatchedWithoutExtension) {
        st.LineTablesOpen = 1;
        return 0;
    }
    if (st.ModuleCount >= st.Modules.PageCount() * kModulesPerPage) {
        // The page limit is tested first, so a refused page is not charged to the budget.
        if (st.Modules.PageCount() >= st.Modules.MaxPages || !ChargeBlockSpace(kPageSize)) return 1;
        st.Modules.AddPage();
    }
    const uint32_t index = st.ModuleCount++;
    st.CurrentModule = static_cast<int32_t>(index);
    if (st.CodeAreaHasFile && st.CodeAreaShowModule && !st.CodeAreaHasFile()) st.CodeAreaShowModule(index);
    ModuleRecord& m = ModuleAt(index);
    m = ModuleRecord{};
    m.LastAddress = 0xFFFFFFFF;
    m.LastLine = 0xFFFFFFFF;
    m.LowestAddress = 0xFFFFFFFF;
    m.HighestAddress = 0xFFFFFFFF;
    st.LineTablesOpen = 1;
    // A name that does not fit leaves the module counted but nameless.
    m.FileName = TextToNameHandle(name);
    return m.FileName == 0 ? 1 : 0;
}

int ModuleEnd() {
    SymbolState& st = Symbols();
    if (st.ModuleCount == 0) return 0;
    ModuleRecord& m = ModuleAt(static_cast<uint32_t>(st.CurrentModule));
    m.AddressSpan = m.LineCount ? m.HighestAddress - m.LowestAddress : 0;
    m.LineIndexCount = static_cast<uint16_t>(m.HighestLine / 20);
    m.LinePageCount = static_cast<uint16_t>(m.LinePages.size());
    return 0;
}

}  // namespace orv
