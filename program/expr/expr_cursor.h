// The evaluator's view of its text and error code, shared by the files of
// the typed modes.
#pragma once

#include <cstdint>

#include "engine/errors.h"
#include "program/expr/expr_state.h"

namespace orv {

ExprState& Expr();

inline int16_t ExprError() { return static_cast<int16_t>(ErrorFlag()); }
inline void ExprSetError(int code) { ErrorFlag() = static_cast<uint16_t>(static_cast<int16_t>(code)); }

inline bool ExprAtEnd() { return Expr().ExprCursor >= Expr().ExprEnd || *Expr().ExprCursor == 0; }
// The character k places ahead, 0 at or beyond the end of the text.
inline char ExprPeek(int k = 0) {
    const char* p = Expr().ExprCursor;
    for (int i = 0; i < k; ++i, ++p)
        if (p >= Expr().ExprEnd || *p == 0) return 0;
    return p < Expr().ExprEnd ? *p : 0;
}
inline void ExprAdvance(int n = 1) { Expr().ExprCursor += n; }
inline void ExprSkipBlanks() {
    while (!ExprAtEnd()) {
        const auto c = static_cast<unsigned char>(*Expr().ExprCursor);
        if (c < 1 || c > 32) break;
        ExprAdvance();
    }
}
inline bool ExprTyped() { return Expr().ExprMode != 0; }

}  // namespace orv
