// The host copy of the target CPU's registers: the working values, the
// probe's last known values and the register window's options and layout.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

inline constexpr int kRegisterCount = 44;
inline constexpr int kRegisterBlockWords = 66;
inline constexpr int kPcIndex = 32;

struct RegisterState {
    // Word n (0..32) holds probe register n (R0..R31, PC); system register
    // with probe number n lives in word n + 1.
    std::array<uint32_t, kRegisterBlockWords> RegisterBlock{};
    // In table order: the value last read from or written to the probe.
    std::array<uint32_t, kRegisterCount> ProbeRegisterImage{};
    // Bit 0 decimal, 1 pointed-to word, 2 symbol; 0x100 system set, 0x200
    // floating-point set, 0x400 further set, 0x1000 long form.
    uint16_t RegisterViewOptions = 0;
    int16_t SystemSetFirstLine = -1;
    int16_t FloatSetFirstLine = -1;
    int16_t FurtherSetFirstLine = -1;
};

RegisterState& Registers();

}  // namespace orv
