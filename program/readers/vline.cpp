// .vline: the line records of the vendor format. A record with line 0 names
// the function (and through it the source file) that the following records
// belong to; the others give a line at an offset into that function.
#include <vector>

#include "engine/session_state.h"
#include "program/readers/debug_reader_support.h"
#include "program/readers/object_file.h"
#include "program/readers/vendor_reader.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"

namespace orv {

namespace {

// The address a switch record may give to stay in the current file.
constexpr uint32_t kSameFile = 1;

class VlineWalker {
public:
    void Record(uint32_t line, uint32_t address, uint32_t offset);
    void Finish();

private:
    void SwitchFunction(uint32_t address);

    int32_t file_ = -1;          // 0-based scope index of the open file
    bool moduleOpen_ = false;
    uint32_t base_ = 0;          // start of the current function
    bool first_ = false;         // no line yet since the switch
};

void VlineWalker::SwitchFunction(uint32_t address) {
    const bool inFile = file_ >= 0 && AddressInRange(address, static_cast<uint32_t>(ScopeAt(file_).Location),
                                                     static_cast<uint32_t>(ScopeAt(file_).Extent));
    if (address != kSameFile && !inFile) {
        const uint32_t file = ScopeWalk(0, kScopeFile, address);
        if (file == 0) LoadFail(kLoadBadFormat);
        if (moduleOpen_ && ModuleEnd()) LoadFail(kLoadFull);
        if (ModuleBegin(NameHandleToText(ScopeAt(file - 1).Name), "")) LoadFail(kLoadFull);
        moduleOpen_ = true;
        file_ = static_cast<int32_t>(file - 1);
        Loader().SourceLevel = 2;
    }
    if (FunctionScopeOf(address) != 0 && Symbols().FunctionBlock != 0)
        base_ = static_cast<uint32_t>(ScopeAt(Symbols().FunctionBlock - 1).Location);
    first_ = true;
}

void VlineWalker::Record(uint32_t line, uint32_t address, uint32_t offset) {
    if (line == 0) {
        SwitchFunction(address);
        return;
    }
    // A line before any function has no file to go to.
    if (!moduleOpen_) return;
    const uint32_t at = first_ ? base_ : base_ + offset;
    first_ = false;
    if (AddLineRecord(line, at)) LoadFail(kLoadFull);
}

void VlineWalker::Finish() {
    if (moduleOpen_ && ModuleEnd()) LoadFail(kLoadFull);
}

}  // namespace

int VlineRead() {
    LoaderState& ld = Loader();
    if (!ld.Sections.Line.Found) return kLoadOk;
    std::vector<uint8_t> section;
    if (!ReadSection(ld.Sections.Line, section)) return ld.TransferCancelled ? kLoadOk : kLoadBadFormat;
    return RunDebugReader([&] {
        // A partial record at the end belongs to a cut-off file.
        if (section.size() % kVlineRecordSize != 0) LoadFail(kLoadBadFormat);
        VlineWalker walker;
        ByteCursor c(section);
        while (!c.AtEnd()) {
            const uint32_t line = c.U32();
            const uint32_t address = c.U32();
            const uint32_t offset = c.U32();
            c.U32();
            walker.Record(line, address, offset);
        }
        walker.Finish();
    });
}

}  // namespace orv
