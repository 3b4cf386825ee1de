/*
 * Moves settings between the project file and the modules that use them. A load reads the whole
 * file, finds one section and passes its text to the reader for it; a save builds the content of
 * each section, replaces it in a fresh copy of the file and writes that back. Both work on
 * Project(), whose Hooks reach the windows and may be unset. Loading section 0 is the start-up
 * read, which also opens the probe. StoreViewOptions has to run before %SYS is saved if the
 * modules' display options have changed, because the save writes the copies in Project().
 */
#include "views/frame/project_session.h"

#include "engine/console/input_state.h"
#include "engine/errors.h"
#include "engine/host/host_env.h"
#include "engine/host/host_services.h"
#include "engine/cp932.h"
#include "engine/host/whole_file.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "target/probe/probe_layer.h"
#include "target/registers/register_state.h"
#include "target/run/breakpoints.h"
#include "target/stack/stack_state.h"
#include "target/trace/trace_state.h"
#include "views/frame/startup_command_line.h"
#include "views/frame/project_file.h"
#include "views/frame/project_keys.h"
#include "views/frame/window_kind.h"

namespace orv {

ProjectState& Project() { return S().project; }

namespace {

// These sizes count a closing NUL: the texts are cut to at most 63, 15 and 127 bytes.
constexpr std::size_t kBannerProductSize = 64;
constexpr std::size_t kBannerVersionSize = 16;
constexpr std::size_t kBannerCopyrightSize = 128;

// The format must hold exactly one %s, which takes the file name; the finished text is cut at 63
// bytes.
void StopBox(const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, kProjectFileName);
    Host().MessageBox(text, "ORVANTE ERROR", MbOk | MbIconStop | MbTaskModal);
}

void CloseNewestInspect() {
    if (Project().Hooks.CloseNewestInspect) Project().Hooks.CloseNewestInspect();
}

std::string WithoutLastLineEnd(std::string_view text) {
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") text.remove_suffix(2);
    else if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return std::string(text);
}

void ReadOptions(std::string_view text) {
    if (text.empty()) return;
    const std::string options = WithoutLastLineEnd(text);
    // The kept copy ends with a CR LF even if the section's last line had none. It is stored
    // before the length check, so options that turn out too long are still kept for a save.
    Project().KeptOptionText = options + "\r\n";
    if (!PrependOptionText(Input().SharedTextBuffer, options)) {
        OptionTextTooLongBox();
        QuitState() = 1;
        return;
    }
    // The engine shows where these options came from when it starts.
    std::string echo = options;
    // CR and LF each become a blank, so a line break shows as two blanks.
    for (char& c : echo)
        if (c == '\r' || c == '\n') c = ' ';
    Interp().ProjectOptionText = echo;
}

void ReadVersionTexts() {
    const ProjectHooks& h = Project().Hooks;
    const VersionTexts t = h.ReadVersionTexts ? h.ReadVersionTexts() : VersionTexts{};
    auto cut = [](const std::optional<std::string>& v, std::size_t size) {
        return v ? std::string(Cp932Prefix(*v, size - 1)) : std::string();
    };
    Interp().BannerProduct = cut(t.productName, kBannerProductSize);
    Interp().BannerVersion = cut(t.fileVersion, kBannerVersionSize);
    Interp().BannerCopyright = cut(t.legalCopyright, kBannerCopyrightSize);
}

// The key lines of a section; true when the walk ended at a line starting
// with '%' (the next section), as opposed to the end of the file.
bool ReadKeyLines(std::string_view sectionText, bool nextSectionFound, bool statusKeys) {
    bool reachedPercent = nextSectionFound;
    ForEachLine(sectionText, [&](std::string_view line) {
        // A section ends only at an exact section name, so its text can still hold another line
        // starting with '%'. Such a line ends the reading of keys too.
        if (!line.empty() && line[0] == '%') {
            reachedPercent = true;
            return false;
        }
        const int key = MatchProjectKey(line, statusKeys);
        if (key >= 0) ProjectKeyLine(Project(), key, line.substr(ProjectKeyName(key).size()));
        return true;
    });
    return reachedPercent;
}

void ArrangeWindows() {
    const ProjectHooks& h = Project().Hooks;
    if (!h.ApplyLayout) return;
    // The order is fixed before the first window is placed, since ApplyLayout changes the records
    // it is computed from.
    const std::vector<int> order = PlaceOrder(Project().Layouts);
    // All windows go through mode 1 before the first one gets mode 2. For the order 4, 0 the calls
    // are (4,1), (0,1), (4,2), (0,2).
    for (int mode : {1, 2})
        for (int kind : order) h.ApplyLayout(kind, mode);
}

// The data windows' display options live with the modules that draw the
// lines; the project file keeps them across restarts.
void TakeViewOptions() {
    ProjectState& s = Project();
    // Without a complete option line the modules keep the options they have.
    if (!s.ViewOptionsRead) return;
    Registers().RegisterViewOptions = static_cast<uint16_t>(s.RegisterViewOptions);
    StackWalk().StackViewOptions = static_cast<uint16_t>(s.StackViewOptions);
    StackWalk().BacktraceViewOptions = static_cast<uint16_t>(s.BacktraceViewOptions);
}

void ReadKeySection(int n, const ProjectFile& file, const ProjectFile::Span& span) {
    const int section = n & 0xFF;
    // This must come before the key lines are read, because ProjectKeyLine checks the bit to leave
    // the History window's record alone.
    if (section == kSectionTrc) Trace().HistoryOptions |= kHistoryTraceUnavailable;
    const std::string_view text =
        std::string_view(file.Text()).substr(span.textStart, span.textEnd - span.textStart);
    // The low byte of n names the section, and higher bits mark a read that is not the start-up
    // one. 0x100 reads %SYS again without the status keys and goes on to rearrange the windows.
    const bool startup = n == 0;
    const bool reachedPercent = ReadKeyLines(text, span.nextSectionFound, startup);
    if (section == kSectionSys) TakeViewOptions();
    // The start-up read leaves the windows unarranged, and so does a section that runs to the end
    // of the file without meeting a '%' line.
    if (!reachedPercent || n == 0) return;
    ArrangeWindows();
    // Applying the layouts changed the records: the file's values again.
    ReadKeyLines(text, span.nextSectionFound, false);
    if (Project().Hooks.RescaleChildren) Project().Hooks.RescaleChildren();
}

// The start-up read ends with the version texts and the probe, whatever the
// file holds: a debugger without its probe cannot reach the target.
void FinishStartupRead() {
    ReadVersionTexts();
    const ProjectHooks& h = Project().Hooks;
    // A hook, when set, opens the probe in place of ProbeOpen; a result other than 0 from either
    // asks the program to quit.
    const int failed = h.OpenProbe ? h.OpenProbe() : ProbeOpen();
    if (failed != 0) QuitState() = 1;
}

std::string SectionContent(int section) {
    ProjectState& s = Project();
    switch (section) {
    case kSectionBrk:
        // Null asks for the current text; the loading branch passes the section's text instead.
        return BreakSectionText(nullptr).value_or(std::string());
    case kSectionOpt:
        return s.KeptOptionText;
    case kSectionPrj:
        return s.KeptProjectText;
    case kSectionDir:
        // An unset folder leaves the section empty, which a later load reads as the current
        // folder.
        return s.LoadDirectory.empty() ? std::string() : s.LoadDirectory + "\r\n";
    case kSectionEnd:
        return {};
    default:
        break;
    }
    // The key sections all get the layout lines; %SYS adds the bar and view lines behind them.
    std::string out;
    for (int k = 0; k < kLayoutRecordCount; ++k) out += LayoutLine(k, s.Layouts[static_cast<std::size_t>(k)]);
    if (section == kSectionSys) {
        const ProjectHooks& h = s.Hooks;
        s.DecimalRadixSaved = Interp().Radix == 10 ? 1 : 0;
        StatusKeyValues live;
        // Without a hook the value last read from the file is written again, so a save does not
        // lose it.
        live.controlBarBits = h.ControlBarBits ? h.ControlBarBits() : s.ControlBarBits;
        live.statusBarVisible = h.StatusBarVisible ? h.StatusBarVisible() : s.StatusBarShown != 0;
        live.hintMode = h.HintMode ? h.HintMode() : (s.HintModeSaved ? 1 : 2);
        out += StatusKeyLines(s, live);
    }
    return out;
}

}  // namespace

// The counterpart of TakeViewOptions: it copies the modules' options into the fields that
// StatusKeyLines writes.
void StoreViewOptions() {
    ProjectState& s = Project();
    s.RegisterViewOptions = Registers().RegisterViewOptions;
    s.StackViewOptions = StackWalk().StackViewOptions;
    s.BacktraceViewOptions = StackWalk().BacktraceViewOptions;
}

// Lists the window kinds from the bottom position to the top. Position 0 is left out, and when two
// kinds share a position only the lower kind is listed: positions 2, 1, 0, 2 give the kinds 1, 0.
std::vector<int> PlaceOrder(const LayoutTable& layouts) {
    std::vector<int> order;
    for (int place = 1; place <= kTopStackingPosition; ++place) {
        for (int kind = 0; kind < kWindowKindCount; ++kind) {
            if (layouts[static_cast<std::size_t>(kind)].StackingPosition == place) {
                order.push_back(kind);
                break;
            }
        }
    }
    return order;
}

void ProjectLoadSection(int n) {
    CloseNewestInspect();
    const std::optional<std::string> bytes = ReadWholeFile(kProjectFileName, kProjectFileMaxBytes);
    // A file that cannot be read ends the program before the probe is opened, also when section 0
    // was asked for.
    if (!bytes) {
        StopBox("Can't Open %s");
        QuitState() = 1;
        return;
    }
    const ProjectFile file(*bytes);
    const int section = n & 0xFF;
    const std::optional<ProjectFile::Span> span = file.Find(section);
    // A missing section changes no settings, but a start-up read still goes on to
    // FinishStartupRead.
    if (span) {
        const std::string_view text =
            std::string_view(file.Text()).substr(span->textStart, span->textEnd - span->textStart);
        switch (section) {
        case kSectionBrk: {
            const std::string copy(text);
            BreakSectionText(&copy);
            break;
        }
        case kSectionOpt:
            ReadOptions(text);
            break;
        case kSectionDir: {
            // The folder is taken only when another section name follows; a %DIR section that ends
            // the file is ignored.
            if (!span->nextSectionFound) break;
            const std::string dir = WithoutLastLineEnd(text);
            // "@Current" is resolved here, so a later save writes the folder itself and not the
            // word.
            Project().LoadDirectory = dir.empty() || dir == "@Current" ? GetCurrentDir() : dir;
            break;
        }
        case kSectionPrj:
            if (!text.empty()) Project().KeptProjectText = std::string(text);
            break;
        case kSectionEnd:
            break;
        default:
            ReadKeySection(n, file, *span);
            break;
        }
    }
    // This tests n and not the masked section, so reading %SYS again with 0x100 does not open the
    // probe a second time.
    if (n == kSectionSys) FinishStartupRead();
}

bool ProjectSaveSection(int n) { return ProjectSaveSections({n}); }

bool ProjectSaveSections(std::initializer_list<int> sections) {
    CloseNewestInspect();
    // The file is read afresh, so the sections not being saved keep the text they have on disk.
    const std::optional<std::string> bytes = ReadWholeFile(kProjectFileName, kProjectFileMaxBytes);
    if (!bytes) {
        StopBox("Can't Write %s");
        return false;
    }
    ProjectFile file(*bytes);
    // Here n is not masked as it is when loading, so it must be a plain section number from 0 to
    // 9. All replacements are made in memory and go out in one write.
    for (const int n : sections) file.ReplaceSection(n, SectionContent(n));
    if (!WriteFileAtomically(kProjectFileName, file.Bytes())) {
        StopBox("Can't Write %s");
        return false;
    }
    return true;
}

void RestoreLayout(int n) { ProjectLoadSection(n); }

// Serves both directions: a given text is kept as the saved breakpoint text and returned, while
// null runs SaveBreakpoints first and then returns the saved text.
std::optional<std::string> BreakSectionText(const std::string* text) {
    if (text != nullptr) {
        KeepSavedBreakpointText(*text);
        return *text;
    }
    SaveBreakpoints(true);
    return SavedBreakpointText();
}

}  // namespace orv
