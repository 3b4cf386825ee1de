#include "engine/interp/command_table.h"

#include <array>

#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/option_command.h"
#include "program/expr/expr_defines.h"
#include "program/load_commands.h"
#include "program/symbols/x_command.h"
#include "program/values/print_commands.h"
#include "program/watch/watch_list.h"
#include "target/disasm/v830_asm_command.h"
#include "target/flash/flash_command.h"
#include "target/memfiles/memfiles.h"
#include "target/memory/memory_commands.h"
#include "target/probe/probe_commands.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/run/syscalls.h"
#include "target/settings/probe_settings.h"
#include "target/stack/stack_walk.h"
#include "target/trace/trace_display.h"
#include "target/trace/trace_recording.h"

namespace orv {

namespace {

// One line per command code. Handlers of modules that are built separately
// name the command error until their module replaces it on this line.
constexpr std::array<CommandHandler, kCommandTableSize> kTable = {
    /* 0xA0 A      line assembler          */ AssembleCommand,
    /* 0xA1 BP     breakpoints             */ BreakpointCommand,
    /* 0xA2 PRMPT                          */ PrmptCommand,
    /* 0xA3 D      memory dump             */ DumpHandler,
    /* 0xA4 X      symbol listing          */ CmdX,
    /* 0xA5 S      memory set              */ SearchCommand,
    /* 0xA6 F      memory fill             */ FillCommand,
    /* 0xA7 G      go                      */ GoCommandHandler,
    /* 0xA8 H      hexadecimal arithmetic  */ HexCommand,
    /* 0xA9 K      call stack              */ StackCommand,
    /* 0xAA U      code area / listing     */ UCommand,
    /* 0xAB M      memory move             */ MoveCommand,
    /* 0xAC PI     port input              */ PortInCommand,
    /* 0xAD PO     port output             */ PortOutCommand,
    /* 0xAE EXIT                           */ ExitCommand,
    /* 0xAF L      load                    */ LoadCommand,
    /* 0xB0 E      memory enter            */ EnterCommand,
    /* 0xB1 T      trace step              */ TraceCommandHandler,
    /* 0xB2 C      compare                 */ CompareCommand,
    /* 0xB3 R      register change         */ RegisterChangeCommand,
    /* 0xB4 OPTION settings                */ OptionCommand,
    /* 0xB5 HELP                           */ HelpCommand,
    /* 0xB6 !                              */ CommandError,
    /* 0xB7 (none)                         */ CommandError,
    /* 0xB8 (none)                         */ CommandError,
    /* 0xB9 ? VAL  print expression        */ PrintExprCommand,
    /* 0xBA INS    inspect                 */ InspectCommand,
    /* 0xBB VER                            */ VerCommand,
    /* 0xBC (none)                         */ CommandError,
    /* 0xBD PROF   not on this probe       */ CommandError,
    /* 0xBE (none)                         */ CommandError,
    /* 0xBF RESET  target reset            */ ResetCommand,
    /* 0xC0 BH     hardware break          */ BhCommand,
    /* 0xC1 RTM    not on this probe       */ CommandError,
    /* 0xC2 TD     trace display           */ TraceDisplayCommand,
    /* 0xC3 INIT   target initialise       */ InitCommand,
    /* 0xC4 FS                             */ CommandError,
    /* 0xC5 %WQR   not on this probe       */ CommandError,
    /* 0xC6 RTC    not on this probe       */ CommandError,
    /* 0xC7 NDP    no data path            */ NdpCommand,
    /* 0xC8 UPUSH                          */ UpushCommand,
    /* 0xC9 UPOP                           */ UpopCommand,
    /* 0xCA UEND                           */ UendCommand,
    /* 0xCB DEF    #define table           */ DefineCommand,
    /* 0xCC N                              */ NCommand,
    /* 0xCD BE BD BS BL BC breakpoint edit */ BreakpointEditCommand,
    /* 0xCE WR     memory file write       */ WriteFileCommand,
    /* 0xCF RD     memory file read        */ ReadFileCommand,
    /* 0xD0 MEM                            */ MemCommand,
    /* 0xD1 TASK                           */ CommandError,
    /* 0xD2 TIME                           */ TimeCommand,
    /* 0xD3 V      source view             */ VCommand,
    /* 0xD4 (none)                         */ CommandError,
    /* 0xD5 P      step over               */ StepOverCommandHandler,
    /* 0xD6 W      watch                   */ WatchCommand,
    /* 0xD7 Y      watch delete            */ WatchDeleteCommand,
    /* 0xD8 STAT   status                  */ StatCommand,
    /* 0xD9 (none)                         */ CommandError,
    /* 0xDA        register commands       */ CommandError,
    /* 0xDB TS     trace stop              */ TsCommand,
    /* 0xDC TG     trace go                */ TgCommand,
    /* 0xDD CPR    probe command           */ CprCommand,
    /* 0xDE (none)                         */ CommandError,
    /* 0xDF ESC    break                   */ EscCommand,
    /* 0xE0 (none)                         */ CommandError,
    /* 0xE1 MAP    memory map              */ MapCommand,
    /* 0xE2 PATH   source path             */ PathCommand,
    /* 0xE3 (none)                         */ CommandError,
    /* 0xE4 (none)                         */ CommandError,
    /* 0xE5 TRC    trace settings          */ TrcCommand,
    /* 0xE6 TRG    trigger settings        */ TrgCommand,
    /* 0xE7 SYSC   system-call hook        */ SyscCommand,
    /* 0xE8 ROM    emulation ROM           */ RomCommand,
    /* 0xE9 ENV    CPU environment         */ EnvCommand,
    /* 0xEA NC     probe command           */ NcCommand,
    /* 0xEB (none)                         */ CommandError,
    /* 0xEC (none)                         */ CommandError,
    /* 0xED (none)                         */ CommandError,
    /* 0xEE (none)                         */ CommandError,
    /* 0xEF Z      flash (ZF)              */ FlashCommand,
    /* 0xF0 NROM   probe command           */ NromCommand,
    /* 0xF1 NROMD  probe command           */ NromdCommand,
    /* 0xF2 NSBP   probe command           */ NsbpCommand,
    /* 0xF3 NSBPD  probe command           */ NsbpdCommand,
    /* 0xF4 (none)                         */ CommandError,
    /* 0xF5 (none)                         */ CommandError,
    /* 0xF6 (none)                         */ CommandError,
    /* 0xF7 (none)                         */ CommandError,
    /* 0xF8 (none)                         */ CommandError,
    /* 0xF9 (none)                         */ CommandError,
    /* 0xFA (none)                         */ CommandError,
    /* 0xFB (none)                         */ CommandError,
    /* 0xFC (none)                         */ CommandError,
    /* 0xFD (none)                         */ CommandError,
    /* 0xFE (none)                         */ CommandError,
    /* 0xFF unknown word                   */ CommandError,
};

}  // namespace

CommandHandler CommandHandlerFor(int code) {
    if (code < 0xA0 || code > 0xFF) return CommandError;
    const size_t i = static_cast<size_t>(code - 0xA0);
    const CommandHandler replaced = Interp().CommandHandlers[i];
    return replaced ? replaced : kTable[i];
}

CommandHandler SetCommandHandler(int code, CommandHandler handler) {
    if (code < 0xA0 || code > 0xFF || !handler) return nullptr;
    const CommandHandler old = CommandHandlerFor(code);
    Interp().CommandHandlers[static_cast<size_t>(code - 0xA0)] = handler;
    return old;
}

}  // namespace orv
