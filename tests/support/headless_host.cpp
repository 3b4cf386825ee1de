/*
 * Drives the engine without a window: work runs inside the interpreter coroutine, and a loop
 * resumes it, feeds it queued keys and serves the requests it leaves. Requests and message boxes
 * take prepared answers first, then defaults, and are recorded for the test to inspect. A session
 * must exist before the host is built, and keys have to be queued before the work waits for them.
 */
#include "support/headless_host.h"

#include "engine/error_state.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/runtime_state.h"
#include "engine/session_state.h"

namespace orv {

int FakeHostServices::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
    int answer;
    if (!boxAnswers.empty()) {
        answer = boxAnswers.front();
        boxAnswers.pop_front();
    } else {
        answer = (style & MbYesNo) ? MbAnswerYes : MbAnswerOk;
    }
    boxes.push_back({std::string(text), std::string(caption), style, answer});
    return answer;
}

HeadlessHost::HeadlessHost() : HostDriver(nullptr) {
    previousServices_ = S().host.Services;
    SetHostServices(&services_);
}

HeadlessHost::~HeadlessHost() {
    // Without a session there is nothing to restore. Otherwise the interpreter is freed while
    // services_ is still installed.
    if (g_session == nullptr) return;
    FreeInterpreter();
    SetHostServices(previousServices_);
}

std::vector<uint16_t> HeadlessHost::requestCodes() const {
    std::vector<uint16_t> codes;
    for (const auto& r : requests_) codes.push_back(r.code);
    return codes;
}

void HeadlessHost::ServeRequest(uint16_t code) {
    auto& rt = Runtime();
    Request rec{code, rt.Args, rt.MessageText, rt.InterpreterWait};
    auto it = answers_.find(code);
    if (it != answers_.end() && !it->second.empty()) {
        // Taken off the queue before it is called, so an answer serves one request and may queue
        // another for the same code.
        Answer a = std::move(it->second.front());
        it->second.pop_front();
        a(rec);
    } else {
        HostDriver::ServeRequest(code);
    }
    requests_.push_back(std::move(rec));
}

bool HeadlessHost::runInEngine(std::function<void()> work, int maxResumes) {
    aborted_ = false;
    starved_ = false;
    done_ = false;
    // Kept in a member because the coroutine may still need it after this call returns, when
    // continueInEngine finishes starved work.
    work_ = std::move(work);
    Runtime().InterpreterWait = 0;
    StartInterpreter([this] {
        // The main loop's landing point: an abort ends the work here.
        SaveMainLoopContext();
        MarkMainLoopReached();
        try {
            work_();
        } catch (const EngineAbort&) {
            aborted_ = true;
        }
        // Set after an abort too, so that the resume loop ends; aborted_ then makes the result
        // false.
        done_ = true;
        InterpreterIdle();
    });
    return continueInEngine(maxResumes);
}

bool HeadlessHost::continueInEngine(int maxResumes) {
    auto& rt = Runtime();
    starved_ = false;
    for (int i = 0; i < maxResumes && !done_ && InterpreterAlive(); ++i) {
        // A host whose user chose to quit resumes no more.
        if (FrameClosed() || Errors().QuitState == 1) break;
        bool waitsForInput = (rt.InterpreterWait & kWaitStopBit) != 0 && (rt.InterpreterWait & kWaitBusyBit) == 0;
        if (waitsForInput && rt.InputChar == 0 && rt.InputKey == 0) {
            if (keys_.empty()) {
                // The work stays suspended here, so a test can queue more keys and call
                // continueInEngine again.
                starved_ = true;
                return false;
            }
            Key k = keys_.front();
            keys_.pop_front();
            rt.InputChar = k.ch;
            rt.InputKey = k.code;
            rt.InputModifiers = k.modifiers;
        }
        ResumeInterpreter();
        if (done_) {
            // The parked engine's close request is not part of the work.
            rt.GuiRequest = 0;
            rt.InterpreterWait = 0;
            break;
        }
        ServePending();
    }
    return done_ && !aborted_;
}

}  // namespace orv
