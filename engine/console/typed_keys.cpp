#include "engine/console/typed_keys.h"

#include <deque>

#include "engine/console/input_during_run.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/host/runtime_state.h"

namespace orv {

namespace {

constexpr int kEsc = 27;
constexpr int kCtrlC = 3;
constexpr int kCtrlS = 0x13;
// As many keys wait as the type-ahead text holds characters; a key held
// down through a long run fills no more.
constexpr size_t kTypedKeysMax = 1024;

bool MailboxEmpty(const RuntimeState& rt) { return rt.InputChar == 0 && rt.InputKey == 0; }

bool ReadsKeys() {
    const RuntimeState& rt = Runtime();
    return rt.InterpreterWait == kWaitInput && MailboxEmpty(rt) && !TypeAheadPending();
}

bool StopsWhatRuns(const TypedKey& k) { return k.key == 0 && (k.character == kEsc || k.character == kCtrlC); }

// The keys a busy engine looks for between its steps: a stop, the hold of
// a macro or an input file, any key for a command that a key ends, Space
// where it stops, and what a run answers at once.
bool NeededNow(const TypedKey& k) {
    const InputState& in = Input();
    if (in.UntilKeyDepth > 0 || in.AnyKeyDepth > 0) return true;
    if (StopsWhatRuns(k) || (k.key == 0 && k.character == kCtrlS)) return true;
    if (in.SpaceStopsDepth > 0 && k.key == 0 && k.character == ' ') return true;
    return RunAnswersKeyAtOnce(k.character, k.key, k.modifiers);
}

void Post(const TypedKey& k) {
    RuntimeState& rt = Runtime();
    rt.InputChar = k.character;
    rt.InputKey = k.key;
    rt.InputModifiers = k.modifiers;
}

}  // namespace

void TypeKey(int character, int key, int modifiers) {
    RuntimeState& rt = Runtime();
    const TypedKey k{static_cast<uint16_t>(character), static_cast<uint16_t>(key), static_cast<uint16_t>(modifiers)};
    if (ReadsKeys() && rt.TypedKeys.empty()) {
        Post(k);
        return;
    }
    if (!ReadsKeys() && NeededNow(k)) {
        // What a stop ends must not go on by the keys typed before it: the
        // run, step and cursor keys go; typed text waits for the prompt.
        if (StopsWhatRuns(k)) std::erase_if(rt.TypedKeys, [](const TypedKey& t) { return t.key != 0; });
        Post(k);
        return;
    }
    if (rt.TypedKeys.size() < kTypedKeysMax) rt.TypedKeys.push_back(k);
}

bool DeliverTypedKey() {
    RuntimeState& rt = Runtime();
    if (rt.TypedKeys.empty() || !ReadsKeys()) return false;
    Post(rt.TypedKeys.front());
    rt.TypedKeys.pop_front();
    return true;
}

bool KeysTypedAhead() { return !Runtime().TypedKeys.empty(); }

void SetHeldModifiers(int modifiers) {
    RuntimeState& rt = Runtime();
    rt.HeldModifiers = static_cast<uint16_t>(modifiers);
    if (MailboxEmpty(rt)) rt.InputModifiers = rt.HeldModifiers;
}

void RestoreHeldModifiers() {
    RuntimeState& rt = Runtime();
    if (MailboxEmpty(rt)) rt.InputModifiers = rt.HeldModifiers;
}

}  // namespace orv
