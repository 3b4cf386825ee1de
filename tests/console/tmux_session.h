// A terminal for the interactive program: a tmux session of its own that
// keys are sent to and whose screen is read back.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

class TmuxSession {
public:
    // Runs command (a program and its arguments, or any shell line) in dir.
    TmuxSession(const std::string& dir, const std::string& command)
        : socket_("orvkeys" + std::to_string(getpid()) + "-" + std::to_string(++Count())) {
        Tmux("new-session -d -s t -x 100 -y 30 \"cd '" + dir + "' && " + Quoted(command) + "\"");
    }
    ~TmuxSession() { Tmux("kill-server"); }

    void Keys(const std::string& keys) { Tmux("send-keys -t t " + keys); }

    // The terminal takes a new size, as a user's resized window does.
    void Resize(int columns, int rows) {
        Tmux("resize-window -t t -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }

    std::string Screen() {
        const std::string file = "/tmp/" + socket_ + ".txt";
        Tmux("capture-pane -t t -p > " + file);
        std::ifstream f(file);
        std::string s((std::istreambuf_iterator<char>(f)), {});
        std::remove(file.c_str());
        return s;
    }

    // The screen with the terminal's attribute sequences (SGR) kept.
    std::string ScreenWithAttributes() {
        const std::string file = "/tmp/" + socket_ + ".txt";
        Tmux("capture-pane -e -t t -p > " + file);
        std::ifstream f(file);
        std::string s((std::istreambuf_iterator<char>(f)), {});
        std::remove(file.c_str());
        return s;
    }

    // The cursor's row (0 = the top).
    int CursorRow() {
        const std::string file = "/tmp/" + socket_ + ".cur";
        Tmux("display -p -t t '#{cursor_y}' > " + file);
        std::ifstream f(file);
        int row = -1;
        f >> row;
        std::remove(file.c_str());
        return row;
    }

    // Waits (up to a generous limit) until the screen shows text.
    bool WaitFor(const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            if (Screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The process id of the program the pane's shell runs.
    int ProgramPid() {
        const std::string file = "/tmp/" + socket_ + ".pid";
        Tmux("list-panes -t t -F '#{pane_pid}' > " + file);
        std::ifstream f(file);
        int shell = 0;
        f >> shell;
        std::remove(file.c_str());
        const std::string children = "/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children";
        std::ifstream c(children);
        int child = 0;
        return (c >> child) ? child : shell;
    }

private:
    static int& Count() {
        static int n = 0;
        return n;
    }
    // A program path alone is quoted; a shell line is taken as it is.
    static std::string Quoted(const std::string& command) {
        return command.find(' ') == std::string::npos ? "'" + command + "'" : command;
    }
    int Tmux(const std::string& args) { return std::system(("tmux -L " + socket_ + " " + args).c_str()); }
    std::string socket_;
};
