#pragma once
// The base power indicator. The star base asks it to recalculate a group after every
// change that can move it; the sums themselves come with the indicator's own work.

#include <cstdint>

namespace gameAPI {

class StarBase;

class StarBasePower {
public:
    explicit StarBasePower(StarBase* starBase) : mStarBase(starBase) {}
    // group: "buildings", "towers", "heroes", "anti_artifacts"; anything else all of them.
    void recalculate(bool space, const char* group);
    bool isSpace() const { return mSpace; }
    int32_t getRecalculations() const { return mRecalculations; }
    double getTotal() const { return mTotal; }
    StarBase* getStarBase() const { return mStarBase; }

private:
    StarBase* mStarBase;
    bool mSpace = false;
    int32_t mRecalculations = 0;
    double mTotal = 0.0;
};

}  // namespace gameAPI
