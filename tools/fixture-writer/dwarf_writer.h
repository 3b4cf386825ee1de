// Builds the DWARF 2 sections of a fixture from its [debug] block and the assembled program.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "damage.h"
#include "fixture_model.h"
#include "program_image.h"

namespace fixture {

using NamedSection = std::pair<std::string, std::vector<uint8_t>>;

// Returns .debug_info, .debug_abbrev, .debug_line, .debug_aranges, .debug_pubnames and, when
// used, .debug_str and .debug_loc, in that order. Functions and variables of the description
// also give their symbols a type (FUNC/OBJECT) and size when the assembly did not.
std::vector<NamedSection> BuildDwarf(const Description& d, ProgramImage& image, const Damages& damages);

}  // namespace fixture
