// Builds the DWARF 1 sections of a fixture: .debug (entries with sibling offsets), .line (one
// table per unit) and the .debug_srcinfo/.debug_sfnames pair that names each row's file.
#pragma once

#include <vector>

#include "damage.h"
#include "dwarf_writer.h"
#include "fixture_model.h"
#include "program_image.h"

namespace fixture {

std::vector<NamedSection> BuildDwarf1(const Description& d, const ProgramImage& image, const Damages& damages);

}  // namespace fixture
