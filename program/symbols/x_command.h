// The X command: listings of the global symbols (all, or those matching a
// pattern, optionally with their types), the scope records, the type
// records and the line tables.
#pragma once

namespace orv {

// Reads its argument from ScanPointer.
void CmdX();

// Puts CmdX into the command table at its code (0xA4).
void InstallXCommand();

}  // namespace orv
