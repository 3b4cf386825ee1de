// The register table: the 44 registers of the V830 as the debugger shows,
// changes and transfers them, and the entry points of the register
// commands, the register window and the I/O ports.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "target/registers/register_state.h"

namespace orv {

// Register kinds.
inline constexpr uint16_t kRegReadWrite = 0;
inline constexpr uint16_t kRegReadOnly = 1;
inline constexpr uint16_t kRegBitFields = 3;
inline constexpr uint16_t kRegReadOnlyBitFields = 4;

struct RegisterBitField {
    const char* name;   // null ends the list
    uint32_t mask;
};

struct RegisterEntry {
    const char* name;
    const char* alias;                  // "" when none
    uint16_t kind;
    uint16_t blockWord;                 // word of RegisterBlock with the working value
    uint16_t probeNumber;
    const RegisterBitField* bitFields;  // null unless kind 3 or 4
};

// The table, in display order: R0..R31, PC, EIPC ... HCCW.
const std::array<RegisterEntry, kRegisterCount>& RegisterTable();
// The PSW-style bit fields shared by EIPSW, FEPSW, PSW and DPSW.
const RegisterBitField* PswBitFields();

// Working value and probe image of table index i.
uint32_t& RegisterValue(int index);
uint32_t& RegisterImage(int index);
// The program counter's working value.
uint32_t& ProgramCounter();
uint32_t CurrentPc();

// Modes of RegisterCommand.
inline constexpr int kRegModeControlSet = 0;
inline constexpr int kRegModeControlParse = 2;
inline constexpr int kRegModeParseName = 3;
inline constexpr int kRegModeDialog = 4;
inline constexpr int kRegModeDisplay = 5;
inline constexpr int kRegModeChange = 6;
inline constexpr int kRegModeTransfer = 7;
// Items of mode 7.
inline constexpr int kRegLineCount = 0;
inline constexpr int kRegWrite = 1;
inline constexpr int kRegRead = 2;
inline constexpr int kRegClear = 3;
inline constexpr int kRegIncrement = 4;
inline constexpr int kRegDecrement = 5;

// The register dialog's edit control as the register table sees it.
struct RegisterControlText {
    std::string text;   // at most 128 characters are parsed
};

// One entry point for every use of the registers; window is the dialog's
// edit control (modes 0 and 2), unused otherwise.
int16_t RegisterCommand(RegisterControlText* window, int item, int mode, int index);
// The probe transfer of one register by table index (-1 all): read into or
// written from the working values; gives the probe status check's result.
int RegisterTransferRead(int index);
int RegisterTransferWrite(int index);

// The register window: one line's text, the line count, an edit action on a
// line (0 dialog, 3 clear, 4 increment, 5 decrement).
void RegisterLineText(char* buffer, int line);
std::string RegisterLineText(int line);
int RegisterWindowLayout();
int RegisterWindowEdit(bool busy, int action, int line);

// The register assignment of a command line "_name=value": true when the
// text named a register (done, or failed with the error flag set).
bool AssignRegisterLine(const std::string& text);

// Command handlers.
void RegisterChangeCommand();   // R
void StatCommand();             // STAT
void NdpCommand();              // NDP
void CprCommand();              // CPR

// I/O ports in the target's byte order.
uint8_t PortRead8(uint32_t port);
uint16_t PortRead16(uint32_t port);
uint32_t PortRead32(uint32_t port);
int PortRead64(uint32_t port, uint8_t* buffer);
void PortWrite8(uint32_t port, uint8_t value);
void PortWrite16(uint32_t port, uint16_t value);
void PortWrite32(uint32_t port, uint32_t value);
void PortWrite64(uint32_t port, const uint8_t* buffer);

}  // namespace orv
