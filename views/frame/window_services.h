// Services the window side is given instead of reaching for the system
// itself, so that tests can hand it recording doubles: help, the program's
// version texts, the task-debug plug-in, the setup program and the
// heartbeat's tick source. Message boxes, the beep, the clock and the
// clipboard are the engine's HostServices. Texts are cp932.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class HelpService {
public:
    virtual ~HelpService() = default;
    // Opens the topic with a context number of the help file.
    virtual void ShowContext(int context) = 0;
    // The keyword search, starting from key ("" for none).
    virtual void SearchKeyword(const std::string& key) = 0;
    // How to use the help.
    virtual void ShowHelpOnHelp() = 0;
};

// The program's own version texts; a value the program does not carry is
// absent.
struct VersionTexts {
    std::optional<std::string> productName;
    std::optional<std::string> fileVersion;
    std::optional<std::string> legalCopyright;
};

class VersionService {
public:
    virtual ~VersionService() = default;
    virtual VersionTexts Texts() const = 0;
};

// The optional task-debug plug-in.
class PluginService {
public:
    virtual ~PluginService() = default;
    // 0 loaded, -1 not loaded (missing, incomplete or refusing).
    virtual int Load() = 0;
    // Nothing when none is loaded.
    virtual void Unload() = 0;
    // Tells the plug-in of a status change (80 loaded through the Load
    // dialog, 4 run started, 104 target stopped); its answer, -1 when none
    // is loaded.
    virtual int NotifyStatus(int status) {
        (void)status;
        return -1;
    }
};

// Starts the environment-setup program beside the debugger.
class SetupLauncher {
public:
    virtual ~SetupLauncher() = default;
    // True when the process was created.
    virtual bool Launch(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& workingDirectory) = 0;
    // True when the program is there to be started.
    virtual bool Available(const std::string& program) = 0;
};

// The heartbeat's clock: production ticks every interval; tests tick by hand.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual void Start(int intervalMs, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
};

}  // namespace orv
