#include "io_ports.h"

namespace zelsim {

void IoPorts::Clear() {
    bytes_.clear();
    devices_.clear();
    echo_log_.clear();
}

void IoPorts::AddDevice(uint32_t port, PortDevice kind) { devices_[port] = kind; }

bool IoPorts::DeviceByte(uint32_t port, uint8_t& value) {
    if (devices_.empty()) return false;
    auto it = devices_.upper_bound(port);
    if (it == devices_.begin()) return false;
    --it;
    uint32_t offset = port - it->first;
    if (offset >= 4) return false;
    if (it->second == PortDevice::Counter) {
        uint64_t v = counter_source ? counter_source() : 0;
        value = static_cast<uint8_t>(v >> (8 * offset));
        return true;
    }
    return false;  // echo devices keep their bytes in the store
}

void IoPorts::Read(uint32_t port, unsigned count, uint8_t* out) {
    for (unsigned i = 0; i < count; ++i) {
        uint32_t p = port + i;
        uint8_t v = 0;
        if (!DeviceByte(p, v)) {
            auto it = bytes_.find(p);
            v = it == bytes_.end() ? 0 : it->second;
        }
        out[i] = v;
    }
}

void IoPorts::Write(uint32_t port, unsigned count, const uint8_t* data) {
    for (unsigned i = 0; i < count; ++i) {
        uint32_t p = port + i;
        bytes_[p] = data[i];
        auto it = devices_.find(port);
        if (i == 0 && it != devices_.end() && it->second == PortDevice::Echo) {
            // A write of any width to an echo port logs its low byte: target
            // programs print characters through it.
            echo_log_.push_back(static_cast<char>(data[0]));
        }
    }
}

}  // namespace zelsim
