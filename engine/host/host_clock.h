// Clock, sleep and the TIME stamp.
#pragma once

#include <cstdint>

#include "engine/host/host_services.h"

namespace orv {

// Milliseconds since the host started (wraps at 32 bits).
uint32_t TickCount();
void SleepMs(uint32_t ms);
// Local time of day with milliseconds.
TimeOfDay TimeOfDayNow();

// Prints the time of day and the lap time since the last restart (TIME
// command; restart for TIME CLR).
void TimeStamp(int restart);

}  // namespace orv
