// Writes the 32-bit little-endian ELF executable: program headers for the allocated
// sections, the sections, .symtab/.strtab/.shstrtab and the section header table.
#pragma once

#include <cstdint>
#include <vector>

#include "damage.h"
#include "dwarf_writer.h"
#include "fixture_model.h"
#include "program_image.h"

namespace fixture {

std::vector<uint8_t> BuildElf(const Description& d, const ProgramImage& image,
                              const std::vector<NamedSection>& debug, const Damages& damages);

}  // namespace fixture
