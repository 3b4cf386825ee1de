// Writes a fixture as a COFF executable of the V830 tool chain: file and optional header,
// sections, per-function line numbers, and a symbol table with the files, functions and
// their blocks, the variables, and the type information (tags with their members, typedefs,
// derived type words with auxiliary entries).
#pragma once

#include <cstdint>
#include <vector>

#include "damage.h"
#include "fixture_model.h"
#include "program_image.h"

namespace fixture {

// The magic number of the V830 tool chain's COFF files.
inline constexpr uint16_t kCoffMagic = 0x0208;

std::vector<uint8_t> BuildCoff(const Description& d, const ProgramImage& image, const Damages& damages);

}  // namespace fixture
