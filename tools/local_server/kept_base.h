#pragma once
// The player's own base as the stand-in server keeps it between sessions: the action
// batches the client sends change it, and every own-base answer carries it. The costs,
// build times and refunds come from the game model's own rules on the configuration
// documents the client reads (the configuration module must be running).
//
// Handled: add_building, building_upgrade_start, building_upgrade_cancel,
// building_upgrade_finish_now, building_upgrade_instantly, mine_collect_resources,
// claim_daily_reward (the current day, once: its crystals, and its resources up to the
// storages' room) and mission_claim_reward (a complete mission, once: its crystals, then
// its slot waits for the next) and update_daily_rewards (the client's day has run out: the
// next day comes, as below); other actions change nothing. An upgrade's timer runs on the
// server's clock: once it has run out, the next answer shows the new level. So does the
// calendar's: at its reset time the next day can be taken (a building day waits, the last
// day waits for a new calendar), and a claimed mission's slot gets the next mission once
// its pause is over. A level past the configuration's
// highest is refused. Kept in a file when asked (kept_base_file.h). Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "profile_data.pb.h"
#include "tools/local_server/kept_base_file.h"

namespace local_server {

class KeptBase {
public:
    explicit KeptBase(game_logic::profile_data::ProfileData base);

    // The base stored in a file replaces this one's star base and player record.
    void restore(StoredBase stored);
    // From now on each batch that changes the base writes it to `path`; `onError` hears of
    // each write that failed (the base stays in memory).
    void storeIn(std::string path, std::function<void(const std::string&)> onError);

    // Applies the serialised actions under "action", in order, at server time `now`; the
    // names of the ones that changed the base.
    std::vector<std::string> apply(const std::vector<std::pair<std::string, std::string>>& params, uint32_t now);
    // The base as it stands at `now`: finished upgrades done, running ones with their
    // elapsed time.
    game_logic::profile_data::ProfileData at(uint32_t now);
    // The calendar and the missions at `now`, as their requests answer them; a calendar
    // whose last day is taken is replaced by a new one.
    game_logic::daily_rewards::DailyRewards calendar(uint32_t now);
    game_logic::missions::Missions missions(uint32_t now);

private:
    game_logic::builds::Build* find(uint32_t uid);
    // Resources held by the buildings: taken from the first holders on, added to the first
    // (but `except`).
    int64_t held(int32_t protoType) const;
    void take(int32_t protoType, int64_t amount);
    void give(int32_t protoType, int64_t amount, uint32_t except = 0);
    void spendCrystals(int32_t crystals);
    void finishDueUpgrades(uint32_t now);
    // The calendar's and the missions' due changes; true when there were any.
    bool passTime(uint32_t now);
    // The next day, when the current one's time is up by `now + early`.
    bool advanceDay(uint32_t now, uint32_t early);
    uint32_t freeDrone() const;  // 0 when every drone works
    void levelUp(game_logic::builds::Build& build);
    static bool atMaxLevel(const game_logic::builds::Build& build);
    void store(uint32_t now);

    bool startUpgrade(uint32_t uid, uint32_t now);
    bool cancelUpgrade(uint32_t uid);
    bool finishUpgrade(uint32_t uid, uint32_t now);
    bool upgradeInstantly(uint32_t uid, int32_t crystals);
    bool addBuilding(uint32_t uid, int32_t protoType, int32_t x, int32_t y);
    bool collect(uint32_t uid, int32_t protoType, int32_t value);
    bool claimDailyReward(uint32_t day);
    bool claimMission(int32_t level, uint32_t now);
    // Adds up to the room the storages (headquarters included) have left, as the client's
    // base does.
    void fillStorages(int32_t modelResource, int64_t amount);
    void addCrystals(uint32_t crystals);

    std::mutex mMutex;
    game_logic::profile_data::ProfileData mBase;
    std::map<uint32_t, uint32_t> mUpgradeStarted;  // building uid -> server time
    std::string mPath;
    std::function<void(const std::string&)> mOnError;
};

}  // namespace local_server
