// The Z command: ZF erases devices, writes the flash buffer back, lists the
// state of its sectors and clears it.
#pragma once

namespace orv {

// ZF [Erase,adr | Flush | Stat[,adr] | Clear[,adr]]; Z with any other
// letter is the command error.
void FlashCommand();

}  // namespace orv
