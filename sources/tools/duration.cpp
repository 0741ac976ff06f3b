#include "sources/tools/duration.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/containers/simple_string.h"

namespace game_tools {

int32_t parseDuration(const char* text) {
    if (!text || !*text) return 0;
    simple_string<32> copy(text);
    struct Unit {
        char lower;
        char upper;
        int64_t seconds;
    };
    static constexpr Unit kUnits[] = {{'w', 'W', 604800}, {'d', 'D', 86400}, {'h', 'H', 3600}, {'m', 'M', 60},
                                      {'s', 'S', 1}};
    const char* rest = copy.c_str();
    int64_t sum = 0;
    for (const Unit& u : kUnits) {
        if (!*rest) break;
        const char* at = strchr(rest, u.lower);
        if (!at) at = strchr(rest, u.upper);
        if (!at) continue;
        // As atoi reads it, without its overflow.
        long n = strtol(rest, nullptr, 10);
        if (n > INT32_MAX) n = INT32_MAX;
        if (n < INT32_MIN) n = INT32_MIN;
        sum += static_cast<int64_t>(n) * u.seconds;
        rest = at + 1;
    }
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

}  // namespace game_tools
