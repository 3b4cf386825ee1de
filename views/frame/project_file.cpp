/*
 * Holds the project text in memory and cuts it into sections on demand. Nothing is indexed: Find
 * walks the lines from the start, and NextSectionLine takes a line as a boundary when the whole of
 * it equals a name in the table. SectionText gives a view of the text between two boundaries.
 * ReplaceSection builds a new string, so views and spans taken before it must not be used
 * afterwards.
 */
#include "views/frame/project_file.h"

#include <array>

namespace orv {

namespace {

// Indexed by ProjectSection; ReplaceSection also relies on this order to find the place of a
// missing section.
constexpr std::array<std::string_view, kProjectSectionCount> kSectionNames{
    "%SYS", "%USR1", "%USR2", "%USR3", "%BRK", "%OPT", "%DIR", "%PRJ", "%TRC", "%END"};

// The end of the line starting at pos (its CR LF excluded) and the start of
// the next line.
std::size_t LineStop(const std::string& text, std::size_t pos, std::size_t* next) {
    // In "%SYS\r\n%END" a call at 0 returns 4 and sets next to 6.
    std::size_t end = text.find('\n', pos);
    *next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    if (end > pos && text[end - 1] == '\r') --end;
    return end;
}

// The comparison is exact, so "%SYS" with a blank behind it is ordinary text of the section before
// it.
int SectionOfLine(std::string_view line) {
    for (int i = 0; i < kProjectSectionCount; ++i)
        if (line == kSectionNames[static_cast<std::size_t>(i)]) return i;
    return -1;
}

}  // namespace

std::string_view ProjectSectionName(int section) {
    if (section < 0 || section >= kProjectSectionCount) return {};
    return kSectionNames[static_cast<std::size_t>(section)];
}

bool IsKeySection(int section) { return section <= kSectionUsr3 || section == kSectionTrc; }

// A ^Z left behind a final "%END" would become part of that line, and the name would no longer
// match.
ProjectFile::ProjectFile(std::string bytes) : text_(std::move(bytes)) {
    while (!text_.empty() && text_.back() == kEndOfFileByte) text_.pop_back();
}

std::string ProjectFile::Bytes() const { return text_ + kEndOfFileByte; }

std::size_t ProjectFile::NextSectionLine(std::size_t from) const {
    for (std::size_t pos = from; pos < text_.size();) {
        std::size_t next = 0;
        const std::size_t stop = LineStop(text_, pos, &next);
        if (SectionOfLine(std::string_view(text_).substr(pos, stop - pos)) >= 0) return pos;
        pos = next;
    }
    return std::string::npos;
}

std::optional<ProjectFile::Span> ProjectFile::Find(int section) const {
    const std::string_view name = ProjectSectionName(section);
    if (name.empty()) return std::nullopt;
    // When a name occurs twice, the first one is found.
    for (std::size_t pos = NextSectionLine(0); pos != std::string::npos;) {
        std::size_t next = 0;
        const std::size_t stop = LineStop(text_, pos, &next);
        if (std::string_view(text_).substr(pos, stop - pos) == name) {
            Span span;
            span.nameStart = pos;
            span.textStart = next;
            const std::size_t end = NextSectionLine(next);
            span.nextSectionFound = end != std::string::npos;
            span.textEnd = span.nextSectionFound ? end : text_.size();
            return span;
        }
        pos = NextSectionLine(next);
    }
    return std::nullopt;
}

std::string_view ProjectFile::SectionText(int section) const {
    const auto span = Find(section);
    if (!span) return {};
    return std::string_view(text_).substr(span->textStart, span->textEnd - span->textStart);
}

void ProjectFile::ReplaceSection(int section, std::string_view content) {
    std::string head;
    std::string tail;
    if (const auto span = Find(section)) {
        if (section != kSectionSys) head = text_.substr(0, span->nameStart);
        tail = text_.substr(span->textEnd);
    } else {
        std::size_t at = text_.size();
        // With %USR1, %PRJ and %END present, a new %DIR goes in front of %PRJ.
        for (int later = section + 1; later < kProjectSectionCount; ++later) {
            if (const auto found = Find(later)) {
                at = found->nameStart;
                break;
            }
        }
        head = text_.substr(0, at);
        // Text that does not end its last line must not swallow the name.
        if (!head.empty() && head.back() != '\n') head += "\r\n";
        tail = text_.substr(at);
    }
    std::string out;
    out.reserve(head.size() + content.size() + tail.size() + 8);
    out += head;
    out += ProjectSectionName(section);
    out += "\r\n";
    out += content;
    // The name line that follows must start on a line of its own to be found again. With no tail
    // there is nothing to protect, and the content stays as given.
    if (!content.empty() && content.back() != '\n' && !tail.empty()) out += "\r\n";
    out += tail;
    text_ = std::move(out);
}

}  // namespace orv
