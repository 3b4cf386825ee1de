#include "engine/host/host_clock.h"

#include "engine/console/format.h"
#include "engine/session_state.h"

namespace orv {

uint32_t TickCount() { return Host().TickCount(); }

void SleepMs(uint32_t ms) { Host().SleepMs(ms); }

TimeOfDay TimeOfDayNow() { return Host().LocalTime(); }

void TimeStamp(int restart) {
    TimeOfDay t = TimeOfDayNow();
    ConsolePrintf("\n%02d:%02d:%02d.%03d", t.hours, t.minutes, t.seconds, t.milliseconds);
    // The lap runs on the monotonic tick, so it neither jumps at midnight
    // nor follows changes of the wall clock.
    uint32_t now = TickCount();
    auto& h = S().host;
    if (restart || !h.LapStarted) {
        h.LapBase = now;
        h.LapStarted = true;
    }
    uint32_t lap = now - h.LapBase;
    ConsolePrintf("  (LapTime= %d.%03d sec)", lap / 1000, lap % 1000);
}

}  // namespace orv
