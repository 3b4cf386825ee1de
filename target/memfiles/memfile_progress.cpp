// One step of a memory-file transfer and the last word on its line.
#include "engine/console/console_output.h"
#include "engine/console/progress.h"
#include "engine/console/format.h"
#include "engine/host/coroutine.h"
#include "engine/session_state.h"
#include "target/memfiles/memfiles.h"
#include "target/run/run_control.h"

namespace orv {

MemFileState& MemFiles() { return S().memfiles; }

bool TransferStep(uint64_t done, uint64_t total) {
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    // The window side gets its turn only when there is something new to
    // show: a yield per record would make a large file crawl.
    if (ConsolePercentShow(percent)) YieldToGui();
    return EscPressed() != 0;
}

void ShowTransferComplete(uint32_t first, uint32_t last) { ConsolePrintf("\rComplete: %08lx-%08lx", first, last); }

// The blanks cover what is left of the percentage line.
void ShowTransferCancelled() { ConsolePutString("\rCancel                         "); }

}  // namespace orv
