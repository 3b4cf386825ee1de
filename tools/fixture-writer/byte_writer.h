// Little-endian byte buffer with the LEB128 encodings that DWARF needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    size_t size() const { return bytes.size(); }
    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void uleb(uint64_t v) {
        do {
            uint8_t b = v & 0x7F;
            v >>= 7;
            if (v != 0) b |= 0x80;
            u8(b);
        } while (v != 0);
    }
    void sleb(int64_t v) {
        bool more = true;
        while (more) {
            uint8_t b = v & 0x7F;
            v >>= 7;  // arithmetic shift keeps the sign
            if ((v == 0 && !(b & 0x40)) || (v == -1 && (b & 0x40)))
                more = false;
            else
                b |= 0x80;
            u8(b);
        }
    }
    // A zero-terminated string.
    void str(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        u8(0);
    }
    void raw(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    void pad_to(size_t n, uint8_t fill = 0) {
        if (bytes.size() < n) bytes.resize(n, fill);
    }
    void align(size_t a) {
        if (a > 1) pad_to((bytes.size() + a - 1) / a * a);
    }
    void patch16(size_t at, uint32_t v) {
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void patch32(size_t at, uint32_t v) {
        patch16(at, v);
        patch16(at + 2, v >> 16);
    }
};

inline size_t UlebSize(uint64_t v) {
    ByteWriter w;
    w.uleb(v);
    return w.size();
}

inline size_t SlebSize(int64_t v) {
    ByteWriter w;
    w.sleb(v);
    return w.size();
}

}  // namespace fixture
