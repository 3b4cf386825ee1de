/*
 * Converts text between two encodings through iconv, with one shared routine behind both
 * directions. Pure ASCII returns early; other text goes through a loop that grows its output when
 * needed and carries bytes that do not convert over unchanged.
 */
#include "engine/host/host_text.h"

#include <iconv.h>

#include <cerrno>

namespace orv {

namespace {

std::string Convert(const char* to, const char* from, std::string_view text, bool* ok) {
    if (ok) *ok = true;
    bool plain = true;
    for (unsigned char c : text) plain = plain && c < 0x80;
    if (plain) return std::string(text);

    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok) *ok = false;
        return std::string(text);
    }
    std::string out;
    out.resize(text.size() * 4 + 8);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            // Growing may move the buffer, so the write position is kept as an offset and rebuilt.
            // iconv has already advanced in and inLeft, so the next pass resumes where it stopped.
            std::size_t used = static_cast<std::size_t>(o - out.data());
            out.resize(out.size() * 2);
            o = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // An invalid or cut sequence: keep the byte and go on after it.
        if (ok) *ok = false;
        // The byte below is stored without iconv, so room for it has to be checked here.
        if (outLeft == 0) {
            std::size_t used = static_cast<std::size_t>(o - out.data());
            out.resize(out.size() * 2);
            o = out.data() + used;
            outLeft = out.size() - used;
        }
        *o++ = *in++;
        --outLeft;
        --inLeft;
        // Returns the converter to its initial state before it meets the bytes behind the bad one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view text, bool* ok) { return Convert("UTF-8", "CP932", text, ok); }

std::string Utf8ToCp932(std::string_view text, bool* ok) { return Convert("CP932", "UTF-8", text, ok); }

}  // namespace orv
