#pragma once
// The player's own base as the stand-in server keeps it between sessions: the action
// batches the client sends change it, and every own-base answer carries it. The costs,
// build times and refunds come from the game model's own rules on the configuration
// documents the client reads (the configuration module must be running).
//
// Handled: add_building, building_upgrade_start, building_upgrade_cancel,
// building_upgrade_finish_now, building_upgrade_instantly and mine_collect_resources;
// other actions change nothing. An upgrade's timer runs on the server's clock: once it
// has run out, the next answer shows the new level. Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "profile_data.pb.h"

namespace local_server {

class KeptBase {
public:
    explicit KeptBase(game_logic::profile_data::ProfileData base);

    // Applies the serialised actions under "action", in order, at server time `now`; the
    // names of the ones that changed the base.
    std::vector<std::string> apply(const std::vector<std::pair<std::string, std::string>>& params, uint32_t now);
    // The base as it stands at `now`: finished upgrades done, running ones with their
    // elapsed time.
    game_logic::profile_data::ProfileData at(uint32_t now);

private:
    game_logic::builds::Build* find(uint32_t uid);
    // Resources held by the buildings: taken from the first holders on, added to the first
    // (but `except`).
    int64_t held(int32_t protoType) const;
    void take(int32_t protoType, int64_t amount);
    void give(int32_t protoType, int64_t amount, uint32_t except = 0);
    void spendCrystals(int32_t crystals);
    void finishDueUpgrades(uint32_t now);
    uint32_t freeDrone() const;  // 0 when every drone works
    void levelUp(game_logic::builds::Build& build);

    bool startUpgrade(uint32_t uid, uint32_t now);
    bool cancelUpgrade(uint32_t uid);
    bool finishUpgrade(uint32_t uid, uint32_t now);
    bool upgradeInstantly(uint32_t uid, int32_t crystals);
    bool addBuilding(uint32_t uid, int32_t protoType, int32_t x, int32_t y);
    bool collect(uint32_t uid, int32_t protoType, int32_t value);

    std::mutex mMutex;
    game_logic::profile_data::ProfileData mBase;
    std::map<uint32_t, uint32_t> mUpgradeStarted;  // building uid -> server time
};

}  // namespace local_server
