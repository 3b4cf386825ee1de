// The words of the code that ran, as the trace reader needs them: memory
// as it is now, but for words written over since they ran, which the CPU's
// recorder kept.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "cpu/v830_cpu.h"

namespace zelsim {

class TraceCodeWords {
public:
    TraceCodeWords(const V830Cpu& cpu, const std::vector<V830TraceRecorder::CodeWord>& kept);
    // The halfword at address as an instruction read it before slot `at`;
    // false when nothing backs the address.
    bool Halfword(uint32_t address, uint64_t at, uint16_t& value) const;

private:
    bool Current(uint32_t address, uint16_t& value) const;

    static constexpr unsigned kPageBits = 12;
    static constexpr uint32_t kPageSize = 1u << kPageBits;
    static constexpr uint32_t kUnread = 0x10000;

    const V830Cpu& cpu_;
    // address -> (slot number when the word changed, the word before), oldest first
    std::unordered_map<uint32_t, std::vector<std::pair<uint64_t, uint32_t>>> kept_;
    // Memory now, a page of halfwords (kUnread where nothing backs one) at a time.
    mutable std::unordered_map<uint32_t, std::vector<uint32_t>> pages_;
    mutable uint32_t lastPage_ = 0;
    mutable const std::vector<uint32_t>* last_ = nullptr;
};

}  // namespace zelsim
