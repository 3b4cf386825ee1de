// A host without windows for tests: it runs engine code inside the engine's
// coroutine, records every request the engine leaves and answers from a
// script, and fakes the clock, the beep, message boxes and the clipboard.
//
//   SessionScope session;
//   HeadlessHost host;
//   host.runInEngine([] { ReportError(34); });   // runs on the engine stack
//   EXPECT_EQ(host.requests().size(), 0u);
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/host/gui_request.h"
#include "engine/host/host_driver.h"
#include "engine/host/host_services.h"

namespace orv {

// Fake host services: a clock that moves only when told (or by SleepMs),
// recorded beeps and boxes, scripted box answers, a clipboard string.
class FakeHostServices : public HostServices {
public:
    struct Box {
        std::string text;     // cp932
        std::string caption;
        unsigned style = 0;
        int answer = 0;
    };

    void Beep() override { ++beeps; }
    int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;
    // With a step, the clock moves on by it at every reading, as a real
    // clock does while the engine runs.
    uint32_t TickCount() override { return tick += tickStep; }
    void SleepMs(uint32_t ms) override { tick += ms; sleptMs += ms; }
    TimeOfDay LocalTime() override { return timeOfDay; }
    std::string ClipboardText() override { return clipboard; }
    void SetClipboardText(std::string_view text) override { clipboard = std::string(text); }

    int beeps = 0;
    uint32_t tick = 1000;
    uint32_t tickStep = 0;
    uint32_t sleptMs = 0;
    TimeOfDay timeOfDay{};
    std::string clipboard;
    std::vector<Box> boxes;
    // Answers for the next boxes, in order; when empty: OK for OK boxes,
    // Yes for Yes/No boxes.
    std::deque<int> boxAnswers;
};

class HeadlessHost : public HostDriver {
public:
    // One request as the engine left it.
    struct Request {
        uint16_t code = 0;
        GuiRequestArgs args;
        std::string messageText;
        uint16_t interpreterWait = 0;
    };
    // Answers a request: may write into Runtime().Args or engine state.
    using Answer = std::function<void(Request&)>;

    HeadlessHost();
    ~HeadlessHost() override;

    FakeHostServices& services() { return services_; }

    // Runs work on the engine's stack, serving requests and feeding scripted
    // keys while the engine waits, until work returns (or aborts: the abort
    // lands at the engine's top as it would in the main loop). Gives true when
    // work ran to its end. Fails (false) when the engine waits for a key that
    // the script does not have, when the user chose to quit (the frame
    // closes), or after maxResumes resumes.
    bool runInEngine(std::function<void()> work, int maxResumes = 100000);
    // Continues work that starved for input, after more keys were queued.
    bool continueInEngine(int maxResumes = 100000);
    // True when the work of the last runInEngine has returned or aborted.
    bool workDone() const { return done_; }
    bool lastRunAborted() const { return aborted_; }
    // True when the last runInEngine stopped because the engine waited for a
    // key with none scripted (work is then still suspended inside the engine).
    bool starvedForInput() const { return starved_; }

    // Keys the host puts into the mailbox whenever the engine waits for input.
    struct Key {
        uint16_t ch = 0;
        uint16_t code = 0;
        uint16_t modifiers = 0;
    };
    void queueChar(int c) { keys_.push_back({static_cast<uint16_t>(c), 0, 0}); }
    void queueText(const std::string& text) { for (unsigned char c : text) queueChar(c); }
    void queueKey(int code, int modifiers = 0) {
        keys_.push_back({0, static_cast<uint16_t>(code), static_cast<uint16_t>(modifiers)});
    }
    size_t pendingKeys() const { return keys_.size(); }

    // Scripted answers by request code; each is used once, in order. Without
    // one a request gets the default service of HostDriver.
    void answer(uint16_t code, Answer a) { answers_[code].push_back(std::move(a)); }

    const std::vector<Request>& requests() const { return requests_; }
    std::vector<uint16_t> requestCodes() const;
    void clearRequests() { requests_.clear(); }

    // Full start-up / resume / shutdown, as a real host does them.
    using HostDriver::ProcessInput;
    using HostDriver::Shutdown;
    using HostDriver::Start;

protected:
    void ServeRequest(uint16_t code) override;

private:
    FakeHostServices services_;
    HostServices* previousServices_ = nullptr;
    std::vector<Request> requests_;
    std::map<uint16_t, std::deque<Answer>> answers_;
    std::deque<Key> keys_;
    std::function<void()> work_;
    bool done_ = false;
    bool aborted_ = false;
    bool starved_ = false;
};

}  // namespace orv
