// The text-mode host: runs the engine in a terminal (interactive, raw keys,
// the command and code windows drawn from the engine's cells) or fed from a
// pipe (lines typed one after another, the command output printed as text).
// Texts shown to a person are UTF-8; the engine's cp932 is converted here.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "console/pipe_input.h"
#include "views/watch/line_tree_view.h"

#include "console/terminal.h"
#include "console/terminal_keys.h"
#include "engine/host/api/host_api.h"

namespace orv::console {

class ConsoleHost;

// Beep, message boxes and questions for the terminal or the pipe.
class ConsoleServices : public HostServices {
public:
    explicit ConsoleServices(ConsoleHost& host) : host_(host) {}
    void Beep() override;
    int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;

private:
    ConsoleHost& host_;
};

class ConsoleHost : public HostDriver {
public:
    ConsoleHost(bool interactive, Terminal* terminal);
    // Pipe mode: how long a running target holds back the next line.
    void SetRunWait(std::chrono::milliseconds wait) { runWait_ = wait; }
    ~ConsoleHost() override;

    // Sizes the text screen, starts the engine; false when it did not come up.
    bool StartEngine(const std::string& optionTextCp932);
    // Runs until EXIT or the end of input; gives the exit code.
    int Run();

    bool Interactive() const { return interactive_; }
    void CloseProbe();
    // Shows a line of text to the person (pipe: on standard output).
    void ShowLine(const std::string& utf8);
    // Asks a question; gives the answer text ("" in pipe mode).
    std::string Ask(const std::string& utf8Prompt);

protected:
    void FlushScreen() override;
    void ServeRequest(uint16_t code) override;
    void AfterProcessInput() override;
    void CloseFrame() override;

private:
    int RunInteractive();
    int RunPipe();
    void WaitUntilIdle();
    bool EngineGone();
    bool WaitForPrompt(PipeInput& input);
    void TypeLine(const std::string& utf8);
    void DropUncompletedLine();
    void EndCommandLine();
    // True when the terminal's size changed and the screen was cleared.
    bool FitToTerminal();
    void ShowStatus();
    void PrintNewOutput(bool includePartialLine);
    void PrintCodeRows();
    // Rebuilds the Watch and Local trees; pipe: prints them when changed.
    void RefreshTrees();
    std::vector<std::string> TreeRows() const;
    void Render();
    int HelpWidth() const;
    void ServeListDialog();
    void ServeModuleDialog();
    void ServeFind();
    void ServeLineDialog();
    void SendEvent(int ch, int code, int modifiers);

    bool interactive_;
    Terminal* terminal_;
    ConsoleServices services_;
    OutputStream output_;
    bool lineOpen_ = false;     // pipe: the last text printed did not end its line
    bool skipLineEnd_ = false;  // pipe: that line was ended before the code rows
    bool lineEntered_ = false;  // pipe: a typed line runs (Enter sent, no prompt yet)
    bool typedAny_ = false;     // pipe: the script's first line has been typed
    std::vector<std::string> shownRows_;
    std::vector<std::string> printedCodeRows_;
    std::string codeSignature_;  // pipe: views::CodeWindowSignature() when the rows were last built
    LineTreeView watchView_{LineTreeKind::Watch};
    LineTreeView localView_{LineTreeKind::Local};
    std::vector<std::string> printedTreeRows_;
    int treeLines_ = 0;  // terminal: lines of the Watch/Local box (its rows come at the next fit)
    std::string status_;
    std::string hints_;
    std::string findText_;  // terminal: the text of the last find, for find next
    std::string helpPage_;  // the help page the engine was last given to print
    ScreenCaret shownCaret_{-1, -1};  // terminal: where the cursor was put last
    bool laidOut_ = false;  // terminal: the engine's screen is laid out for its size
    std::chrono::steady_clock::time_point lastRender_{};
    std::chrono::milliseconds runWait_{5000};
};

}  // namespace orv::console
