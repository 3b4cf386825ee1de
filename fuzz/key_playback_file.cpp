// libFuzzer target for the key playback file of -KEY: any bytes must play
// as keys to the file's end, each text line at most its 129 characters and
// a CR, never crash, hang or read outside the file; a pace the file asks
// for is bounded.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/errors.h"
#include "engine/host/host_files.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = orv::fuzz::InputPath("key", ".key");
    if (!orv::fuzz::WriteInput(path, data, size)) return 0;
    orv::SessionScope session;
    orv::InputState& in = orv::Input();
    // The pipe has ended: the pauses are skipped, as nobody watches them.
    in.PipedInputEnded = true;
    in.KeyPlaybackFile = orv::FileOpen(path, orv::kFileModeRead);
    if (in.KeyPlaybackFile < 0) return 0;
    // Every byte gives at most one key, and every line a CR more.
    const size_t bound = 2 * size + 8;
    size_t steps = 0;
    while (in.KeyPlaybackFile > 1) {
        if (++steps > bound) __builtin_trap();
        orv::KeyRecorder();
        if (in.TmMax < 0 || in.TmKey < 0) __builtin_trap();
        if (in.PlaybackLine.size() > static_cast<size_t>(orv::kPlaybackLineMax)) __builtin_trap();
    }
    orv::PendingMessage() = 0;
    std::remove(path.c_str());
    return 0;
}
