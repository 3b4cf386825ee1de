// Reading and writing the project file's sections into and out of the
// running debugger: the settings in ProjectState, the start-up option text,
// the breakpoint text, the Load folder, the kept texts. Whatever touches the
// windows or the probe goes through ProjectState::Hooks.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "views/frame/layout_record.h"

namespace orv {

// RestoreLayout's flag: arrange the windows after reading the section.
inline constexpr int kRestoreFlag = 256;

// Reads one section: n's low byte is the section. Any nonzero n arranges
// the windows after a key section; only the start-up read of %SYS (n = 0)
// takes the bar and view keys, reads the version texts and opens the probe.
// Without the file: the "Can't Open" box and QuitState 1.
void ProjectLoadSection(int n);

// Rewrites section n in place; false after the "Can't Write" box.
bool ProjectSaveSection(int n);
// Rewrites the sections in the order given, as that many single saves would,
// in one write of the file: a file that cannot be written gets one box.
bool ProjectSaveSections(std::initializer_list<int> sections);

// A saved layout again (the engine's restore request, Ctrl+0 to Ctrl+3):
// section + kRestoreFlag.
void RestoreLayout(int n);

// With a text: keeps it as the saved breakpoint commands and gives it back.
// Without: the saved breakpoint commands rebuilt from the breakpoints (the
// previous ones stay when there are none), or nullopt when none exist.
std::optional<std::string> BreakSectionText(const std::string* text);

// The kinds that hold the stacking places 1..13, in place order: for each
// place the first kind whose record holds it.
std::vector<int> PlaceOrder(const LayoutTable& layouts);

// The Register, Stack and Back-trace windows changed a display option: the
// project file keeps the options as they are now.
void StoreViewOptions();

}  // namespace orv
