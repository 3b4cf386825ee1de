// The target side's start-up: the probe's identification, the target
// configuration file "ZVQV831Q.CFG" and the steps that prepare the target,
// at the program's start and for INIT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "target/config_state.h"

namespace orv {

// Configuration keys in match order.
enum ConfigKey : int {
    ConfigKeyMap = 0,
    ConfigKeyInitPc = 1,
    ConfigKeyInitSp = 2,
    ConfigKeyBasePio = 3,
    ConfigKeyFlashMem2 = 4,
    ConfigKeyFlashMem = 5,
};

inline constexpr int kConfigBadLine = 0;
inline constexpr int kConfigNotFound = 1;
inline constexpr int kConfigBadHardware = 18;
inline constexpr int kConfigTooLarge = 19;
// A configuration file is a few dozen lines; one far larger is refused
// before it is read.
inline constexpr int64_t kConfigFileMaxBytes = 1 << 20;
inline constexpr int kConfigLineMax = 127;

// reinit 0 at the program's start, 1 for INIT and re-initialisation.
void StartTarget(int reinit);
// StartTarget when a probe is open (engine tests run without one).
void StartTargetSide(int reinit);
// Identifies the probe, reads and applies the file: 0, or -1 when the
// program is to end (first start only).
int ReadTargetConfig(int reinit);
// Applies one line's value text; gives the error flag (0 good).
int ApplyConfigValue(int key, const char* text);
// The start-up message in the language in use; the offending line follows
// message 0. At the first start the program is asked to end.
void ConfigMessage(int number, const std::string& line = "", int reinit = 0);
// The text of a start-up message (cp932).
std::string ConfigMessageText(int number);

// The key a configuration line starts with (any case, in match order), or
// -1; valueAt is where its value text begins.
int ConfigKeyOf(std::string_view line, size_t& valueAt);

// Unit type from environment byte 19: bit 7 clear 0, else 2 with bit 4, else 1.
uint16_t ProbeUnitTypeOf(uint8_t environmentByte19);
bool IsSupportedCpuCode(uint16_t code);

// Puts the target side into the engine: the register assignment of command
// lines, the disassembler's memory access and the A command.
void InstallTargetHooks();

}  // namespace orv
