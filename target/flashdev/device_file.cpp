/*
 * Looks up a flash device by name in text files and fills a FlashDevice from the entry found.
 * Bytes go through LineSplitter, which hands finished lines to EntryReader; its state advances
 * from the format line over name and type to the sector runs, and a false return travels back
 * through the splitter to end the reading early. The lookups let the reader fill a copy and store
 * it in the caller's device only when the last state was reached. FlashDeviceFolder finds the
 * folder, and FindFlashDeviceInFolder tries its files in turn.
 */
#include "target/flashdev/device_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

namespace orv {

namespace {

bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// The range reaches into ASCII, so a byte can be judged only together with the one before it: 0x5C
// is a backslash alone but may be a second half.
bool IsTrailByte(uint8_t c) { return c >= 0x40 && c <= 0xFC; }

// Cuts bytes into lines as they arrive, so that a file is read through a
// small buffer. Each finished line goes to the sink; the sink or a byte that
// ends the file stops the split.
class LineSplitter {
public:
    using Sink = std::function<bool(const std::string&)>;
    explicit LineSplitter(Sink sink) : sink_(std::move(sink)) {}

    // False once the text has ended (or the sink stopped it).
    bool Feed(const uint8_t* bytes, size_t n) {
        // lead_ and line_ live on between calls, so a character or line cut by the end of one
        // buffer is joined with the next.
        for (size_t i = 0; i < n && !ended_; ++i) Byte(bytes[i]);
        return !ended_;
    }
    // The end of the text ends the last line.
    void Finish() {
        if (!ended_ && lead_ != 0 && leadFirst_) return;
        if (!ended_ && (started_ || !line_.empty())) EndLine();
    }

private:
    void Byte(uint8_t c) {
        if (lead_ != 0) {
            const uint8_t lead = lead_;
            lead_ = 0;
            if (IsTrailByte(c)) {
                Keep(static_cast<char>(lead));
                Keep(static_cast<char>(c));
                return;
            }
            // A lead byte without its trail is a byte like any other that
            // ends the line (the file, when it began the line); the byte
            // behind it starts the next line.
            if (leadFirst_) {
                ended_ = true;
                return;
            }
            EndLine();
            // If the sink wants more, c is now judged as the first byte of a new line, so an
            // unusable one ends the file.
            if (ended_) return;
        }
        if (c == '\r' || c == '\n') {
            // Empty lines are not passed on, which also makes CR LF end one line and not two.
            if (started_ || !line_.empty()) EndLine();
            return;
        }
        if (c == '\t' || (c >= 32 && c <= 126)) {
            Keep(static_cast<char>(c));
            return;
        }
        if (IsLeadByte(c)) {
            // Must be worked out before started_ is set, or it would always be false.
            leadFirst_ = !started_ && line_.empty();
            started_ = true;
            lead_ = c;
            return;
        }
        if (!started_ && line_.empty()) {
            ended_ = true;
            return;
        }
        EndLine();
    }

    void Keep(char c) {
        started_ = true;
        // The rest of an over-long line is dropped, not read as a line.
        if (line_.size() < kDeviceFileLineMax) line_.push_back(c);
    }

    void EndLine() {
        if (!sink_(line_)) ended_ = true;
        line_.clear();
        started_ = false;
    }

    Sink sink_;
    std::string line_;
    uint8_t lead_ = 0;
    bool leadFirst_ = false;
    // Differs from a test of line_ while a lead byte waits, since that byte is not yet in line_.
    bool started_ = false;
    bool ended_ = false;
};

enum class Key { None, Format, Name, Alias, Atype, Info, Sector };

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

Key KeyOf(std::string_view token) {
    static constexpr std::pair<const char*, Key> keys[] = {
        {"FORMAT", Key::Format}, {"NAME", Key::Name}, {"ALIAS", Key::Alias},
        {"ATYPE", Key::Atype},   {"INFO", Key::Info}, {"SECTOR", Key::Sector},
    };
    for (const auto& [name, key] : keys)
        if (SameText(token, name)) return key;
    return Key::None;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '=' || c == ','; }

// The line without its comment ("#" or "//" to the end of the line).
std::string_view WithoutComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(line[i]);
        if (IsLeadByte(c) && i + 1 < line.size()) {
            ++i;
            continue;
        }
        if (c == '#' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) return line.substr(0, i);
    }
    return line;
}

// Separators in a row count as one, so "0x2000, 8" gives two tokens. The views point into text,
// which must outlive them.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !IsSeparator(text[i])) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// "0x" hexadecimal, or decimal with an optional "-".
bool ParseNumber(std::string_view token, uint32_t& value) {
    uint64_t v = 0;
    size_t i = 0;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        for (i = 2; i < token.size(); ++i) {
            const int c = std::toupper(static_cast<unsigned char>(token[i]));
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return false;
            // Masked at each digit, so that a long number cannot overflow v.
            v = (v << 4 | static_cast<uint64_t>(digit)) & 0xFFFFFFFFu;
        }
        value = static_cast<uint32_t>(v);
        return true;
    }
    const bool negative = !token.empty() && token[0] == '-';
    i = negative ? 1 : 0;
    if (i >= token.size()) return false;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        v = (v * 10 + static_cast<uint64_t>(token[i] - '0')) & 0xFFFFFFFFu;
    }
    value = static_cast<uint32_t>(negative ? 0 - v : v);
    return true;
}

// The reader's state machine over the lines of one file.
class EntryReader {
public:
    // The characters of name and the device are not copied and must outlive the reader, which
    // writes to device while the outcome is still open.
    EntryReader(std::string_view name, FlashDevice& device) : name_(name), device_(device) {}

    // False when reading stops.
    bool Line(std::string_view raw) {
        const std::string_view line = WithoutComment(raw);
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t keyStart = i;
        while (i < line.size() && !IsSeparator(line[i])) ++i;
        const Key key = KeyOf(line.substr(keyStart, i - keyStart));
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Lines with no known key or no "=" behind it are passed over, even before the format
        // line.
        if (key == Key::None || i >= line.size() || line[i] != '=') return true;
        const std::string_view value = line.substr(i + 1);

        // The format line comes first: before it, any other key ends the file.
        if (state_ == DeviceFileStart && key != Key::Format) return false;
        switch (key) {
        case Key::Format: {
            size_t v = 0;
            while (v < value.size() && (value[v] == ' ' || value[v] == '\t')) ++v;
            // Only blanks in front are cut: a blank after 1.00, as before a comment, makes the
            // value differ. A second format line ends the reading but leaves the state, so a
            // finished entry still counts.
            if (state_ != DeviceFileStart || value.substr(v) != kFlashDeviceFileFormat) return false;
            state_ = DeviceFileFormatSeen;
            return true;
        }
        case Key::Name:
        case Key::Alias:
            return EntryLine(Tokens(value));
        case Key::Atype: {
            const auto tokens = Tokens(value);
            uint32_t type = 0;
            // The type counts only after a found name. A number that cannot be read leaves the
            // state for a later ATYPE; an ATYPE in another state, even after sector lines, drops
            // the entry and the search goes on.
            if (state_ == DeviceFileDeviceFound && !tokens.empty() && ParseNumber(tokens[0], type)) {
                device_.Type = type;
                state_ = DeviceFileTypeSeen;
            } else if (state_ != DeviceFileDeviceFound) {
                state_ = DeviceFileFormatSeen;
            }
            return true;
        }
        case Key::Sector:
            return SectorLine(Tokens(value));
        default:
            return true;  // INFO
        }
    }

    int State() const { return state_; }

private:
    // NAME and ALIAS are treated alike; what one means depends on the state. Directly after a
    // match it is another name of the same entry; once sectors were read, it begins the next
    // entry; after a type with no sectors, it drops the match.
    bool EntryLine(const std::vector<std::string_view>& tokens) {
        switch (state_) {
        case DeviceFileFormatSeen:
            if (tokens.size() >= 2 && SameText(tokens[1], name_)) {
                device_.CompleteCounts = SameText(tokens[0], kHiddenDeviceTag) ? 1 : 0;
                device_.Largest = kMinLargestSector;
                device_.Runs = SectorRunList{};
                runs_ = 0;
                sectors_ = 0;
                state_ = DeviceFileDeviceFound;
            }
            return true;
        case DeviceFileSectors:
            return false;  // the wanted entry is complete
        case DeviceFileDeviceFound:
            return true;
        default:
            state_ = DeviceFileFormatSeen;
            return true;
        }
    }

    bool SectorLine(const std::vector<std::string_view>& tokens) {
        if (state_ < DeviceFileTypeSeen) {
            state_ = DeviceFileFormatSeen;
            return true;
        }
        // Stopping here keeps the state, so the device counts as found with the runs read so far.
        if (runs_ >= kMaxSectorRuns) return false;
        uint32_t size = 0, count = 0;
        // A run of size 0 would end the list and cannot be divided by:
        // such a line counts as incomplete.
        if (tokens.size() < 2 || !ParseNumber(tokens[0], size) || !ParseNumber(tokens[1], count) || size == 0)
            return true;
        device_.Largest = std::max(device_.Largest, size);
        // The 64-bit sum cannot wrap at a count near 4 billion. Too many sectors in the first run
        // leave the device not found; in a later run, the earlier ones stand.
        if (sectors_ + count > kMaxDeviceSectors) return false;
        sectors_ += count;
        device_.Runs[runs_++] = SectorRun{size, count};
        // An empty run always follows the last one and ends the list, so Runs needs room for
        // kMaxSectorRuns + 1 entries.
        device_.Runs[runs_] = SectorRun{};
        state_ = DeviceFileSectors;
        return true;
    }

    std::string_view name_;
    FlashDevice& device_;
    int state_ = DeviceFileStart;
    int runs_ = 0;
    uint64_t sectors_ = 0;
};

}  // namespace

std::vector<std::string> DeviceFileLines(std::string_view text) {
    std::vector<std::string> lines;
    LineSplitter split([&](const std::string& line) {
        lines.push_back(line);
        return true;
    });
    if (split.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size())) split.Finish();
    return lines;
}

int FindDeviceInLines(const std::vector<std::string>& lines, std::string_view name, FlashDevice& device,
                      int* finalState) {
    FlashDevice found = device;
    EntryReader reader(name, found);
    for (const std::string& line : lines)
        if (!reader.Line(line)) break;
    if (finalState) *finalState = reader.State();
    if (reader.State() != DeviceFileSectors) return 1;
    device = found;
    return 0;
}

namespace {

// A device file opened for reading without blocking: a pipe or a device
// given the name of one would hold the start-up for ever, so only a regular
// file is taken, and only one of a device file's size.
std::FILE* OpenRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Checked on the open descriptor, not on the path, so that the file tested is the one read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kDeviceFileMaxBytes) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

}  // namespace

int ReadFlashDeviceFile(const std::string& path, std::string_view name, FlashDevice& device) {
    std::FILE* f = OpenRegularFile(path);
    if (!f) return -1;
    FlashDevice found = device;
    EntryReader reader(name, found);
    LineSplitter split([&](const std::string& line) { return reader.Line(line); });
    uint8_t buffer[kDeviceFileBufferSize];
    bool more = true;
    while (more) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        if (n == 0) break;
        more = split.Feed(buffer, n);
    }
    // fread gives 0 at the end and on an error alike; only ferror tells them apart, and it must be
    // asked before fclose. An error counts even if the entry was complete.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return -1;
    if (more) split.Finish();
    if (reader.State() != DeviceFileSectors) return 1;
    device = found;
    return 0;
}

int FindFlashDeviceInFolder(const std::string& folder, std::string_view name, FlashDevice& device) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 1;
    int result = 1;
    while (const dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.size() < 5 || !SameText(std::string_view(file).substr(file.size() - 4), ".FDT")) continue;
        std::string path = folder;
        if (!path.empty() && path.back() != '/') path += '/';
        path += file;
        // A miss or a read error leaves device as it was, so the next file starts from the same
        // values.
        if (ReadFlashDeviceFile(path, name, device) == 0) {
            result = 0;
            break;
        }
    }
    closedir(dir);
    return result;
}

std::string FlashDeviceFolder(const std::string& programFolder) {
    std::string parent = programFolder;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const size_t slash = parent.rfind('/');
    // "/opt/prog/" gives "/opt" and thus "/opt/FROM"; "/prog" gives "/", and a bare name gives the
    // current folder.
    parent = slash == std::string::npos ? "." : slash == 0 ? "/" : parent.substr(0, slash);
    const std::string base = parent == "/" ? "/" : parent + "/";
    std::string folder = base + "FROM";
    if (DIR* d = opendir(folder.c_str())) {
        closedir(d);
        return folder;
    }
    if (DIR* d = opendir(parent.c_str())) {
        while (const dirent* entry = readdir(d)) {
            if (SameText(entry->d_name, "FROM")) {
                folder = base + entry->d_name;
                break;
            }
        }
        closedir(d);
    }
    // With no match the exact path comes back although it could not be opened; a search in it then
    // ends with 1.
    return folder;
}

}  // namespace orv
