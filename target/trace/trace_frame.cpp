#include "target/trace/trace_frame.h"

#include <cstring>

namespace orv {

namespace {

uint16_t Get16(const uint8_t* p, int offset) {
    return static_cast<uint16_t>(p[offset] | p[offset + 1] << 8);
}

uint32_t Get32(const uint8_t* p, int offset) {
    return static_cast<uint32_t>(p[offset]) | static_cast<uint32_t>(p[offset + 1]) << 8 |
           static_cast<uint32_t>(p[offset + 2]) << 16 | static_cast<uint32_t>(p[offset + 3]) << 24;
}

constexpr const char* kStatusTexts[] = {
    "NOP    ", "RD#1   ", "TRIG   ", "OVRFLW ", "JMPR   ", "JAL    ", "RETI1  ", "JREG1  ",
    "FTRC   ", "WR#1   ", "RETI2  ", "JREG2  ", "INT    ", "EXP    ", "CJMP   ", "RD#2   ",
    "WR#2   ", "       ", "INTJ   ", "EXPJ   ", "TRAP   ", "TRCST  ",
};

}  // namespace

bool TraceFrame::IsDataAccess() const {
    return status == kTraceStatusRead1 || status == kTraceStatusWrite1 || status == kTraceStatusRead2 ||
           status == kTraceStatusWrite2;
}

TraceFrame TraceFrameFromRecord(const uint8_t* r) {
    TraceFrame f;
    f.frame = static_cast<int32_t>(Get32(r, 0));
    f.address = Get32(r, 4);
    f.data = Get32(r, 8);
    f.data2 = Get32(r, 12);
    f.status = Get16(r, 16);
    f.addressKind = Get16(r, 18);
    f.dataKind = Get16(r, 20);
    f.access = Get16(r, 22);
    f.flags = Get16(r, 24);
    f.inputs = Get16(r, 26);
    f.sameCount = static_cast<int16_t>(Get16(r, 28));
    f.spare = Get16(r, 30);
    std::memcpy(f.raw.data(), r + 32, kTraceRawBytes);
    f.timeLow = Get32(r, 48);
    f.timeHigh = Get32(r, 52);
    return f;
}

const char* TraceStatusText(uint32_t status) {
    if (status <= kTraceStatusLast) return kStatusTexts[status];
    return "----    ";
}

}  // namespace orv
