#include "v830_encode.h"

#include "target/v830/v830_asm.h"

namespace fixture {

bool EncodeV830(const std::string& text, uint32_t address, const SymbolLookup& symbols,
                std::vector<uint16_t>& halfwords, std::string& error) {
    orv::AsmEvaluator evaluate = [&symbols](std::string_view operand, int32_t& value) {
        int64_t v = 0;
        std::string err;
        if (!Evaluate(std::string(operand), symbols, v, err)) return false;
        value = static_cast<int32_t>(v);
        return true;
    };
    orv::AsmResult r = orv::AssembleInstruction(text, address, evaluate);
    halfwords = r.halfwords;
    if (!r.ok) {
        error = "cannot assemble '" + text + "'" + (r.error.empty() ? "" : ": " + r.error);
        return false;
    }
    return true;
}

}  // namespace fixture
