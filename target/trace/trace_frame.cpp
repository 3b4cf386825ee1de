/*
 * Turns the probe's raw trace record into a TraceFrame, field by field at the offsets zel.h gives,
 * and supplies the status text for it. Nothing is checked here, so the caller must pass a full
 * record.
 */
#include "target/trace/trace_frame.h"

#include <cstring>

#include "zel.h"

namespace orv {

namespace {

// Indexed by status code, so the order is fixed and the last entry must be kTraceStatusLast. Each
// text has seven characters, which keeps the columns aligned.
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
    f.frame = static_cast<int32_t>(zel_get32(r, ZEL_TREC_FRAME));
    f.address = zel_get32(r, ZEL_TREC_ADDRESS);
    f.data = zel_get32(r, ZEL_TREC_DATA);
    f.data2 = zel_get32(r, ZEL_TREC_DATA2);
    f.status = zel_get16(r, ZEL_TREC_STATUS);
    f.addressKind = zel_get16(r, ZEL_TREC_ADDR_KIND);
    f.dataKind = zel_get16(r, ZEL_TREC_DATA_KIND);
    f.access = zel_get16(r, ZEL_TREC_ACCESS);
    f.flags = zel_get16(r, ZEL_TREC_FLAGS);
    f.inputs = zel_get16(r, ZEL_TREC_EXT);
    // The signed cast turns a stored 0xFFFF into -1, the mark of a gap; without it the count would
    // read 65535.
    f.sameCount = static_cast<int16_t>(zel_get16(r, ZEL_TREC_SAME));
    f.spare = zel_get16(r, ZEL_TREC_SPARE);
    std::memcpy(f.raw.data(), r + ZEL_TREC_RAW, kTraceRawBytes);
    f.timeLow = zel_get32(r, ZEL_TREC_TIME_LO);
    f.timeHigh = zel_get32(r, ZEL_TREC_TIME_HI);
    return f;
}

const char* TraceStatusText(uint32_t status) {
    if (status <= kTraceStatusLast) return kStatusTexts[status];
    return "----    ";
}

}  // namespace orv
