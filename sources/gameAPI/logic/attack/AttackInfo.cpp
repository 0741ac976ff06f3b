#include "sources/gameAPI/logic/attack/AttackInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "profile_data.pb.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/ProfileRequests.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/space_map/SpaceMap.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

bool gRevengeTutorial = false;
bool gSteppedByBattle = false;

int32_t wholeSeconds(float seconds) { return static_cast<int32_t>(seconds); }

}  // namespace

void AttackInfo::setRevengeTutorial(bool tutorial) { gRevengeTutorial = tutorial; }
void AttackInfo::setSteppedByBattle(bool stepped) { gSteppedByBattle = stepped; }
bool AttackInfo::isSteppedByBattle() { return gSteppedByBattle; }

int32_t AttackInfo::attackDuration(const char* key) {
    plist::Elem attr = cfg::get(cfg::docAttack).get(key);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    if (attr.isNull()) return 0;
    if (attr.getType() == plist::tString) return cfg::getDuration(attr);
    return attr.getInt(0);
}

AttackInfo::AttackInfo(BaseContext* starBase)
    : mStarBase(starBase),
      mAttackerInfo(starBase),
      mArmies(starBase, *this),
      mLedger(starBase, *this) {
    QUV_ASSERT(starBase);
}

AttackInfo::~AttackInfo() {
    if (mStatus == sGoingToBattle) {
        callScript("onLoadingAttackFinish");
        unregisterFrom(EVENT_ATTACK_STARTED);
        unregisterFrom(EVENT_RESOURCE_LOADING_FINISHED);
    } else if (mStatus == sFinishing) {
        unregisterFrom(EVENT_ATTACK_FINISHED);
    }
    if (mDefenseMode) gameSession().defenseEnd();
    // Nothing may stay registered past the session: the dispatcher would call a dead object.
    for (int id = 0; id < 256; ++id) unregisterFrom(static_cast<uint8_t>(id));
}

// ---- events and scripts ----

void AttackInfo::registerFor(uint8_t id) {
    if (mRegistered[id]) return;
    mRegistered[id] = EventManager::instance()->registerListener(id, this);
}

void AttackInfo::unregisterFrom(uint8_t id) {
    if (!mRegistered[id]) return;
    EventManager::instance()->unregisterListener(id, this);
    mRegistered[id] = false;
}

void AttackInfo::callScript(const char* method) {
    if (mStarBase) mStarBase->callScript(method);
}

bool AttackInfo::attackActionsOpen() { return protocol::getMode() == StarBaseModes::modeAttack; }

void AttackInfo::setStatus(int32_t status) {
    if (status == mStatus) return;
    mStatus = status;
    EventManager::instance()->sendEvent(EVENT_ATTACK_STATUS_CHANGED, nullptr);
    const int32_t mode = mStarBase ? mStarBase->getMode() : BaseContext::modeOwn;
    const bool battleMode = mode == BaseContext::modeAttack || mode == BaseContext::modeReplay;
    gameSession().setBackgroundMode(!battleMode || mStatus == sFinished);
}

// ---- initialisation ----

bool AttackInfo::initAttack(const game_logic::profile_data::AttackModeData& data) {
    if (!QUV_CHECK_AS(mStarBase && mStarBase->getMode() == BaseContext::modeAttack,
                      "mStarBase && mStarBase->getMode() == StarBase::modeAttack"))
        return false;
    // Known before the load, so that the load's star port choice follows it.
    mArmies.setAllowEmptyStarport(data.has_allow_empty_star_port() && data.allow_empty_star_port()
                                      ? true
                                      : data.heroes_size() > 0);
    if (!loadAttackModeData(data)) return false;
    mLog.initRecorder();
    mQuerySession = data.query_session().c_str();
    mCanSearchOther = data.can_search_other();
    if (mStarBase->getState() == BaseContext::stateSpace) {
        // In space another base to search is one more on the space map (loaded by the base).
        mCanSearchOther = mHasNext = mStarBase->getAttackerSpaceMap().getItemsCount() > 1;
        plist::Elem count = cfg::get(cfg::docSpaceStarBase).get("space_attack_platform_build_count");
        mPlatformBuildCount = count.isNull() ? 0 : count.getInt(2);
    }
    setStatus(sInited);
    return true;
}

bool AttackInfo::initReplay(const game_logic::profile_data::AttackModeData& data, const void* record,
                            uint32_t size) {
    if (!QUV_CHECK_AS(mStarBase && mStarBase->getMode() == BaseContext::modeReplay,
                      "mStarBase && mStarBase->getMode() == StarBase::modeReplay"))
        return false;
    mArmies.setAllowEmptyStarport(true);
    if (!loadAttackModeData(data)) return false;
    if (!QUV_CHECK_AS(record && size > 0, "mMode == numModes && mStatus == numStatuses && data && dataSize > 0"))
        return false;
    if (!mLog.initPlayer(record, size)) return false;
    // Records name groups by index: the player checks them against these armies.
    mLog.setGroupCount([this](int32_t armyType, bool techs) { return mArmies.countGroups(armyType, techs); });
    mArmies.setAllowEmptyStarport(true);
    setStatus(sInited);
    return true;
}

bool AttackInfo::initDefense() {
    if (!QUV_CHECK_AS(mStarBase && mStarBase->getMode() == BaseContext::modeAttack,
                      "mStarBase && mStarBase->getMode() == StarBase::modeAttack"))
        return false;
    mArmies.addDefenseArmy();
    mDefenseMode = true;
    makeAttackerLists();
    gameSession().defenseBegin();
    setStatus(sInited);
    return true;
}

bool AttackInfo::loadAttackModeData(const game_logic::profile_data::AttackModeData& data) {
    if (!QUV_CHECK_AS(mStarBase, "info && mStarBase")) return false;
    makeAttackerLists();
    mAdsHelper.loadAttackModeData(data);
    if (!mAttackerInfo.load(data.attacker_info())) return false;
    mHQLevel = static_cast<int32_t>(data.attacker_hq_level());
    if (!mArmies.load(data)) return false;
    const bool inSpace = mStarBase->getState() == BaseContext::stateSpace;
    mLedger.load(data, inSpace);
    if (!inSpace) {
        if (data.has_corporation_info()) mCorporationInfo.load(data.corporation_info());
        // Without the field the attacker brings no modules and no artifacts.
        mAttackerInventory->load(&data.modules());
        mAttackerArtifacts->load(data.modules());
    }

    mBattleWindowStart = static_cast<int32_t>(data.timer_start());
    mBattleWindowEnd = static_cast<int32_t>(data.timer_end());
    mHasNext = data.has_next();
    mTimerEnabled = data.timer_enabled();
    return true;
}

void AttackInfo::makeAttackerLists() {
    if (!mAttackerInventory) mAttackerInventory = std::make_unique<Inventory>(mStarBase);
    if (!mAttackerArtifacts) mAttackerArtifacts = std::make_unique<ArtifactList>(mStarBase);
}

Inventory* AttackInfo::getAttackerInventory() const { return isValid() ? mAttackerInventory.get() : nullptr; }

ArtifactList* AttackInfo::getAttackerArtifactList() const {
    return isValid() ? mAttackerArtifacts.get() : nullptr;
}

// ---- flow ----

bool AttackInfo::startPreview() {
    if (!QUV_CHECK_AS(mStatus == sInited, "mStatus == sInited")) return false;
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type)
        for (Building* b : mStarBase->getBuildings(type)) b->prepareLoot();
    setStatus(sPreview);
    setBattleTimerSeconds(static_cast<float>(attackDuration("preview_time")));
    return true;
}

bool AttackInfo::goToBattle() {
    if (!QUV_CHECK_AS(mStatus == sPreview, "mStatus == sPreview")) return false;
    setStatus(sGoingToBattle);
    const int32_t mode = mStarBase->getMode();
    if (mode == BaseContext::modeReplay) return startBattle();
    if (mode == BaseContext::modeAttack) {
        mStartAnswered = false;
        mLoadingFinished = false;
        registerFor(EVENT_RESOURCE_LOADING_FINISHED);
        callScript("onLoadingAttackStart");
    }
    return true;
}

bool AttackInfo::startBattle() {
    if (!QUV_CHECK_AS(mStatus == sGoingToBattle, "mStatus == sGoingToBattle")) return false;
    if (!QUV_CHECK_AS(mLog.getMode() != AttackLog::modePlayer ||
                          (mLog.getStatus() == AttackLog::sInitial && mLog.getActionBuffer().getData()),
                      "mMode == modePlayer && mStatus == sInitial && mActionBuffer.isCreated()"))
        return false;
    mArmies.beginBattle();
    mLedger.beginBattle();
    if (mDefenseMode) mTimerEnabled = true;
    const bool leagueTutorial =
        Unlocks::getCurrentUnlocks(mStarBase).getState(Unlocks::tLeagueRound) == Unlocks::sTutorial;
    if (mStarBase->getMode() == BaseContext::modeAttack &&
        (mTimerEnabled || mStarBase->isRevengeMode() || leagueTutorial || mArmies.getHeroesFromAttackData()))
        callScript("onLoadingAttackFinish");

    int32_t seconds = 0;
    if (mBattleWindowStart > 0 && mBattleWindowEnd > 0 && mBattleWindowEnd > mBattleWindowStart)
        seconds = mBattleWindowEnd - mBattleWindowStart;
    else if (mDefenseMode)
        seconds = mStarBase->getDefenseBattleTimeLeft();
    else
        seconds = attackDuration("battle_time");
    setBattleTimerSeconds(static_cast<float>(seconds));

    if (mLog.getMode() == AttackLog::modeRecorder) {
        if (mTimerEnabled || mArmies.getHeroesFromAttackData()) mLog.startRecording(mBattleTimer);
    } else if (mLog.getMode() == AttackLog::modePlayer) {
        if (!mLog.startPlayback(mBattleTimer)) return false;
        setBattleTimerSeconds(mLog.getTimer());
    }

    setStatus(sBattle);
    return true;
}

bool AttackInfo::finishBattle(const char* reason) {
    if (mStatus != sBattle) return false;
    if (!reason) reason = "";
    if (mLog.getMode() == AttackLog::modePlayer) {
        if (mLog.isPlaying()) mLog.finish();
        else QUV_ASSERT_AT(__FILE__, __LINE__, "mMode == modePlayer && mStatus == sPlaying");
    } else if (mLog.isRecording()) {
        mLog.finish();
    }
    mFinalBattleTime = getBattleTime();
    setStatus(sFinishing);
    setBattleTimerSeconds(0.0f);

    const int32_t mode = mStarBase->getMode();
    if (mode == BaseContext::modeReplay || mDefenseMode) {
        setStatus(sFinished);
        gameSession().setBattleSpeed(1);
        return true;
    }
    if (mode != BaseContext::modeAttack) return true;

    // Scripts' texts for the server; anything but a text gives an empty one.
    ScriptResult stats, alive;
    mStarBase->callScriptFunction("getBattleAnalyticsString", stats);
    mStarBase->callScriptFunction("getBattleAliveUnitsString", alive);
    registerFor(EVENT_ATTACK_FINISHED);
    const bool sent = profileRequests().requestAttackFinish(mSukaMark, stats.text.c_str(), alive.text.c_str(), reason,
                                                            mFinalBattleTime);
    if (!sent) {
        QUV_LOG_ERROR("attack finish request could not be sent\n");
        unregisterFrom(EVENT_ATTACK_FINISHED);
        return false;
    }
    return true;
}

int32_t AttackInfo::getBattleTime() const {
    // Fixed at the finish, 0 included: the timer set to 0 afterwards must not read as a full battle.
    if (mFinalBattleTime > 0 || mStatus == sFinishing || mStatus == sFinished) return mFinalBattleTime;
    int32_t limit = 0;
    if (mDefenseMode) {
        if (mStarBase->isDefenseFinished()) return 0;
        limit = gameSession().defenseBattleLimit(mStarBase->getDefenseBattleTimeLeft());
    } else {
        limit = attackDuration("battle_time");
    }
    return std::clamp(limit - wholeSeconds(mBattleTimer), 0, std::max(limit, 0));
}

void AttackInfo::setBattleTimerSeconds(float x) {
    const float v = std::max(0.0f, x);
    const int32_t before = wholeSeconds(mBattleTimer);
    mLog.writeTimer(v);
    mBattleTimer = x;
    if (before != wholeSeconds(x) && mStarBase)
        mStarBase->callScript("onBattleTimerSecondsChanged", {ScriptArg::i(wholeSeconds(v))});
}

void AttackInfo::updateBattleTimer(float dt) {
    if (!mTimerEnabled) return;
    if (mStatus == sPreview) {
        const float t = mBattleTimer - dt;
        if (t <= 0.0f && !profileRequests().isWarOrMassacreAttack()) {
            setBattleTimerSeconds(0.0f);
            goToBattle();
        } else {
            setBattleTimerSeconds(t);
        }
    } else if (mStatus == sBattle) {
        const bool replay = mStarBase->getMode() == BaseContext::modeReplay;
        const float t = replay ? mLog.getTimer() : mBattleTimer - dt;
        const bool tutorial =
            gRevengeTutorial ||
            Unlocks::getCurrentUnlocks(mStarBase).getState(Unlocks::tLeagueRound) == Unlocks::sTutorial;
        if (t <= 0.0f && !tutorial) {
            setBattleTimerSeconds(0.0f);
            if (!replay) finishBattle("time_out");
        } else {
            setBattleTimerSeconds(t);
        }
    }
    mArmies.updateCooldowns(dt);
}

void AttackInfo::updateFrame(float dt) {
    if (mStatus == sBattle && gSteppedByBattle) return;
    updateBattleTimer(dt);
}

void AttackInfo::onEvent(uint8_t id, void* data) {
    switch (id) {
        case EVENT_RESOURCE_LOADING_FINISHED: onLoadingFinished(data); break;
        case EVENT_ATTACK_STARTED:
            unregisterFrom(EVENT_ATTACK_STARTED);
            mStartAnswered = true;
            break;
        case EVENT_ATTACK_FINISHED: onFinishAnswer(data); break;
        default: break;
    }
    checkStart();
}

void AttackInfo::onLoadingFinished(void* data) {
    unregisterFrom(EVENT_RESOURCE_LOADING_FINISHED);
    // The scripts post the event without data when the scene loaded; a code 0 says the same.
    mLoadingFinished = data == nullptr || *static_cast<const int32_t*>(data) == 0;
    if (!mLoadingFinished) return;
    if (mDefenseMode) {
        mStartAnswered = true;
        EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
        return;
    }
    registerFor(EVENT_ATTACK_STARTED);
    if (!profileRequests().requestAttackStart(mArmies.getSelectedStarPortUID())) {
        QUV_LOG_ERROR("attack start request could not be sent\n");
        unregisterFrom(EVENT_ATTACK_STARTED);
        EventManager::instance()->sendEvent(EVENT_SERVER_ERROR, nullptr);
    }
}

void AttackInfo::onFinishAnswer(void* data) {
    unregisterFrom(EVENT_ATTACK_FINISHED);
    if (!QUV_CHECK_AS(mStatus == sFinishing, "mStatus == sFinishing")) return;
    const auto* info = static_cast<const GSResponseInfo*>(data);
    if (info && info->data && info->dataSize > 0) {
        game_logic::pvp_match::PVPMatch match;
        // A partial parse (a missing required field) is still refused: the result stays as it was.
        if (match.ParseFromArray(info->data, static_cast<int>(info->dataSize))) {
            loadMatch(match);
            mAdsHelper.takeMatchVideos(match);
        } else {
            QUV_LOG_ERROR("attack finish answer of %u bytes is not a match record\n", info->dataSize);
        }
    }
    setStatus(sFinished);
}

void AttackInfo::checkStart() {
    if (!(mStartAnswered && mLoadingFinished)) return;
    mStartAnswered = false;
    mLoadingFinished = false;
    startBattle();
}

void AttackInfo::loadMatch(const game_logic::pvp_match::PVPMatch& match) {
    if (!mMatchLog.load(match, mStarBase))
        QUV_LOG_ERROR("attack finish answer breaks the match rules; kept as far as read\n");
}

}  // namespace gameAPI