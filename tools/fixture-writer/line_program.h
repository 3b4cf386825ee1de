// The .debug_line program of one compilation unit.
#pragma once

#include <vector>

#include "byte_writer.h"
#include "damage.h"
#include "fixture_model.h"
#include "program_image.h"

namespace fixture {

// Appends the line program of `unit` (its options: opcode_base, min_inst, line_base,
// line_range, line_version, dirs) covering the sequences in `lines`. `damaged` applies the
// line-program damages.
void EmitLineProgram(const DebugEntry& unit, const std::vector<const UnitLines*>& lines, ByteWriter& out,
                     const Damages& damages, bool damaged);

}  // namespace fixture
