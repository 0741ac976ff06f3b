#include "sources/gameAPI/logic/army/Inventory.h"

#include "modules.pb.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

void Inventory::load(const game_logic::modules::PlayerModules& info) {
    mModules.clear();
    mModules.reserve(static_cast<size_t>(info.modules_size()));
    for (const auto& record : info.modules()) {
        Module module;
        module.type = static_cast<int32_t>(record.type()) - 1;
        module.tier = static_cast<int32_t>(record.tier()) - 1;
        module.level = static_cast<int32_t>(record.level());
        module.active = record.active();
        module.upgradeEndTime = static_cast<int32_t>(record.upgrade_end_time());
        mModules.push_back(module);
    }
    mFreeSummonEnabled = cfg::get(cfg::docModules).get("free_summon_enabled").getBool(false);
}

void Inventory::loadSummons(const game_logic::modules::ModulesSummon& info, int64_t now) {
    plist::Elem modules = cfg::get(cfg::docModules);
    int32_t period = cfg::parseDuration(modules.get("free_modules_timer").getString("1d"));
    // A period under a second would never catch up with the clock.
    if (period < 1) period = 1;
    int64_t next = info.free_summons().reset_time();
    if (next <= now) next += ((now - next) / period + 1) * period;
    mNextFreeTime = static_cast<uint32_t>(next);
    mSecondsToFree = static_cast<float>(next - now);
    mFreeModulesNum = modules.get("free_modules_num").getInt(1) - static_cast<int32_t>(info.free_summons().count());
}

void Inventory::updateFreeSummons(float x, int64_t now) {
    mSecondsToFree -= x;
    if (mSecondsToFree > 0) return;
    plist::Elem modules = cfg::get(cfg::docModules);
    mFreeModulesNum = modules.get("free_modules_num").getInt(1);
    int32_t period = cfg::parseDuration(modules.get("free_modules_timer").getString("1d"));
    if (period < 1) period = 1;
    mNextFreeTime += static_cast<uint32_t>(period);
    mSecondsToFree = static_cast<float>(static_cast<int64_t>(mNextFreeTime) - now);
}

}  // namespace gameAPI
