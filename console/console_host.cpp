#include "console/console_host.h"
#include "console/code_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "console/terminal_keys.h"
#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_text.h"
#include "engine/host/runtime_state.h"
#include "engine/host/trapped_request.h"
#include "engine/interp/command_line.h"
#include "engine/interp/command_line_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/string_table.h"
#include "target/probe/probe_layer.h"
#include "target/run/run_state.h"

namespace orv::console {

namespace {

constexpr int kHeartbeatMs = 55;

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
        uint8_t ch = static_cast<uint8_t>(CellCharAt(c, row));
        const int attr = CellAttributeAt(c, row);
        if (attr != runAttr) {
            flush();
            runAttr = attr;
        }
        if (ch == 0) ch = ' ';
        if (IsCp932Lead(ch) && c + 1 < columns) {
            run.push_back(static_cast<char>(ch));
            run.push_back(static_cast<char>(CellCharAt(c + 1, row)));
            ++c;
            continue;
        }
        run.push_back(ch < 32 ? ' ' : static_cast<char>(ch));
    }
    flush();
    if (colours) out += "\x1b[0m";
    return out;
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
    ScreenState& s = Screen();
    if (interactive_) {
        FitToTerminal();
    } else {
        s.CodeWindowRows = 12;
        s.CommandWindowRows = 24;
    }
    Input().SharedTextBuffer = optionTextCp932;
    // The probe is opened before the engine starts, as the frame does; a
    // probe that cannot be opened ends the program (after its box).
    if (ProbeOpen() != 0) return false;
    probeOpen_ = true;
    if (!Runtime().ShutdownCommand) Runtime().ShutdownCommand = [] { ShutdownCommand(); };
    // The terminal's windows exist before the engine starts: the start-up
    // macro is typed at the first prompt, ahead of any piped line.
    SetWindowsReady();
    return Start([] { InterpreterEntry(); });
}

void ConsoleHost::ShowLine(const std::string& utf8) {
    if (interactive_) {
        status_ = utf8;
        Render();
        return;
    }
    PrintNewOutput(false);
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
        if (!terminal_->Read(bytes, 1000)) return answer;
        decoder.Feed(bytes);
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

// The text the command output ring received since the last call. The ring
// is a window on the output: when more arrived than it holds, the text goes
// on from its oldest line. Carriage returns of progress lines keep only the
// last state of a line.
std::string ConsoleHost::TakeNewOutput(bool includePartialLine) {
    ScreenState& s = Screen();
    if (s.OutputRing.empty()) return {};
    const uint32_t size = static_cast<uint32_t>(s.OutputRing.size());
    auto dist = [&](uint32_t from, uint32_t to) { return (to + size - from) % size; };
    if (dist(s.RingOldest, ringPrinted_) > dist(s.RingOldest, s.RingWrite)) ringPrinted_ = s.RingOldest;
    const uint32_t end = includePartialLine ? s.RingWrite : s.RingLastLine;
    if (dist(s.RingOldest, end) < dist(s.RingOldest, ringPrinted_)) return {};
    std::string bytes;
    for (uint32_t p = ringPrinted_; p != end; p = (p + 1) % size) bytes.push_back(static_cast<char>(s.OutputRing[p]));
    ringPrinted_ = end;
    std::string cleaned;
    size_t lineStart = 0;
    for (char c : bytes) {
        // Highlight on and off; never part of cp932 text.
        if (static_cast<uint8_t>(c) >= 0xFE) continue;
        if (c == '\r') {
            cleaned.resize(lineStart);
            continue;
        }
        cleaned.push_back(c);
        if (c == '\n') lineStart = cleaned.size();
    }
    return cleaned;
}

// Prints the lines the command output ring received since the last call.
void ConsoleHost::PrintNewOutput(bool includePartialLine) {
    if (interactive_) return;
    std::string cleaned = TakeNewOutput(includePartialLine);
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
    const std::vector<std::string> rows = CodeWindowPipeLines(120);
    if (rows.empty() || rows == printedCodeRows_) return;
    printedCodeRows_ = rows;
    // The piped line being executed is still open in the output: it is
    // printed and ended first, so the rows follow its echo.
    const bool commandOpen = lineEntered_ && Runtime().InterpreterWait != kWaitInput;
    PrintNewOutput(commandOpen);
    if (lineOpen_ && commandOpen) {
        std::cout << "\n";
        lineOpen_ = false;
        skipLineEnd_ = true;
    }
    for (const std::string& text : rows) std::cout << "| " << text << "\n";
    std::cout << std::flush;
}

void ConsoleHost::ShowStatus() {
    uint16_t& code = ErrorCode();
    if (code == 0 || code == 0x2000) return;
    const DecodedErrorCode d = DecodeErrorCode(code);
    // A class-2 text waits in the engine until it has been taken.
    code = (code & 0xC000) == 0x4000 ? 0x2000 : 0;
    std::string text = d.text;
    while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.erase(0, 1);
    if (text.empty()) return;
    if (interactive_) {
        status_ = ToUtf8(text);
    } else {
        PrintNewOutput(false);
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

void ConsoleHost::Render() {
    if (!interactive_) return;
    lastRender_ = std::chrono::steady_clock::now();
    ScreenState& s = Screen();
    if (s.ScreenCells.empty()) return;
    const int termRows = terminal_->Rows();
    const int columns = std::min<int>(terminal_->Columns(), s.ScreenColumns);
    const int rows = std::min<int>(s.ScreenRows, termRows - 1);
    shownRows_.resize(static_cast<size_t>(rows) + 1);
    std::string out = "\x1b[?25l";
    for (int r = 0; r < rows; ++r) {
        std::string text = RowText(r, columns, true);
        if (r == s.CodeWindowRows - 1 || r == 0) {
            // Frame rows of the code window, drawn dim; the top one carries its title.
            if (r == 0) text = "-- " + CodeWindowTitle() + " --";
            text = "\x1b[2m" + text + "\x1b[0m";
        }
        if (shownRows_[static_cast<size_t>(r)] == text) continue;
        shownRows_[static_cast<size_t>(r)] = text;
        out += "\x1b[" + std::to_string(r + 1) + ";1H" + text + "\x1b[K";
    }
    std::string statusLine = status_.empty() ? hints_ : status_;
    statusLine = "\x1b[7m" + statusLine + "\x1b[0m";
    if (shownRows_.back() != statusLine) {
        shownRows_.back() = statusLine;
        out += "\x1b[" + std::to_string(termRows) + ";1H\x1b[2K" + statusLine;
    }
    const InputState& in = Input();
    int col = in.CaretColumn;
    int row = in.CaretRow;
    if (row < 0) {
        col = in.HighlightRow >= 0 ? in.HighlightColumn : s.CursorColumn;
        row = in.HighlightRow >= 0 ? in.HighlightRow : s.CursorRow;
    }
    col = std::clamp(col, 0, std::max(0, columns - 1));
    row = std::clamp(row, 0, std::max(0, rows - 1));
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H\x1b[?25h";
    Terminal::Write(out);
}

// --- requests --------------------------------------------------------------

void ConsoleHost::ServeRequest(uint16_t code) {
    GuiRequestArgs& a = Runtime().Args;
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
        return;
    case GuiReqAskCodeWindow:
        AskCodeWindowRequest::Answer(a, false);
        return;
    case GuiReqListDialog:
        ServeListDialog();
        return;
    case GuiReqKeyHints: {
        const int set = SmallArgument(a);
        hints_ = set <= 2 ? ToUtf8(StringTableEntry(str::kKeyHintsTextWindows + set)) : hints_;
        if (interactive_) Render();
        return;
    }
    case GuiReqHelp:
        ShowLine("Help topic " + std::to_string(SmallArgument(a)));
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

void ConsoleHost::ServeListDialog() {
    GuiRequestArgs& a = Runtime().Args;
    const ListDialogRequest r = ListDialogRequest::From(a);
    std::vector<std::string> entries;
    for (int i = 0; i < r.count; ++i) {
        ResumeInterpreter();
        entries.emplace_back(r.buffer);
    }
    if (!interactive_) {
        for (size_t i = 0; i < entries.size(); ++i) ShowLine(std::to_string(i + 1) + ": " + ToUtf8(entries[i]));
        ListDialogRequest::Cancel(a);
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
    const std::string& chosen = entries[static_cast<size_t>(n - 1)];
    std::snprintf(r.buffer, 256, "%s", chosen.c_str());
}

void ConsoleHost::ServeModuleDialog() {
    GuiRequestArgs& a = Runtime().Args;
    const ModuleDialogRequest r = ModuleDialogRequest::From(a);
    if (!interactive_ || r.count == 0) {
        ModuleDialogRequest::Answer(a, -1);
        return;
    }
    const std::string answer = Ask("Module number (1-" + std::to_string(r.count) + ") > ");
    const int n = std::atoi(answer.c_str());
    ModuleDialogRequest::Answer(a, n >= 1 && n <= r.count ? n - 1 : -1);
}

// Find on the command output: the text is asked for and searched in the
// output lines from the start line on. The code windows' find belongs to the
// code area and answers "not found" here.
void ConsoleHost::ServeFind() {
    GuiRequestArgs& a = Runtime().Args;
    a.SetWord(12, 0);
    if (!interactive_ || a.Word(0) != 1) return;
    const std::string pattern = Utf8ToCp932(Ask("Find: "));
    if (pattern.empty()) return;
    char line[1024];
    ConsoleLineTextRestart();
    for (int n = std::max(0, a.SignedWord(2)); ConsoleLineText(line, n) == 0; ++n) {
        const std::string text(line);
        const size_t at = text.find(pattern);
        if (at == std::string::npos) continue;
        a.SetWord(12, 1);
        a.SetWord(13, static_cast<uint32_t>(n));
        a.SetWord(14, static_cast<uint32_t>(at));
        a.SetWord(15, static_cast<uint32_t>(at + pattern.size()));
        auto& buf = Interp().CommandBuffer;
        std::snprintf(buf.data(), buf.size(), "%s", line);
        return;
    }
}

void ConsoleHost::ServeLineDialog() {
    if (!interactive_) return;
    const std::string text = Utf8ToCp932(Ask("Line or address: "));
    if (!text.empty()) RunTrappedRequest(text, TrappedGoTo);
}

// --- the loops ---------------------------------------------------------------

void ConsoleHost::SendEvent(int ch, int code, int modifiers) {
    if (code) SendKey(code, modifiers);
    else SendChar(ch, modifiers);
    // Modifiers are per key here: nothing stays held afterwards.
    Runtime().InputModifiers = 0;
}

// Gives the engine time until it waits for a key (a running command yields
// time slices; keys typed now would reach the command, not the next prompt).
void ConsoleHost::WaitUntilIdle() {
    RuntimeState& rt = Runtime();
    while (!FrameClosed() && InterpreterAlive() && Errors().QuitState != 1) {
        if (rt.InterpreterWait == kWaitInput && rt.InputChar == 0 && rt.InputKey == 0) return;
        if (rt.InterpreterWait == kWaitParked) return;
        ProcessInput();
        if (rt.PendingMessage != 0) ShowPendingMessage();
    }
}

// A piped line is typed at a prompt only: not while the start-up macro or
// an input file still feeds the engine, and not while the target runs. A
// target that runs longer than the run wait gets the line while it runs, so
// that a script can stop it with ESC.
void ConsoleHost::WaitForPrompt() {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        WaitUntilIdle();
        if (FrameClosed() || !InterpreterAlive() || Errors().QuitState == 1) return;
        if (Runtime().InterpreterWait == kWaitParked) return;
        const bool feeding = TypeAheadPending() || CmdLine().InputFile != 0;
        const bool running = (orv::Run().RunState & kRunRunning) != 0 &&
                             std::chrono::steady_clock::now() - start < runWait_;
        if (!feeding && !running) return;
        ProcessInput();
        if (Runtime().PendingMessage != 0) ShowPendingMessage();
    }
}

int ConsoleHost::RunPipe() {
    std::string line;
    WaitForPrompt();
    while (!FrameClosed() && InterpreterAlive() && std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (unsigned char c : Utf8ToCp932(line)) {
            SendEvent(c, 0, (c >= 1 && c <= 26 && c != 9) ? kCtrl : 0);
            WaitUntilIdle();
            if (FrameClosed()) break;
        }
        if (FrameClosed()) break;
        lineEntered_ = true;
        SendEvent(13, 0, 0);
        WaitForPrompt();
        lineEntered_ = false;
    }
    return 0;
}

// A resized terminal gives the two windows new row counts and the screen
// is laid out again, as after a window size change.
void ConsoleHost::FitToTerminal() {
    const int rows = std::max(8, terminal_->Rows() - 1);
    ScreenState& s = Screen();
    const int code = std::max(4, rows * 2 / 5);
    if (s.CodeWindowRows == code && s.CommandWindowRows == rows - code) return;
    s.CodeWindowRows = static_cast<uint16_t>(code);
    s.CommandWindowRows = static_cast<uint16_t>(rows - code);
    if (!s.ScreenCells.empty() && !Serving()) {
        FitScreenRows(kWindowKindCommand);
        RunTrappedRequest("", TrappedRelayout);
    }
    shownRows_.clear();
    Terminal::Write("\x1b[2J");
}

int ConsoleHost::RunInteractive() {
    KeyDecoder decoder;
    Render();
    while (!FrameClosed() && InterpreterAlive() && Errors().QuitState != 1) {
        FitToTerminal();
        std::string bytes;
        if (!terminal_->Read(bytes, kHeartbeatMs)) break;
        if (bytes.empty()) {
            decoder.Flush();
        } else {
            decoder.Feed(bytes);
        }
        for (const KeyEvent& e : decoder.Take()) {
            status_.clear();
            SendEvent(e.ch, e.code, e.modifiers);
        }
        // The heartbeat: one time slice for a busy engine.
        ProcessInput();
        if (Runtime().PendingMessage != 0) ShowPendingMessage();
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
    if (interactive_) ringPrinted_ = Screen().RingWrite;
    Shutdown();
    if (interactive_) {
        const std::string said = TakeNewOutput(true);
        terminal_->Restore();
        if (!said.empty()) std::cout << ToUtf8(said) << "\n" << std::flush;
        return rc;
    }
    PrintNewOutput(true);
    std::cout << "\n" << std::flush;
    return rc;
}

void ConsoleHost::CloseProbe() {
    if (!probeOpen_) return;
    probeOpen_ = false;
    ProbeShutdown();
}

}  // namespace orv::console
