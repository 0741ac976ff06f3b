#pragma once
// The modules and artifacts of a base as its update uses them: levels and upgrade end
// times, with an optional listener told when an upgrade is over; and the free module
// summons with their refill timer.

#include <cstdint>
#include <vector>

namespace game_logic::modules {
class ModulesSummon;
class PlayerModules;
}  // namespace game_logic::modules

namespace gameAPI {

class StarBase;

class UpgradeListener {
public:
    virtual ~UpgradeListener() = default;
    virtual void onModuleUpgraded(int32_t type, int32_t tier) = 0;
    virtual void onArtifactUpgraded(int32_t type) = 0;
};

struct Module {
    int32_t type = 0;  // 0..34
    int32_t tier = 0;  // 0..2
    int32_t level = 0;
    bool active = false;
    int32_t upgradeEndTime = 0;  // server seconds; 0 none
    UpgradeListener* listener = nullptr;
};

class Inventory {
public:
    void load(const game_logic::modules::PlayerModules& info);
    // The free-summon timer of the profile: the next refill after now and the summons left.
    void loadSummons(const game_logic::modules::ModulesSummon& info, int64_t now);

    std::vector<Module>& getModules() { return mModules; }
    bool isFreeSummonEnabled() const { return mFreeSummonEnabled; }
    void setFreeSummonEnabled(bool enabled) { mFreeSummonEnabled = enabled; }
    int32_t getFreeModulesNum() const { return mFreeModulesNum; }
    uint32_t getNextFreeTime() const { return mNextFreeTime; }
    float getSecondsToFree() const { return mSecondsToFree; }
    // The summon clock of the base's update.
    void updateFreeSummons(float x, int64_t now);

private:
    std::vector<Module> mModules;
    bool mFreeSummonEnabled = false;
    int32_t mFreeModulesNum = 0;
    uint32_t mNextFreeTime = 0;
    float mSecondsToFree = 0.0f;
};

}  // namespace gameAPI
