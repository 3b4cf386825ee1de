// Recording doubles of the window services: what was asked is kept for the
// test to look at; nothing reaches the system.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "views/frame/window_services.h"

namespace orv {

class RecordingHelp : public HelpService {
public:
    void ShowContext(int context) override { contexts.push_back(context); }
    void SearchKeyword(const std::string& key) override { keywords.push_back(key); }
    void ShowHelpOnHelp() override { ++helpOnHelp; }

    std::vector<int> contexts;
    std::vector<std::string> keywords;
    int helpOnHelp = 0;
};

class FixedVersion : public VersionService {
public:
    VersionTexts Texts() const override { return texts; }
    VersionTexts texts{"ORVANTE TEST", "Version 1.2", "(C) test"};
};

class RecordingPlugin : public PluginService {
public:
    int Load() override {
        ++loads;
        return loadResult;
    }
    void Unload() override { ++unloads; }
    int NotifyStatus(int status) override {
        notified.push_back(status);
        return 0;
    }

    // Set this before the code under test calls Load; the call is counted whatever the result.
    int loadResult = -1;   // no plug-in, as on most machines
    int loads = 0;
    int unloads = 0;
    std::vector<int> notified;
};

class RecordingSetupLauncher : public SetupLauncher {
public:
    struct Launch_ {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingDirectory;
    };
    bool Launch(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& workingDirectory) override {
        // The launch is recorded before the result is given, so a test that sets result to false
        // can still check the program, arguments and folder.
        launches.push_back({program, arguments, workingDirectory});
        return result;
    }
    bool Available(const std::string&) override { return available; }
    bool result = true;
    bool available = true;
    std::vector<Launch_> launches;
};

// Ticks only when the test calls Tick().
class ManualTicks : public TickSource {
public:
    void Start(int intervalMs, std::function<void()> tick) override {
        interval = intervalMs;
        // A second Start replaces the callback and the interval and counts once more in starts.
        tick_ = std::move(tick);
        running = true;
        ++starts;
    }
    void Stop() override { running = false; }
    bool Running() const override { return running; }
    void Tick() {
        // Does nothing before the first Start or after Stop. Stop keeps the callback, so running
        // is what blocks it then.
        if (running && tick_) tick_();
    }

    int interval = 0;
    int starts = 0;
    bool running = false;

private:
    std::function<void()> tick_;
};

}  // namespace orv
