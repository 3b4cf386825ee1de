// The definition-file preprocessor: C-like #define, #if, #ifdef, #ifndef,
// #elif, #else and #endif over whole lines, so that one definition file can
// describe several CPU variants.
//
// The preprocessed text has exactly one CR LF line for every line of the
// source, so the reader's line numbers are the source's: kept lines are
// copied, skipped lines are empty, directive lines become "// " comments. A
// directive the reader must report (an undecidable #if or #elif, an unknown
// directive word) is written as itself; its '#' is then a syntax error at
// that line. The text stays in memory for as long as the definitions are
// loaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Reads the definition file from the program's folder and starts a run:
// the symbol table is emptied. -1 when the file cannot be opened.
int IOPreOpen(std::string_view fileName);
// The same over a text already read.
void IOPreOpenSource(std::string source);
// Defines a symbol as a #define line with this text would ("NAME value").
void IOPreDefine(std::string_view text);
// Preprocesses the whole source; the source is released afterwards.
void IOPreRun();
// Releases the preprocessed text.
void IOPreClose();

// The preprocessed text of the last run ("" when closed).
const std::string& IOPreText();
// The run's first error (reader error code, 0 = none) and its source line.
uint16_t IOPreErrorState(uint32_t& line);

// A 32-bit constant expression; sets the evaluation error word (and gives
// 0) when the text cannot be evaluated.
uint32_t IOPreEval(std::string_view text);
uint16_t IOPreEvalError();
// The newest definition of a name (case-sensitive); false when none.
bool IOPreLookup(std::string_view name, uint32_t& value);

}  // namespace orv
