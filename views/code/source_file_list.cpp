// The program's source files as a list to choose from (request 2), and the
// key that shows the next one.
#include <algorithm>

#include "views/code/code_area.h"
#include "views/code/cursor_commands.h"
#include "engine/console/screen.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"

namespace orv {

namespace {

// At most this many modules are listed (the list's 16-bit positions).
constexpr uint32_t kMaxListedModules = 16384;

// Keeps what stands behind the last separator: "C:\SRC\MAIN.C" gives "MAIN.C". A name without one
// comes back whole, and a path ending in one gives an empty string.
std::string FileNamePart(const std::string& name) {
    size_t cut = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto b = static_cast<uint8_t>(name[i]);
        // The second byte of a two-byte character can be 5C, the backslash's own code, as in the
        // pair 83 5C. Stepping over both bytes keeps it from being taken for a separator.
        if (IsCp932Lead(b) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (b == '/' || b == '\\' || b == ':') cut = i + 1;
    }
    return name.substr(cut);
}

// Shows a module from its first line at source level, unless its source is
// on show already.
void ShowModule(uint32_t module) {
    CodeAreaState& c = CodeArea();
    if (c.CodeAreaMode == kCodeModeSource && c.CodeAreaModule == module) return;
    const std::string file = NameHandleToText(ModuleAt(module).FileName);
    // The cursor is taken off before the view changes and put back whether or not the file could
    // be shown.
    HideCodeCursor();
    Loader().SourceLevel = 2;
    if (ShowSourceFile(file, 1) != 0) ErrorBeep();
    ShowCodeCursor();
}

}  // namespace

std::string ModuleListName(uint32_t module) {
    if (!Symbols().Created || module >= Symbols().ModuleCount) return {};
    const std::string name = NameHandleToText(ModuleAt(module).FileName);
    return Options().KeepSourceDirs ? FileNamePart(name) : name;
}

// A comb sort in place: passes compare entries a shrinking gap apart, and the loop ends only after
// a pass at gap 1 that swaps nothing. The values in index select from names, so each must be below
// names.size().
void SortModuleIndex(std::vector<uint16_t>& index, const std::vector<std::string>& names) {
    const size_t count = index.size();
    // Before b in the list: a smaller name, or the same name and a higher
    // module number.
    auto after = [&](uint16_t a, uint16_t b) {
        const int order = names[a].compare(names[b]);
        return order > 0 || (order == 0 && a < b);
    };
    size_t gap = count;
    bool swapped = true;
    while (gap > 1 || swapped) {
        gap = gap * 10000 / 13000;
        if (gap == 0) gap = 1;
        // A gap of 9 is raised to 11, after which the gaps run 8, 6, 4, 3, 2, 1.
        if (gap == 9 || gap == 11) gap = 11;
        swapped = false;
        for (size_t i = 0; i + gap < count; ++i) {
            if (after(index[i], index[i + gap])) {
                std::swap(index[i], index[i + gap]);
                swapped = true;
            }
        }
    }
}

void SourceFileList() {
    if (!Loader().HasLineInfo || !Symbols().Created || Symbols().ModuleCount == 0) {
        ErrorBeep();
        return;
    }
    const uint32_t count = std::min(Symbols().ModuleCount, kMaxListedModules);
    std::vector<uint16_t> modules(count);
    std::vector<uint16_t> index(count);
    std::vector<std::string> names(count);
    for (uint32_t i = 0; i < count; ++i) {
        modules[i] = static_cast<uint16_t>(i);
        index[i] = static_cast<uint16_t>(i);
        names[i] = ModuleListName(i);
    }
    SortModuleIndex(index, names);
    const CodeAreaState& c = CodeArea();
    uint16_t current = 0;
    // Finds the sorted position of the module on show; position 0 stays chosen when it is not in
    // the list.
    for (uint32_t p = 0; p < count; ++p) {
        if (modules[index[p]] == c.CodeAreaModule) current = static_cast<uint16_t>(p);
    }
    ModuleDialogRequest r;
    r.count = static_cast<uint16_t>(count);
    r.current = current;
    // The request holds plain pointers into these local vectors. They stay valid while the GUI
    // works because this function is only suspended in YieldToGui and has not returned.
    r.sortedIndex = index.data();
    r.moduleNumbers = modules.data();
    GuiRequestArgs& a = Runtime().Args;
    a.Clear();
    r.Put(a);
    Runtime().GuiRequest = GuiReqModuleDialog;
    YieldToGui();
    const int chosen = ModuleDialogRequest::Answer(Runtime().Args);
    // The answer is a position in the sorted list, negative for no choice, so it goes through
    // index to reach the module.
    if (chosen < 0 || chosen >= static_cast<int>(count)) return;
    ShowModule(modules[index[static_cast<size_t>(chosen)]]);
}

void NextSourceFile() {
    if (!Symbols().Created || Symbols().ModuleCount == 0) return;
    // Steps in module order, not in the list's sorted order, and wraps: with 3 modules, 2 is
    // followed by 0.
    const uint32_t next = (CodeArea().CodeAreaModule + 1u) % Symbols().ModuleCount;
    ShowModule(next);
}

}  // namespace orv
