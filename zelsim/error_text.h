// Texts of the library's status codes and break causes.
#pragma once

#include <cstdint>
#include <string>

namespace zelsim {

// The text of a status code or of a break-cause code (160 + bit); codes the
// library does not know give "Unknown error (n)".
std::string ErrorText(int32_t code);

// Copies the text NUL-terminated into a buffer of `size` bytes (cut to fit).
void CopyErrorText(int32_t code, char* text, int32_t size);
// The same for a text of its own.
void CopyText(const std::string& t, char* text, int32_t size);

}  // namespace zelsim
