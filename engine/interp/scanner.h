// The argument scanner that every command handler uses on ScanPointer.
//
// Scan routines report failure through ErrorFlag only and do nothing while
// it is set; the calling handler decides which message to print.
#pragma once

#include <cstdint>

namespace orv {

// Blanks are bytes 1 to 32; bytes from 0x80 are text, never blanks.
void SkipBlanks();
const char* SkipBlanksFrom(const char* text);

// 0 when the text at ScanPointer begins with the upper-case word (compared
// upper-cased, no word boundary needed) and ScanPointer moved behind it;
// 1 when it does not (nothing moves).
int MatchKeyword(const char* word);
// Position behind the word in text (compared upper-cased), or nullptr.
const char* MatchPrefix(const char* word, const char* text);

// 1 when the text at ScanPointer is empty or begins with '.'.
int IsArgumentOmitted();
// 1 at '.' or at the end of the text.
int IsDotOrEnd();

// Takes B, W, D, L or S (any case) into SizeLetter; anything else is left
// in place and SizeLetter becomes 'B'.
void ScanSizeLetter();

// One value token handed to the expression evaluator; 0 when ErrorFlag is
// already set. The Argument/Operand/Address forms are the same operation;
// the Next forms first skip one ','.
uint32_t ScanValue();
uint32_t ScanArgument();
uint32_t ScanOperand();
uint32_t ScanAddress();
uint32_t ScanNextArgument();
uint32_t ScanNextOperand();

// ScanValue in base 10 for this one value, unless the text carries its own
// base prefix ('!', '$' or '@').
uint32_t ScanDecimal();

// A floating-point number (locale-independent); bad characters set ErrorFlag.
void ScanFloat(double& out);

}  // namespace orv
