// Target memory and registers as the expression evaluator reads and writes
// them. The default goes to the target memory layer, the host register copy
// and the selected frame; a test installs its own to record what is written.
#pragma once

#include <cstdint>

namespace orv {

class ExprTargetAccess {
public:
    virtual ~ExprTargetAccess() = default;
    virtual uint8_t ReadByte(uint32_t address);
    virtual uint16_t ReadHalf(uint32_t address);
    virtual uint32_t ReadWord(uint32_t address);
    virtual void WriteByte(uint32_t address, uint8_t value);
    virtual void WriteHalf(uint32_t address, uint16_t value);
    virtual void WriteWord(uint32_t address, uint32_t value);
    virtual void WriteDouble(uint32_t address, double value);
    // Host register copy: 0..31 R0..R31, 32 PC.
    virtual uint32_t RegisterValue(int index);
    virtual void SetRegisterValue(int index, uint32_t value);
    // Register reg (0..31) as the selected frame sees it, and the address
    // where a called function saved it (0: the register is live).
    virtual uint32_t FrameRegister(int reg);
    virtual uint32_t FrameRegisterSlot(int reg);
};

// The access in use (the one installed in ExprState, else the target's).
ExprTargetAccess& ExprTarget();

// Keeps the failed-read mark of the evaluation around reads made on the
// side (the stack walk finding a frame): they give no value of the
// expression, and a word they could not read is not its failure.
class ExprReadKeeper {
public:
    ExprReadKeeper();
    ~ExprReadKeeper();
    ExprReadKeeper(const ExprReadKeeper&) = delete;
    ExprReadKeeper& operator=(const ExprReadKeeper&) = delete;

private:
    bool saved_;
};

}  // namespace orv
