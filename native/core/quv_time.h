#pragma once
// Local clocks: the performance counter, calendar seconds and the local date.
// While the time lock exists (between init and shutdown) the calls run under it.

#include <cstdint>

namespace quv_time {

struct TimeDate {
    int32_t year;
    int32_t month;  // 1..12
    int32_t yday;   // 1..366
    int32_t mday;   // 1..31
    int32_t wday;   // 1..7, Sunday = 1
    int32_t hour;
    int32_t minute;
    int32_t second;  // 0..60
};

void init();
void shutdown();

int64_t getTicks();
int64_t getFrequency();  // ticks per second
// Tick differences of any size to whole microseconds without overflowing.
int64_t ticksToMicroseconds(int64_t ticks);
int64_t getSecondsSince1970();
TimeDate getTimeDate();
void getTimeDate(TimeDate& out);
// The date of a given calendar time, converted to local time.
TimeDate timeDateFromSeconds(int64_t secondsSince1970);

}  // namespace quv_time
