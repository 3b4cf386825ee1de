// The small commands that act on the probe and on the run as a whole:
// re-initialise, reset, stop a background run, list the memory map, set the
// source path, pass probe-native commands through, and open the probe
// settings commands.
#pragma once

namespace orv {

// INIT: run state idle, the target side started again, breakpoints, the
// system-call hook and the watches gone, radix and evaluator mode reset.
void InitCommand();
// RESET: the target reset, its registers read, the windows refreshed.
void ResetCommand();
// ESC: stops a background run.
void EscCommand();
// MAP: the memory map as the configuration file gave it.
void MapCommand();
// PATH [text]: sets and shows the source search path.
void PathCommand();

// NC, NROM, NROMD, NSBP, NSBPD: the keyword (lower case) and the rest of the
// line go to the probe as a native command; its answer is printed.
void NcCommand();
void NromCommand();
void NromdCommand();
void NsbpCommand();
void NsbpdCommand();

// BH, TRG, TRC, ENV, ROM: their setting's routine in command mode. TRG and
// TRC answer the command error while the History window holds the trace.
void BhCommand();
void TrgCommand();
void TrcCommand();
void EnvCommand();
void RomCommand();

}  // namespace orv
