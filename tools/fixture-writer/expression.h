// A small integer expression evaluator for addresses and data values in descriptions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fixture {

// Looks a symbol up; returns false when the name is not a symbol.
using SymbolLookup = std::function<bool(const std::string& name, int64_t& value)>;

// Numbers (decimal, 0x hex, 'c'), symbols, unary - and ~, + - * / & | << >>, parentheses,
// and hi(x) = (x + 0x8000) >> 16, lo(x) = the low 16 bits of x as a signed value (the pair that
// MOVHI/MOVEA need to build a 32-bit constant).
bool Evaluate(const std::string& text, const SymbolLookup& lookup, int64_t& value, std::string& error);

}  // namespace fixture
