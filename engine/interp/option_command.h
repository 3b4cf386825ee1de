// OPTION: how symbol names are compared (exactly, or without case).
#pragma once

namespace orv {

void OptionCommand();
// The next value word on the command line: the index of the first name that
// matches (compared upper-cased), -1 to keep the value (a ',' comes first,
// or nothing matched: then ErrorFlag is set).
int OptionValueMatch(const char* name0, const char* name1, const char* name2);

}  // namespace orv
