// The grammar of the definition language, shared by the tree pass and the
// field pass: both read exactly the same text, and only the pass decides
// what is stored.
#pragma once

#include <cstdint>

namespace orv {

// The tree pass over the whole preprocessed text: 0, or -1 on error.
int IODefParse();

// One register or text register; the current token is its identifier. In
// the tree pass node is the node being built; in the field pass the fields
// and values go to their pools and node gets its counts.
void IODefParseRegister(uint16_t node, uint16_t depth);
void IODefParseTextRegister(uint16_t node, uint16_t depth);

}  // namespace orv
