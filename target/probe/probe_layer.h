// The probe layer: the small operations the target side uses on the probe
// (open, initialise, reset, close, sized and block memory access, go and
// step, the stop check, break, software breakpoints, trace on and off,
// probe-native commands) and the one status check every library result
// passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// The status check: 0 clears ProbeAccessFailed; any other code fetches its
// text into PreparedText, sets the command's error flag (101 and 117 also
// ProbeAccessFailed; 116 clears the flag instead) and reports the text in
// the status line without a beep. Gives the code.
int32_t ProbeCheck(int32_t code);
// The quiet form for single accesses and the configuration reader: the
// error flag is left alone.
void ProbeCheckVoid(int32_t code);

// Opens the probe from the host: 0 success, 1 failure (after the
// "ORVANTE ERROR" box; the caller then ends the program).
int ProbeOpen();
// After the open (reinit 0) and on re-initialisation (reinit 1).
void ProbeInitState(int reinit);
void ProbeReset();
void ProbeClose();
void ProbeShutdown();

// Single accesses in host order; failing reads give 0.
uint8_t ProbeReadByte(uint32_t address);
uint16_t ProbeReadHalf(uint32_t address);
uint32_t ProbeReadWord(uint32_t address);
int32_t ProbeWriteByte(uint32_t address, uint8_t value);
int32_t ProbeWriteHalf(uint32_t address, uint16_t value);
int32_t ProbeWriteWord(uint32_t address, uint32_t value);
// One transfer of unit 4; the length is a 16-bit count. Gives ProbeCheck's result.
int32_t ProbeReadBlock(void* buffer, uint32_t address, uint32_t length);
int32_t ProbeWriteBlock(const void* data, uint32_t address, uint32_t length);

// Raw transfers for the target side's own loops: each gives the library's
// code unchecked, for the caller's ProbeCheck. Fills repeat a pattern of
// length bytes over count units; unit writes take count units of data.
int32_t ProbeFillMemory(uint32_t address, uint32_t count, uint16_t unit, const uint8_t* pattern, uint32_t length);
int32_t ProbeWriteUnits(uint32_t address, uint32_t count, uint16_t unit, const uint8_t* data);
// An I/O port of width bytes, in the probe's byte order.
int32_t ProbeInPort(uint32_t port, uint16_t width, uint8_t* bytes);
int32_t ProbeOutPort(uint32_t port, uint16_t width, const uint8_t* bytes);
// Data blocks by data code (the flash area table and the flash requests):
// a block sent, or read into block (the probe knows its length).
int32_t ProbeSetData(int32_t code, const void* block, uint32_t length);
int32_t ProbeGetData(int32_t code, void* block);
// One register by the probe's number, or all of them in the probe's order.
int32_t ProbeGetRegister(int number, uint32_t& value);
int32_t ProbeSetRegister(int number, uint32_t value);
int32_t ProbeReadAllRegisters(uint32_t* block);

// The probe's identification and environment block, read at start-up and
// written back unchanged; both check their code quietly.
struct ProbeEnvironment {
    uint16_t cpuCode = 0;
    uint8_t unitBits = 0;        // the emulation unit's kind bits
    std::vector<uint8_t> block;  // the whole environment block
};
ProbeEnvironment ProbeReadEnvironment();
void ProbeWriteEnvironment(const ProbeEnvironment& environment);

// Kind 1 steps one instruction, anything else goes.
void ProbeGoOrStep(int kind);
// 1 when stopped (or no run active), 0 while running.
int ProbeStopCheck();
// Register transfer after a stop.
void ReadRegisters();
void ReadPc();
// 1 when a break was sent (a run was active).
int ProbeBreak();
void ProbeBreakQuiet();
// Software breakpoint in the probe; the command's error flag becomes the
// status check's result.
int32_t ProbeSetBreak(uint32_t address);
int32_t ProbeRemoveBreak(uint32_t address);
// The break status word, 0 on error.
uint32_t ProbeBreakStatus();
int32_t ProbeTrace(int on);
// Liveness hook of the heartbeat and the run poll: the probe is always alive.
int ProbeAlive();

// A command line beginning with "&": the text behind it goes to the probe
// and the answer is printed; "&" alone starts the interactive mode, which
// ends with a line "&".
void ProbeNativeCommand(const std::string& line);
void ShowProbeVersion();

}  // namespace orv
