// The ELF object reader: downloads the program into target memory, reads the
// global symbols, finds the debug sections and runs the matching readers,
// and sets the program counter to the entry point.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

// Flags of LoadElfObject.
inline constexpr uint32_t kElfReadSymbols = 1;
inline constexpr uint32_t kElfHandlesOpen = 0x8000;

// A LoadResult: 0, -7, 2 or 3.
int LoadElfObject(std::string_view path, uint32_t flags);
// Before anything is replaced: 0 when the file opens and its headers, its
// sections and (with kElfReadSymbols) the kind of its debug information are
// what LoadElfObject reads; else -7 or 2. Nothing is downloaded or kept.
int CheckElfObject(std::string_view path, uint32_t flags);

// Through the load-address map of tool-chain mode 4.
uint32_t VirtualToLoadAddress(uint32_t address);

}  // namespace orv
