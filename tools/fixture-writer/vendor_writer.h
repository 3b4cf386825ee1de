// Builds the sections of the vendor debug format: .vdebug (tagged entries with numbered
// attributes), .vline (16-byte line records per function) and .vdbstrtab (the names).
#pragma once

#include <vector>

#include "damage.h"
#include "dwarf_writer.h"
#include "fixture_model.h"
#include "program_image.h"

namespace fixture {

std::vector<NamedSection> BuildVendorDebug(const Description& d, const ProgramImage& image, const Damages& damages);

}  // namespace fixture
