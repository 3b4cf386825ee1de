// The F800 floating-point group in IEEE single precision. Results are
// computed in double and rounded once to float, which is exact for the four
// operations (double carries more than twice float's precision), so the
// inexact, overflow and underflow conditions come from comparing the two.
// Like the V810 this FPU knows no NaN, infinity or denormal operands: they
// are reserved operands and raise an exception.
#include <cmath>
#include <cstring>
#include <limits>

#include "v830_exec.h"

namespace zelsim {
namespace {

float toFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

uint32_t toBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

bool reserved(uint32_t bits) {
    const uint32_t exp = (bits >> 23) & 0xFF;
    return exp == 0xFF || (exp == 0 && (bits & 0x7FFFFF) != 0);
}

// S and CY follow the sign bit, so a result of -0.0 reads as negative zero.
uint32_t signFlags(float v) {
    return (v == 0 ? psw::Z : 0) | (std::signbit(v) ? psw::S | psw::CY : 0);
}

V830FloatResult fail(uint32_t code, uint32_t sticky) {
    return V830FloatResult{0, sticky, 0, code, false};
}

// Rounds an exact double result to single precision with the flags it earns.
// lost: the double result itself was already rounded.
V830FloatResult roundResult(double exact, bool lost = false) {
    uint32_t sticky = lost ? psw::FPR : 0;
    // Magnitudes from the midpoint between the largest float and 2^128 on
    // round to infinity (the tie goes to the even 2^128); the conversion
    // itself must not see them.
    if (std::fabs(exact) >= std::ldexp(2.0 - std::ldexp(1.0, -24), 127))
        return fail(v830exc::kFpOverflow, psw::FOV | psw::FPR);
    float f = static_cast<float>(exact);
    if ((f != 0 && std::fabs(f) < std::numeric_limits<float>::min()) || (f == 0 && exact != 0)) {
        // No denormals: the result flushes to a zero of its sign, and the
        // underflow is the only condition reported (not precision as well).
        f = std::signbit(exact) ? -0.0f : 0.0f;
        return V830FloatResult{toBits(f), signFlags(f) | psw::FUD, psw::Z | psw::S | psw::OV | psw::CY, 0,
                               true};
    }
    if (static_cast<double>(f) != exact) sticky |= psw::FPR;
    return V830FloatResult{toBits(f), signFlags(f) | sticky, psw::Z | psw::S | psw::OV | psw::CY,
                           0, true};
}

// Whether a + b in double dropped bits (the error term of a two-sum).
bool sumLost(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return (a - (s - bb)) + (b - bb) != 0;
}

// Float to integer, rounding to nearest even or truncating.
V830FloatResult toInteger(uint32_t bits, bool truncate) {
    const double v = toFloat(bits);
    const double i = truncate ? std::trunc(v) : std::nearbyint(v);
    if (i < -2147483648.0 || i > 2147483647.0) return fail(v830exc::kFpInvalid, psw::FIV);
    const auto n = static_cast<int32_t>(i);
    const uint32_t sticky = i != v ? psw::FPR : 0;
    return V830FloatResult{static_cast<uint32_t>(n),
                           (n == 0 ? psw::Z : 0) | (n < 0 ? psw::S : 0) | sticky,
                           psw::Z | psw::S | psw::OV, 0, true};
}

}  // namespace

V830FloatResult v830Float(V830Op op, uint32_t reg2, uint32_t reg1) {
    if (op == V830Op::CVT_WS) {
        const auto n = static_cast<int32_t>(reg1);
        const float f = static_cast<float>(n);
        const uint32_t sticky = static_cast<double>(f) != static_cast<double>(n) ? psw::FPR : 0;
        return V830FloatResult{toBits(f), signFlags(f) | sticky,
                               psw::Z | psw::S | psw::OV | psw::CY, 0, true};
    }
    if (reserved(reg1) || (op != V830Op::CVT_SW && op != V830Op::TRNC_SW && reserved(reg2)))
        return fail(v830exc::kFpReservedOperand, psw::FRO);
    const double b = toFloat(reg1), a = toFloat(reg2);
    switch (op) {
    case V830Op::CMPF_S:
        return V830FloatResult{0, (a == b ? psw::Z : 0) | (a < b ? psw::S | psw::CY : 0),
                               psw::Z | psw::S | psw::OV | psw::CY, 0, false};
    case V830Op::CVT_SW: return toInteger(reg1, false);
    case V830Op::TRNC_SW: return toInteger(reg1, true);
    case V830Op::ADDF_S: return roundResult(a + b, sumLost(a, b));
    case V830Op::SUBF_S: return roundResult(a - b, sumLost(a, -b));
    case V830Op::MULF_S: return roundResult(a * b);
    case V830Op::DIVF_S:
        if (b == 0) {
            return a == 0 ? fail(v830exc::kFpInvalid, psw::FIV)
                          : fail(v830exc::kFpZeroDivision, psw::FZD);
        }
        {
            // The rounded quotient is exact only when it multiplies back to
            // the dividend (a float times a float is exact in double).
            const double q = a / b;
            return roundResult(q, static_cast<double>(static_cast<float>(q)) * b != a);
        }
    default:
        return fail(v830exc::kFpInvalid, psw::FIV);
    }
}

}  // namespace zelsim
