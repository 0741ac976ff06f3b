#include "sources/gameAPI/logic/StarBase.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "core/Vary.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/ContentPacks.h"
#include "sources/gameAPI/logic/StarBaseDeveloper.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/attack/AttackLedger.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/logic/player/PlayerLeague.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/EventMissions.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/quests/Quest.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/video_ads/VideoAds.h"

namespace gameAPI {

StarBase* gStarBase = nullptr;

BaseContext* currentBase() { return gStarBase; }

namespace {

bool gSessionRevengeAttack = false;

// The server's build order: drone pods, headquarters, command centers, the star port,
// amplifying towers, research buildings, then the rest; equal ranks by UID.
int32_t buildRank(int32_t protoType) {
    switch (protoType) {
        case 2: case 44: return 0;
        case 1: case 46: return 1;
        case 9: case 43: return 2;
        case 10: return 3;
        case 33: case 56: return 4;
        case 11: case 12: case 13: case 35: return 5;
        default: return 6;
    }
}


// What the action queue reads of the current base.
protocol::CurrentStarBase currentStarBase() {
    protocol::CurrentStarBase out;
    if (gStarBase) {
        out.exists = true;
        out.started = gStarBase->isStarted();
        out.mode = gStarBase->getMode();
    }
    return out;
}

// Sorts by rank, then by UID: the builds are dealt out to their ranks in order, and a
// rank is sorted by UID only where the record did not already list it so.
void sortBuilds(game_logic::profile_data::StarBase& record) {
    constexpr int32_t kRanks = 7;
    auto* builds = record.mutable_builds();
    if (builds->size() < 2) return;
    int32_t starts[kRanks + 1] = {};
    for (auto it = builds->pointer_begin(); it != builds->pointer_end(); ++it) ++starts[buildRank((*it)->type()) + 1];
    for (int32_t r = 0; r < kRanks; ++r) starts[r + 1] += starts[r];
    std::vector<game_logic::builds::Build*> ordered(static_cast<size_t>(builds->size()));
    int32_t next[kRanks];
    std::copy(starts, starts + kRanks, next);
    for (auto it = builds->pointer_begin(); it != builds->pointer_end(); ++it)
        ordered[static_cast<size_t>(next[buildRank((*it)->type())]++)] = *it;
    const auto byUid = [](const game_logic::builds::Build* a, const game_logic::builds::Build* b) {
        return a->id() < b->id();
    };
    for (int32_t r = 0; r < kRanks; ++r) {
        const auto first = ordered.begin() + starts[r];
        const auto last = ordered.begin() + starts[r + 1];
        if (!std::is_sorted(first, last, byUid)) std::sort(first, last, byUid);
    }
    std::copy(ordered.begin(), ordered.end(), builds->pointer_begin());
}

vec2 cellOf(const game_logic::common::Position& position) {
    return {static_cast<float>(position.x()) + 2.0f, static_cast<float>(position.y()) + 2.0f};
}

}  // namespace

void StarBase::setSessionRevengeAttack(bool revenge) { gSessionRevengeAttack = revenge; }

StarBase::StarBase(game_logic::profile_data::ProfileData& profile, StarBaseView* view)
    : mPlayerInfo(this),
      mAttackInfo(this),
      mGuestInfo(this),
      mView(view ? view : &nullStarBaseView()),
      mDrones{Drones(this), Drones(this)},
      mPower(this),
      mDeveloper(std::make_unique<StarBaseDeveloper>(*this)) {
    listParts();
    mLastUpdateTicks = clock().getTicks();
    const Building::LevelListScope levelLists;
    protocol::setStarBaseSource(&currentStarBase);
    StarBase* const previousCurrent = gStarBase;
    // The view's handlers and the scripts they reach read the current base: they see this
    // one while it loads.
    gStarBase = this;

    const bool battle = [&] {
        loadMode(profile);
        return mMode == modeAttack || mMode == modeReplay;
    }();
    loadPlayer(profile);
    BaseObjectUID::setUIDCounter(static_cast<int32_t>(profile.star_base().last_uid()));
    // Prices, unlocks, modules and VIP bonuses before the buildings, which read them.
    mShops.loadPrices(profile, battle);
    mArmy.load(profile);
    if (profile.has_corporation_info()) mCorporationInfo.load(profile.corporation_info());
    loadObjects(profile);
    mBattles.load(profile, mMode == modeOwn, mMode == modeOwn && mState == stateOwn, mIsDefenseMode);
    if (mMode == modeOwn) mSettings.load(profile.has_settings() ? &profile.settings() : nullptr);
    mFlags.load(profile, mPlayerInfo.isUnlockOpen(13), mMode == modeAttack, mMode == modeOwn && mState == stateOwn);
    video_ads::loadLimits(profile);
    applyLoadedResources();
    loadGarbageAndDecorations(profile);
    loadProgress(profile);
    loadSpecialParts(profile);
    loadDrones(profile);
    mPower.recalculate(mState == stateSpace, "");
    gStarBase = previousCurrent;
}

void StarBase::listParts() {
    mArmy.listParts(mParts);
    mShops.listParts(mParts);
    mProgress.listParts(mParts);
    mBattles.listParts(mParts);
}

void StarBase::corporationIdChanged(const char* id) {
    getCorporateWars().setPlayerCorporationId(id);
    getCorpMassacre().setPlayerCorporationId(id);
    if (*id) getQuestList().onCorpJoined();
}

void StarBase::corporationRoleChanged(const char* role) {
    getCorporateWars().setPlayerRole(role);
    getCorpMassacre().setPlayerRole(role);
}

void StarBase::updateStarPortsCapacity() {
    for (Building* building : mBuildings[Building::btStarPort])
        if (auto* port = dynamic_cast<StarPort*>(building)) port->updateUnitsCapacity();
}

int32_t StarBase::countStarPortsWithCapacity(int32_t capacity) const {
    int32_t count = 0;
    for (const Building* building : getBuildings(Building::btStarPort)) {
        const UnitProducer* producer = building->getUnitProducer();
        if (producer && producer->getTotalCapacity() >= capacity) ++count;
    }
    return count;
}

void StarBase::loadMode(game_logic::profile_data::ProfileData& profile) {
    const int32_t enterMode = profile.mode();
    if (enterMode == 1) {
        // Only the plain own base's answer says whether the player is premium; it has
        // also counted any video the request reported.
        contentPacks().setPremiumUser(profile.is_premium());
        if (profile.is_premium()) QUV_LOG_INFO("is_premium flag received from starbase!\n");
        VideoAds::removeRecord();
    }

    if (gDefaultManager) {
        for (int queue : {VARY_GAME_API_QUEUE, GAME_LUA_OBJECTS_VARY_QUEUE, VARY_GAME_EFFECTS_QUEUE,
                          GAME_IDLES_VARY_QUEUE, GAME_ATTACK_LOG_QUEUE, VARY_GAME_TOOLS_QUEUE})
            gDefaultManager->setQueueSpeed(queue, 1.0f);
    }
    if (gPlatformCallbacks.setDiagnosticText) {
        simple_string<64> text;
        text.format("StarBase enter with mode: %d", enterMode);
        gPlatformCallbacks.setDiagnosticText(text.c_str());
    }

    mIsRevengeMode = gSessionRevengeAttack;
    // The space base record and the main one are read as present from here on.
    mState = profile.mutable_star_base()->is_space() ? stateSpace : stateOwn;
    switch (enterMode) {
        case 1: mMode = modeOwn; break;
        case 7:
            mMode = modeOwn;
            mIsEventOwnMode = true;
            break;
        case 2:
        case 9:
            mMode = modeGuest;
            QUV_ASSERT_AS(profile.has_guest_mode_data(), "profileData->has_guest_mode_data()");
            break;
        case 3:
            mMode = modeAttack;
            QUV_ASSERT_AS(profile.has_attack_mode_data(), "profileData->has_attack_mode_data()");
            break;
        case 10:
            mMode = modeAttack;
            mIsDefenseMode = true;
            break;
        case 4:
            mMode = modeReplay;
            QUV_ASSERT_AS(profile.has_replay_mode_data(), "profileData->has_replay_mode_data()");
            break;
        case 5: mMode = modeDeveloper; break;
        case 6:
            mMode = modeEditor;
            QUV_ASSERT_AS(profile.star_base_presets_size() > 0, "profileData->star_base_presets_size() > 0");
            break;
        default: QUV_ASSERT(!"Unknown star base mode!"); break;
    }

    if (mMode == modeGuest) {
        mGuestInfo.load(profile.guest_mode_data().player_info());
    } else if (mMode == modeAttack) {
        // The session of an attack on a space base counts the bases of this map.
        if (mState == stateSpace) getAttackerSpaceMap().load(profile.space_maps());
        if (mIsDefenseMode) mAttackInfo.initDefense();
        else mAttackInfo.initAttack(profile.attack_mode_data());
    } else if (mMode == modeReplay) {
        if (profile.replay_mode_data().has_replay_type()) mReplayType = profile.replay_mode_data().replay_type();
        const std::string& record = profile.replay_mode_data().log_data();
        mAttackInfo.initReplay(profile.attack_mode_data(), record.data(), static_cast<uint32_t>(record.size()));
    }

    for (int i = 0; i < profile.access_roles_size(); ++i) {
        const int32_t role = profile.access_roles(i);
        if (QUV_CHECK_AS(role >= 1 && role <= numAccessRoles, "role < numAccessRoles")) mAccessRoles[role - 1] = true;
    }
}

void StarBase::loadPlayer(const game_logic::profile_data::ProfileData& profile) {
    mPlayerId = profile.player_id().c_str();
    mIsEpicBase = strncmp(mPlayerId.c_str(), "EpicBase", 8) == 0;

    mPlayerInfo.load(profile.player_info());
    const char* country = mPlayerInfo.getCountryCode();
    if (strlen(country) != 2 || strcmp(country, "ZZ") == 0) {
        char buffer[256] = {};
        if (gPlatformCallbacks.getParam && gPlatformCallbacks.getParam(8, buffer, sizeof(buffer))) {
            const char* countryCode = buffer;
            if (QUV_CHECK(countryCode && strlen(countryCode) == 2)) {
                const char upper[3] = {static_cast<char>(toupper(static_cast<unsigned char>(buffer[0]))),
                                       static_cast<char>(toupper(static_cast<unsigned char>(buffer[1]))), 0};
                mPlayerInfo.setCountryCode(upper);
            }
        }
    }
    if (mIsEventOwnMode) mPlayerInfo.setAntimatter(0);

    int32_t duelState = 0;
    switch (profile.duel_status()) {
        case 1: duelState = 0; break;
        case 4: duelState = 1; break;
        case 5: duelState = 2; break;
        default: QUV_ASSERT(!"Unknown proto duel status!"); break;
    }
    if (mMode == modeOwn) mPlayerInfo.setDuelState(duelState);
    else if (mMode == modeAttack) mAttackInfo.getAttackerInfoPtr()->setDuelState(duelState);
}

void StarBase::loadObjects(game_logic::profile_data::ProfileData& profile) {
    game_logic::profile_data::StarBase& main = *profile.mutable_star_base();
    if (mState == stateSpace)
        for (const auto& tile : main.space_tiles()) createFromTile(tile);

    sortBuilds(main);
    if (mMode == modeEditor) {
        // Only the buildings the layout places are shown, at the layout's cells.
        const auto& preset = profile.star_base_presets_size() > 0
                                 ? profile.star_base_presets(0)
                                 : game_logic::profile_data::StarBasePreset::default_instance();
        for (const auto& build : main.builds()) {
            for (const auto& placed : preset.build_presets()) {
                if (placed.id() != build.id()) continue;
                Building* building = loadBuilding(build);
                if (!QUV_CHECK_AS(building, "building")) break;
                building->place(cellOf(placed.position()));
                break;
            }
        }
    } else {
        const bool markDestroyed = mIsEpicBase || mIsRevengeMode || profile.mode() == 4 || mIsDefenseMode;
        loadBuildings(main, markDestroyed);
    }

    if (profile.has_space_star_base() && mState == stateOwn) {
        game_logic::profile_data::StarBase& space = *profile.mutable_space_star_base();
        for (const auto& tile : space.space_tiles()) createFromTile(tile);
        sortBuilds(space);
        loadBuildings(space, false);
        mHasSpaceStarBase = true;
    }

    mNumSpacePlatforms = getBuildingsCount(Building::btSpacePlatform);
    computeResourceTotals();
}

void StarBase::applyLoadedResources() {
    if (mMode == modeAttack || mMode == modeReplay) {
        // The active modules of the towers the base owns raise its other buildings' health.
        const float bonus = static_cast<float>(getInventory().getHealthBuildingsBonus());
        for (int32_t type = 0; type < Building::numBuildingTypes; ++type) {
            if (type == Building::btSpacePlatform || Building::getGroupByBuildingType(type) == Building::bgTower)
                continue;
            for (Building* b : mBuildings[type])
                if (!b->isDestroyed()) b->applyHealthFactor(1.0f + bonus * 0.01f);
        }
    }
    if (mMode == modeOwn) {
        const int32_t antimatter = mPlayerInfo.getAntimatter();
        if (antimatter > 0) addResourceToStorages(resources::rtAntimatter, antimatter, true);
        else if (antimatter < 0) takeResourceFromStorages(resources::rtAntimatter, -antimatter);
        callScript("onChangeResourcesCount");
    }
}

void StarBase::loadGarbageAndDecorations(const game_logic::profile_data::ProfileData& profile) {
    const game_logic::profile_data::StarBase& main = profile.star_base();

    for (const auto& record : main.garbages()) {
        if (!QUV_CHECK_AS(mGarbages.canAdd(), "mGarbages.canAdd()")) continue;
        Garbage::load(record, this);
    }
    if (mMode == modeOwn || mMode == modeDeveloper || mMode == modeEditor) {
        for (const auto& record : main.phantom_objects()) {
            if (!QUV_CHECK_AS(mGarbages.canAdd(), "mGarbages.canAdd()")) continue;
            Garbage::loadPhantom(record, this);
        }
    }

    const auto* editorDecorations =
        mMode == modeEditor && profile.star_base_presets_size() > 0 ? &profile.star_base_presets(0).decorations()
                                                                    : nullptr;
    for (const auto& record : main.decorations()) {
        const int32_t decorationType = static_cast<int32_t>(record.type()) - 1;
        if (!QUV_CHECK_AS(decorationType >= 0 && decorationType < Decoration::numDecorationTypes,
                          "decorationType < numDecorationTypes"))
            continue;
        vec2 position = cellOf(record.position());
        if (editorDecorations) {
            const game_logic::decorations::Decoration* placed = nullptr;
            for (const auto& d : *editorDecorations)
                if (d.uid() == record.uid()) placed = &d;
            if (!placed) continue;
            position = cellOf(placed->position());
        }
        if (!QUV_CHECK_AS(mDecorations.canAdd(), "mDecorations.canAdd()")) continue;
        Decoration* decoration = new Decoration(static_cast<int32_t>(record.uid()), this, decorationType);
        decoration->place(position);
    }
}

void StarBase::loadProgress(const game_logic::profile_data::ProfileData& profile) {
    mProgress.load(profile);
    Tutorial& tutorial = getTutorial();
    tutorial.load(profile);
    const bool own = mMode == modeOwn;
    getPlayerRewards().load(profile, mIsEventOwnMode, own && !tutorial.isActive());
    getAchievements().load(profile.achievements());
    if (own && profile.has_reward_for_choose_offer())
        getRewardForChooseOffer().load(profile.reward_for_choose_offer(), this);
    getShopOffers().load(profile.player_offers());

    // The missions tell "onMissionsLoaded" themselves, as they do for a later answer.
    if (own && !tutorial.isActive())
        mProgress.loadOwn(profile, mIsEventOwnMode, mPlayerInfo.isUnlockOpen(3), mPlayerInfo.isUnlockOpen(4),
                          clock().getServerTimeCurrent());
    // Quests: the own base only, once the feature left its locked state.
    getQuestList().setStarBase(this);
    if (own && mPlayerInfo.isUnlockOpen(Unlocks::tQuests)) getQuestList().load(profile);

    mShops.loadOffers(profile, own, mIsEventOwnMode);

    // The periodical event: on its own base the missions with the reward track first.
    const bool freshStart = takeFreshStart();
    if (own && !tutorial.isActive() && mIsEventOwnMode) getEventMissions().load(profile, this);
    getPeriodicalEvent().load(profile, this, freshStart);
}

void StarBase::loadDrones(const game_logic::profile_data::ProfileData& profile) {
    if (mMode == modeOwn) {
        for (const auto& drone : profile.drones())
            mDrones[0].addProfileDrone(drone.has_end_time() ? static_cast<int32_t>(drone.end_time()) : -1,
                                       static_cast<int32_t>(drone.uid()));
        for (Process* process : mProcesses) process->takeDron();
    }

    // A defender beaten in the battle a revenge or this replay answers does not stand again.
    if (mIsRevengeMode || (mMode == modeReplay && mReplayType == 5)) {
        for (int32_t type : {Building::btHeroPad, Building::btSpaceHeroPad}) {
            for (Building* building : mBuildings[type]) {
                auto* pad = static_cast<HeroPad*>(building);
                if (pad->getHeroesSize() > 0 && pad->getHero()->getReceiveDamage() == 100) pad->clearDefenders();
            }
        }
    }
}

void StarBase::loadBuildings(game_logic::profile_data::StarBase& record, bool markDestroyed) {
    int32_t counts[Building::numBuildingTypes] = {};
    for (const auto& build : record.builds()) {
        const int32_t type = Building::getBuildingTypeByProtoType(build.type());
        if (type < Building::numBuildingTypes) ++counts[type];
    }
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type)
        if (counts[type] > 0) mBuildings[type].reserve(mBuildings[type].size() + static_cast<size_t>(counts[type]));
    for (const auto& build : record.builds()) {
        Building* building = loadBuilding(build);
        // The record's health decides: a battle base that starts its buildings at full
        // health still shows the ones the server reports as ruins.
        if (!building || !markDestroyed || build.health() >= 0.001f) continue;
        building->setDestroyed(true);
        if (!building->isExcludedFromDestruction()) mAttackInfo.getLedgerPtr()->countDestroyedBuilding(*building);
    }
}

Building* StarBase::loadBuilding(const game_logic::builds::Build& build) {
    const int32_t buildingType = Building::getBuildingTypeByProtoType(build.type());
    if (!QUV_CHECK_AS(buildingType < Building::numBuildingTypes, "buildingType < numBuildingTypes")) return nullptr;
    Building* building = makeBuilding(buildingType, static_cast<int32_t>(build.id()), this);
    if (!QUV_CHECK_AS(building, "build")) return nullptr;
    if (!building->load(build)) {
        removeBuilding(building);
        return nullptr;
    }
    return building;
}

void StarBase::computeResourceTotals() {
    for (int32_t t = 0; t < resources::numResourceTypes; ++t) {
        StorageList storages;
        collectStorages(t, false, false, storages);
        double sum = 0.0;
        for (BaseStorage* s : storages) sum += static_cast<int32_t>(s->getResource(t));
        mResources[t] = static_cast<int32_t>(sum);
    }
}

StarBase::~StarBase() {
    // The wall preview lists walls of this base.
    WallsHelper::getInstance().clearAll();
    for (auto& list : mBuildings)
        while (!list.empty()) removeBuilding(list.front());
    while (!mGarbages.empty()) delete mGarbages[0];
    while (!mProcesses.empty()) delete mProcesses[0];
    while (!mDecorations.empty()) delete mDecorations[0];
    if (gStarBase == this) gStarBase = nullptr;
}

void StarBase::start() {
    if (mStarted) return;
    if (!QUV_CHECK(gDefaultManager)) return;
    if (gDefaultManager->addToQueue(this, VARY_GAME_API_QUEUE)) mStarted = true;
}

void StarBase::stop() {
    QUV_ASSERT_AS(mStarted && _getQueue() >= 0, "mStarted && inQueue()");
    if (!QUV_CHECK(gDefaultManager)) return;
    if (_getQueue() >= 0) gDefaultManager->removeVary(this);
    mStarted = false;
}

namespace {
// Checked even without a script object, so headless runs catch a drift too. An
// undeclared name still reaches the script object, as a method.
ScriptCallback declaredCallback(const char* method, std::initializer_list<ScriptArg> args) {
    const ScriptCallback* declared = findStarBaseCallback(method);
    if (!declared)
        QUV_LOG_ERROR("callScript(): \"%s\" is not a declared script callback.\n", method);
    else if (!matchesCallback(*declared, args))
        QUV_LOG_ERROR("callScript(): \"%s\" takes arguments \"%s\".\n", method, declared->args);
    return declared ? *declared : ScriptCallback{method, ""};
}
}  // namespace

void StarBase::callScript(const char* method, std::initializer_list<ScriptArg> args) {
    mView->call(declaredCallback(method, args), args);
}

bool StarBase::callScriptFunction(const char* method, ScriptResult& result, std::initializer_list<ScriptArg> args) {
    result = ScriptResult();
    return mView->callFunction(declaredCallback(method, args), args, result);
}

// ---- Creation of objects ----

Building* StarBase::createBuilding(int32_t buildingType, const vec2& position, bool withDiscount) {
    if (!checkBuildingType(buildingType) || !QUV_CHECK(canChange())) return nullptr;
    Building* building = buildNewBuilding(buildingType, this, position,
                                            withDiscount ? Building::baAddBuildingWithDiscount
                                                         : Building::baAddBuilding);
    if (building) {
        const int32_t group = Building::getGroupByBuildingType(buildingType);
        mPower.recalculate(mState == stateSpace,
                           group == Building::bgTower || group == Building::bgTotem ? "towers" : "buildings");
        callScript("onUpdatePower");
    }
    return building;
}

Garbage* StarBase::createGarbage(int32_t garbageType, const vec2& position) {
    if (!QUV_CHECK(canChange())) return nullptr;
    if (!QUV_CHECK(mGarbages.canAdd())) return nullptr;
    return Garbage::create(garbageType, this, position);
}

Decoration* StarBase::createDecoration(int32_t decorationType, const vec2& position) {
    if (!QUV_CHECK(canChange())) return nullptr;
    if (!QUV_CHECK(mDecorations.canAdd())) return nullptr;
    return Decoration::buy(decorationType, this, position);
}

Decoration* StarBase::tutor_createDecoration(int32_t decorationType, const vec2& position) {
    if (!QUV_CHECK(canChange())) return nullptr;
    if (!QUV_CHECK(mDecorations.canAdd())) return nullptr;
    return Decoration::set(decorationType, this, position);
}

Process* StarBase::createProcess(int32_t processType, BaseObjectUID* owner) {
    if (!QUV_CHECK(canChange())) return nullptr;
    Process* process = Process::create(processType, this, owner);
    if (!process) return nullptr;
    process->takeDron();
    return process;
}

void StarBase::addBuilding(Building* building) {
    if (!building) {
        QUV_ASSERT(!"Invalid building to add!");
        return;
    }
    const int32_t type = building->getBuildingType();
    if (type < 0 || type >= Building::numBuildingTypes) return;
    if (building->isListed()) {
        QUV_ASSERT_MSG(!"Attempt to add duplicate building!", "Type: %d", type);
        return;
    }
    mBuildings[type].push_back(building);
    building->setListed(true);
}

void StarBase::removeBuilding(Building* building) {
    const int32_t type = building ? building->getBuildingType() : Building::numBuildingTypes;
    if (!building || type < 0 || type >= Building::numBuildingTypes) {
        QUV_ASSERT(!"Invalid building for remove!");
        delete building;
        return;
    }
    std::vector<Building*>& list = mBuildings[type];
    auto it = std::find(list.begin(), list.end(), building);
    if (it == list.end()) QUV_ASSERT_MSG(!"Fail to find building to remove!", "Type: %d", type);
    else list.erase(it);
    building->setListed(false);
    delete building;
}

Building* StarBase::createFromTile(const game_logic::space_tile::SpaceTile& tile) {
    Building* platform = SpacePlatform::createFromTile(&tile, this);
    if (platform) ++mNumSpacePlatforms;
    return platform;
}

// ---- Lookups ----

Building* StarBase::getBuildingOfType(int32_t buildingType, int32_t index) const {
    if (!checkBuildingType(buildingType)) return nullptr;
    const std::vector<Building*>& list = mBuildings[buildingType];
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(list.size()), "index < mBuildings[buildingType].size()"))
        return nullptr;
    return list[static_cast<size_t>(index)];
}

int32_t StarBase::getBuildingsCount(int32_t buildingType) const {
    if (buildingType < 0 || buildingType >= Building::numBuildingTypes) return 0;
    return static_cast<int32_t>(mBuildings[buildingType].size());
}

const std::vector<Building*>& StarBase::getBuildings(int32_t buildingType) const {
    static const std::vector<Building*> kNone;
    if (buildingType < 0 || buildingType >= Building::numBuildingTypes) return kNone;
    return mBuildings[buildingType];
}

int32_t StarBase::getSpaceTowersCount() const {
    int32_t n = 0;
    for (int32_t type : {Building::btSpaceGattlingTower, Building::btSpaceAntiAircraftTower, Building::btSpaceTeslaTower,
                         Building::btSpaceRocketLauncher, Building::btSpaceMultiRocket, Building::btSpacePlasmaTower})
        n += getBuildingsCount(type);
    return n;
}

Garbage* StarBase::getGarbageByIndex(int32_t index) const {
    if (!QUV_CHECK(index >= 0 && index < (int)mGarbages.size())) return nullptr;
    return mGarbages[static_cast<unsigned>(index)];
}

int32_t StarBase::getDecorationsCount(int32_t decorationType) const {
    if (!QUV_CHECK(decorationType < Decoration::numDecorationTypes)) return -1;
    int32_t n = 0;
    for (const Decoration* d : mDecorations) n += d->getDecorationType() == decorationType;
    return n;
}

Decoration* StarBase::getDecoration(int32_t index) const {
    if (!QUV_CHECK_AS(static_cast<uint32_t>(index) < mDecorations.size(), "(uint)index < mDecorations.size()"))
        return nullptr;
    return mDecorations[static_cast<unsigned>(index)];
}

int32_t StarBase::getStarportsCount() const { return getBuildingsCount(Building::btStarPort); }

Building* StarBase::getStarportAtIndex(int32_t index) const {
    std::vector<Building*> sorted = mBuildings[Building::btStarPort];
    std::sort(sorted.begin(), sorted.end(), [](const Building* a, const Building* b) { return a->getUID() < b->getUID(); });
    if (index < 0 || index >= static_cast<int32_t>(sorted.size())) return nullptr;
    return sorted[static_cast<size_t>(index)];
}

int32_t StarBase::getHeadquartersLevel() const {
    if (mState == stateSpace) {
        const auto& list = mBuildings[Building::btSpaceHeadquarters];
        return list.empty() ? 0 : list.front()->getLevel();
    }
    const auto& list = mBuildings[Building::btHeadquarters];
    if (list.empty()) {
        QUV_ASSERT(!"Headquarters not found, wtf!?");
        return -1;
    }
    return list.front()->getLevel();
}

Unlocks& StarBase::getCurrentUnlocks() {
    switch (mMode) {
        case modeGuest: return mGuestInfo.getUnlocks();
        case modeAttack:
        case modeReplay: return mAttackInfo.getAttackerInfoPtr()->getUnlocks();
        default: return mPlayerInfo.getUnlocks();
    }
}

Headquarters* StarBase::firstHeadquarters() const {
    // One under construction holds nothing and is not in the totals, so it takes no excess.
    for (Building* b : mBuildings[Building::btHeadquarters])
        if (b->getLevel() > 0) return static_cast<Headquarters*>(b);
    return nullptr;
}

Building* StarBase::findBuilding(int32_t uid) const {
    for (const auto& list : mBuildings)
        for (Building* b : list)
            if (b->getUID() == uid) return b;
    return nullptr;
}

Process* StarBase::getProcess(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(mProcesses.size())) return nullptr;
    return mProcesses[static_cast<unsigned>(index)];
}

// ---- What the buildings ask of the parts above them ----

AttackStatus::Status StarBase::getAttackStatus() const {
    return static_cast<AttackStatus::Status>(mAttackInfo.getStatus());
}

void StarBase::recordBuildingHit(Building& building, float damage) {
    mAttackInfo.getLedgerPtr()->buildingHit(building, damage);
}

float StarBase::getBuildsDefenseCoef() const { return mCorporationInfo.getBuildsDefenseCoef(); }

int32_t StarBase::getBuildingCards(int32_t buildingType) const {
    return getResourceWS().getCount(ResourceWS::getCardTypeForBuilding(buildingType));
}

void StarBase::spendBuildingCards(int32_t buildingType, int32_t count) {
    getResourceWS().spendAndTell(ResourceWS::getCardTypeForBuilding(buildingType), static_cast<uint32_t>(count));
}

void StarBase::returnBuildingCards(int32_t buildingType, int32_t count) {
    getResourceWS().grant(ResourceWS::getCardTypeForBuilding(buildingType), static_cast<uint32_t>(count));
}

void StarBase::onBuildingFinished(int32_t newLevel) {
    getQuestList().onAction(newLevel > 1 ? Quest::atBuildingUpgrade : Quest::atBuildingBuild);
}

void StarBase::onBuildingLevel(int32_t buildingType, int32_t newLevel, bool byProcess) {
    getMissions().onMissionEvent(Missions::meBuildingLevel, buildingType);
    getDailyRewards().onBuildBuilding(buildingType);
    getEventMissions().onBuildingEvent(EventMissions::emBuildingLevel, {buildingType, 0, newLevel});
    if (byProcess && buildingType == Building::btHelicopterPlatform) getMiniBoosts().buy(*this, {1, -1}, true);
}

// ---- What duels and rewards change above them ----

void StarBase::onMissionEvent(int32_t event, int32_t value) { getMissions().onMissionEvent(event, value); }

void StarBase::setGoldNick() { mPlayerInfo.getRankRecord()->setGold(true); }

void StarBase::addForceUnits(int32_t count) {
    const int64_t counter = static_cast<int64_t>(mPlayerInfo.getForceUnitCounter()) + count;
    mPlayerInfo.setForceUnitCounter(static_cast<int32_t>(std::min<int64_t>(counter, INT32_MAX)));
}

void StarBase::raiseLeagueByReward(int32_t leagueId) {
    PlayerLeague* league = mPlayerInfo.getLeague();
    if (league->getLeagueId() == leagueId) league->raiseByReward(this);
}

}  // namespace gameAPI
