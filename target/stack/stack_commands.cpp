// K: the call chain on the console, outermost caller first.
#include "engine/console/console_output.h"
#include "engine/console/key_input.h"
#include "engine/session_state.h"
#include "target/stack/stack_walk.h"

namespace orv {

void StackCommand() {
    if (!StackWalkAvailable() || Symbols().GlobalCount == 0) return;
    ConsolePutChar('\n');
    const int count = CallChainBuild();
    const RegionSlot& console = S().screen.RegionSlots[0];
    // An empty console region falls back to the screen height; FirstRow 5 and EndRow 25 allow 20
    // lines.
    const int rows = console.EndRow > console.FirstRow ? console.EndRow - console.FirstRow : S().screen.ScreenRows;
    int printed = 0;
    // The chain is stored innermost first, so counting down starts with the outermost caller.
    for (int n = count - 1; n >= 0 && printed < rows; --n, ++printed) {
        const int key = GetKey();
        // Ctrl-C or Esc ends the listing.
        if (key == 3 || key == 27) break;
        if (printed) ConsolePutChar('\n');
        ConsolePutString(StackWalk().CallChainBuffer[static_cast<size_t>(n)]);
    }
}

}  // namespace orv
