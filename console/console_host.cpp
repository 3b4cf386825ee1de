#include "console/console_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <unistd.h>

#include "console/help_page.h"
#include "console/pipe_input.h"
#include "console/terminal_keys.h"
#include "engine/host/api/host_api.h"
#include "resources/string_names.h"
#include "views/code/code_window_view.h"
#include "views/frame/help_contexts.h"
#include "views/frame/program_directory.h"
#include "views/frame/window_kind.h"

namespace orv::console {

namespace {

constexpr int kHeartbeatMs = 55;
// The editor holds 255 characters and ends a line that reaches them by
// itself: a piped line as long is refused before it is typed.
constexpr size_t kLongestTypedLine = 255;
// The line editor redraws its line on this key and does nothing else.
constexpr int kRedrawKey = 255;

std::string ToUtf8(std::string_view cp932) { return Cp932ToUtf8(cp932); }

// Text of one screen row as UTF-8 with terminal colours for the attributes.
std::string RowText(int row, int columns, bool colours) {
    std::string out;
    std::string run;
    int runAttr = -1;
    auto flush = [&] {
        if (run.empty()) return;
        if (colours) {
            const int bg = runAttr >> 4;
            const int fg = runAttr & 15;
            std::string sgr = "\x1b[0";
            if (bg != 0) sgr += ";7";
            if (fg == 15) sgr += ";1";
            if (fg == 3 && bg == 0) sgr += ";36";
            out += sgr + "m";
        }
        out += ToUtf8(run);
        run.clear();
    };
    for (int c = 0; c < columns; ++c) {
        uint8_t ch = ScreenChar(row, c);
        const int attr = ScreenAttribute(row, c);
        if (attr != runAttr) {
            flush();
            runAttr = attr;
        }
        if (ch == 0) ch = ' ';
        if (IsCp932Lead(ch) && c + 1 < columns) {
            run.push_back(static_cast<char>(ch));
            run.push_back(static_cast<char>(ScreenChar(row, c + 1)));
            ++c;
            continue;
        }
        run.push_back(ch < 32 ? ' ' : static_cast<char>(ch));
    }
    flush();
    if (colours) out += "\x1b[0m";
    return out;
}

// The running indicator's text, without the blanks around it.
std::string RunningText() {
    std::string t = ToUtf8(TableText(msg::kTargetRunning + 1));
    const size_t first = t.find_first_not_of(' ');
    const size_t last = t.find_last_not_of(' ');
    return first == std::string::npos ? std::string("RUN") : t.substr(first, last - first + 1);
}

std::string CodeWindowTitleUtf8() { return ToUtf8(views::CodeWindowTitle()); }

// The columns a character takes in the terminal: the debugger's texts are
// cp932, whose one-byte characters (ASCII, half-width katakana) take one
// column and whose two-byte characters take two.
int TerminalColumns(char32_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2; }

// The first characters of a UTF-8 text that fit into the columns.
std::string FitToColumns(const std::string& utf8, int columns) {
    size_t end = 0;
    for (int used = 0; end < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[end]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (end + length > utf8.size()) break;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(utf8[end + i]) & 0x3F);
        used += TerminalColumns(c);
        if (used > columns) break;
        end += length;
    }
    return utf8.substr(0, end);
}

// A title line, then one line per row of the code area: "=>" before the
// program-counter row, "* " before a breakpoint row, two blanks otherwise.
std::vector<std::string> CodeWindowPipeLines(int columns) {
    std::vector<std::string> lines;
    const std::vector<views::CodeWindowRow> rows = views::CodeWindowRows(columns);
    if (rows.empty()) return lines;
    lines.push_back("[" + CodeWindowTitleUtf8() + "]");
    for (const views::CodeWindowRow& r : rows) {
        const char* mark = r.mark == views::CodeRowMark::ProgramCounter ? "=>"
                         : r.mark == views::CodeRowMark::Breakpoint   ? "* " : "  ";
        lines.push_back(mark + ToUtf8(r.text));
    }
    return lines;
}

}  // namespace

void ConsoleServices::Beep() {
    if (host_.Interactive()) Terminal::Write("\a");
}

int ConsoleServices::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
    const std::string body = ToUtf8(caption) + ": " + ToUtf8(text);
    const unsigned buttons = style & 0xF;
    const bool second = (style & MbDefaultButton2) != 0;
    const int first = buttons == MbYesNo ? MbAnswerYes : MbAnswerOk;
    const int other = buttons == MbYesNo ? MbAnswerNo : MbAnswerCancel;
    if (buttons == MbOk) {
        if (host_.Interactive()) host_.Ask(body + "  [Enter]");
        else host_.ShowLine(body);
        return MbAnswerOk;
    }
    const char* choices = buttons == MbYesNo ? " [y/n] " : " [o=OK/c=Cancel] ";
    if (!host_.Interactive()) {
        host_.ShowLine(body + choices + (second ? "-> no" : "-> yes"));
        return second ? other : first;
    }
    for (;;) {
        const std::string a = host_.Ask(body + choices);
        if (a == "y" || a == "Y" || a == "o" || a == "O") return first;
        if (a == "n" || a == "N" || a == "c" || a == "C") return other;
        if (a.empty()) return second ? other : first;
    }
}

ConsoleHost::ConsoleHost(bool interactive, Terminal* terminal)
    : HostDriver(nullptr), interactive_(interactive), terminal_(terminal), services_(*this) {
    SetHostServices(&services_);
}

ConsoleHost::~ConsoleHost() { SetHostServices(nullptr); }

bool ConsoleHost::StartEngine(const std::string& optionTextCp932) {
    if (interactive_) FitToTerminal();
    else SetWindowRows(12, 24);
    EngineOptionText() = optionTextCp932;
    // The probe is opened before the engine starts, as the frame does; a
    // probe that cannot be opened ends the program (after its box).
    if (OpenProbe() != 0) return false;
    if (!Start(EngineEntry())) return false;
    // In a terminal the screen is laid out for the windows once the engine is
    // up, as the window side's are: the engine's own start-up split knows
    // nothing of them.
    if (interactive_) FitToTerminal();
    // A program named on the command line or in the response file is
    // loaded without a question before the start-up macro runs, as the
    // window program does once its windows exist.
    if (StartupLoadPending()) {
        if (const std::optional<std::string> box = RunLoadRequest("", false))
            services_.MessageBox(*box, TableText(str::kLoadError), MbIconExclamation | MbOk | MbTaskModal);
    }
    // The start-up macro is typed at the first prompt, into that layout and
    // ahead of any piped line.
    MarkWindowsReady();
    ProcessInput();
    return true;
}

void ConsoleHost::ShowLine(const std::string& utf8) {
    if (interactive_) {
        status_ = utf8;
        Render();
        return;
    }
    EndCommandLine();
    std::cout << utf8 << "\n" << std::flush;
}

std::string ConsoleHost::Ask(const std::string& utf8Prompt) {
    if (!interactive_) {
        ShowLine(utf8Prompt);
        return "";
    }
    std::string answer;
    KeyDecoder decoder;
    for (;;) {
        status_ = utf8Prompt + answer;
        Render();
        std::string bytes;
        if (!terminal_->Read(bytes, kHeartbeatMs)) return answer;
        // A lone Esc is known only when nothing follows it soon.
        if (bytes.empty()) decoder.Flush();
        else decoder.Feed(bytes);
        for (const KeyEvent& e : decoder.Take()) {
            if (e.code) continue;
            if (e.ch == 13) {
                status_.clear();
                return answer;
            }
            if (e.ch == 27) {
                status_.clear();
                return "";
            }
            if (e.ch == 8) {
                if (!answer.empty()) answer.pop_back();
                continue;
            }
            if (e.ch >= 32 && e.ch < 127) answer.push_back(static_cast<char>(e.ch));
        }
    }
}

// --- output ----------------------------------------------------------------

// Prints the lines the command output ring received since the last call.
void ConsoleHost::PrintNewOutput(bool includePartialLine) {
    if (interactive_) return;
    std::string cleaned = output_.Take(includePartialLine);
    // The line end that closes a line already ended before the code rows.
    if (skipLineEnd_ && !cleaned.empty()) {
        if (cleaned.front() == '\n') cleaned.erase(0, 1);
        skipLineEnd_ = false;
    }
    if (cleaned.empty()) return;
    lineOpen_ = cleaned.back() != '\n';
    std::cout << ToUtf8(cleaned) << std::flush;
}

// After a stop the code window shows the new place; its rows are printed
// when they hold something and changed since they were last printed.
void ConsoleHost::PrintCodeRows() {
    std::string signature = views::CodeWindowSignature();
    if (signature == codeSignature_) return;
    codeSignature_ = std::move(signature);
    const std::vector<std::string> rows = CodeWindowPipeLines(120);
    if (rows.empty() || rows == printedCodeRows_) return;
    printedCodeRows_ = rows;
    EndCommandLine();
    for (const std::string& text : rows) std::cout << "| " << text << "\n";
    std::cout << std::flush;
}

// The piped line being executed may still be open in the output: it is
// printed and ended first, so that what it caused follows its echo.
void ConsoleHost::EndCommandLine() {
    const bool commandOpen = lineEntered_ && !EngineAtInput();
    PrintNewOutput(commandOpen);
    if (lineOpen_ && commandOpen) {
        std::cout << "\n";
        lineOpen_ = false;
        skipLineEnd_ = true;
    }
}

// The trees' lines with the marks that tell them apart: "W| " before a
// Watch line, "L| " before a Local line.
std::vector<std::string> ConsoleHost::TreeRows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < watchView_.LineCount(); ++i) rows.push_back("W| " + Cp932ToUtf8(watchView_.Line(i)));
    for (int i = 0; i < localView_.LineCount(); ++i) rows.push_back("L| " + Cp932ToUtf8(localView_.Line(i)));
    return rows;
}

void ConsoleHost::RefreshTrees() {
    if (!ScreenReady()) return;
    watchView_.Refresh();
    localView_.Refresh();
    const std::vector<std::string> rows = TreeRows();
    if (interactive_) {
        // The box gets its rows at the next fit (never while a request is served).
        treeLines_ = static_cast<int>(rows.size());
        shownRows_.clear();
        return;
    }
    if (rows == printedTreeRows_) return;
    const bool hadWatches = std::any_of(printedTreeRows_.begin(), printedTreeRows_.end(),
                                        [](const std::string& r) { return r.rfind("W|", 0) == 0; });
    printedTreeRows_ = rows;
    EndCommandLine();
    // An emptied watch list still shows that it changed.
    if (hadWatches && watchView_.LineCount() == 0) std::cout << "W|\n";
    for (const std::string& text : rows) std::cout << text << "\n";
    std::cout << std::flush;
}

void ConsoleHost::ShowStatus() {
    const std::string text = TakeStatusText();
    if (text.empty()) return;
    if (interactive_) {
        status_ = ToUtf8(text);
    } else {
        EndCommandLine();
        std::cout << ToUtf8(text) << "\n" << std::flush;
    }
}

// Called before every request; a long listing scrolls once per line, so the
// terminal is redrawn at most every 40 ms here (the loop redraws at the end).
void ConsoleHost::FlushScreen() {
    ShowStatus();
    if (!interactive_) {
        PrintNewOutput(false);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRender_ < std::chrono::milliseconds(40)) return;
    Render();
}

void ConsoleHost::AfterProcessInput() {
    FlushScreen();
    // U, V and the scroll keys move the code window without a refresh request.
    if (!interactive_) PrintCodeRows();
}

// The terminal, top to bottom: the code window (its title row, the code
// area, a rule), the Watch/Local box when there are watches or locals, the
// command window and the status line. The box is the terminal's own: the
// engine's screen (the code window, then the command window) is laid out
// without its rows, so the box never covers a code row.
void ConsoleHost::Render() {
    if (!interactive_) return;
    lastRender_ = std::chrono::steady_clock::now();
    if (!ScreenReady()) return;
    const int termRows = terminal_->Rows();
    const int columns = std::min<int>(terminal_->Columns(), ScreenColumnCount());
    const int rows = termRows - 1;
    const int codeRows = CodeWindowRowCount();
    const int boxRows = treeLines_ > 0 ? std::max(0, rows - ScreenRowCount()) : 0;
    // The terminal row of a screen row.
    const auto terminalRow = [&](int screenRow) { return screenRow < codeRows ? screenRow : screenRow + boxRows; };
    shownRows_.resize(static_cast<size_t>(std::max(rows, 0)) + 1);
    std::string out;
    const std::vector<std::string> trees = boxRows > 0 ? TreeRows() : std::vector<std::string>();
    for (int r = 0; r < rows; ++r) {
        std::string text;
        if (r >= codeRows && r < codeRows + boxRows) {
            const int i = r - codeRows - 1;
            if (r == codeRows) text = "\x1b[2m-- Watch / Local --\x1b[0m";
            else text = i < static_cast<int>(trees.size()) ? FitToColumns(trees[static_cast<size_t>(i)], columns) : "";
        } else if (r == codeRows - 1 || r == 0) {
            // Frame rows of the code window, drawn dim: the top one carries its
            // title, the bottom one is a rule (the screen row behind it belongs
            // to no window and may hold what a larger code window left there).
            // "==" when the code window has the input, "--" otherwise.
            const std::string rule = InputInCodeWindow() ? "==" : "--";
            text = r == 0 ? rule + " " + CodeWindowTitleUtf8() + " " + rule
                          : std::string(static_cast<size_t>(columns), rule[0]);
            text = "\x1b[2m" + FitToColumns(text, columns) + "\x1b[0m";
        } else {
            text = RowText(r < codeRows ? r : r - boxRows, columns, true);
        }
        if (shownRows_[static_cast<size_t>(r)] == text) continue;
        shownRows_[static_cast<size_t>(r)] = text;
        out += "\x1b[" + std::to_string(r + 1) + ";1H" + text + "\x1b[K";
    }
    std::string statusLine = status_.empty() ? hints_ : status_;
    // The run field: a target running in the background is shown for as
    // long as it runs, whatever the rest of the line says.
    if (TargetRunning()) statusLine = "[" + RunningText() + "] " + statusLine;
    // A line wider than the terminal would wrap and scroll the screen up;
    // its last cell is left free too, which some terminals scroll at.
    statusLine = "\x1b[7m" + FitToColumns(statusLine, terminal_->Columns() - 1) + "\x1b[0m";
    if (shownRows_.back() != statusLine) {
        shownRows_.back() = statusLine;
        out += "\x1b[" + std::to_string(termRows) + ";1H\x1b[2K" + statusLine;
    }
    const ScreenCaret caret = CaretCell();
    const int col = std::clamp(caret.column, 0, std::max(0, columns - 1));
    const int row = std::clamp(terminalRow(caret.row), 0, std::max(0, rows - 1));
    // Nothing changed: nothing is written, not even the cursor's place.
    const bool rowsWritten = !out.empty();
    if (!rowsWritten && shownCaret_.column == col && shownCaret_.row == row) return;
    shownCaret_ = {col, row};
    // The cursor is hidden while rows are written, so it does not flicker
    // through them.
    if (rowsWritten) out = "\x1b[?25l" + out;
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    if (rowsWritten) out += "\x1b[?25h";
    Terminal::Write(out);
}

// --- requests --------------------------------------------------------------

void ConsoleHost::ServeRequest(uint16_t code) {
    GuiRequestArgs& a = EngineRequestArgs();
    switch (code) {
    case GuiReqInspect: {
        const InspectRequest r = InspectRequest::From(a);
        if (r.valueLine) ShowLine(ToUtf8(r.valueLine));
        return;
    }
    case GuiReqModuleDialog:
        ServeModuleDialog();
        return;
    case GuiReqFind:
        ServeFind();
        return;
    case GuiReqRefreshWindows:
        if (!interactive_) PrintCodeRows();
        RefreshTrees();
        return;
    case GuiReqShowWatch:
        RefreshTrees();
        return;
    case GuiReqAskCodeWindow:
        AskCodeWindowRequest::Answer(a, false);
        return;
    case GuiReqListDialog:
        ServeListDialog();
        return;
    case GuiReqKeyHints: {
        const int set = SmallArgument(a);
        hints_ = set <= 2 ? ToUtf8(TableText(str::kKeyHintsTextWindows + set)) : hints_;
        if (interactive_) Render();
        return;
    }
    case GuiReqHelp:
        // The window program's help pages, as text the engine prints.
        helpPage_ = HelpTopicText(Cp932ToUtf8(ProgramFilePath(ProgramFolder(), "ZVQV831Q.HLP")),
                                  HelpContextForCommand(SmallArgument(a)), HelpWidth());
        HelpRequest::AnswerText(a, &helpPage_);
        return;
    case GuiReqPaste: {
        const std::string text = Utf8ToCp932(Host().ClipboardText());
        if (!text.empty()) SubmitCommandText(text, 1);
        return;
    }
    case GuiReqLineDialog:
        ServeLineDialog();
        return;
    case GuiReqShowPc:
        RunTrappedRequest("", TrappedShowPc);
        return;
    default:
        HostDriver::ServeRequest(code);
        return;
    }
}

// Help text is wrapped to the terminal's width (the command output keeps
// 199 columns a line); piped, to the width of a usual terminal.
int ConsoleHost::HelpWidth() const {
    if (!interactive_) return 79;
    return std::min(terminal_->Columns(), ScreenColumnCount() - 1) - 1;
}

void ConsoleHost::ServeListDialog() {
    GuiRequestArgs& a = EngineRequestArgs();
    const std::vector<std::string> entries = ListDialogEntries(a);
    if (!interactive_) {
        for (size_t i = 0; i < entries.size(); ++i) ShowLine(std::to_string(i + 1) + ": " + ToUtf8(entries[i]));
        ListDialogRequest::Cancel(a);
        return;
    }
    // A completion with one candidate completes: there is nothing to choose.
    if (entries.size() == 1 && !ListDialogRequest::From(a).history) {
        ChooseListDialogEntry(a, entries.front());
        return;
    }
    std::string list;
    for (size_t i = 0; i < entries.size() && i < 9; ++i) list += " " + std::to_string(i + 1) + ":" + ToUtf8(entries[i]);
    const std::string answer = Ask("Choose" + list + " > ");
    const int n = std::atoi(answer.c_str());
    if (n < 1 || n > static_cast<int>(entries.size())) {
        ListDialogRequest::Cancel(a);
        return;
    }
    ChooseListDialogEntry(a, entries[static_cast<size_t>(n - 1)]);
}

// The source files, numbered in their list order, to choose one from; the
// current one is marked. A pipe has nobody to choose: cancelled.
void ConsoleHost::ServeModuleDialog() {
    GuiRequestArgs& a = EngineRequestArgs();
    const ModuleDialogRequest r = ModuleDialogRequest::From(a);
    const std::vector<std::string> names = interactive_ ? ModuleDialogNames(a) : std::vector<std::string>();
    if (names.empty()) {
        ModuleDialogRequest::Answer(a, -1);
        return;
    }
    std::string list;
    for (size_t p = 0; p < names.size(); ++p)
        list += " " + std::to_string(p + 1) + (static_cast<int>(p) == r.current ? "*" : ":") + ToUtf8(names[p]);
    const std::string answer = Ask("Source file" + list + " > ");
    const int n = std::atoi(answer.c_str());
    ModuleDialogRequest::Answer(a, n >= 1 && n <= static_cast<int>(names.size()) ? n - 1 : -1);
}

// Find (and find next, which searches for the last text again) in the
// command output, the source file shown or the disassembly. A pipe has
// nobody to ask: cancelled.
void ConsoleHost::ServeFind() {
    GuiRequestArgs& a = EngineRequestArgs();
    if (!interactive_) {
        AnswerFindRequest(a, "", false);
        return;
    }
    const bool next = FindRequestIsNext(a) && !findText_.empty();
    const std::string pattern = next ? findText_ : Utf8ToCp932(Ask("Find: "));
    if (!pattern.empty()) findText_ = pattern;
    if (!AnswerFindRequest(a, pattern, next) && !pattern.empty()) status_ = ToUtf8(TableText(722));
}

void ConsoleHost::ServeLineDialog() {
    if (!interactive_) return;
    const std::string text = Utf8ToCp932(Ask("Line or address: "));
    if (!text.empty()) RunTrappedRequest(text, TrappedGoTo);
}

// --- the loops ---------------------------------------------------------------

void ConsoleHost::SendEvent(int ch, int code, int modifiers) {
    // The terminal's habit of Up and Down recalling history belongs to the
    // command line: in the code window they move the cursor as the keys do.
    if ((code == 58 || code == 61) && InputInCodeWindow()) modifiers ^= kShift;
    if (code) SendKey(code, modifiers);
    else SendChar(ch, modifiers);
    // Modifiers are per key here: nothing stays held afterwards.
    ReleaseModifierKeys();
}

// Gives the engine time until it waits for a key (a running command yields
// time slices; keys typed now would reach the command, not the next prompt).
void ConsoleHost::WaitUntilIdle() {
    while (!FrameClosed() && EngineAlive() && EngineQuitState() != 1) {
        if (EngineWaitsForKey() || EngineParked()) return;
        ProcessInput();
        if (EnginePendingMessage() != 0) ShowPendingMessage();
    }
}

bool ConsoleHost::EngineGone() { return FrameClosed() || !EngineAlive() || EngineQuitState() == 1 || EngineParked(); }

// Gives the engine time until the next piped line may be typed: at the
// prompt, with no start-up macro or input file feeding it, and with no
// target running (a run is held back for the run wait at most: after it a
// background run gets the line while it runs; a run that keeps the command
// busy, or a port command that repeats until a key, is stopped as Esc
// stops it). Meanwhile an Esc byte at the front of the input is the Esc key,
// and the end of the input (after the script's first line) stops whatever
// runs. False when the engine has ended.
bool ConsoleHost::WaitForPrompt(PipeInput& input) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto lastEsc = Clock::time_point{};
    for (;;) {
        if (EngineGone()) return false;
        const bool atKey = EngineWaitsForKey();
        const bool held = TargetRunning() || EngineRunsUntilKey();
        const bool waited = Clock::now() - start >= runWait_;
        if (atKey && !EngineFeedingInput() && !TargetRunning()) return true;
        if (atKey && !EngineFeedingInput() && waited) return true;
        input.Fill(atKey && !TargetRunning() ? kHeartbeatMs : 0);
        if (input.Ended()) SetPipedInputEnded();
        SetPipedLineWaiting(input.HasLine());
        const bool ending = input.Ended() && typedAny_;
        if (input.NextIsEsc()) {
            input.TakeEsc();
            SendEvent(27, 0, 0);
        } else if ((ending || (held && !atKey && waited)) && Clock::now() - lastEsc >= std::chrono::milliseconds(kHeartbeatMs)) {
            SendEvent(27, 0, 0);
            lastEsc = Clock::now();
            start = lastEsc;
        }
        ProcessInput();
        if (EnginePendingMessage() != 0) ShowPendingMessage();
    }
}

// Types one piped line at the prompt. A line the editor cannot hold whole
// is refused before any of it is typed (cut, its rest would run as a
// command of its own); a line the editor cannot complete ("!text" that
// matches no earlier line) is reported and dropped, so the next line is
// typed into an empty editor.
void ConsoleHost::TypeLine(const std::string& utf8) {
    const std::string line = Utf8ToCp932(utf8);
    typedAny_ = true;
    if (line.size() >= kLongestTypedLine) {
        std::string head = utf8.substr(0, 40);
        ShowLine(ToUtf8(TableText(str::kIoLineTooLong)) + " (" + std::to_string(line.size()) + "): " + head + "...");
        return;
    }
    for (unsigned char c : line) {
        SendEvent(c, 0, (c >= 1 && c <= 26 && c != 9) ? kCtrl : 0);
        WaitUntilIdle();
        if (EngineGone()) return;
    }
    lineEntered_ = true;
    SendEvent(13, 0, 0);
}

// Back at the prompt after a typed line, the editor still holds text only
// when the Enter did not complete the line.
void ConsoleHost::DropUncompletedLine() {
    if (!lineEntered_ || !EngineEditsLine()) return;
    const std::string held = EditedLineText();
    if (held.empty()) return;
    DropEditorLine();
    SendEvent(kRedrawKey, 0, 0);
    WaitUntilIdle();
    ShowLine("Line not run, the editor could not complete it: " + ToUtf8(held));
}

int ConsoleHost::RunPipe() {
    PipeInput input(STDIN_FILENO);
    SetPipedInput(true);
    while (WaitForPrompt(input)) {
        DropUncompletedLine();
        lineEntered_ = false;
        while (!input.HasLine() && !input.Ended()) {
            // The heartbeat: a background run is given the time while the
            // script has not sent its next line yet; an engine that only
            // input can give work waits for the line.
            input.Fill(TargetRunning() ? 0 : EngineQuietUntilInput() ? -1 : kHeartbeatMs);
            if (input.HasLine() || input.Ended()) break;
            ProcessInput();
            if (EnginePendingMessage() != 0) ShowPendingMessage();
            if (EngineGone()) return 0;
        }
        if (!input.HasLine()) {
            // The end of the input: a target still running is stopped first.
            if (!TargetRunning()) break;
            typedAny_ = true;
            continue;
        }
        TypeLine(input.TakeLine());
    }
    // The end of input ends the session as EXIT does, and EXIT writes what
    // the flash buffer holds back to the devices first.
    if (!FrameClosed() && EngineAlive() && EngineQuitState() != 1 && UnwrittenFlashSectors())
    {
        TypeLine("EXIT");
        WaitUntilIdle();
    }
    return 0;
}

// The frame's close: a flash buffer with unwritten sectors asks first, and
// Cancel keeps the session going.
void ConsoleHost::CloseFrame() {
    if (!ConfirmQuitWithUnwrittenFlash()) return;
    HostDriver::CloseFrame();
}

// The terminal's size gives the two windows their row counts: two fifths
// of the rows above the status line to the code window, less the rows of the
// Watch/Local box beneath it, the rest to the command window. Once the
// engine's screen exists it is laid out for them, as after a window size
// change: at the first call after the start (the engine's own start-up split
// knows nothing of the windows), whenever the terminal is resized and
// whenever the box grows or shrinks.
bool ConsoleHost::FitToTerminal() {
    const int rows = std::max(8, terminal_->Rows() - 1);
    const int window = std::max(4, rows * 2 / 5);
    // The box: a header and its lines, at most half of the code window, and
    // two code rows are always left.
    const int box = treeLines_ == 0 ? 0 : std::min({treeLines_ + 1, window / 2, window - 4});
    const int code = window - std::max(box, 0);
    const bool sized = CodeWindowRowCount() == code && CommandWindowRowCount() == rows - window;
    if (sized && (laidOut_ || !ScreenReady())) return false;
    const bool layOut = ScreenReady() && !Serving();
    SetWindowRows(code, rows - window, false);
    if (layOut) {
        FitScreenToWindows(kWindowCommand);
        RelayoutForWindows();
    }
    laidOut_ = layOut;
    shownRows_.clear();
    Terminal::Write("\x1b[2J");
    return true;
}

int ConsoleHost::RunInteractive() {
    KeyDecoder decoder;
    Render();
    while (!FrameClosed() && EngineAlive() && EngineQuitState() != 1) {
        // A cleared screen is drawn again before the wait for the next key.
        if (FitToTerminal()) Render();
        // While the target runs the run has the time: the terminal is only
        // looked at between the engine's slices, without waiting. A lone Esc
        // is still told from the start of a key's sequence by a pause.
        // With nothing that a tick could move on (the target stopped, the
        // engine waiting for a key with nothing queued), it waits for the key.
        const bool runHasTheTime = TargetRunning() && !decoder.HasPending();
        const bool quiet = !TargetRunning() && !decoder.HasPending() && EngineQuietUntilInput();
        std::string bytes;
        if (!terminal_->Read(bytes, runHasTheTime ? 0 : quiet ? -1 : kHeartbeatMs)) break;
        if (bytes.empty()) {
            decoder.Flush();
        } else {
            decoder.Feed(bytes);
        }
        for (const KeyEvent& key : decoder.Take()) {
            status_.clear();
            // Keys typed while a command is busy wait in order for the
            // engine's next key read (a run that waits would take them as
            // stop checks and drop them); what the busy engine needs now
            // goes in at once: Esc and ^C stop what runs, and a key command
            // typed while a run goes on is answered now (refused), not
            // carried out after the stop.
            const KeyEvent e = StopKeyWhileRunning(key, TargetRunning());
            SendEvent(e.ch, e.code, e.modifiers);
        }
        // The heartbeat: one time slice for a busy engine, and for a running
        // target one after another.
        ProcessInput();
        if (EnginePendingMessage() != 0) ShowPendingMessage();
        Render();
    }
    return 0;
}

int ConsoleHost::Run() {
    const int rc = interactive_ ? RunInteractive() : RunPipe();
    CloseProbe();
    // What the engine says while it shuts down (a state file that could not
    // be saved) is shown too: piped, after the rest of the output; in a
    // terminal, once the terminal is given back, since the screen goes.
    if (interactive_) output_.SkipToEnd();
    Shutdown();
    if (interactive_) {
        const std::string said = output_.Take(true);
        terminal_->Restore();
        if (!said.empty()) std::cout << ToUtf8(said) << "\n" << std::flush;
        return rc;
    }
    PrintNewOutput(true);
    std::cout << "\n" << std::flush;
    return rc;
}

void ConsoleHost::CloseProbe() { orv::CloseProbe(); }

}  // namespace orv::console
