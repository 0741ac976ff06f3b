#include "tests/sources/gameplay/bindings/scripted/ScriptedBattle.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <lua.hpp>

#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"
#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseObject.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/script/StarBaseSupport.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/support/ModelStart.h"
#include "tests/support/CurrentBase.h"
#include "tests/support/Restore.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);

namespace scripted_battle {

namespace {

using gameAPI::Building;

std::string readFile(const std::string& path, bool* ok = nullptr) {
    std::ifstream in(path, std::ios::binary);
    if (ok) *ok = bool(in);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The star base sees no script object: the battle's map objects are made by the runner.
class SilentView : public gameAPI::StarBaseView {
public:
    bool hasScriptObject() const override { return false; }
    void call(const gameAPI::ScriptCallback&, std::initializer_list<gameAPI::ScriptArg>) override {}
    void createBuildingObject(Building&) override {}
    bool createGarbageObject(gameAPI::Garbage&) override { return false; }
    bool createDecorationObject(gameAPI::Decoration&) override { return false; }
};

// The base's buildings beside the fixture's headquarters, drone pod and titan storage: 57
// on a grid of 7-cell slots, every third slot a tower (six kinds in turn), all at level 1.
struct Slot {
    int32_t type;
    int32_t x, y;
};

std::vector<Slot> baseLayout() {
    static const int32_t kTowers[] = {Building::btGattlingTower, Building::btRocketLauncher, Building::btMultiRocket,
                                      Building::btAntiAircraftTower, Building::btTeslaTower, Building::btPlasmaTower};
    static const int32_t kBuildings[] = {Building::btEnergyGenerator, Building::btTitanStorage, Building::btWall,
                                         Building::btHelicopterPlatform, Building::btTechCenter, Building::btCorporateHQ};
    std::vector<Slot> slots;
    int32_t towers = 0, buildings = 0;
    for (int32_t row = 0; row < 8; ++row) {
        for (int32_t column = 0; column < 7 && slots.size() < 57; ++column) {
            const int32_t n = row * 7 + column;
            const int32_t type = n % 3 == 1 && towers < 18 ? kTowers[towers++ % 6]
                                             : kBuildings[buildings++ % (sizeof(kBuildings) / sizeof(kBuildings[0]))];
            slots.push_back({type, 20 + 7 * column, 20 + 7 * row});
        }
    }
    return slots;
}

// Every document read, by path, parsed once for the process: a battle only reads them,
// and reading and parsing them again made up much of a short battle's set-up.
plist::Element* parsedDocument(const std::string& path) {
    static std::map<std::string, std::unique_ptr<plist::Element>> parsed;
    auto it = parsed.find(path);
    if (it != parsed.end()) return it->second.get();
    bool ok = false;
    const std::string text = readFile(path, &ok);
    plist::Element* root = ok ? plist::load(text.data(), uint32_t(text.size()), nullptr) : nullptr;
    if (!root) return nullptr;
    return parsed.emplace(path, root).first->second.get();
}

// The documents the battle runs on, by index (parsedDocument's).
std::map<uint32_t, plist::Element*>& documents() {
    static std::map<uint32_t, plist::Element*> docs;
    return docs;
}

plist::Elem documentSource(uint32_t index) {
    auto it = documents().find(index);
    return it == documents().end() ? plist::Elem() : plist::Elem(it->second);
}


World* gWorld = nullptr;
int32_t gScriptErrors = 0;
void countScriptError(const char* text) {
    ++gScriptErrors;
    QUV_LOG_ERROR("battle script error: %s\n", text ? text : "?");
}

}  // namespace

class World {
public:
    World(const DataPaths& paths, const Plan& plan) : mPlan(plan) {
        gWorld = this;
        mReady = setUpModel(paths) && setUpScripts() && setUpBattle();
    }

    ~World() {
        // The map objects' twins are told first, while the scripts still run.
        mRunner.reset();
        gameAPI::AttackInfo::setSteppedByBattle(false);
        luaQuv::close();
        mBase.reset();
        test::setCurrentBase(nullptr);
        model_start::stop();
        gameAPI::cfg::setSource(nullptr);
        documents().clear();
        vary::shutdown();
        gWorld = nullptr;
    }

    bool ready() const { return mReady; }
    bool finished() const { return mBase->getAttackInfoPtr()->getStatus() != gameAPI::AttackInfo::sBattle; }
    battle::Runner& runner() { return *mRunner; }

    Outcome outcome() const {
        Outcome out;
        out.objects = int32_t(mRunner->objects().size());
        out.unitsAlive = UnitUpdateLogic::getUnitCount();
        out.buildings = mBuildings;
        out.towers = mTowers;
        for (int32_t type = 0; type < Building::numBuildingTypes; ++type) {
            const std::vector<Building*>& list = mBase->getBuildings(type);
            if (list.empty() || Building::getInfo_sizeOnMap(type) <= 0) continue;
            for (const Building* b : list) out.baseBuildings += b != nullptr;
        }
        out.technologies = mTechnologies;
        out.scriptErrors = gScriptErrors;
        int32_t destroyed = 0;
        for (int32_t type = 0; type < Building::numBuildingTypes; ++type) {
            // Types without a footprint assert when asked for one: ask only of types the base has.
            if (mBase->getBuildings(type).empty() || Building::getInfo_sizeOnMap(type) <= 0) continue;
            for (const Building* b : mBase->getBuildings(type)) {
                if (!b) continue;
                out.healthPercents.push_back(b->getHealthPercent());
                destroyed += b->getHealth() <= 0.001;
            }
        }
        if (!out.healthPercents.empty()) out.destroyedPercent = destroyed * 100 / int32_t(out.healthPercents.size());
        out.battleTimer = mShownTimer;
        out.record = mRecord;
        const gameAPI::AttackLog* sealed = mBase->getAttackInfoPtr()->getAttackLogPtr();
        if (out.record.empty() && sealed->getMode() == gameAPI::AttackLog::modeRecorder &&
            sealed->getStatus() == gameAPI::AttackLog::sDone && sealed->getActionBuffer().getData())
            out.record.assign(reinterpret_cast<const char*>(sealed->getActionBuffer().getData()),
                              sealed->getActionBuffer().getPosition());
        lua_State* L = gLuaState;
        const int top = lua_gettop(L);
        lua_getglobal(L, "BattleScripts");
        lua_getfield(L, -1, "stats");
        if (lua_istable(L, -1)) {
            const std::pair<const char*, int32_t Outcome::*> fields[] = {
                {"unitHits", &Outcome::unitHits},     {"buildingHits", &Outcome::buildingHits},
                {"buildingsDestroyed", &Outcome::buildingsDestroyed},
                {"unitsKilled", &Outcome::unitsKilled}, {"abilities", &Outcome::abilities},
                {"techHits", &Outcome::techHits},     {"heals", &Outcome::heals},
            };
            for (const auto& [name, member] : fields) {
                lua_getfield(L, -1, name);
                out.*member = int32_t(lua_tonumber(L, -1));
                lua_pop(L, 1);
            }
        }
        lua_settop(L, top);
        lua_getglobal(L, "BattleScripts");
        lua_getfield(L, -1, "attackers");
        if (lua_istable(L, -1)) out.attackers = int32_t(lua_objlen(L, -1));
        lua_settop(L, top);
        return out;
    }

    // The scripts' digest joins the step hash, as numbers in the order the twins were made.
    static void hashScripts(battle::StepHash& h) {
        lua_State* L = gLuaState;
        if (!gWorld || !L || !gWorld->mPlan.scriptDigest) return;
        const int top = lua_gettop(L);
        lua_getglobal(L, "BattleScripts");
        lua_getfield(L, -1, "digest");
        if (lua_isfunction(L, -1) && luaQuv::pcallOn(L, 0, 1) == 0 && lua_istable(L, -1)) {
            const int n = int(lua_objlen(L, -1));
            h.add(int32_t(n));
            for (int i = 1; i <= n; ++i) {
                lua_rawgeti(L, -1, i);
                h.add(double(lua_tonumber(L, -1)));
                lua_pop(L, 1);
            }
        }
        lua_settop(L, top);
    }

private:
    bool useDocument(uint32_t index, const std::string& path) {
        plist::Element* root = parsedDocument(path);
        if (!root) {
            QUV_LOG_ERROR("scripted battle: no document %u at %s\n", index, path.c_str());
            return false;
        }
        documents()[index] = root;
        return true;
    }

    bool setUpModel(const DataPaths& paths) {
        model_start::start(mClock);

        const std::string full = paths.starbase + "/full/";
        bool ok = useDocument(7, paths.starbase + "/building_limits.plist") &&
                  useDocument(18, paths.starbase + "/resources.plist");
        const std::pair<uint32_t, const char*> fixtureDocuments[] = {
            {5, "limited_time"}, {6, "mercenary"},  {8, "mining"},      {9, "star_port"},
            {10, "star_port_ship"}, {12, "units"}, {19, "corporate_hq"},
            {25, "corporation_bonuces"}, {30, "tech_facility"}, {38, "pvp_duel"}, {40, "daily_rewards"},
            {48, "level_limits"}, {49, "space_star_base"}, {50, "research_unlocks"},
        };
        for (const auto& [index, name] : fixtureDocuments) ok = ok && useDocument(index, full + name + ".plist");
        // A recorded attack names its units by army group: every unit type gets levels.
        if (mPlan.record || !mPlan.replay.empty() || sessionFlow())
            ok = ok && useDocument(12, paths.battle + "/replay_units.plist");
        ok = ok && useDocument(gameAPI::cfg::docBuildings, paths.battle + "/buildings.plist") &&
             useDocument(gameAPI::cfg::docHeroes, paths.battle + "/heroes.plist") &&
             useDocument(gameAPI::cfg::docTechnologies, paths.battle + "/technologies.plist") &&
             useDocument(gameAPI::cfg::docTowers, paths.data + "/configs/logic/towers.plist") &&
             useDocument(gameAPI::cfg::docAttack, paths.data + "/configs/logic/attack.plist");
        gameAPI::cfg::setSource(&documentSource);
        if (!ok) return false;

        game_logic::profile_data::ProfileData profile;
        if (!mPlan.answer.empty()) {
            if (!profile.ParseFromString(mPlan.answer)) {
                QUV_LOG_ERROR("scripted battle: the server's answer is not a profile\n");
                return false;
            }
        } else {
            const std::string base = battleBase(paths);
            if (base.empty() || !profile.ParseFromString(base)) return false;
            if (mPlan.replay.empty()) {
                profile.set_mode(game_logic::profile_data::MODE_ATTACK);
            } else {
                profile.set_mode(game_logic::profile_data::MODE_REPLAY);
                profile.mutable_replay_mode_data()->set_log_data(mPlan.replay);
            }
            profile.mutable_attack_mode_data();
        }
        gameAPI::BaseObjectUID::setUIDCounter(0);
        mBase = std::make_unique<gameAPI::StarBase>(profile, &mView);
        test::setCurrentBase(mBase.get());
        mBase->start();
        gameAPI::protocol::init(mBase->getMode(), false, "proto_gs_api/star_base/owner/apply_actions", 1000, 0);
        file::Roots roots;
        roots.data = paths.data.c_str();
        file::init(roots);
        // A session of its own flow is left in the state its answer gave it.
        if (sessionFlow()) return true;
        mBase->getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
        if (mPlan.record || !mPlan.replay.empty()) addArmy();
        return true;
    }

    bool setUpScripts() {
        // Again for every battle (the registrations are kept once): it installs the script
        // layer's hooks, and each battle puts back at its end the hooks it found.
        registerGameplayExports();
        static const bool registered = (registerElemExports(), true);
        (void)registered;
        luaQuv::create();
        // Headless: the logics' sprites and sounds go to the null view.
        battle::setView(nullptr);
        lua_State* L = gLuaState;
        if (!L) return false;
        gScriptErrors = 0;
        gLuaErrorCallback = &countScriptError;
        if (!luaQuv::loadScript("scripts/battle/battle.lua")) return false;
        lua_getglobal(L, "BattleScripts");
        lua_pushcfunction(L, &createMapObject);
        lua_setfield(L, -2, "createMapObject");
        lua_pop(L, 1);
        return callGlobal("BattleScripts", "reset");
    }

    bool setUpBattle() {
        mRunner = std::make_unique<battle::Runner>(mPlan.seed);
        mRunner->setKeepStepHashes(mPlan.stepHashes);
        if (sessionFlow()) followSession();
        else if ((mPlan.record || !mPlan.replay.empty()) && !startLog()) return false;
        // After the logics' own parts, in every process alike.
        battle::addPart({"scripted battle", nullptr, &World::hashScripts});
        if (!callGlobal("BattleScripts", "start")) return false;
        mRunner->addStarBase(*mBase, [this](GameLuaObject& object, const Building& building) -> UpdateLogic* {
            const int32_t ref = gameplay::createScriptObject(Building::getTypeName(building.getBuildingType()), &object);
            if (ref == -1) return nullptr;
            object.setScriptRef(ref);
            setupTwin(ref, building);
            ++(building.getBuildingGroup() == Building::bgTower ? mTowers : mBuildings);
            return object.getUpdateLogic();
        });
        if (!mPlan.replay.empty() || mBase->getMode() == gameAPI::StarBase::modeReplay)
            return callGlobal("BattleScripts", "startReplay");
        scheduleAttack();
        return true;
    }

    // ---- the attack log ----

    static constexpr float kBattleTimer = 180.f;

    gameAPI::AttackLog* log() const { return mBase->getAttackInfoPtr()->getAttackLogPtr(); }

    // The session's army: one group of each unit type and of each technology used, the
    // same in the live battle and in its replay, so that a record's group names its type.
    static constexpr int32_t kTechTypes[] = {0, 2, 4, 3, 5};
    void addArmy() {
        gameAPI::AttackInfo* info = mBase->getAttackInfoPtr();
        for (int32_t type = 0; type < 10; ++type) info->getArmiesPtr()->addUnitGroup(0, type, 0, std::max(mPlan.units, 1), -1);
        for (int32_t type : kTechTypes) info->getArmiesPtr()->addTechGroup(type, 0, 1);
    }

    // The log starts with the battle and moves with every step; a recorded attack is sealed
    // at the end of its compared seconds.
    bool startLog() {
        gameAPI::AttackLog* l = log();
        if (!l) return false;
        gameAPI::AttackInfo* info = mBase->getAttackInfoPtr();
        info->setBattleTimerSeconds(kBattleTimer);
        // The battle's steps move the session's timer (a replay's follows its log).
        gameAPI::AttackInfo::setSteppedByBattle(true);
        bool started = false;
        if (mPlan.replay.empty()) {
            if (l->getMode() == gameAPI::AttackLog::numModes) l->initRecorder();
            started = l->getStatus() == gameAPI::AttackLog::sRecording || l->startRecording(kBattleTimer);
        } else {
            if (l->getMode() == gameAPI::AttackLog::numModes) l->initPlayer(mPlan.replay.data(), uint32_t(mPlan.replay.size()));
            started = l->getStatus() == gameAPI::AttackLog::sPlaying || l->startPlayback(kBattleTimer);
        }
        if (!started) {
            QUV_LOG_ERROR("scripted battle: the attack log did not start\n");
            return false;
        }
        const int32_t steps = mPlan.seconds * battle::kStepsPerSecond;
        for (int32_t step = 0; step <= steps; ++step) {
            mRunner->addInput(double(step) / battle::kStepsPerSecond, [this](battle::Runner&) {
                log()->syncToBattle();
                gameAPI::AttackInfo* info = mBase->getAttackInfoPtr();
                info->updateBattleTimer(battle::kStep);
                // What the battle timer showed last while the battle ran (a finish zeroes it).
                if (info->getStatus() == gameAPI::AttackInfo::sBattle) mShownTimer = int32_t(info->getBattleTimer());
            });
        }
        if (mPlan.replay.empty()) {
            mRunner->addInput(double(mPlan.seconds), [this](battle::Runner&) {
                gameAPI::AttackLog* l = log();
                l->finish();
                const MemoryBuffer& bytes = l->getActionBuffer();
                mRecord.assign(reinterpret_cast<const char*>(bytes.getData()), bytes.getPosition());
            });
        }
        return true;
    }

    bool sessionFlow() const { return !mPlan.answer.empty(); }

    // The session's own flow: from its battle on, each step moves its log and its timer as
    // the game's live battle does.
    void followSession() {
        gameAPI::AttackInfo::setSteppedByBattle(true);
        const int32_t steps = (mPlan.seconds + 1) * battle::kStepsPerSecond;
        for (int32_t step = 0; step <= steps; ++step) {
            mRunner->addInput(double(step) / battle::kStepsPerSecond, [this](battle::Runner&) {
                gameAPI::AttackInfo* info = mBase->getAttackInfoPtr();
                if (!info->inBattle()) return;
                log()->syncToBattle();
                if (!info->inBattle()) return;
                info->updateBattleTimer(battle::kStep);
                if (info->inBattle()) mShownTimer = int32_t(info->getBattleTimer());
            });
        }
    }

    // The session's record of a spawn, before the scripts make the unit.
    void recordSpawn(const char* entry, int32_t type, float x, float y) {
        if (!mPlan.record) return;
        gameAPI::AttackLog* l = log();
        if (!l->isRecording()) return;
        gameAPI::AttackInfo* info = mBase->getAttackInfoPtr();
        const int32_t cx = int32_t(x), cy = int32_t(y);
        if (std::string(entry) == "spawnUnit")
            l->writeSpawnMain(info->getArmies().getUnitGroupByType(0, type), cx, cy);
        else if (std::string(entry) == "spawnHero")
            l->writeHeroSpawn(type, cx, cy);
        else
            l->writeTechSpawn(0, info->getArmies().getTechGroupByType(0, type), cx, cy);
    }

    // Units from the map's edges, heroes after them, technologies on the base.
    void scheduleAttack() {
        const int32_t units = mPlan.units;
        for (int32_t i = 0; i < units; ++i) {
            const double at = 0.5 + mPlan.arrival * double(i) / double(units > 1 ? units : 1);
            const float along = 2.f + float((i * 37) % 80);
            const float x = i % 2 ? along : 1.f, y = i % 2 ? 1.f : along;
            const int32_t type = i % 10;
            mRunner->addInput(at, [this, x, y, type](battle::Runner&) {
                recordSpawn("spawnUnit", type, x, y);
                spawn("spawnUnit", type, x, y, 1);
            });
        }
        for (int32_t i = 0; i < mPlan.heroes; ++i) {
            const float along = 10.f + 12.f * float(i);
            mRunner->addInput(3.0 + 1.5 * i, [this, i, along](battle::Runner&) {
                recordSpawn("spawnHero", i % 3, along, 1.f);
                spawn("spawnHero", i % 3, along, 1.f, 1);
            });
        }
        if (!mPlan.technologies) return;
        // Air strike, earthquake and EMP strike on the base; fury and nano heal among the units.
        const struct {
            double at;
            int32_t type;
            float x, y;
        } techs[] = {{12.0, 0, 30.f, 30.f}, {14.0, 2, 42.f, 38.f}, {16.0, 4, 36.f, 50.f}, {9.0, 3, 14.f, 14.f},
                     {11.0, 5, 18.f, 12.f}};
        for (const auto& t : techs) {
            const int32_t type = t.type;
            const float x = t.x, y = t.y;
            mRunner->addInput(t.at, [this, type, x, y](battle::Runner&) {
                recordSpawn("startTech", type, x, y);
                spawn("startTech", type, x, y, 1);
                ++mTechnologies;
            });
        }
    }

    // Calls BattleScripts.<name>() or the global `name` (table null); false after a
    // logged error.
    static bool callGlobal(const char* table, const char* name) {
        lua_State* L = gLuaState;
        const int top = lua_gettop(L);
        lua_getglobal(L, table);
        lua_getfield(L, -1, name);
        const bool ok = luaQuv::pcallOn(L, 0, 1) == 0 && lua_toboolean(L, -1);
        if (!ok) QUV_LOG_ERROR("scripted battle: %s.%s failed\n", table, name);
        lua_settop(L, top);
        return ok;
    }

    // The harness's own set-up of a building's twin: twin:setupBattle(uid, type, level).
    static void setupTwin(int32_t ref, const Building& building) {
        lua_State* L = gLuaState;
        const int top = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_getfield(L, -1, "setupBattle");
        lua_insert(L, -2);
        lua_pushnumber(L, double(building.getUID()));
        lua_pushnumber(L, building.getBuildingType());
        lua_pushnumber(L, building.getLevel());
        if (luaQuv::pcallOn(L, 4, 0) != 0) QUV_LOG_ERROR("scripted battle: setupBattle failed\n");
        lua_settop(L, top);
    }

    // A script entry of the attack: name(type, Vec2(x, y), level).
    static void spawn(const char* entry, int32_t type, float x, float y, int32_t level) {
        lua_State* L = gLuaState;
        const int top = lua_gettop(L);
        lua_getglobal(L, entry);
        lua_pushnumber(L, type);
        lua::push(L, glm::vec2(x, y));
        lua_pushnumber(L, level);
        if (luaQuv::pcallOn(L, 3, 0) != 0) QUV_LOG_ERROR("scripted battle: %s failed\n", entry);
        lua_settop(L, top);
    }

    // BattleScripts.createMapObject(className, cell, size): a map object of the running
    // battle with its twin made by "LuaCreateGameObject"; nil when none could be.
    static int createMapObject(lua_State* L) {
        const char* className = lua::opt<const char*>(L, 1);
        const glm::vec2 cell = lua::opt<glm::vec2>(L, 2);
        const int32_t size = lua::opt<int>(L, 3);
        if (!gWorld || !gWorld->mRunner) {
            lua_pushnil(L);
            return 1;
        }
        GameLuaObject* object = gWorld->mRunner->addObject(cell, size > 0 ? size : 1, nullptr);
        const int32_t ref = gameplay::createScriptObject(className, object);
        if (ref == -1) {
            delete object;  // the runner drops what is no longer live
            lua_pushnil(L);
            return 1;
        }
        object->setScriptRef(ref);
        lua::push(L, object);
        return 1;
    }

    // The script layer's hooks and the view as the battle found them, back after it (first:
    // put back last).
    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    test::Restore mNumberCall{gameplay::scriptNumberCall(), gameplay::setScriptNumberCall};
    test::Restore mGlobalCall{gameAPI::scriptGlobalCall(), gameAPI::setScriptGlobalCall};
    test::Restore mSpriteView{battle::installedView(), battle::setView};
    test::Restore mBorders{base_border::factory(), base_border::setFactory};
    Plan mPlan;
    bool mReady = false;
    gameAPI::ManualClock mClock;
    SilentView mView;
    std::unique_ptr<gameAPI::StarBase> mBase;
    std::unique_ptr<battle::Runner> mRunner;
    int32_t mBuildings = 0, mTowers = 0, mTechnologies = 0;
    std::string mRecord;
    int32_t mShownTimer = 0;
};

std::string battleBase(const DataPaths& paths) {
    // Made once for each base record: every battle of a process is fought on it.
    static std::map<std::string, std::string> made;
    auto it = made.find(paths.ownBaseBin);
    if (it != made.end()) return it->second;
    game_logic::profile_data::ProfileData profile;
    bool read = false;
    const std::string bytes = readFile(paths.ownBaseBin, &read);
    if (!read || !profile.ParseFromString(bytes)) {
        QUV_LOG_ERROR("scripted battle: no own base at %s\n", paths.ownBaseBin.c_str());
        return {};
    }
    auto* record = profile.mutable_star_base();
    uint32_t uid = 100;
    for (const Slot& s : baseLayout()) {
        game_logic::builds::Build* build = record->add_builds();
        build->set_id(uid++);
        build->mutable_position()->set_x(s.x);
        build->mutable_position()->set_y(s.y);
        build->set_type(static_cast<game_logic::builds::BuildingType>(
            Building::getProtoBuildingTypeByBuildingType(s.type)));
        build->set_value_4(0);
        build->set_level(1);
        build->set_health(100);
    }
    return made[paths.ownBaseBin] = profile.SerializeAsString();
}

DataPaths replayData() {
    static const bool registered = (registerStarBaseSupportExports(), true);
    (void)registered;
    return {KORVESSA_DATA_DIR, BATTLE_DATA_DIR, STARBASE_DATA_DIR, std::string(STARBASE_BIN_DIR) + "/own_base.bin"};
}

Battle::Battle(const DataPaths& paths, const Plan& plan) : mWorld(std::make_unique<World>(paths, plan)) {}
Battle::~Battle() = default;
bool Battle::ready() const { return mWorld->ready(); }
int32_t Battle::frame(float dt) { return mWorld->runner().frame(dt); }
uint64_t Battle::stepCount() const { return mWorld->runner().battle().clock().getStepCount(); }
bool Battle::finished() const { return mWorld->finished(); }
const std::vector<uint64_t>& Battle::stepHashes() const { return mWorld->runner().stepHashes(); }
Outcome Battle::outcome() const { return mWorld->outcome(); }
void Battle::at(double time, std::function<void()> call) {
    mWorld->runner().addInput(time, [call = std::move(call)](battle::Runner&) { call(); });
}

Outcome run(const DataPaths& paths, const Plan& plan, const Frames& frames) {
    Battle battle(paths, plan);
    if (!battle.ready()) return {};
    const uint64_t steps = uint64_t(plan.seconds) * battle::kStepsPerSecond;
    Outcome out;
    // The state after the compared steps, taken before the step that follows them.
    battle.at(double(plan.seconds), [&] { out = battle.outcome(); });
    for (int32_t frame = 0; battle.stepCount() <= steps; ++frame) battle.frame(frames(frame));
    // A battle that keeps no step hashes gives none.
    const std::vector<uint64_t>& hashes = battle.stepHashes();
    if (hashes.size() >= steps) out.hashes.assign(hashes.begin(), hashes.begin() + int64_t(steps));
    return out;
}

std::string goldenText(const std::vector<uint64_t>& hashes, size_t every) {
    std::string out;
    char line[64];
    for (size_t i = 0; i < hashes.size(); ++i) {
        if ((i + 1) % every != 0 && i + 1 != hashes.size()) continue;
        std::snprintf(line, sizeof(line), "step %zu %016" PRIx64 "\n", i + 1, hashes[i]);
        out += line;
    }
    return out;
}

}  // namespace scripted_battle
