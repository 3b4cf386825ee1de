/*
 * Plays a queue of scripted steps to the window side and keeps a character screen for it to read.
 * ProcessInput calls Resume to load one step into the request, message, wait and argument fields,
 * hands a request to the client, and repeats until the wait word, a pending message or quit state
 * 1 stops it. Prepare has to come first, since an engine that is not alive plays nothing.
 */
#include "ui/support/scripted_engine.h"

#include "engine/errors.h"

namespace orv::ui::testing {

// The quit state is the session's, as the project layer sets it too.
uint16_t ScriptedEngine::QuitState() const { return orv::QuitState(); }
void ScriptedEngine::SetQuitState(uint16_t value) { orv::QuitState() = value; }

std::string ScriptedEngine::ErrorText() const { return std::string(SkipLeadingBreak(messageText_)); }

void ScriptedEngine::Resume() {
    ++resumes;
    // An exhausted script sets bit 0 of the wait word, which ends the loop in ProcessInput; the
    // last step's message text and arguments stay readable.
    if (script.empty()) {
        wait_ = 1;
        return;
    }
    const Step step = script.front();
    script.pop_front();
    request_ = step.request;
    messageText_ = step.messageText;
    pending_ = step.pendingMessage;
    wait_ = step.wait;
    args_ = step.args;
    if (step.quitState >= 0) SetQuitState(static_cast<uint16_t>(step.quitState));
}

void ScriptedEngine::ProcessInput() {
    if (serving_ || pending_ != 0 || request_ != 0 || !alive_) return;
    do {
        Resume();
        if (request_ != 0 && Client() != nullptr) {
            // Set before the client is called, so that a nested ProcessInput during the service
            // returns at once instead of playing the next step.
            serving_ = true;
            Client()->FlushScreen();
            served.push_back(request_);
            Client()->ServeRequest(request_);
            serving_ = false;
        }
        // Dropped even when there was no client to serve it, as a request left here would make the
        // next ProcessInput return without resuming.
        request_ = 0;
        if (QuitState() == 1) break;
    } while ((wait_ & 1) == 0 && pending_ == 0);
}

namespace {
class ScriptedCodeView : public CodeViewSlot {
public:
    void Save() override { valid_ = true; }
    void Restore() override {}
    bool Valid() const override { return valid_; }
    void Invalidate() override { valid_ = false; }

private:
    bool valid_ = false;
};
}  // namespace

std::unique_ptr<CodeViewSlot> ScriptedEngine::NewCodeView() { return std::make_unique<ScriptedCodeView>(); }

void ScriptedEngine::SetRow(int row, const std::string& text, const std::vector<uint8_t>& attributes) {
    if (row >= screenRows) {
        screenRows = row + 1;
        cells.resize(static_cast<size_t>(screenRows) * 400, 0);
    }
    for (int c = 0; c < 200; ++c) {
        // Two bytes per cell in rows of 200 cells: row 3, column 5 starts at (3 * 200 + 5) * 2 =
        // 1210.
        const size_t at = (static_cast<size_t>(row) * 200 + static_cast<size_t>(c)) * 2;
        cells[at] = c < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[static_cast<size_t>(c)]) : ' ';
        cells[at + 1] = c < static_cast<int>(attributes.size()) ? attributes[static_cast<size_t>(c)] : 7;
    }
}

uint8_t ScriptedEngine::CellChar(int row, int column) const {
    if (row < 0 || row >= screenRows || column < 0 || column >= 200) return 0;
    return cells[(static_cast<size_t>(row) * 200 + static_cast<size_t>(column)) * 2];
}

uint8_t ScriptedEngine::CellAttribute(int row, int column) const {
    if (row < 0 || row >= screenRows || column < 0 || column >= 200) return 7;
    return cells[(static_cast<size_t>(row) * 200 + static_cast<size_t>(column)) * 2 + 1];
}

void ScriptedEngine::ServeDefault(uint16_t code) {
    defaultServed.push_back(code);
    if (code == GuiReqCloseFrame && Client() != nullptr) Client()->CloseFrame();
}

}  // namespace orv::ui::testing
