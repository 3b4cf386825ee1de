// The 96 built-in command handlers, indexed by command code - 0xA0.
//
// Every code has one line in command_table.cpp that names its handler.
// Commands of modules that are built separately start as the command error
// (msg::kCommandError); such a module plugs its handler in by editing its line, or at
// run time with SetCommandHandler.
#pragma once

#include <cstdint>

namespace orv {

using CommandHandler = void (*)();

inline constexpr int kCommandTableSize = 96;

// The handler of a code 0xA0..0xFF (the command error for other codes).
CommandHandler CommandHandlerFor(int code);
// Replaces the handler of a code 0xA0..0xFF; gives the previous one.
CommandHandler SetCommandHandler(int code, CommandHandler handler);

// Handlers of the interpreter's own small commands.
void PrmptCommand();
void NCommand();
void VerCommand();
void ExitCommand();
void TimeCommand();
void HelpCommand();
void UpushCommand();
void UpopCommand();
void UendCommand();
void UCommand();
void VCommand();
void MemCommand();

}  // namespace orv
