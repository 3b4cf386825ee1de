// A small board for the CPU tests: 64 KB of RAM at 0, 64 KB of ROM at the top
// of the address space (vectors), a port space, and a recorder of what the
// observer sees. Programs are written with the project's line assembler.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "target/v830/v830_asm.h"
#include "zelsim/cpu/v830_cpu.h"

namespace cputest {

using zelsim::V830Access;
using zelsim::V830Cpu;
using zelsim::V830Retired;
using zelsim::V830Stop;

constexpr uint32_t kRamBase = 0x00000000;
constexpr uint32_t kRomBase = 0xFFFF0000;
constexpr uint32_t kSize = 0x10000;

class TestBoard : public zelsim::V830Bus, public zelsim::V830Observer {
public:
    // direct: map RAM and ROM into the CPU (the fast path); otherwise every
    // access goes through this bus.
    explicit TestBoard(bool direct = true, bool withRom = true)
        : ram(kSize), rom(kSize), hasRom(withRom) {
        cpu.setBus(this);
        cpu.setObserver(this);
        if (direct) {
            cpu.mapMemory(kRamBase, kSize, ram.data(), true);
            if (hasRom) cpu.mapMemory(kRomBase, kSize, rom.data(), true);
        }
        // A usable state for most tests: no exception in progress.
        cpu.setPsw(0);
        cpu.setPc(0x1000);
    }

    uint8_t* host(uint32_t address, unsigned size) {
        if (address - kRamBase <= kSize - size) return &ram[address - kRamBase];
        if (hasRom && address - kRomBase <= kSize - size) return &rom[address - kRomBase];
        return nullptr;
    }

    // --- bus ------------------------------------------------------------------
    template <typename T>
    bool rd(uint32_t a, T& v) {
        uint8_t* p = host(a, sizeof(T));
        if (!p) return false;
        std::memcpy(&v, p, sizeof(T));
        ++busCalls;
        return true;
    }
    template <typename T>
    bool wr(uint32_t a, T v) {
        uint8_t* p = host(a, sizeof(T));
        if (!p) return false;
        std::memcpy(p, &v, sizeof(T));
        ++busCalls;
        return true;
    }
    bool read8(uint32_t a, uint8_t& v) override { return rd(a, v); }
    bool read16(uint32_t a, uint16_t& v) override { return rd(a, v); }
    bool read32(uint32_t a, uint32_t& v) override { return rd(a, v); }
    bool write8(uint32_t a, uint8_t v) override { return wr(a, v); }
    bool write16(uint32_t a, uint16_t v) override { return wr(a, v); }
    bool write32(uint32_t a, uint32_t v) override { return wr(a, v); }
    bool fetch16(uint32_t a, uint16_t& v) override { return rd(a, v); }
    uint32_t in(uint32_t port, unsigned size) override {
        portLog.push_back({port, size, 0, false});
        return ports.count(port) ? ports[port] : 0;
    }
    void out(uint32_t port, unsigned size, uint32_t value) override {
        portLog.push_back({port, size, value, true});
        ports[port] = value;
    }

    // --- observer -----------------------------------------------------------------
    bool dataAccess(const V830Access& a) override {
        accesses.push_back(a);
        return stopOnAccess;
    }
    bool retired(const V830Retired& r) override {
        retiredLog.push_back(r);
        return false;
    }

    // --- helpers ----------------------------------------------------------------
    void put16(uint32_t a, uint16_t v) { std::memcpy(host(a, 2), &v, 2); }
    void put32(uint32_t a, uint32_t v) { std::memcpy(host(a, 4), &v, 4); }
    uint32_t get32(uint32_t a) {
        uint32_t v;
        std::memcpy(&v, host(a, 4), 4);
        return v;
    }

    // Assembles the lines one after another from address; returns the
    // address after the last one.
    uint32_t assemble(uint32_t address, std::initializer_list<std::string> lines) {
        for (const std::string& line : lines) {
            const orv::AsmResult res =
                orv::AssembleInstruction(line, address, orv::NumberEvaluator(16));
            EXPECT_TRUE(res.ok) << line << ": " << res.error;
            for (uint16_t h : res.halfwords) {
                put16(address, h);
                address += 2;
            }
        }
        return address;
    }

    struct PortAccess {
        uint32_t port;
        unsigned size;
        uint32_t value;
        bool write;
    };

    V830Cpu cpu;
    std::vector<uint8_t> ram, rom;
    bool hasRom;
    std::map<uint32_t, uint32_t> ports;
    std::vector<PortAccess> portLog;
    std::vector<V830Access> accesses;
    std::vector<V830Retired> retiredLog;
    bool stopOnAccess = false;
    int busCalls = 0;
};

}  // namespace cputest
