// The small commands that act on the probe and on the run as a whole:
// re-initialise, reset, stop a background run, list the memory map, set the
// source path, and pass probe-native commands through.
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

}  // namespace orv
