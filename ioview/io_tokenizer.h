// The definition reader's tokenizer over the preprocessed text, and the
// reader's error record. Every call returns at once while an error stands,
// so a failed parse unwinds without reading further.
#pragma once

#include <cstdint>

namespace orv {

// Starts reading at the reader's position; line is the text line there.
void IOTokenStart(uint32_t line);
void IOTokenNext();
// The current token must be the character c: read the next one, else
// error 5 with c. True when it was there.
bool IOTokenExpect(char c);

// Keeps the first error: its code, the expected character (error 5) and,
// while line counting is on, the line of the current token.
void IODefError(uint16_t code, uint16_t value = 0);
// The same with a line of its own (errors found before the tokenizer runs).
void IODefErrorAt(uint16_t code, uint32_t line);
bool IODefFailed();

// The line of the preprocessed text that a byte offset lies on, from 1.
uint32_t IOTextLineAt(uint32_t offset);

}  // namespace orv
