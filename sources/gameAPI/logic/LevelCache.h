#pragma once
// Values read from the configuration documents, kept per (row, level) while the
// documents stay the same (cfg::stamp): a base's load reads the same few hundred level
// entries for its thousand buildings, and the next load reads them again. Main thread.

#include <cstdint>
#include <cstring>

#include "core/plist/plist.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

// The int of `elem` (`def` when absent); `clean` is cleared when the read could have
// asserted (an absent or non-numeric value), so that such a value is never kept.
inline int32_t cleanInt(plist::Elem elem, int32_t def, bool& clean) {
    const int type = elem.getType();
    if (type != plist::tInt && type != plist::tFloat) clean = false;
    return elem.getInt(def);
}

template <int32_t Rows, int32_t Levels = 32>
class LevelCache {
public:
    // The kept value of (row, level), else read(clean). A value whose read cleared
    // `clean` is read again on every call, so its assertions are logged as before.
    template <class Read>
    int32_t get(int32_t row, int32_t level, Read&& read) {
        const uint64_t stamp = cfg::stamp();
        bool clean = true;
        if (stamp == 0 || row < 0 || row >= Rows || level < 0 || level >= Levels) return read(clean);
        if (stamp != mStamp) {
            memset(mKnown, 0, sizeof(mKnown));
            mStamp = stamp;
        }
        if (mKnown[row][level]) return mValues[row][level];
        const int32_t value = read(clean);
        if (clean) {
            mValues[row][level] = value;
            mKnown[row][level] = true;
        }
        return value;
    }

private:
    uint64_t mStamp = 0;
    bool mKnown[Rows][Levels] = {};
    int32_t mValues[Rows][Levels] = {};
};

}  // namespace gameAPI
