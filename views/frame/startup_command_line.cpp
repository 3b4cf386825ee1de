/*
 * Turns the program's arguments into the bounded option text for the engine. JoinArguments builds
 * one line, SplitWindowOptions blanks the two window-side options out of it, and
 * TakeStartupOptions runs the steps in order: change directory, append the rest, then append the
 * response file. The append and prepend functions check the limit before touching the buffer, so a
 * refused piece leaves it as it was.
 */
#include "views/frame/startup_command_line.h"

#include <cstdio>

#include "engine/host/host_env.h"
#include "engine/host/whole_file.h"
#include "views/frame/project_state.h"

namespace orv {

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool HasBlank(std::string_view s) {
    for (char c : s)
        if (IsBlankOrControl(c)) return true;
    return false;
}

// Text that already begins with a quote is passed through, so it is not quoted twice.
std::string Quoted(std::string_view s) {
    if (!s.empty() && s[0] == '"') return std::string(s);
    return "\"" + std::string(s) + "\"";
}

// The first place where option starts a token outside quotes, or npos.
std::size_t FindOption(std::string_view line, std::string_view option) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The option is compared as a prefix at a token's first character, so "-Dwork" matches
        // while "a-D" does not. A quoted token cannot match, because its first character is the
        // quote.
        const bool tokenStart = i == 0 || IsBlankOrControl(line[i - 1]);
        if (!quoted && tokenStart && line.substr(i, option.size()) == option) return i;
        if (line[i] == '"') quoted = !quoted;
    }
    return std::string_view::npos;
}

// Takes the option at its place out of line (blanks in its place); false
// for a quote that is not closed.
bool TakeOption(std::string& line, std::string_view option, bool& found, std::string& value) {
    const std::size_t at = FindOption(line, option);
    if (at == std::string::npos) return true;
    found = true;
    // The value has to follow the option letters directly. After "-D" and a blank the value is
    // empty, and the next word stays in the line.
    std::size_t from = at + option.size();
    std::size_t end;
    if (from < line.size() && line[from] == '"') {
        const std::size_t close = line.find('"', from + 1);
        if (close == std::string::npos) return false;
        value = line.substr(from + 1, close - from - 1);
        end = close + 1;
    } else {
        end = from;
        while (end < line.size() && !IsBlankOrControl(line[end])) ++end;
        value = line.substr(from, end - from);
    }
    // Blanking instead of erasing keeps the neighbouring tokens apart. From -D"my dir" @opt.txt
    // a.abs the two calls take my dir and opt.txt, and only a.abs is left among blanks.
    for (std::size_t i = at; i < end; ++i) line[i] = ' ';
    return true;
}

// The callers count their separating blanks in more. With 8180 bytes in the buffer, 11 more fit
// exactly and 12 are refused.
bool Fits(const std::string& buffer, std::size_t more) { return buffer.size() + more <= kSharedTextLimit; }

}  // namespace

std::string JoinArguments(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) {
        if (a.empty()) continue;
        if (!line.empty()) line += ' ';
        // An argument without a blank goes in unchanged, including any quotes inside it.
        if (!HasBlank(a)) {
            line += a;
        } else if (a.rfind("-D", 0) == 0) {
            line += "-D" + Quoted(std::string_view(a).substr(2));
        } else if (a[0] == '@') {
            line += "@" + Quoted(std::string_view(a).substr(1));
        } else {
            line += Quoted(a);
        }
    }
    return line;
}

SplitCommandLine SplitWindowOptions(std::string_view original) {
    SplitCommandLine out;
    std::string line(original);
    if (!TakeOption(line, "-D", out.hasStartDirectory, out.startDirectory) ||
        !TakeOption(line, "@", out.hasResponseFile, out.responseFile)) {
        out.error = true;
        return out;
    }
    out.remaining = std::move(line);
    return out;
}

std::string ResponseFileText(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == 26) bytes.remove_suffix(1);
    std::string text(bytes);
    // Two blanks for two bytes keep the length unchanged. A lone CR or LF stays as it is.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n') {
            text[i] = ' ';
            text[i + 1] = ' ';
            ++i;
        }
    }
    return text;
}

bool AppendCommandLine(std::string& buffer, std::string_view originalLine, std::string_view remaining) {
    // The test is on the original line, so a line that held only options still adds its blanks.
    if (originalLine.empty()) return true;
    if (!Fits(buffer, remaining.size() + 2)) return false;
    buffer += ' ';
    buffer += remaining;
    buffer += ' ';
    return true;
}

bool AppendResponseText(std::string& buffer, std::string_view text) {
    if (!Fits(buffer, text.size() + 1)) return false;
    buffer += text;
    buffer += ' ';
    return true;
}

bool PrependOptionText(std::string& buffer, std::string_view text) {
    if (!Fits(buffer, text.size() + 1)) return false;
    buffer = std::string(text) + " " + buffer;
    return true;
}

bool LoadResponseFile(std::string_view path, std::string& buffer) {
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
        const std::string text = "Can't Open " + std::string(path);
        Host().MessageBox(text, "ORVANTE ERROR", MbOk | MbIconStop | MbTaskModal);
        return true;
    }
    if (AppendResponseText(buffer, ResponseFileText(*bytes))) return true;
    OptionTextTooLongBox();
    return false;
}

bool TakeStartupOptions(std::string_view line, std::string& buffer) {
    buffer.clear();
    if (line.empty()) return true;
    const SplitCommandLine split = SplitWindowOptions(line);
    if (split.error) {
        OptionQuoteErrorBox(line);
        return false;
    }
    // Has to come before LoadResponseFile, so that a relative response file name is looked up in
    // the new directory.
    if (!split.startDirectory.empty()) SetCurrentDir(split.startDirectory);
    if (!AppendCommandLine(buffer, line, split.remaining)) {
        OptionTextTooLongBox();
        return false;
    }
    // A bare "@" without a name is accepted and reads nothing.
    if (split.hasResponseFile && !split.responseFile.empty()) return LoadResponseFile(split.responseFile, buffer);
    return true;
}

void OptionQuoteErrorBox(std::string_view line) { Host().MessageBox(line, "OPTION ERROR", MbOk | MbIconStop); }

void OptionTextTooLongBox() {
    char text[80];
    std::snprintf(text, sizeof text, "The start-up options are longer than %zu bytes", kSharedTextLimit);
    Host().MessageBox(text, "OPTION ERROR", MbOk | MbIconStop);
}

}  // namespace orv
