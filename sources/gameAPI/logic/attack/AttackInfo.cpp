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
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

// The configuration table's index of "defense_mode".
constexpr auto kDocDefenseMode = static_cast<cfg::Document>(54);

AttackHooks gHooks;
bool gRevengeTutorial = false;
bool gSteppedByBattle = false;
int32_t gRememberedStarPort = -1;

using Param = protocol::Param;

// A duration of the "attack" document in seconds: a duration text, or a plain number.
int32_t attackDuration(const char* key) {
    plist::Elem attr = cfg::get(cfg::docAttack).get(key);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    if (attr.isNull()) return 0;
    if (attr.getType() == plist::tString) return cfg::getDuration(attr);
    return attr.getInt(0);
}

int32_t wholeSeconds(float seconds) { return static_cast<int32_t>(seconds); }

}  // namespace

void AttackInfo::setHooks(const AttackHooks& hooks) { gHooks = hooks; }
const AttackHooks& AttackInfo::getHooks() { return gHooks; }
void AttackInfo::setRevengeTutorial(bool tutorial) { gRevengeTutorial = tutorial; }
void AttackInfo::setSteppedByBattle(bool stepped) { gSteppedByBattle = stepped; }
bool AttackInfo::isSteppedByBattle() { return gSteppedByBattle; }
int32_t AttackInfo::getRememberedStarPort() { return gRememberedStarPort; }
void AttackInfo::setRememberedStarPort(int32_t index) { gRememberedStarPort = index; }

AttackInfo::AttackInfo(StarBase* starBase)
    : mStarBase(starBase),
      mAttackerInfo(starBase),
      mHeroes(starBase),
      mAdvisor0(nullptr, PremiumAdvisor::atPremium),
      mAdvisor1(nullptr, PremiumAdvisor::atSpecial) {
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
    if (mDefenseMode && gHooks.defenseEnd) gHooks.defenseEnd();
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

bool AttackInfo::isRegisteredFor(uint8_t id) const { return mRegistered[id]; }

void AttackInfo::callScript(const char* method) {
    if (mStarBase) mStarBase->callScript(method);
}

bool AttackInfo::attackActionsOpen() { return protocol::getMode() == StarBaseModes::modeAttack; }

void AttackInfo::setStatus(int32_t status) {
    if (status == mStatus) return;
    mStatus = status;
    EventManager::instance()->sendEvent(EVENT_ATTACK_STATUS_CHANGED, nullptr);
    if (gHooks.setBackgroundMode) {
        const int32_t mode = mStarBase ? mStarBase->getMode() : StarBase::modeOwn;
        const bool battleMode = mode == StarBase::modeAttack || mode == StarBase::modeReplay;
        gHooks.setBackgroundMode(!battleMode || mStatus == sFinished);
    }
}

// ---- initialisation ----

bool AttackInfo::initAttack(const game_logic::profile_data::AttackModeData& data) {
    if (!QUV_CHECK_AS(mStarBase && mStarBase->getMode() == StarBase::modeAttack,
                      "mStarBase && mStarBase->getMode() == StarBase::modeAttack"))
        return false;
    // Known before the load, so that the load's star port choice follows it.
    mAllowEmptyStarport = data.has_allow_empty_star_port() && data.allow_empty_star_port()
                              ? true
                              : data.heroes_size() > 0;
    if (!loadAttackModeData(data)) return false;
    mLog.initRecorder();
    mQuerySession = data.query_session().c_str();
    mCanSearchOther = data.can_search_other();
    if (mStarBase->getState() == StarBase::stateSpace) {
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
    if (!QUV_CHECK_AS(mStarBase && mStarBase->getMode() == StarBase::modeReplay,
                      "mStarBase && mStarBase->getMode() == StarBase::modeReplay"))
        return false;
    mAllowEmptyStarport = true;
    if (!loadAttackModeData(data)) return false;
    if (!QUV_CHECK_AS(record && size > 0, "mMode == numModes && mStatus == numStatuses && data && dataSize > 0"))
        return false;
    if (!mLog.initPlayer(record, size)) return false;
    // Records name groups by index: the player checks them against these armies.
    mLog.setGroupCount([this](int32_t armyType, bool techs) {
        if (!(armyType >= 0 && armyType < numArmies)) return -1;
        return static_cast<int32_t>(techs ? mTechs[armyType].size() : mArmies[armyType].size());
    });
    mAllowEmptyStarport = true;
    setStatus(sInited);
    return true;
}

int32_t AttackInfo::defenseUnitLevel() const {
    plist::Elem levels = cfg::get(kDocDefenseMode).get("units_visual_levels");
    const int32_t entries = levels.isNull() ? 0 : levels.getNumElems();
    // Before the waves exist the progress's wave is the one the battle starts with.
    const int32_t wave = gHooks.defenseWave ? gHooks.defenseWave() : mStarBase->getDefenseInfo().getWaveNumber();
    // The highest level whose wave the defense has reached.
    int32_t level = 1;
    for (int32_t l = 1; l <= entries; ++l) {
        char key[12];
        snprintf(key, sizeof(key), "%d", l);
        plist::Elem threshold = levels.get(key);
        if (!threshold.isNull() && wave >= threshold.getInt(0)) level = l;
    }
    return level;
}

namespace {

// The type names of a defense army list, each once in first-seen order: the wave
// dictionaries (wave -> type -> spawn parameters) the waves are built from, or a plain
// array of names.
std::vector<std::string> defenseTypeNames(plist::Elem list) {
    std::vector<std::string> names;
    auto add = [&names](const char* name) {
        if (name && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    };
    for (int i = 0; i < list.getNumElems(); ++i) {
        plist::Elem item = list.getAt(i);
        if (list.getType() == plist::tArray) {
            add(item.getString(""));
            continue;
        }
        for (int k = 0; k < item.getNumElems(); ++k) {
            plist::Elem entry = item.getAt(k);
            add(entry.element() ? entry.element()->getName() : nullptr);
        }
    }
    return names;
}

}  // namespace

bool AttackInfo::initDefense() {
    if (!QUV_CHECK_AS(mStarBase && mStarBase->getMode() == StarBase::modeAttack,
                      "mStarBase && mStarBase->getMode() == StarBase::modeAttack"))
        return false;
    plist::Elem doc = cfg::get(kDocDefenseMode);
    plist::Elem unitsElem = doc.get("units_info");
    plist::Elem heroesElem = doc.get("heroes_info");
    CFG_CHECK_VALID(unitsElem, "unitsElem.isValid()");
    CFG_CHECK_VALID(heroesElem, "heroesElem.isValid()");
    const int32_t level = defenseUnitLevel();
    for (const std::string& name : defenseTypeNames(unitsElem)) {
        const int32_t type = units::getTypeByName(name.c_str());
        if (type >= units::numUnitTypes) {
            QUV_ASSERT(!"Unknown unit type name!");
            continue;
        }
        addUnitGroup(armyMain, type, level, 999999, -1);
    }
    for (const std::string& name : defenseTypeNames(heroesElem)) {
        const int32_t type = typeOfName(name.c_str(), &heroes::getName, Hero::numTypes);
        if (type >= Hero::numTypes) {
            QUV_ASSERT(!"Unknown hero type name!");
            continue;
        }
        if (mHeroes.addHero(type)) mAvailableHeroes[type] = 1;
    }
    for (int32_t tech : {0, 8, 5}) {
        if (techs::getMaxLevel(tech, false) < 1) {
            QUV_ASSERT(!"Fail to add tech group!");
            continue;
        }
        addTechGroup(tech, 1, 1);
    }
    mAllowEmptyStarport = true;
    mDefenseMode = true;
    makeAttackerLists();
    if (gHooks.defenseBegin) gHooks.defenseBegin();
    setStatus(sInited);
    return true;
}

bool AttackInfo::loadUnits(int32_t armyType, const void* repeatedUnits) {
    const auto& list = *static_cast<const google::protobuf::RepeatedPtrField<game_logic::units::UnitAttack>*>(repeatedUnits);
    for (const auto& u : list) {
        const int32_t type = static_cast<int32_t>(u.unit_type()) - 1;
        if (!addUnitGroup(armyType, type, static_cast<int32_t>(u.level()), static_cast<int32_t>(u.count()), -1))
            return false;
    }
    return true;
}

bool AttackInfo::loadAttackModeData(const game_logic::profile_data::AttackModeData& data) {
    if (!QUV_CHECK_AS(mStarBase, "info && mStarBase")) return false;
    makeAttackerLists();
    mAdsHelper.loadAttackModeData(data);
    if (!mAttackerInfo.load(data.attacker_info())) return false;
    mHQLevel = static_cast<int32_t>(data.attacker_hq_level());
    mStoragePercent = static_cast<int32_t>(data.grab_resource_percent().storage_percent());
    mMinePercent = static_cast<int32_t>(data.grab_resource_percent().mine_percent());

    const int32_t cooldownMax = attackDuration("mercenaries_cooldown");
    const int64_t now = clock().getServerTimeCurrent();
    for (const auto& port : data.star_ports()) {
        if (!QUV_CHECK_AS(mStarports.canAdd(), "mStarports.canAdd()")) break;
        Starport s;
        s.buildId = static_cast<int32_t>(port.uid());
        s.capacity = static_cast<int32_t>(port.units_capacity());
        int64_t left = 0;
        if (port.has_mercenaries_cooldown_end()) left = std::max<int64_t>(0, port.mercenaries_cooldown_end() - now);
        s.cooldown = static_cast<float>(std::min<int64_t>(cooldownMax, left));
        mStarports.add(s);
    }

    for (const auto& u : data.own_units()) {
        const int32_t type = static_cast<int32_t>(u.unit_type()) - 1;
        int32_t portIndex = -1;
        for (int32_t i = 0; i < static_cast<int32_t>(mStarports.size()); ++i) {
            if (u.has_star_port_uid() && mStarports[static_cast<unsigned>(i)].buildId == static_cast<int32_t>(u.star_port_uid())) {
                portIndex = i;
                break;
            }
        }
        if (!addUnitGroup(armyMain, type, static_cast<int32_t>(u.level()), static_cast<int32_t>(u.count()), portIndex))
            return false;
    }

    selectDefaultStarport();

    if (!loadUnits(armyReinforcements, &data.reinforcement_units())) return false;
    if (!loadUnits(armyDaily, &data.daily_units())) return false;
    if (!loadUnits(armyMercenaries, &data.mercenary_units())) return false;
    for (const auto& t : data.technologies())
        if (!addTechGroup(static_cast<int32_t>(t.tech_type()) - 1, static_cast<int32_t>(t.level()),
                          static_cast<int32_t>(t.count())))
            return false;

    mHeroesFromAttackData = data.heroes_size() > 0;
    for (const auto& h : data.heroes()) {
        if (!mHeroes.load(h, false, false)) continue;
        if (mHeroes.getCount() == 0) continue;
        const int32_t type = mHeroes.getHero(mHeroes.getCount() - 1)->getType();
        if (type < 0 || type >= Hero::numTypes) continue;
        mAvailableHeroes[type] = mHeroes.getHeroesCountByType(type);
        mHeroCounts[type].owned = mAvailableHeroes[type];
    }

    if (mStarBase->getState() != StarBase::stateSpace) {
        if (data.has_premium_adviser()) {
            mAdvisor0.load(data.premium_adviser());
            if (data.premium_adviser().enabled() && data.premium_adviser().level() > 0)
                mLootCoef += static_cast<float>(mAdvisor0.getMiningRatio());
        }
        if (data.has_special_adviser()) {
            mAdvisor1.load(data.special_adviser());
            if (data.special_adviser().enabled() && data.special_adviser().level() > 0)
                mLootCoef += static_cast<float>(mAdvisor1.getMiningRatio());
        }
        if (data.has_corporation_info()) mCorporationInfo.load(data.corporation_info());
        // Without the field the attacker brings no modules and no artifacts.
        mAttackerInventory->load(&data.modules());
        mAttackerArtifacts->load(data.modules());
    }

    for (int i = 0; i < kNumStars; ++i) {
        mTrophiesByStars[i] = i < data.trophies_by_stars_size() ? data.trophies_by_stars(i) : 0;
        mWarPointsByStars[i] = i < data.war_points_by_stars_size() ? data.war_points_by_stars(i) : 0;
    }
    mBattleWindowStart = static_cast<int32_t>(data.timer_start());
    mBattleWindowEnd = static_cast<int32_t>(data.timer_end());
    mHasNext = data.has_next();
    mIgnoreResourceLootCoef = data.ignore_resource_loot_coef();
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

void AttackInfo::selectDefaultStarport() {
    const int32_t n = static_cast<int32_t>(mStarports.size());
    const int32_t remembered = gRememberedStarPort;
    if (remembered >= 0 && remembered < n && mStarports[static_cast<unsigned>(remembered)].capacity >= 1) {
        selectStartPort(remembered);
        return;
    }
    gRememberedStarPort = -1;
    int32_t best = -1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t cap = mStarports[static_cast<unsigned>(i)].capacity;
        if (!mAllowEmptyStarport && cap < 1) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const int32_t bestCap = mStarports[static_cast<unsigned>(best)].capacity;
        if (cap > bestCap || (mAllowEmptyStarport && cap == bestCap)) best = i;
    }
    if (best < 0) return;
    // The default choice is not the player's: the remembered port stays as it was.
    mSelectedStarPortIndex = best;
    mArmies[armyMain] = mArmiesByStarport[best];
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
    if (mode == StarBase::modeReplay) return startBattle();
    if (mode == StarBase::modeAttack) {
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
    mBaseObjectIdOffset = kBaseObjectIdOffset;
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type)
        for (Building* b : mStarBase->getBuildings(type))
            if (!b->isExcludedFromDestruction()) ++mBuildingsToDestroy;
    if (mDefenseMode) mTimerEnabled = true;
    const bool leagueTutorial =
        Unlocks::getCurrentUnlocks().getState(Unlocks::tLeagueRound) == Unlocks::sTutorial;
    if (mStarBase->getMode() == StarBase::modeAttack &&
        (mTimerEnabled || mStarBase->isRevengeMode() || leagueTutorial || mHeroesFromAttackData))
        callScript("onLoadingAttackFinish");

    int32_t seconds = 0;
    if (mBattleWindowStart > 0 && mBattleWindowEnd > 0 && mBattleWindowEnd > mBattleWindowStart)
        seconds = mBattleWindowEnd - mBattleWindowStart;
    else if (mDefenseMode)
        seconds = mStarBase->getDefenseInfo().getBattleRemainedTime();
    else
        seconds = attackDuration("battle_time");
    setBattleTimerSeconds(static_cast<float>(seconds));

    if (mLog.getMode() == AttackLog::modeRecorder) {
        if (mTimerEnabled || mHeroesFromAttackData) mLog.startRecording(mBattleTimer);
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
    if (mode == StarBase::modeReplay || mDefenseMode) {
        setStatus(sFinished);
        if (gHooks.setBattleSpeed) gHooks.setBattleSpeed(1);
        return true;
    }
    if (mode != StarBase::modeAttack) return true;

    // Scripts' texts for the server; anything but a text gives an empty one.
    ScriptResult stats, alive;
    mStarBase->callScriptFunction("getBattleAnalyticsString", stats);
    mStarBase->callScriptFunction("getBattleAliveUnitsString", alive);
    registerFor(EVENT_ATTACK_FINISHED);
    const bool sent = gHooks.requestFinish &&
                      gHooks.requestFinish(mSukaMark, stats.text.c_str(), alive.text.c_str(), reason, mFinalBattleTime);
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
        if (mStarBase->getDefenseInfo().isFinished()) return 0;
        limit = gHooks.defenseBattleLimit ? gHooks.defenseBattleLimit()
                                          : mStarBase->getDefenseInfo().getBattleRemainedTime();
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
        if (t <= 0.0f && !(gHooks.isWarOrMassacreAttack && gHooks.isWarOrMassacreAttack())) {
            setBattleTimerSeconds(0.0f);
            goToBattle();
        } else {
            setBattleTimerSeconds(t);
        }
    } else if (mStatus == sBattle) {
        const bool replay = mStarBase->getMode() == StarBase::modeReplay;
        const float t = replay ? mLog.getTimer() : mBattleTimer - dt;
        const bool tutorial =
            gRevengeTutorial || Unlocks::getCurrentUnlocks().getState(Unlocks::tLeagueRound) == Unlocks::sTutorial;
        if (t <= 0.0f && !tutorial) {
            setBattleTimerSeconds(0.0f);
            if (!replay) finishBattle("time_out");
        } else {
            setBattleTimerSeconds(t);
        }
    }
    for (Starport& port : mStarports) {
        if (port.cooldown > 0.001f) {
            port.cooldown -= dt;
            if (port.cooldown < 0.0f) port.cooldown = 0.0f;
        }
    }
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
    const int32_t port = mSelectedStarPortIndex >= 0 && mSelectedStarPortIndex < static_cast<int32_t>(mStarports.size())
                             ? mStarports[static_cast<unsigned>(mSelectedStarPortIndex)].buildId
                             : -1;
    if (!(gHooks.requestStart && gHooks.requestStart(port))) {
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

// ---- armies ----

std::vector<AttackInfo::UnitGroup>* AttackInfo::army(int32_t armyType) {
    if (!QUV_CHECK_AS(armyType >= 0 && armyType < numArmies, "armyType >= 0 && armyType < ARR_SZ(mArmies)"))
        return nullptr;
    return &mArmies[armyType];
}

const std::vector<AttackInfo::UnitGroup>* AttackInfo::army(int32_t armyType) const {
    return const_cast<AttackInfo*>(this)->army(armyType);
}

AttackInfo::UnitGroup* AttackInfo::unitGroup(int32_t armyType, int32_t group) {
    std::vector<UnitGroup>* groups = army(armyType);
    if (!groups || group < 0 || group >= static_cast<int32_t>(groups->size())) return nullptr;
    return &(*groups)[static_cast<size_t>(group)];
}

AttackInfo::TechGroup* AttackInfo::techGroup(int32_t armyType, int32_t group) {
    if (!QUV_CHECK_AS(armyType >= 0 && armyType < numArmies, "armyType >= 0 && armyType < ARR_SZ(mTechs)"))
        return nullptr;
    std::vector<TechGroup>& groups = mTechs[armyType];
    if (group < 0 || group >= static_cast<int32_t>(groups.size())) return nullptr;
    return &groups[static_cast<size_t>(group)];
}

const AttackInfo::TechGroup* AttackInfo::techGroup(int32_t armyType, int32_t group) const {
    return const_cast<AttackInfo*>(this)->techGroup(armyType, group);
}

bool AttackInfo::addUnitGroup(int32_t armyType, int32_t unitType, int32_t level, int32_t count, int32_t starPortIndex) {
    std::vector<UnitGroup>* groups = army(armyType);
    if (!groups) return false;
    if (starPortIndex != -1 && armyType == armyMain) {
        if (!QUV_CHECK_AS(starPortIndex >= 0 && starPortIndex < kMaxStarports,
                          "starPortIndex >= 0 && starPortIndex < ARR_SZ(mArmiesByStarport)"))
            return false;
        groups = &mArmiesByStarport[starPortIndex];
    }
    if (!QUV_CHECK_AS(unitType >= 0 && unitType < units::numUnitTypes && count > 0 && level >= 0 &&
                          level <= units::getMaxLevel(unitType, false),
                      "unitType < numUnitTypes && count > 0 && level >= 0 && level <= getInfo_unitMaxLevel(unitType)"))
        return false;
    if (groups->empty()) groups->reserve(8);
    groups->push_back({unitType, level, count, 0, 0, 0});
    return true;
}

bool AttackInfo::addTechGroup(int32_t techType, int32_t level, int32_t size) {
    if (!(techType >= 0 && techType < techs::numTechTypes && size > 0 && level >= 0 &&
          level <= techs::getMaxLevel(techType, false))) {
        QUV_ASSERT(!"Fail to add tech group!");
        return false;
    }
    if (mTechs[armyMain].empty()) mTechs[armyMain].reserve(8);
    mTechs[armyMain].push_back({techType, level, size, 0});
    return true;
}

bool AttackInfo::addUnitGroupTutorial(int32_t armyType, int32_t unitType, int32_t level, int32_t count) {
    QUV_ASSERT_AS(mStarBase->getTutorial().isActive(), "mStarBase->getTutorial().isActive()");
    return addUnitGroup(armyType, unitType, level, count, -1);
}

void AttackInfo::clearUnitGroups(int32_t armyType) {
    // Only the tutorial may take a real attacker's army away.
    if (!QUV_CHECK_AS(mStarBase->getTutorial().isActive(), "mStarBase->getTutorial().isActive()")) return;
    if (std::vector<UnitGroup>* groups = army(armyType)) groups->clear();
}

int32_t AttackInfo::getStarPortUID(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mStarports.size()),
                      "index >= 0 && index < (int)mStarports.size()"))
        return 0;
    return mStarports[static_cast<unsigned>(index)].buildId;
}

int32_t AttackInfo::getStarPortUnitsCapacity(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mStarports.size()),
                      "index >= 0 && index < (int)mStarports.size()"))
        return 0;
    return mStarports[static_cast<unsigned>(index)].capacity;
}

bool AttackInfo::selectStartPort(int32_t index) {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mStarports.size()),
                      "index >= 0 && index < (int)mStarports.size()"))
        return false;
    if (!mAllowEmptyStarport && mStarports[static_cast<unsigned>(index)].capacity < 1) return false;
    mSelectedStarPortIndex = index;
    gRememberedStarPort = index;
    mArmies[armyMain] = mArmiesByStarport[index];
    return true;
}

int32_t AttackInfo::getMercenariesCooldown() const {
    if (!(mSelectedStarPortIndex >= 0 && mSelectedStarPortIndex < static_cast<int32_t>(mStarports.size()))) {
        QUV_ASSERT(!"Invalid mSelectedStarPortIndex!");
        return 999;
    }
    return wholeSeconds(mStarports[static_cast<unsigned>(mSelectedStarPortIndex)].cooldown);
}

void AttackInfo::setMaxMercenariesCooldown() {
    if (!(mSelectedStarPortIndex >= 0 && mSelectedStarPortIndex < static_cast<int32_t>(mStarports.size()))) {
        QUV_ASSERT(!"Invalid mSelectedStarPortIndex2!");
        return;
    }
    mStarports[static_cast<unsigned>(mSelectedStarPortIndex)].cooldown =
        static_cast<float>(getInfo_MercenrariesCooldownTime());
}

int32_t AttackInfo::getInfo_MercenrariesCooldownTime() { return attackDuration("mercenaries_cooldown"); }

int32_t AttackInfo::getNumUnitGroups(int32_t armyType) const {
    if (!(armyType >= 0 && armyType < numArmies)) return -1;
    return static_cast<int32_t>(mArmies[armyType].size());
}

int32_t AttackInfo::getUnitGroupByType(int32_t armyType, int32_t unitType) const {
    const std::vector<UnitGroup>* groups = army(armyType);
    if (!groups) return -1;
    for (size_t i = 0; i < groups->size(); ++i)
        if ((*groups)[i].unitType == unitType) return static_cast<int32_t>(i);
    return -1;
}

const AttackInfo::UnitGroup* AttackInfo::getUnitGroup(int32_t armyType, int32_t group) const {
    const std::vector<UnitGroup>* groups = army(armyType);
    if (!groups) return nullptr;
    if (!QUV_CHECK_AS(group >= 0 && group < static_cast<int32_t>(groups->size()), "(uint)group < groups.size()"))
        return nullptr;
    return &(*groups)[static_cast<size_t>(group)];
}

int32_t AttackInfo::getUnitGroupLevel(int32_t armyType, int32_t group) const {
    const UnitGroup* g = getUnitGroup(armyType, group);
    return g ? g->level : -1;
}

int32_t AttackInfo::getUnitGroupType(int32_t armyType, int32_t group) const {
    const UnitGroup* g = getUnitGroup(armyType, group);
    return g ? g->unitType : units::numUnitTypes;
}

int32_t AttackInfo::countUnitsOfType(int32_t unitType, int32_t value, bool reinforcementsOnly) const {
    int32_t sum = 0;
    for (int32_t a : {armyMain, armyReinforcements, armyDaily}) {
        if (a == armyMain && reinforcementsOnly) continue;
        for (const UnitGroup& g : mArmies[a]) {
            if (g.unitType != unitType) continue;
            sum += value == gvSpawned ? g.spawned : value == gvKilled ? g.killed : g.count;
        }
    }
    return sum;
}

bool AttackInfo::isAnyUnitSpawned(int32_t armyType) const {
    const std::vector<UnitGroup>* groups = army(armyType);
    if (!groups) return false;
    return std::any_of(groups->begin(), groups->end(), [](const UnitGroup& g) { return g.spawned > 0; });
}

int32_t AttackInfo::getNumTechGroups(int32_t armyType) const {
    if (!QUV_CHECK_AS(armyType >= 0 && armyType < numArmies, "armyType >= 0 && armyType < ARR_SZ(mTechs)")) return -1;
    return static_cast<int32_t>(mTechs[armyType].size());
}

int32_t AttackInfo::getTechGroupByType(int32_t armyType, int32_t techType) const {
    if (!QUV_CHECK_AS(armyType >= 0 && armyType < numArmies, "armyType >= 0 && armyType < ARR_SZ(mTechs)")) return -1;
    for (size_t i = 0; i < mTechs[armyType].size(); ++i)
        if (mTechs[armyType][i].techType == techType) return static_cast<int32_t>(i);
    return -1;
}

int32_t AttackInfo::getTechGroupType(int32_t armyType, int32_t group) const {
    const TechGroup* g = techGroup(armyType, group);
    return g ? g->techType : techs::numTechTypes;
}

int32_t AttackInfo::getTechGroupLevel(int32_t armyType, int32_t group) const {
    const TechGroup* g = techGroup(armyType, group);
    return g ? g->level : -1;
}

int32_t AttackInfo::getTechGroupSize(int32_t armyType, int32_t group) const {
    const TechGroup* g = techGroup(armyType, group);
    return g ? g->size : -1;
}

int32_t AttackInfo::getTechGroupNumUsed(int32_t armyType, int32_t group) const {
    const TechGroup* g = techGroup(armyType, group);
    return g ? g->used : -1;
}

bool AttackInfo::isAnyTechUsed(int32_t armyType) const {
    if (getNumTechGroups(armyType) <= 0) return false;
    return std::any_of(mTechs[armyType].begin(), mTechs[armyType].end(), [](const TechGroup& g) { return g.used > 0; });
}

bool AttackInfo::isAllTechsUsed(int32_t armyType) const {
    if (getNumTechGroups(armyType) <= 0) return false;
    return std::all_of(mTechs[armyType].begin(), mTechs[armyType].end(),
                       [](const TechGroup& g) { return g.used >= g.size; });
}

// ---- heroes: queries ----

int32_t AttackInfo::getNumHeroesByType(int32_t type) const { return mHeroes.getHeroesCountByType(type); }

int32_t AttackInfo::getAvailableHeroesSizeByType(int32_t type) const {
    return type >= 0 && type < Hero::numTypes ? mAvailableHeroes[type] : 0;
}

Hero* AttackInfo::getHeroByType(int32_t type) const { return mHeroes.getFirstHero(type); }

int32_t AttackInfo::getHeroLevelByType(int32_t type) const {
    const Hero* h = getHeroByType(type);
    return h ? h->getLevel() : -1;
}

int32_t AttackInfo::getHeroGradeByType(int32_t type) const {
    const Hero* h = getHeroByType(type);
    return h ? h->getGrade() : -1;
}

const AttackInfo::HeroCounts& AttackInfo::getHeroCounts(int32_t type) const {
    static const HeroCounts kNone;
    return type >= 0 && type < Hero::numTypes ? mHeroCounts[type] : kNone;
}

// ---- resources ----

int32_t AttackInfo::getAvailableResource(int32_t type) const {
    if (!QUV_CHECK_AS(type >= 0 && type < resources::numResourceTypes, "resourceType < numResourceTypes")) return -1;
    return mAvailable[type];
}

int32_t AttackInfo::getLootedResource(int32_t type) const {
    if (!QUV_CHECK_AS(type >= 0 && type < resources::numResourceTypes, "resourceType < numResourceTypes")) return -1;
    return mLooted[type];
}

int32_t AttackInfo::getLootedResourceWithBonuses(int32_t type) const {
    const int32_t looted = getLootedResource(type);
    if (looted < 0) return -1;
    double value = static_cast<double>(looted) * mLootCoef;
    if (const MiniBoosts::Entry* boost = mStarBase->getMiniBoosts().find({2, type}))
        value *= 1.0 + boost->value / 100.0;
    return static_cast<int32_t>(value);
}

int32_t AttackInfo::getResultResource(int32_t type, bool withBonuses) const {
    const int32_t looted = withBonuses ? getLootedResourceWithBonuses(type) : getLootedResource(type);
    if (looted < 0) return -1;
    return looted + mAttackerInfo.getResource(type);
}

void AttackInfo::addLootable(int32_t resourceType, int32_t amount) {
    if (resourceType >= 0 && resourceType < resources::numResourceTypes) mAvailable[resourceType] += amount;
}

void AttackInfo::lootResource(int32_t resourceType, int32_t count, int32_t buildingUID) {
    if (!QUV_CHECK_AS(resourceType >= 0 && resourceType < resources::numResourceTypes && count > 0,
                      "resourceType < numResourceTypes && count > 0"))
        return;
    mAvailable[resourceType] = std::max(0, mAvailable[resourceType] - count);
    mLooted[resourceType] += count;
    if (buildingUID != 0) {
        if (BuildingStat* stat = findStat(buildingUID)) stat->looted[resourceType] += count;
        if (attackActionsOpen())
            protocol::addGrabbedResource(static_cast<uint32_t>(buildingUID), resourceType, count);
    }
}

AttackInfo::BuildingStat* AttackInfo::findStat(int32_t uid) {
    for (BuildingStat& s : mStats)
        if (s.uid == uid) return &s;
    return nullptr;
}

int32_t AttackInfo::getAttackerTrophiesForStar(int32_t star) const {
    if (!QUV_CHECK_AS(star >= 0 && star < kNumStars, "star >= 0 && star < ARR_SZ(mTrophiesByStars)")) return 0;
    return mTrophiesByStars[star];
}

int32_t AttackInfo::getAttackerWarPointsForStar(int32_t star) const {
    if (!QUV_CHECK_AS(star >= 0 && star < kNumStars, "star >= 0 && star < ARR_SZ(mWarPointsByStars)")) return 0;
    return mWarPointsByStars[star];
}

// ---- destruction ----

int32_t AttackInfo::getAliveBuildingsCount(int32_t buildingType) const {
    if (!QUV_CHECK_AS(buildingType >= 0 && buildingType < Building::numBuildingTypes,
                      "buildingType < Building::numBuildingTypes"))
        return 0;
    int32_t n = 0;
    for (const Building* b : mStarBase->getBuildings(buildingType)) n += b->getHealth() > 0.001;
    return n;
}

int32_t AttackInfo::getDestroyedPercent() const {
    if (mBuildingsToDestroy <= 0) return 0;
    const float percent = static_cast<float>(mBuildingsDestroyed) * 100.0f / static_cast<float>(mBuildingsToDestroy);
    return std::clamp(static_cast<int32_t>(percent), 0, 100);
}

void AttackInfo::countDestroyedBuilding(const Building& building) {
    ++mBuildingsDestroyed;
    const int32_t type = building.getBuildingType();
    if (type == Building::btHeadquarters || type == Building::btSpaceHeadquarters) mHQDestroyed = true;
}

bool AttackInfo::buildingHit(Building* building, float damage) {
    if (mStatus != sBattle) return false;
    if (!QUV_CHECK_AS(building, "building")) return false;
    BuildingStat* stat = findStat(building->getUID());
    if (!stat) {
        mStats.push_back({});
        stat = &mStats.back();
        stat->uid = building->getUID();
    }
    stat->damage += damage;
    if (!mDefenseMode && attackActionsOpen())
        protocol::addBuildingHit(static_cast<uint32_t>(building->getUID()), damage);
    if (building->getHealth() <= 0 && !building->isExcludedFromDestruction()) {
        const int32_t percentBefore = getDestroyedPercent();
        const bool hqBefore = mHQDestroyed;
        countDestroyedBuilding(*building);
        const int32_t percent = getDestroyedPercent();
        if (!mDefenseMode && (percent != percentBefore || mHQDestroyed != hqBefore)) {
            QUV_LOG(elInfo, "newPercentDestroyed = %d, hq_destroyed = %d\n", percent, mHQDestroyed ? 1 : 0);
            if (attackActionsOpen())
                protocol::addAction("attack_progress", {Param("total_destroyed_persent", percent),
                                                        Param("hq_destroyed", static_cast<int32_t>(mHQDestroyed))});
        }
    }
    return true;
}

// ---- spawns and hits ----

int32_t AttackInfo::nextObjectId() const {
    return kBaseObjectIdOffset + static_cast<int32_t>(mSpawnedUnits.size());
}

AttackInfo::SpawnedUnit* AttackInfo::spawnedUnit(int32_t objectId) {
    if (!QUV_CHECK_AS(mBaseObjectIdOffset != -1, "mBaseObjectIdOffset != -1")) return nullptr;
    const int64_t index = static_cast<int64_t>(objectId) - mBaseObjectIdOffset;
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int64_t>(mSpawnedUnits.size()),
                      "(uint)unitIndex < mSpawnedUnits.size()"))
        return nullptr;
    return &mSpawnedUnits[static_cast<size_t>(index)];
}

const AttackInfo::SpawnedUnit* AttackInfo::getSpawnedUnit(int32_t objectId) const {
    return const_cast<AttackInfo*>(this)->spawnedUnit(objectId);
}

bool AttackInfo::allMercsSpawned() const {
    for (const UnitGroup& g : mArmies[armyMercenaries])
        if (g.spawned < g.count) return false;
    return true;
}

bool AttackInfo::spawnUnit(int32_t armyType, int32_t group, int32_t x, int32_t y, bool clone) {
    if (mStatus != sBattle) return false;
    UnitGroup* ug = unitGroup(armyType, group);
    if (ug && clone) ++ug->count;
    if (!QUV_CHECK_AS(ug && ug->spawned < ug->count, "ug && ug->spawned < ug->count")) return false;
    if (mSpawnedUnits.empty()) mSpawnedUnits.reserve(128);
    SpawnedUnit rec;
    rec.group = group;
    rec.army = armyType;
    rec.maxHealth = rec.health = static_cast<float>(units::getHealth(ug->unitType, ug->level));
    mSpawnedUnits.push_back(rec);
    ++ug->spawned;
    const int32_t unitType = ug->unitType;
    const int32_t unreported = ug->unreported;

    if (!clone && !mDefenseMode) {
        if (unreported < 1) {
            if (attackActionsOpen()) {
                if (armyType == armyMain)
                    protocol::addAction("unit_spawn", {Param("type", unitType + 1)});
                else if (armyType == armyReinforcements || armyType == armyDaily)
                    protocol::addAction("additional_units_spawn", {Param("units_type", unitType + 1)});
                else if (armyType == armyMercenaries && allMercsSpawned())
                    protocol::addAction("merc_spawn");
            }
        } else {
            --ug->unreported;
        }
    }
    if (logRecording()) {
        if (clone) mLog.writeUnitClone(group, x, y);
        else if (armyType == armyMain) mLog.writeSpawnMain(group, x, y);
        else if (armyType == armyReinforcements) mLog.writeSpawnReinforcement(group, x, y);
        else if (armyType == armyMercenaries) mLog.writeSpawnMercenary(group, x, y);
        else mLog.writeSpawnDaily(group, x, y);
    }
    return true;
}

bool AttackInfo::spawnUnitAll(int32_t unitType, int32_t x, int32_t y, bool clone) {
    for (int32_t a : {armyMain, armyReinforcements, armyDaily}) {
        for (size_t i = 0; i < mArmies[a].size(); ++i) {
            const UnitGroup& g = mArmies[a][i];
            if (g.unitType != unitType) continue;
            if (clone || g.spawned < g.count) return spawnUnit(a, static_cast<int32_t>(i), x, y, clone);
        }
    }
    return false;
}

bool AttackInfo::techUse(int32_t armyType, int32_t group, int32_t x, int32_t y) {
    if (mStatus != sBattle || mDefenseMode) return false;
    TechGroup* tg = techGroup(armyType, group);
    if (!(tg && tg->used < tg->size)) {
        QUV_ASSERT(!"Fail to use tech in battle!");
        return false;
    }
    ++tg->used;
    if (armyType == armyMain && attackActionsOpen())
        protocol::addAction("technology_spawn", {Param("technology_type", tg->techType + 1)});
    if (armyType == armyMain && logRecording()) mLog.writeTechSpawn(armyType, group, x, y);
    return true;
}

bool AttackInfo::canUseHero(int32_t type) const {
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "type < Hero::numTypes")) return false;
    if (mStarBase->getMode() != StarBase::modeReplay && !mDefenseMode) {
        plist::Elem attr = cfg::get(cfg::docHeroes).get("max_heroes_in_battle");
        int32_t limit = -1;
        if (!attr.isNull()) limit = attr.getType() == plist::tInt ? attr.getInt(10) : 10;
        int32_t onField = 0;
        for (const HeroCounts& c : mHeroCounts) onField += c.onField;
        if (!(onField < limit)) return false;
    }
    return mAvailableHeroes[type] > 0;
}

bool AttackInfo::spawnHero(int32_t type, int32_t x, int32_t y) {
    if (mStatus != sBattle) return false;
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "type < Hero::numTypes")) return false;
    if (mDefenseMode && mAvailableHeroes[type] == 0) {
        if (Hero* h = mHeroes.addHero(type)) {
            h->mLevel = 1;
            h->mGrade = 1;
        }
        mAvailableHeroes[type] = 1;
    }
    if (!canUseHero(type)) return false;
    Hero* hero = nullptr;
    for (const auto& h : mHeroes.getHeroesByType(type)) {
        if (h->isRepairInProgress() || h->isLevelUpInProgress() || h->mSpawned) continue;
        hero = h.get();
        break;
    }
    if (!hero) {
        QUV_ASSERT(!"There is no hero to spawn!");
        return false;
    }
    if (!mDefenseMode && mStarBase->getMode() == StarBase::modeAttack && !mHeroesFromAttackData &&
        !hero->isAddedClone() && attackActionsOpen())
        protocol::addAction("hero_clones_spawn",
                            {Param("hero_type", type + 1), Param("clone_uid", hero->getCloneUID())});
    if (logRecording()) mLog.writeHeroSpawn(type, x, y);
    --mAvailableHeroes[type];
    hero->mSpawned = true;
    ++mHeroCounts[type].onField;
    SpawnedUnit rec;
    rec.isHero = true;
    rec.group = -1;
    rec.army = armyMain;
    rec.maxHealth = rec.health = static_cast<float>(Hero::getHealth(type, hero->getLevel(), hero->getGrade()));
    rec.cloneUID = hero->getCloneUID();
    rec.reportMark = hero->isAddedClone();
    mSpawnedUnits.push_back(rec);
    return true;
}

bool AttackInfo::hitHero(int32_t type, int32_t objectId, float healthPercent) {
    if (mStatus != sBattle) return false;
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "type < Hero::numTypes")) return false;
    SpawnedUnit* sup = spawnedUnit(objectId);
    if (!QUV_CHECK_AS(sup, "sup")) return false;
    const bool reportable = mStarBase->getMode() == StarBase::modeAttack && !mDefenseMode && !mHeroesFromAttackData &&
                            attackActionsOpen();
    auto report = [&](const char* action) {
        const int32_t percent = static_cast<int32_t>(healthPercent);
        if (sup->cloneUID >= 0) {
            QUV_ASSERT_AS(sup->cloneUID >= 2, "cloneHeroUID >= 2");
            protocol::addAction(action, {Param("clone_uid", sup->cloneUID), Param("hero_health_percent", percent),
                                         Param("hero_type", type + 1)});
        } else {
            protocol::addAction(action, {Param("hero_health_percent", percent), Param("hero_type", type + 1)});
        }
    };
    if (sup->isHero && sup->isDefender) {
        if (logRecording()) mLog.writeHeroHealth(objectId, static_cast<int32_t>(healthPercent));
        if (healthPercent < 0.01f && gHooks.defenderHeroDied) gHooks.defenderHeroDied();
        if (reportable && mStarBase->isRevengeMode()) report("defense_hero_damage");
        return true;
    }
    if (!QUV_CHECK_AS(sup->isHero, "heroPtr->isHero")) return false;
    if (sup->health <= 0.0f) return false;
    if (logRecording()) mLog.writeHeroHealth(objectId, static_cast<int32_t>(healthPercent));
    if (reportable && !sup->reportMark) report("hero_damage");
    sup->health = healthPercent * 0.01f * sup->maxHealth;
    if (sup->health <= 0.001f) {
        sup->health = 0.0f;
        if (mHeroCounts[type].onField > 0) --mHeroCounts[type].onField;
        ++mHeroCounts[type].dead;
    }
    return true;
}

void AttackInfo::restoreHero(int32_t type) {
    if (mStatus != sBattle) return;
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "type < Hero::numTypes")) return;
    // The restored hero is a new one: the spent ones stay spawned.
    if (mHeroes.addHero(type)) ++mAvailableHeroes[type];
    if (mStarBase->getMode() == StarBase::modeAttack && !mDefenseMode && logRecording()) mLog.writeHeroRestore(type);
}

bool AttackInfo::defenderSpawn(int32_t x, int32_t y, int32_t heroType, int32_t level, int32_t grade,
                               int32_t cloneNumber) {
    (void)x;
    (void)y;
    if (mStatus != sBattle) return false;
    if (!QUV_CHECK_AS(heroType >= 0 && heroType < Hero::numTypes, "type < Hero::numTypes")) return false;
    if (logRecording()) mLog.writeDefenderSpawn(heroType);
    SpawnedUnit rec;
    rec.isHero = true;
    rec.isDefender = true;
    rec.maxHealth = rec.health = static_cast<float>(Hero::getHealth(heroType, level, grade));
    rec.cloneUID = cloneNumber;
    mSpawnedUnits.push_back(rec);
    return true;
}

bool AttackInfo::onDefenderStartBattle(int32_t heroType, int32_t objectId) {
    if (objectId != nextObjectId()) {
        QUV_ASSERT(!"Defender UID is not in a valid position!");
        return false;
    }
    Hero* hero = mStarBase->getHeroesInventory().getFirstHero(heroType);
    if (!hero) {
        QUV_ASSERT(!"Hero is invalid!");
        return false;
    }
    SpawnedUnit rec;
    rec.isHero = true;
    rec.isDefender = true;
    rec.maxHealth = rec.health = static_cast<float>(Hero::getHealth(heroType, hero->getLevel(), hero->getGrade()));
    rec.cloneUID = hero->getCloneUID();
    mSpawnedUnits.push_back(rec);
    return true;
}

bool AttackInfo::hitUnit(int32_t objectId, float percent) {
    if (mStatus != sBattle) return false;
    SpawnedUnit* rec = spawnedUnit(objectId);
    if (!rec || !(rec->health > 0.0f)) return false;
    // Clamped as a float first: a huge damage must not overflow the cast.
    if (logRecording()) mLog.writeUnitHit(objectId, static_cast<int32_t>(std::clamp(percent, -100.0f, 100.0f)));
    rec->health -= percent * 0.01f * rec->maxHealth;
    if (rec->health <= 0.001f) {
        rec->health = 0.0f;
        UnitGroup* ug = unitGroup(rec->army, rec->group);
        if (!QUV_CHECK_AS(ug && ug->killed < ug->count, "ug && ug->killed < ug->count")) return false;
        ++ug->killed;
    }
    return true;
}

bool AttackInfo::respawnUnit(int32_t objectId) {
    if (mStatus != sBattle) return false;
    SpawnedUnit* rec = spawnedUnit(objectId);
    if (!rec) return false;
    // A defending hero's health is the hero pads' business.
    if (!(rec->isHero && rec->isDefender)) rec->health = rec->maxHealth;
    if (logRecording()) mLog.writeUnitRespawn(objectId);
    return true;
}

bool AttackInfo::reversibilityUnit(int32_t objectId) {
    if (mStatus != sBattle) return false;
    SpawnedUnit* rec = spawnedUnit(objectId);
    if (!rec || rec->isHero) return false;
    UnitGroup* ug = unitGroup(rec->army, rec->group);
    if (!ug) return false;
    ++ug->count;
    ++ug->unreported;
    if (mStarBase->getMode() == StarBase::modeAttack && logRecording()) mLog.writeUnitReversibility(objectId);
    return true;
}

bool AttackInfo::isSpawnedRecord(int32_t objectId) const {
    if (mBaseObjectIdOffset == -1) return false;
    const int64_t index = static_cast<int64_t>(objectId) - mBaseObjectIdOffset;
    return index >= 0 && index < static_cast<int64_t>(mSpawnedUnits.size());
}

// ---- battle records ----

bool AttackInfo::unitAttack(int32_t id) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitAttack(id);
}

bool AttackInfo::unitMove(int32_t id, const vec2& curPos, const vec2* path, int32_t pathLen, float speed) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitMove(id, curPos, path, pathLen, speed);
}

bool AttackInfo::unitTarget(int32_t id, int32_t targetKind, int32_t target) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitTarget(id, targetKind, target);
}

bool AttackInfo::towerTarget(int32_t tower, int32_t target, bool targetIsUnit) {
    if (mStatus != sBattle) return false;
    return !logRecording() || mLog.writeTowerTarget(tower, target, targetIsUnit);
}

bool AttackInfo::logTowerDurability(int32_t tower, int32_t value) {
    if (mStatus != sBattle) return false;
    return !logRecording() || mLog.writeTowerDurability(tower, value);
}

bool AttackInfo::anabiosisUnit(int32_t id) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitAnabiosis(id);
}

bool AttackInfo::durabilityUnit(int32_t id, bool on) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitDurability(id, on);
}

bool AttackInfo::absorbDamageUnit(int32_t id) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitAbsorbDamage(id);
}

bool AttackInfo::reactivityUnit(int32_t id, float value) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitReactivity(id, value);
}

bool AttackInfo::healEffect(int32_t id) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeHealEffect(id);
}

bool AttackInfo::techAction(int32_t kind, int32_t object, bool on) {
    if (mStatus != sBattle) return false;
    return !logRecording() || mLog.writeTechAction(kind, object, on);
}

bool AttackInfo::techUpdateBuff(int32_t kind, int32_t a, int32_t b, int32_t c) {
    if (mStatus != sBattle) return false;
    return !logRecording() || mLog.writeTechUpdateBuff(kind, a, b, c);
}

bool AttackInfo::heroGoToHeroPad(int32_t id) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeHeroGoToPad(id);
}

bool AttackInfo::unitTargetCrit(int32_t id) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitCrit(id);
}

bool AttackInfo::unitStartBerserkEffect(int32_t id) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitBerserk(id);
}

bool AttackInfo::unitStartQuantumEffect(int32_t id) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitQuantum(id);
}

bool AttackInfo::unitReflectDamage(int32_t id, int32_t value) {
    if (mStatus != sBattle || !isSpawnedRecord(id)) return false;
    return !logRecording() || mLog.writeUnitReflectDamage(id, value);
}

bool AttackInfo::towerStartBerserkEffect(int32_t tower) { return logRecording() && mLog.writeTowerBerserk(tower); }

bool AttackInfo::towerReflectDamage(int32_t tower, int32_t value) {
    if (mStatus != sBattle) return false;
    return !logRecording() || mLog.writeTowerReflectDamage(tower, value);
}

void AttackInfo::loadMatch(const game_logic::pvp_match::PVPMatch& match) {
    if (!mMatchLog.load(match)) QUV_LOG_ERROR("attack finish answer breaks the match rules; kept as far as read\n");
}

}  // namespace gameAPI
