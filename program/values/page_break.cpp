#include "program/values/page_break.h"

#include "engine/console/console_output.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/session_state.h"

namespace orv {

void PageBreakReset() {
    Symbols().PageLineCount = 0;
    Symbols().PageStopLatched = false;
}

int PageBreak() {
    SymbolState& st = Symbols();
    if (S().cmdline.LogFile != 0 || Input().PipedInput) {
        // A listing into a log file, or for a script, never pauses; a typed
        // ^C or Esc still ends it.
        const int key = GetKey();
        if (key == 3 || key == 27) return 1;
        ConsolePutChar('\n');
    } else {
        const RegionSlot& console = S().screen.RegionSlots[kRegionConsole];
        const int rows = static_cast<int>(console.EndRow) - static_cast<int>(console.FirstRow) - 1;
        if (rows <= 0 || st.PageLineCount == 0 || st.PageLineCount % rows != 0) {
            ConsolePutChar('\n');
        } else {
            if (st.PageStopLatched) return 1;
            if (PauseForKey()) {
                st.PageStopLatched = true;
                S().interp.LastOutputChar = '\n';
                return 1;
            }
        }
    }
    st.PageStopLatched = false;
    ++st.PageLineCount;
    return 0;
}

}  // namespace orv
