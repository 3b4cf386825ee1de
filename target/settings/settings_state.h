// State of the probe settings: the access-break events, the trace trigger,
// the trace mode, the CPU environment and the emulation-ROM areas as the
// settings commands and dialogs edit them, and the option engine's scan.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "target/settings/option_item.h"
#include "zel.h"

namespace orv {

inline constexpr int kMaxAccessBreaks = 4;
inline constexpr int kTriggerBlock = 4;      // Events[4]: the committed trace trigger

// Access-break states, and the operations of the BH working copy.
inline constexpr uint16_t kEventEnabled = 130;
inline constexpr uint16_t kEventDisabled = 131;
inline constexpr uint16_t kOpPlant = 0;
inline constexpr uint16_t kOpRemove = 1;
inline constexpr uint16_t kOpDelete = 2;
inline constexpr uint16_t kOpAdd = 3;
inline constexpr uint16_t kOpToggle = 4;
inline constexpr uint16_t kAllEvents = 0xFFFF;

// One access-break event, or the trace trigger.
struct EventBlock {
    uint16_t state = 0;          // events: 130 enabled, 131 disabled; trigger: 1 filled
    uint32_t address = 0;        // break address / trigger address
    uint32_t endAddress = 0;     // trace end address (CPU code 29)
    uint32_t space = 0;          // events: 0 I/O, 1 memory; trigger: trigger-address enable
    uint32_t endEnable = 0;
    uint32_t dataAddress1 = 0;
    uint32_t dataAddress2 = 0;
    uint32_t reserved1[2] = {0, 0};
    uint32_t dataEnable1 = 0;
    uint32_t dataEnable2 = 0;
    uint32_t reserved2[2] = {0, 0};
    uint16_t numberOrKind1 = 0;     // BH working copy: event number (0xFFFF all); trigger: data-trace kind 1
    uint16_t operationOrKind2 = 0;  // BH working copy: operation; trigger: data-trace kind 2
};

// The fields of the probe's trace mode record that the settings edit; the
// record's other bytes travel unchanged.
struct TraceModeFields {
    std::array<uint8_t, ZEL_TMODE_SIZE> raw{};
    uint32_t delayCount = 0;
    uint32_t startAddress = 0;
    uint16_t mode = 0;          // 0 REAL, 1 !REAL
    uint16_t pcMask = 0;
    uint16_t startKind = 0;     // 0 FORCE, 1 PCADDR
    uint16_t extTrigger = 0;    // 0 NOEXT, 1 POSI, 2 NEGA
    uint16_t delay = 0;
    uint16_t dataTrigger = 0;   // bit 0 DTTRG1, bit 1 DTTRG2
    // The V832's end address goes out with the trigger; TRC edits copies.
    uint32_t endEnable = 0;
    uint32_t endAddress = 0;
};

// The fields of the environment block the ENV items edit.
struct EnvironmentFields {
    std::array<uint8_t, ZEL_ENV_SIZE> raw{};
    uint16_t autoRun = 0;
    uint16_t jtag = 0;
    uint16_t int1Mask = 0;
    uint16_t nmiMask = 0;
    uint16_t resetMask = 0;
    uint16_t hldrqMask = 0;
    uint16_t int0Mask = 0;
    uint16_t ramMode = 0;       // 0 RN, 1 RA, 2 RS, 3 RI
    uint16_t verify = 0;
    uint32_t ramAddress = 0;
};

// The emulation-ROM area record being edited.
struct RomAreaFields {
    std::array<uint8_t, ZEL_ROM_SIZE> raw{};
    uint16_t area = 1;
    uint32_t start = 0;
    uint32_t length = 0;
    uint16_t sizeIndex = 0;
    uint16_t width = 0;         // bits 0-5 of the width word
    uint16_t bus = 0;
    uint16_t writeEnable = 0;   // bit 6 of the width word, apart while editing
};

struct OptionEngineState {
    uint16_t OptionParseIndex = 0;  // where the positional search starts
    uint16_t OptionItemIndex = 0;   // where the keyword search starts
    uint16_t Negation = 1;          // 0 while a "!" is pending
};

struct SettingsState {
    OptionEngineState engine;
    std::array<EventBlock, 5> Events{};
    uint16_t EventCount = 0;
    EventBlock BreakWork{};
    EventBlock TriggerWork{};
    uint16_t DataTraceTriggerBits = 0;
    TraceModeFields TraceMode{};
    EnvironmentFields Environment{};
    std::array<uint8_t, ZEL_EMEM_SIZE> EmemInfo{};
    uint16_t EmemUnits = 0;         // units the probe reported, at most the record holds
    RomAreaFields Rom{};
    // The tables of the current command or dialog; they point into this state.
    std::vector<OptionItem> Items;
    // The register dialog's table and caption.
    std::vector<OptionItem> RegisterItems;
    std::string RegisterCaption;
};

SettingsState& Settings();

}  // namespace orv
