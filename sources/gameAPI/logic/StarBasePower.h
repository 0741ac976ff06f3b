#pragma once
// The base power indicator: the hit points of the base's buildings, towers, walls and
// defending heroes and the damage per second of its towers and heroes, raised by
// modules, artifacts and amplifying towers, weighted and summed. The star base asks it to
// recalculate a group after every change that can move it.

#include <cstdint>
#include <vector>

namespace gameAPI {

class Building;
class BaseContext;

class StarBasePower {
public:
    explicit StarBasePower(BaseContext* starBase);
    virtual ~StarBasePower() = default;

    // group: "buildings", "towers", "heroes", "anti_artifacts"; anything else all of them.
    void recalculate(bool space, const char* group);
    // "base_total_dps", "base_total_hp", "towers_dps", "heroes_dps", "buildings_hp",
    // "towers_hp", "walls_hp"; any other key the power itself.
    uint64_t getValue(const char* key) const;
    uint64_t getBuildingPower(int32_t uid) const;

    bool isSpace() const { return mSpace; }
    int32_t getRecalculations() const { return mRecalculations; }
    double getTotal() const { return mTotal; }
    BaseContext* getStarBase() const { return mStarBase; }

    // The amplifier percent of a tower at its place: the first amplifier in reach.
    int32_t amplifierPercent(const Building& tower) const;
    // The percents of the artifacts put on a tower type's planet tower type, and on a hero
    // type, by their levels' power rates.
    int32_t towerArtifactPercent(int32_t towerType) const;
    int32_t heroArtifactPercent(int32_t heroType) const;
    // The percent of a module attribute that the modules in a hero type's slots give.
    int32_t heroModulePercent(int32_t heroType, int32_t attribute) const;

private:
    void recalculateHp();
    void recalculateTowersDps();
    void recalculateHeroes(bool hp);
    void recalculateAntiArtifacts();
    void collectAmplifiers();
    int32_t collectedAmplifierPercent(const Building& tower);

    // The amplifiers of the current state as the towers' pass reads them.
    struct Amplifier {
        float x = 0.0f, y = 0.0f;  // centre
        float reach = 0.0f;
        int32_t type = 0, level = 0;
        int32_t value = 0;
        bool valueKnown = false;
    };

    BaseContext* mStarBase;
    bool mSpace = false;
    double mTotal = 0.0;
    double mWeightHp = 2.0;
    double mWeightDps = 10.0;
    double mTowersDps = 0.0;
    double mHeroesHp = 0.0;
    double mHeroesDps = 0.0;
    double mBuildingsHp = 0.0;
    double mTowersHp = 0.0;
    double mWallsHp = 0.0;
    double mAntiArtifactRate = 0.0;
    int32_t mRecalculations = 0;
    std::vector<Amplifier> mAmplifiers;
};

}  // namespace gameAPI
