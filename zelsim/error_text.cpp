/*
 * Turns a numeric result code into a message by a linear search of a constant table, and copies
 * text into a caller's fixed-size buffer, cut to fit. No state changes between calls, so they may
 * come in any order.
 */
#include "error_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zel.h"

namespace zelsim {

namespace {

struct CodeText {
    int32_t code;
    const char* text;
};

// The first match wins, so a code listed twice would only ever give its earlier text. Event causes
// count from 0 in the code but from 1 in the text: ZEL_CAUSE_EVENT0 + 2 pairs with EVENT3.
constexpr CodeText kTexts[] = {
    {ZEL_E_NO_PROBE, ZEL_TEXT_NO_PROBE},
    {ZEL_E_BAD_HANDLE, ZEL_TEXT_BAD_HANDLE},
    {ZEL_E_BAD_PARAMETER, ZEL_TEXT_BAD_PARAMETER},
    {ZEL_E_STEP_EXCEPTION, ZEL_TEXT_STEP_EXCEPTION},
    {ZEL_E_TRACE_ADJUSTED, ZEL_TEXT_TRACE_ADJUSTED},
    {ZEL_E_READ, ZEL_TEXT_READ},
    {ZEL_E_WARNING, ZEL_TEXT_WARNING},
    {ZEL_E_WRITE, ZEL_TEXT_WRITE},
    {ZEL_E_ROM_AREA, ZEL_TEXT_ROM_AREA},
    {ZEL_E_BP_FULL, ZEL_TEXT_BP_FULL},
    {ZEL_E_BP_ADDRESS, ZEL_TEXT_BP_ADDRESS},
    {ZEL_E_EVENT_UNIT, ZEL_TEXT_EVENT_UNIT},
    {ZEL_E_RUNNING, ZEL_TEXT_RUNNING},
    {ZEL_E_LOST, ZEL_TEXT_LOST},
    {ZEL_E_FLASH_ADDRESS, ZEL_TEXT_FLASH_ADDRESS},
    {ZEL_E_FLASH_BUSY, ZEL_TEXT_FLASH_BUSY},
    {ZEL_E_FLASH_TABLE, ZEL_TEXT_FLASH_TABLE},
    {ZEL_E_FLASH_PROGRAM, ZEL_TEXT_FLASH_PROGRAM},
    {ZEL_E_FLASH_NO_DEVICE, ZEL_TEXT_FLASH_NO_DEVICE},
    {ZEL_E_BOARD_FILE, ZEL_TEXT_BOARD_FILE},
    {ZEL_E_TRACE_END, ZEL_TEXT_TRACE_END},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_SPARE, ZEL_TEXT_CAUSE_SPARE},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_ILLEGAL, ZEL_TEXT_CAUSE_ILLEGAL},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_SWBREAK, ZEL_TEXT_CAUSE_SWBREAK},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT, ZEL_TEXT_CAUSE_HALT},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_STEP, ZEL_TEXT_CAUSE_STEP},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_FORCED, ZEL_TEXT_CAUSE_FORCED},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_EVENT0 + 0, ZEL_TEXT_CAUSE_EVENT1},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_EVENT0 + 1, ZEL_TEXT_CAUSE_EVENT2},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_EVENT0 + 2, ZEL_TEXT_CAUSE_EVENT3},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_EVENT0 + 3, ZEL_TEXT_CAUSE_EVENT4},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_BUS_ERROR, ZEL_TEXT_CAUSE_BUS_ERROR},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_FATAL, ZEL_TEXT_CAUSE_FATAL},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_TRIGGER, ZEL_TEXT_CAUSE_TRIGGER},
    {ZEL_E_CAUSE_BASE + ZEL_CAUSE_BRKPNT, ZEL_TEXT_CAUSE_BRKPNT},
};

}  // namespace

std::string ErrorText(int32_t code) {
    for (const auto& entry : kTexts)
        if (entry.code == code) return entry.text;
    // A code not in the table still gets a text, at most 63 characters long; the cast fixes the
    // argument's type as int, which the format has to match.
    char buf[64];
    std::snprintf(buf, sizeof buf, ZEL_TEXT_UNKNOWN_FMT, static_cast<int>(code));
    return buf;
}

// The temporary string lives until CopyText returns, so passing it by reference is enough.
void CopyErrorText(int32_t code, char* text, int32_t size) { CopyText(ErrorText(code), text, size); }

void CopyText(const std::string& t, char* text, int32_t size) {
    // Without room for the terminator nothing is written; a size of 0 would otherwise become a
    // huge count in the cast below.
    if (text == nullptr || size <= 0) return;
    // One byte stays free for the terminator: with size 8, a 20-byte text gives n = 7 and the zero
    // goes to text[7].
    size_t n = std::min(t.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, t.data(), n);
    text[n] = '\0';
}

}  // namespace zelsim
