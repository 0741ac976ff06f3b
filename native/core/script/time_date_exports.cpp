// Binding file of local dates.

#include "core/script/time_date_exports.h"

#include <cstdint>

#include "core/quv_time.h"
#include "lua/luaBind.h"

namespace {

using quv_time::TimeDate;

int32_t year(TimeDate& d) { return d.year; }
int32_t month(TimeDate& d) { return d.month; }
int32_t yday(TimeDate& d) { return d.yday; }
int32_t mday(TimeDate& d) { return d.mday; }
int32_t wday(TimeDate& d) { return d.wday; }
int32_t hour(TimeDate& d) { return d.hour; }
int32_t minute(TimeDate& d) { return d.minute; }
int32_t second(TimeDate& d) { return d.second; }

void describeTimeDate(LuaMethodTable& t) {
    t.add("getYear", lua::method<TimeDate, &year>);
    t.add("getMonth", lua::method<TimeDate, &month>);
    t.add("getYDay", lua::method<TimeDate, &yday>);
    t.add("getMDay", lua::method<TimeDate, &mday>);
    t.add("getWDay", lua::method<TimeDate, &wday>);
    t.add("getHour", lua::method<TimeDate, &hour>);
    t.add("getMinute", lua::method<TimeDate, &minute>);
    t.add("getSecond", lua::method<TimeDate, &second>);
}

// The moment is an unsigned 32-bit count of seconds since 1970.
TimeDate fromUtcSeconds(unsigned seconds) { return quv_time::timeDateFromSeconds(static_cast<int64_t>(seconds)); }

TimeDate now() { return quv_time::getTimeDate(); }

}  // namespace

QUV_LUA_VALUE_CLASS(quv_time::TimeDate, "TimeDate", describeTimeDate)

void registerTimeDateExports() {
    lua::addClass<TimeDate>();
    lua::addFunction<"quv_time_getSecondsSince1970", &quv_time::getSecondsSince1970>();
    lua::addFunction<"quv_time_getTimeDate", &now>();
    lua::addFunction<"quv_time_convertUtcSecondsToTimeDate", &fromUtcSeconds>();
}
