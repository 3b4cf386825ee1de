#include "target/memory/trapped_change_data.h"

#include "engine/errors.h"
#include "engine/host/gui_request.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "target/memory/memory_commands.h"

namespace orv {

void TrappedChangeDataAction() {
    GuiRequestArgs& a = Runtime().Args;
    const uint32_t address = a.Word(0);
    const uint32_t base = a.Word(1);
    const uint32_t unit = a.Word(2);
    a.SetWord(3, 0);
    // ASCII is shown, not entered; 'T' names no unit.
    if (unit >= 5 || (base != 10 && base != 16)) {
        ReportError(msg::kBadData);
        return;
    }
    Interp().Radix = static_cast<uint16_t>(base);
    const char letter = kUnitSizeLetters[unit];
    const int written = EnterDataText(letter, Interp().ScanPointer ? Interp().ScanPointer : "", address);
    if (written <= 0) return;
    a.SetWord(3, static_cast<uint32_t>(written * SizeLetterUnit(static_cast<uint16_t>(letter))));
    // Values that went into flash areas reach the devices now.
    S().flash.flush(2);
}

}  // namespace orv
