// A precompiled type table's map (written by orv-type-table): "name index" lines, one per
// global variable whose type the table holds. Applied to a description, the variables of
// those names take their types from the table instead of from the description.
#pragma once

#include <string>

#include "fixture_model.h"

namespace fixture {

void ApplyTypeMap(Description& d, const std::string& mapPath);

}  // namespace fixture
