// The flash requests of the data codes as the debugger sends them: the area
// table, programming, erase and the status poll.
#pragma once

#include "zelsim_test_util.h"

namespace zelsim::test {

struct AreaSpec {
    uint32_t type, start, size, chip, bus;
};

// A count_override other than ~0u is sent as the count in place of the real number of areas, which
// lets a test announce more entries than a table can hold.
inline int32_t SendTable(Probe& p, const std::vector<AreaSpec>& areas, uint32_t count_override = ~0u) {
    std::vector<uint8_t> t(ZEL_FLASH_TABLE_SIZE, 0);
    zel_put32(t.data(), 0, count_override != ~0u ? count_override : static_cast<uint32_t>(areas.size()));
    // The record has room for eight entries after its 4-byte count. Further areas are dropped
    // here, although the count still includes them.
    for (size_t i = 0; i < areas.size() && i < 8; ++i) {
        uint8_t* a = t.data() + 4 + i * ZEL_FLASH_AREA_SIZE;
        zel_put32(a, ZEL_FAREA_TYPE, areas[i].type);
        zel_put32(a, ZEL_FAREA_START, areas[i].start);
        zel_put32(a, ZEL_FAREA_SIZE_BYTES, areas[i].size);
        zel_put32(a, ZEL_FAREA_CHIP_WIDTH, areas[i].chip);
        zel_put32(a, ZEL_FAREA_BUS_WIDTH, areas[i].bus);
    }
    return ZelSetDataEx(p.h, ZEL_DATA_FLASH_TABLE, t.data(), ZEL_FLASH_TABLE_SIZE);
}

// The request has a 12-byte header, with the length at 0 and the address at 8, and then the data.
// Two bytes make a request of 14.
inline int32_t Program(Probe& p, uint32_t address, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> req(12 + data.size());
    zel_put32(req.data(), 0, static_cast<uint32_t>(data.size()));
    zel_put32(req.data(), 8, address);
    std::copy(data.begin(), data.end(), req.begin() + 12);
    return ZelSetDataEx(p.h, ZEL_DATA_FLASH_WRITE, req.data(), static_cast<uint32_t>(req.size()));
}

// Kind 1 erases the sector that holds the address, kind 0 the whole area around it.
inline int32_t Erase(Probe& p, uint32_t kind, uint32_t address) {
    uint8_t req[12] = {};
    zel_put32(req, 0, kind);
    zel_put32(req, 8, address);
    return ZelSetDataEx(p.h, ZEL_DATA_FLASH_ERASE, req, sizeof req);
}

// Every call is a poll that moves a running erase forward, so an extra call changes what the next
// one returns.
inline uint32_t Status(Probe& p) {
    uint8_t s[4] = {};
    EXPECT_EQ(ZelGetDataEx(p.h, ZEL_DATA_FLASH_STATUS, s, 0), ZEL_OK);
    return zel_get32(s, 0);
}

}  // namespace zelsim::test
