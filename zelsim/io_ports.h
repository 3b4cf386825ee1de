// The board's I/O port space: a sparse byte store (unwritten ports read 0)
// with optional test devices.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelsim {

enum class PortDevice : uint8_t {
    Counter,  // four bytes: a free-running counter (the CPU's cycle count)
    Echo,     // four bytes: keeps the last value and logs every byte written
};

class IoPorts {
public:
    void Clear();
    void AddDevice(uint32_t port, PortDevice kind);

    // Little-endian transfers of 1 to 8 bytes starting at a port.
    void Read(uint32_t port, unsigned count, uint8_t* out);
    void Write(uint32_t port, unsigned count, const uint8_t* data);

    // Source of the counter device's value.
    std::function<uint64_t()> counter_source;

    // Bytes written to echo devices, in order.
    const std::string& EchoLog() const { return echo_log_; }
    void ClearEchoLog() { echo_log_.clear(); }

private:
    bool DeviceByte(uint32_t port, uint8_t& value);

    std::unordered_map<uint32_t, uint8_t> bytes_;
    std::map<uint32_t, PortDevice> devices_;
    std::string echo_log_;
};

}  // namespace zelsim
