// User symbols: names the user gives to addresses with the '.' command or
// an assignment to a name that is not a register.
#pragma once

#include <string>

namespace orv {

// name=value defines (an old symbol of the name is replaced), name=CAN
// deletes, a bare name asks for the value on the keyboard.
void UserSymbolCommand(const std::string& text);

}  // namespace orv
