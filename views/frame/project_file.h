// The project file "ZVQV831Q.QPJ" as bytes: sections found by their name
// lines, a section's text, and the rewrite of one section. No file access and
// no settings here; the project session reads and writes the file.
//
// The file is CR LF text ending with one ^Z. Each section starts with its
// name on a line of its own and ends at the nearest following line that is
// exactly a section name (or at the end). The writer keeps the sections in
// table order: a section that is missing is inserted before the first later
// section that is present.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

inline constexpr char kProjectFileName[] = "ZVQV831Q.QPJ";
inline constexpr char kEndOfFileByte = 26;   // ^Z
// The design holds the file in 64 KB; one far larger than any project file is
// refused before it is read.
inline constexpr std::size_t kProjectFileMaxBytes = 1 << 20;

enum ProjectSection : int {
    kSectionSys = 0,
    kSectionUsr1 = 1,
    kSectionUsr2 = 2,
    kSectionUsr3 = 3,
    kSectionBrk = 4,
    kSectionOpt = 5,
    kSectionDir = 6,
    kSectionPrj = 7,
    kSectionTrc = 8,
    kSectionEnd = 9,
};
inline constexpr int kProjectSectionCount = 10;

// "%SYS" .. "%END"; "" outside the table.
std::string_view ProjectSectionName(int section);
// Sections holding key lines (%SYS, %USR1-3, %TRC).
bool IsKeySection(int section);

class ProjectFile {
public:
    struct Span {
        std::size_t nameStart = 0;   // the name line
        std::size_t textStart = 0;   // behind the name line's end
        std::size_t textEnd = 0;     // the next section's name line, or the end
        bool nextSectionFound = false;
    };

    ProjectFile() = default;
    // Trailing ^Z bytes are dropped.
    explicit ProjectFile(std::string bytes);

    // The text without the closing ^Z.
    const std::string& Text() const { return text_; }
    // The file as written: the text and one ^Z.
    std::string Bytes() const;

    std::optional<Span> Find(int section) const;
    // A section's text (its lines with their ends); "" when absent.
    std::string_view SectionText(int section) const;

    // Replaces section's text by content (whole lines with their CR LF).
    // Saving %SYS drops whatever stands before it, so the file starts with
    // it. A missing section is inserted before the first later section that
    // is present, or appended at the end when none is.
    void ReplaceSection(int section, std::string_view content);

private:
    // The first line at or after from that is exactly a section name:
    // its start, or npos.
    std::size_t NextSectionLine(std::size_t from) const;

    std::string text_;
};

// Splits text into lines, each without its CR LF (or LF) end.
template <class Fn>
void ForEachLine(std::string_view text, Fn fn) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::size_t stop = end;
        if (stop > pos && text[stop - 1] == '\r') --stop;
        if (!fn(text.substr(pos, stop - pos))) return;
        pos = next;
    }
}

}  // namespace orv
