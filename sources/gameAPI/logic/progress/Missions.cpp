#include "sources/gameAPI/logic/progress/Missions.h"

#include <algorithm>
#include <climits>

#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "gs_protocol.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/progress/ProgressRequest.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

int32_t toInt(uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, INT_MAX)); }

const char* levelName(int32_t level) {
    switch (level) {
        case game_logic::missions::simple:
            return "simple";
        case game_logic::missions::middle:
            return "middle";
        case game_logic::missions::hard:
            return "hard";
        default:
            return nullptr;
    }
}

}  // namespace

Missions::Missions(BaseContext* starBase) : mStarBase(starBase) {}

Missions::~Missions() {
    // Forgotten before the cancel, whose answer comes at once: it is no failure to retry.
    mRequest.cancel();
}

int32_t Missions::updateTimeSeconds(int32_t level) {
    const char* name = levelName(level);
    if (!QUV_CHECK_AS(name != nullptr, "unhandled level")) return cfg::parseDuration("24h");
    const plist::Elem attr = cfg::get(cfg::docMissions).get(name).get("update_time");
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return cfg::parseDuration(attr.isNull() ? "24h" : attr.getString("24h"));
}

// ---- loading ----

void Missions::load(const google::protobuf::RepeatedPtrField<game_logic::missions::MissionLevel>& levels, int64_t now) {
    if (!QUV_CHECK_AS(mStarBase != nullptr, "data && mStarBase") || mStarBase->getTutorial().isActive()) {
        mValid = false;
        return;
    }
    mMissions.clear();
    simple_array<int32_t, kMaxMissions> completed;
    for (const auto& m : levels) {
        if (!mMissions.canAdd()) break;
        Mission mission;
        mission.level = static_cast<int32_t>(m.level());
        mission.isNew = m.is_new();
        if (m.has_mission()) {
            const auto& body = m.mission();
            mission.type = static_cast<int32_t>(body.type());
            QUV_CHECK_AS(mission.type >= dmAttackAlienBase && mission.type < dmTypes, "unhandled daily mission type");
            mission.required = toInt(body.required());
            mission.counter = std::min(toInt(body.counter()), mission.required);
            if (body.has_optional_target()) mission.optionalTarget = toInt(body.optional_target());
            if (mission.required == 0) mission.counter = mission.required = 1;
            mission.state = mission.counter == mission.required ? msComplete : msActive;
            if (mission.state == msComplete) completed.add(mission.level);
            mission.oldCounter =
                body.has_old_counter() ? std::min(toInt(body.old_counter()), mission.required) : mission.counter;
        } else {
            mission.state = msInactive;
            const int64_t left = static_cast<int64_t>(m.update_time()) - now;
            mission.timeLeft = static_cast<int32_t>(std::clamp<int64_t>(left, INT_MIN, INT_MAX));
        }
        if (m.has_reward_crystals()) mission.rewardCrystals = toInt(m.reward_crystals());
        if (m.has_reward_hero_cards()) {
            const int32_t hero = static_cast<int32_t>(m.reward_hero_cards().hero_type());
            mission.rewardHeroCardsType =
                QUV_CHECK_AS(hero >= 1 && hero <= 3, "Unknown hero type from proto!") ? hero - 1 : kNoHeroCards;
            mission.rewardHeroCardsCount = toInt(m.reward_hero_cards().count());
        }
        mMissions.add(mission);
    }
    std::stable_sort(mMissions.begin(), mMissions.end(),
                     [](const Mission& a, const Mission& b) { return a.level < b.level; });
    refreshCounting();
    for (const int32_t level : completed) mStarBase->callScript("onMissionComplete", {ScriptArg::i(level)});
    mValid = !mMissions.empty();
    if (mValid) mStarBase->callScript("onMissionsLoaded");
}

bool Missions::applyAnswer(const void* data, uint32_t size) {
    // A broken answer must not wipe what the player sees.
    game_logic::missions::Missions answer;
    if (!parseAnswer(answer, data, size, "mMissionsRequestHandle")) return false;
    load(answer.levels(), serverOrLocalTime());
    return true;
}

// ---- counting ----

void Missions::refreshCounting() {
    mCounting = 0;
    for (const Mission& mission : mMissions)
        if (mission.state == msActive && mission.type >= 0 && mission.type < 32) mCounting |= 1u << mission.type;
}

void Missions::onMissionEvent(int32_t type, int32_t value) {
    if (!mValid || type < 0 || type >= 32 || !(mCounting & (1u << type))) return;
    for (Mission& mission : mMissions) {
        if (mission.type != type || mission.state != msActive) continue;
        const int32_t before = mission.counter;
        int64_t counter = before;
        switch (type) {
            case dmCollectTitan:
            case dmCollectEnergy:
                counter += value;
                break;
            case dmWarGamesPositionUpperOrEqual:
                if (mission.optionalTarget >= value) ++counter;
                break;
            case dmDuelParticipate:
                ++counter;
                break;
            case dmAnyBuildingBuildOrUpgrade:
                if (value != Building::btWall && value != Building::btHelicopterPlatform) ++counter;
                break;
            case dmDuelVictory:
                // The server counts victories.
                requestMissions();
                break;
            default:
                break;
        }
        mission.counter = static_cast<int32_t>(std::clamp<int64_t>(counter, 0, mission.required));
        const int32_t level = mission.level;
        if (mission.counter == mission.required) {
            mission.state = msComplete;
            refreshCounting();
            if (mStarBase) mStarBase->callScript("onMissionComplete", {ScriptArg::i(level)});
        }
        if (mission.counter != before) {
            mission.oldCounter = before;
            if (mStarBase) mStarBase->callScript("onMissionStateChanged", {ScriptArg::i(level)});
        }
    }
}

// ---- script entries ----

void Missions::reset(Mission& mission) {
    mission.state = msInactive;
    mission.required = 0;
    mission.counter = 0;
    mission.rewardCrystals = 0;
    mission.rewardHeroCardsType = kNoHeroCards;
    mission.timeLeft = updateTimeSeconds(mission.level);
    refreshCounting();
}

void Missions::claimReward(uint32_t index) {
    if (index >= mMissions.size()) return;
    Mission& mission = mMissions[index];
    if (!QUV_CHECK_AS(mission.state == msComplete, "false")) return;
    const bool cards = mission.rewardHeroCardsType >= 0 && mission.rewardHeroCardsType < kNoHeroCards &&
                       mission.rewardHeroCardsCount > 0;
    if (!QUV_CHECK_AS(mission.rewardCrystals > 0 || cards, "false")) return;
    if (mStarBase) {
        if (mission.rewardCrystals > 0) mStarBase->addCrystals(mission.rewardCrystals, "reward_for_mission");
        if (cards)
            mStarBase->getHeroesInventory().addHeroCards(mission.rewardHeroCardsType, mission.rewardHeroCardsCount);
    }
    actions::own("mission_claim_reward", {actions::Param("mission_level", mission.level)});
    reset(mission);
    if (mStarBase) mStarBase->callScript("onMissionStateChanged", {ScriptArg::i(mission.level)});
}

void Missions::abortMission(uint32_t index) {
    if (index >= mMissions.size()) return;
    Mission& mission = mMissions[index];
    if (!QUV_CHECK_AS(mission.state == msActive, "false")) return;
    reset(mission);
    actions::own("mission_skip", {actions::Param("mission_level", mission.level)});
    if (mStarBase) mStarBase->callScript("onMissionStateChanged", {ScriptArg::i(mission.level)});
}

void Missions::setMissionsSeen() {
    bool changed = false;
    for (Mission& mission : mMissions) {
        changed = changed || mission.isNew || mission.oldCounter != mission.counter;
        mission.isNew = false;
        mission.oldCounter = mission.counter;
    }
    if (changed) actions::own("mission_player_see");
}

// ---- the countdown and the request ----

void Missions::update(float elapsed) {
    if (!mValid) return;
    const int32_t passed = mSeconds.take(elapsed);
    if (mRetryIn > 0) mRetryIn -= passed;
    for (Mission& mission : mMissions) {
        if (mission.state != msInactive) continue;
        if (mission.timeLeft < 1) {
            // After a failure the next request waits out its back-off.
            if (mRetryIn <= 0) requestMissions();
            break;
        }
        mission.timeLeft -= passed;
    }
}

void Missions::requestMissions() {
    requestList(*this, mRequest, kPath,
                "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mMissionsRequestHandle.\n",
                "mMissionsRequestHandle != GS_HANDLE_INVALID", "requestMissions");
}

void Missions::requestFailed() {
    int32_t cap = INT32_MAX;
    for (const Mission& mission : mMissions)
        if (mission.state == msInactive) cap = std::min(cap, updateTimeSeconds(mission.level));
    mRetryDelay = nextRetryDelay(mRetryDelay, cap == INT32_MAX ? updateTimeSeconds(game_logic::missions::simple) : cap);
    mRetryIn = mRetryDelay;
}

void Missions::retryOver() {
    mRetryDelay = 0;
    mRetryIn = 0;
}

}  // namespace gameAPI
