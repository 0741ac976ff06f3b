// The battle input's gestures in a live attack, recorded by the session's attack log and
// played back through the replay bridge: at every battle step the replay is where the
// live battle was in what a replay reproduces, the battle's clock, generator and uids, its
// logics' registries and its teleports. The gestures' own draws (hold-to-spawn jitter, the
// mercenaries' spread) and the defense waves' choices must not touch the battle's generator,
// since a replay plays what they chose and draws nothing. The defender's hero pads send
// their heroes in the replay as they did live, each once, whatever the record says.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/live_ref.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/defense_waves.h"
#include "sources/gameplay/battle/live_battle.h"
#include "sources/gameplay/battle/replay_bridge.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/input/input_manager.h"
#include "sources/gameplay/logic/hero_pad_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/logic/tech_defensers.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/script_calls.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/sources/gameAPI/logic/attack/attack_log_support.h"
#include "tests/sources/gameAPI/logic/attack/session_fixture.h"
#include "tests/support/BattleMap.h"
#include "tests/support/Restore.h"

namespace {

using gameAPI::AttackInfo;
using gameAPI::ScriptArg;
using gameAPI::ScriptResult;

constexpr int32_t kMarine = 0, kGrenadier = 1, kRoboMine = 4;
constexpr int32_t kEarthquake = techs_logic::ttEarthQuake, kTeleport = techs_logic::ttTeleport,
                  kNanoHeal = techs_logic::ttNanoHeal, kEmp = techs_logic::ttEMPBlock;
// A record starts with its first entry, which a replay plays two seconds in: each battle
// opens with a tap at that step, so that the live battle and its replay take every gesture
// before the same step. The gestures under test follow.
constexpr int64_t kOpeningStep = 60;
constexpr int64_t kFirstGestureStep = 70;
constexpr int64_t kSteps = 240;
// The defender's hero pads and their heroes' types: the first pad's hero stands on it when
// the battle begins (sent already), the second pad sends its own in the battle.
constexpr uint32_t kFirstPadUid = 70;
constexpr int32_t kPadHeroes[] = {0, 2};
constexpr int32_t kFirstPadRef = 1000;
// The pads' heroes' own script objects, which a strike on the defenders names.
constexpr int32_t kFirstPadHeroRef = 2000;
// The attacker's heroes' script objects, by hero type: they answer their maximum health and
// note the abilities' calls.
constexpr int32_t kFirstAttackerHeroRef = 3000;
constexpr float kHeroMaxHealth = 400.f;
// Each ability's timing, so that it starts at a step the battle chooses: the tank's shield
// 1.5 s after the hero lands, for 2 s, every 4 s; the killer's burst after 1 s, every 2 s;
// the healer's pulse after 2 s, every 3 s.
const std::string kAbilities = R"(<key>abilities</key><dict>
<key>full_shield</key><dict><key>first_start_countdown</key><real>1.5</real><key>duration</key><real>2</real>
<key>reload_countdown</key><real>4</real><key>shield_percent</key><real>0.75</real></dict>
<key>critical_damage</key><dict><key>first_start_countdown</key><real>1</real><key>duration</key><real>0.5</real>
<key>reload_countdown</key><real>2</real><key>shots_count</key><integer>3</integer><key>dps_coef</key><real>1.5</real></dict>
<key>healing</key><dict><key>first_start_countdown</key><real>2</real><key>duration</key><real>1</real>
<key>reload_countdown</key><real>3</real><key>radius</key><real>3.5</real><key>hp_recover_percent</key><integer>20</integer></dict>
</dict>)";

const std::string kHead = "<plist version=\"1.0\">";
// Marines and robomines take a place each, grenadiers two.
const std::string kUnits = kHead + R"(<dict>
<key>space_marine</key><array><dict/><dict><key>health</key><integer>100</integer><key>places_count</key><integer>1</integer></dict></array>
<key>grenadier</key><array><dict/><dict><key>health</key><integer>90</integer><key>places_count</key><integer>2</integer></dict></array>
<key>robomine</key><array><dict/><dict><key>health</key><integer>40</integer><key>places_count</key><integer>1</integer></dict></array>
</dict></plist>)";
// A teleport of eight places reaching five cells, an earthquake of three, a nano heal of
// four healing 5 a second, an EMP strike of four lasting three seconds.
const std::string kTechnologies = kHead + R"(<dict>
<key>nano_heal</key><array><dict/><dict><key>radius</key><real>4</real><key>hps</key><real>5</real><key>duration</key><real>3</real></dict></array>
<key>teleport</key><array><dict/><dict><key>capacity</key><integer>8</integer><key>radius</key><real>5</real><key>duration</key><real>60</real></dict></array>
<key>earthquake</key><array><dict/><dict><key>radius</key><real>3</real><key>damage</key><real>50</real><key>duration</key><real>4</real></dict></array>
<key>emp_strike</key><array><dict/><dict><key>radius</key><real>4</real><key>damage</key><real>0.2</real><key>duration</key><real>3</real></dict></array>
</dict></plist>)";
// One wave of marines coming in pairs after a second.
const std::string kDefense = kHead + R"(<dict>
<key>hq_level_required</key><integer>1</integer>
<key>reward_resource_type</key><string>red_credits</string>
<key>rewards</key><array><integer>0</integer><integer>10</integer></array>
<key>units_visual_levels</key><dict><key>1</key><integer>0</integer></dict>
<key>wave_transition_duration</key><string>1s</string>
<key>wave_duration</key><string>1m</string>
<key>attacking_units_spawn_delay</key><string>1s</string>
<key>wave_capacity</key><integer>60</integer>
<key>point_spawn_speed</key><integer>10</integer>
<key>wave_power_coefs_diff</key><dict><key>1</key><real>0.5</real></dict>
<key>units_info</key><dict><key>1</key><dict><key>space_marine</key><dict>
<key>capacity</key><integer>10</integer><key>min_spawn_count</key><integer>2</integer>
<key>max_spawn_count</key><integer>6</integer><key>base_hp</key><integer>100</integer>
<key>base_dps</key><integer>7</integer></dict></dict></dict>
<key>heroes_info</key><dict><key>1</key><dict/></dict>
</dict></plist>)";

// The scripts' side, in C++: a spawn asked by the input is recorded by the session and
// made; one the replay asks for is made. Units and heroes are map objects of queue 11 with
// bare logics, technologies bare logics.
class Scripts {
public:
    bool replaying = false;
    AttackInfo* session = nullptr;
    std::deque<GamePosition> positions;
    std::vector<std::unique_ptr<UpdateLogic>> logics;
    std::vector<LiveRef<GameLuaObject>> objects;
    std::vector<glm::vec2> unitCells;
    // The defense waves' spawns, by the step they came in.
    std::vector<std::pair<int64_t, glm::vec2>> waveSpawns;
    // The attacker's heroes' ability starts: the script calls, by the steps since the hero
    // landed (its first step is 1).
    std::vector<std::pair<int64_t, std::string>> abilityCalls;
    std::map<int32_t, int64_t> landed;

    Scripts() = default;
    Scripts(const Scripts&) = delete;
    Scripts& operator=(const Scripts&) = delete;
    ~Scripts() {
        for (const LiveRef<GameLuaObject>& object : objects) delete object.get();
    }

    // A map object at `cell` owning the logic `make` gives for its place, stepped by queue 11
    // with the battle as the scene's objects are.
    template <class Make>
    auto* place(glm::vec2 cell, int32_t ref, Make make) {
        auto* object = new GameLuaObject();
        object->getGamePosition().x = cell.x;
        object->getGamePosition().y = cell.y;
        object->setScriptRef(ref);
        auto* logic = make(&object->getGamePosition());
        object->setUpdateLogic(logic);
        objects.emplace_back(object);
        EXPECT_TRUE(gDefaultManager->addToQueue(object, GAME_LUA_OBJECTS_VARY_QUEUE));
        unitCells.push_back(cell);
        return logic;
    }

    void makeUnit(glm::vec2 cell) {
        place(cell, -1, [](GamePosition* p) { return new UnitUpdateLogic(p, nullptr, true); })->setIsEnemy(true);
    }
    // A pad's hero comes out beside it; a live battle records it, as the pads' scripts do.
    bool sendHero(int32_t ref) {
        const size_t i = size_t(ref - kFirstPadRef);
        if (i >= pads.size()) return false;
        if (!replaying && !session->getArmiesPtr()->defenderSpawn(0, 0, kPadHeroes[i], 1, 0, 0)) return false;
        const GamePosition* pad = pads[i]->getPosition();
        makeHero(kPadHeroes[i], {pad->x + 2.f, pad->y}, false, kFirstPadHeroRef + int32_t(i));
        return true;
    }
    std::vector<HeropadUpdateLogic*> pads;

    void recordEmpBlock(int32_t ref, bool on) {
        for (int32_t i = 0; !replaying && i < HeroUpdateLogic::getHeroCount(); ++i)
            if (const HeroUpdateLogic* hero = HeroUpdateLogic::getHero(i); hero->getScriptRef() == ref)
                EXPECT_TRUE(session->getAttackLogPtr()->writeTechAction(4, int32_t(hero->getUID()), on));
    }

    // As the hero's script makes one, in a replay too: the type's ability at level 1.
    void makeHero(int32_t type, glm::vec2 cell, bool attacking, int32_t ref) {
        auto* hero = place(cell, ref, [](GamePosition* p) { return new HeroUpdateLogic(p, nullptr); });
        hero->setIsEnemy(attacking);
        hero->setHeroType(type);
        hero->addAbility(type, 1);
    }

    void makeTech(int32_t type, glm::vec2 cell) {
        positions.push_back({});
        positions.back().x = cell.x;
        positions.back().y = cell.y;
        techs_logic::TechUpdateLogic* tech = nullptr;
        if (type == kTeleport) tech = new techs_logic::TeleportUpdateLogic(&positions.back());
        if (type == kEarthquake) tech = new techs_logic::EarthquakeUpdateLogic(&positions.back());
        if (type == kNanoHeal) tech = new techs_logic::NanoHealUpdateLogic(&positions.back());
        auto* strike = type == kEmp ? new techs_logic::EmpStrikeUpdateLogic(&positions.back()) : nullptr;
        if (strike) tech = strike;
        if (!tech) return;
        logics.emplace_back(tech);
        tech->setPosition(cell);
        tech->setLevel(1);
        // The strike's map object names the defenders in its reach before it starts.
        for (int32_t i = 0; strike && i < HeroUpdateLogic::getHeroCount(); ++i) {
            const HeroUpdateLogic* hero = HeroUpdateLogic::getHero(i);
            const GamePosition* p = hero ? hero->getPosition() : nullptr;
            if (!p || hero->isEnemy()) continue;
            const glm::vec2 d = glm::vec2(p->x, p->y) - strike->getCenterPosition();
            if (d.x * d.x + d.y * d.y < strike->getRange() * strike->getRange()) strike->addTarget(hero->getScriptRef());
        }
        tech->start();
    }
    static glm::vec2 wholeCell(glm::vec2 cell) { return {std::floor(cell.x), std::floor(cell.y)}; }

    // The input's procedures and the replay's globals.
    void call(const std::string& name, const ScriptArg* args, int32_t n) {
        if (name == "spawnUnit" && n >= 2) {
            const glm::vec2 cell = wholeCell(args[1].point);
            if (!replaying && !session->getArmiesPtr()->spawnUnitAll(int32_t(args[0].number), int32_t(cell.x),
                                                                     int32_t(cell.y), false))
                return;
            makeUnit(cell);
        } else if (name == "spawnSpecialUnit" && n >= 3) {
            const glm::vec2 cell = wholeCell(args[2].point);
            if (!replaying &&
                !session->getArmiesPtr()->spawnMercs(int32_t(args[1].number), int32_t(cell.x), int32_t(cell.y)))
                return;
            makeUnit(cell);
        } else if (name == "spawnHero" && n >= 2) {
            // Live the input names the hero's slot, which is its type; the replay its type.
            const int32_t type = int32_t(args[0].number);
            const glm::vec2 cell = wholeCell(args[1].point);
            if (!replaying && !session->getArmiesPtr()->spawnHero(type, int32_t(cell.x), int32_t(cell.y))) return;
            makeHero(type, cell, true, kFirstAttackerHeroRef + type);
            landed[kFirstAttackerHeroRef + type] = battle::stepCount();
        } else if (name == "useTech" && n >= 2 && !replaying) {
            const int32_t type = int32_t(args[0].number);
            const glm::vec2 cell = wholeCell(map::posToCell(args[1].point));
            const int32_t group = session->getArmies().getTechGroupByType(AttackInfo::armyMain, type);
            if (session->getArmiesPtr()->techUse(AttackInfo::armyMain, group, int32_t(cell.x), int32_t(cell.y)))
                makeTech(type, cell);
        } else if (name == "startTech" && n >= 2 && replaying) {
            makeTech(int32_t(args[0].number), args[1].point);
        }
    }
};

Scripts* gScripts = nullptr;

// The script objects: a pad's "spawnHero" sends the pad's hero; an attacker's hero answers
// its maximum health and notes its abilities' calls; every other call fails, as with no
// scripts.
bool scriptCall(int32_t ref, const char* method, const ScriptArg* args, int32_t n, ScriptResult* result) {
    if (!gScripts) return false;
    const std::string name = method;
    ScriptResult answer;
    if (ref >= kFirstAttackerHeroRef) {
        if (name == "getMaxHealth") {
            answer.kind = ScriptResult::kNumber;
            answer.number = kHeroMaxHealth;
        } else if (name == "onStartAbility" || name == "onAddBuff") {
            // The ability's type, or the shield's buff, and its strength, by the hero's steps.
            std::string call = name;
            for (int32_t i = 0; i < std::min(n, 2); ++i) {
                char arg[32];
                std::snprintf(arg, sizeof arg, " %g", args[i].number);
                call += arg;
            }
            gScripts->abilityCalls.emplace_back(battle::stepCount() - gScripts->landed[ref], call);
        } else {
            return false;
        }
    } else if (name == "spawnHero") {
        answer.kind = ScriptResult::kBool;
        answer.boolean = gScripts->sendHero(ref);
    } else if (name == "addEmpBlock" || name == "removeEmpBlock") {
        // A defender's hero held by an EMP strike: the live battle's script records it.
        gScripts->recordEmpBlock(ref, name == "addEmpBlock");
    } else {
        return false;
    }
    if (result) *result = answer;
    return true;
}

void callProc(const char*, const char* name, const ScriptArg* args, int32_t n) {
    if (gScripts) gScripts->call(name, args, n);
}
bool hasNoFunction(const char*, const char*) { return false; }
bool callGlobal(const char* name, const ScriptArg* args, int32_t n) {
    if (gScripts) gScripts->call(name, args, n);
    return true;
}
bool defenseSpawn(const char*, const ScriptArg* args, int32_t n) {
    if (!gScripts || n < 2) return false;
    gScripts->waveSpawns.emplace_back(battle::stepCount(), args[1].point);
    gScripts->makeUnit(args[1].point);
    return true;
}

// Each battle step, after the map objects: what a replay reproduces of it.
std::vector<uint64_t>* gHashes = nullptr;
void probe(float) {
    battle::Battle* b = live_battle::running();
    if (!gHashes || !b) return;
    // Only what a replay reproduces: the technologies' effects outside replays are live only.
    battle::StepHash h(battle::StepHash::Scope::replayed);
    b->hash(h);
    for (int32_t i = 0; i < techs_logic::TeleportUpdateLogic::getTeleportCount(); ++i)
        techs_logic::TeleportUpdateLogic::getTeleport(i)->hash(h);
    // Every unit's and hero's logic where it stands: the heroes' abilities with them.
    UnitUpdateLogic::forEachUnit([&h](UnitUpdateLogic& unit) {
        if (const GamePosition* p = unit.getPosition()) h.add(p->x, p->y);
        unit.hash(h);
        return true;
    });
    gHashes->push_back(h.value());
}

// A battle's input, given between frames: the live gestures or the spawns to inject.
using Gestures = std::function<void(int64_t step, float dt)>;
// The length of each frame, by its index.
using Frames = std::function<float(int)>;
float at30(int) { return 1.f / 30.f; }
float at144(int) { return 1.f / 144.f; }
// Thirty a second up to the opening tap, which a record's first entry must meet (a replay
// plays it two seconds in), then frames of uneven lengths that carry 0 to 3 steps each.
float irregular(int frame) {
    static constexpr float kLengths[] = {0.021f, 0.07f, 0.004f, 0.1f, 0.033f, 0.012f, 0.049f};
    return frame < 60 ? 1.f / 30.f : kLengths[frame % 7];
}

class GestureReplayTest : public starbase_test::SessionTest {
protected:
    // The scripts' hooks as the tests before left them. The input's procedures are taken
    // after input_manager::init(), which installs them the first time only.
    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    std::optional<test::Restore> mProcs;
    void SetUp() override {
        SessionTest::SetUp();
        useDocumentText(12, kUnits);
        useDocumentText(14, kTechnologies);
        useDocumentText(54, kDefense);
        // The defenders' heroes come out after the opening tap, which must stay the record's first entry.
        std::ifstream heroes(std::string(STARBASE_DATA_DIR) + "/full/heroes.plist");
        std::string text((std::istreambuf_iterator<char>(heroes)), std::istreambuf_iterator<char>());
        const size_t top = text.find("<dict>");
        ASSERT_NE(top, std::string::npos);
        text.insert(top + 6,
                    "<key>defenders_spawn_delay</key><real>2.5</real>"
                    "<key>max_heroes_in_battle</key><integer>2</integer>");
        const size_t abilities = text.find("<key>abilities</key>");
        const size_t end = text.find("</dict></dict>", abilities);
        ASSERT_NE(end, std::string::npos);
        text.replace(abilities, end + 14 - abilities, kAbilities);
        useDocumentText(gameAPI::cfg::docHeroes, text);
        live_battle::install();
        // The waves belong to the attacking side, like the gestures: a replay has none.
        battle::removePart("defense_waves");
        live_battle::setGlobalBoolCall(&defenseSpawn);
        replay_bridge::installRecorders();
        ASSERT_TRUE(test::makeMapObjectQueue());
        // First in the queue: each step's hash is taken before its map objects, after the
        // objects of the step before.
        ASSERT_TRUE(gDefaultManager->addHandler(&probe, GAME_LUA_OBJECTS_VARY_QUEUE));
        gameplay::setScriptHooks({&scriptCall, nullptr, nullptr});
        pathfinder::create(false);
        input_manager::init();
        input_manager::reset();
        mProcs.emplace(input_manager::scriptProcs(), input_manager::setScriptProcs);
        input_manager::setScriptProcs({&callProc, &hasNoFunction});
        techs_logic::Environment env = techs_logic::getEnvironment();
        env.callGlobalProc = &callGlobal;
        techs_logic::setEnvironment(env);
    }
    void TearDown() override {
        HeroSpawnUpdateLogic::shutdown();
        gameplay::setScriptHooks({});
        replay_bridge::shutdownReplayListener();
        input_manager::reset();
        techs_logic::Environment env = techs_logic::getEnvironment();
        env.callGlobalProc = nullptr;
        techs_logic::setEnvironment(env);
        gDefaultManager->removeHandler(&probe);
        test::dropMapObjectQueue();
        live_battle::setGlobalBoolCall(nullptr);
        live_battle::uninstall();
        pathfinder::destroy();
        gScripts = nullptr;
        gHashes = nullptr;
        SessionTest::TearDown();
    }

    static AttackData army() {
        AttackData data = attackData();
        addUnits(data.mutable_own_units(), kMarine, 40);
        addUnits(data.mutable_own_units(), kRoboMine, 3);
        addUnits(data.mutable_mercenary_units(), kMarine, 3);
        addUnits(data.mutable_mercenary_units(), kGrenadier, 2);
        for (auto type : {game_logic::heroes::HERO_TANK, game_logic::heroes::HERO_KILLER}) {
            auto* hero = data.add_heroes();
            hero->set_hero_type(type);
            hero->set_level(1);
            hero->set_grade(1);
            hero->set_attack_enabled(true);
        }
        for (int32_t type : {kTeleport, kEarthquake, kNanoHeal, kEmp}) {
            auto* tech = data.add_technologies();
            tech->set_tech_type(static_cast<game_logic::technology::TechnologyType>(type + 1));
            tech->set_count(1);
            tech->set_level(1);
        }
        return data;
    }

    // The attacked base, with the defender's hero pads when `pads`.
    game_logic::profile_data::ProfileData battleProfile(bool pads) const {
        game_logic::profile_data::ProfileData profile = attackProfile(army());
        if (pads)
            for (size_t i = 0; i < std::size(kPadHeroes); ++i)
                starbase_test::addBuild(profile.mutable_star_base(), kFirstPadUid + uint32_t(i),
                                        gameAPI::Building::btHeroPad, 1, 50 + 6 * int32_t(i), 24);
        return profile;
    }

    // The pads' logics and the defenders' spawner, as the scene makes them for the base.
    static void setUpPads(Scripts& scripts) {
        gameAPI::StarBase* base = gameAPI::gStarBase;
        ASSERT_NE(base, nullptr);
        for (int32_t type : kPadHeroes) base->getHeroesInventory().addHero(type);
        for (size_t i = 0; i < std::size(kPadHeroes); ++i) {
            auto* building = dynamic_cast<gameAPI::HeroPad*>(base->findBuilding(int32_t(kFirstPadUid + uint32_t(i))));
            ASSERT_NE(building, nullptr);
            scripts.positions.push_back({});
            scripts.positions.back().x = float(50 + 6 * int32_t(i));
            scripts.positions.back().y = 24.f;
            auto* pad = new HeropadUpdateLogic(&scripts.positions.back());
            pad->setScriptRef(kFirstPadRef + int32_t(i));
            if (i == 0) building->setHero(kPadHeroes[i]);
            pad->setBuildingUID(base, int32_t(building->getUID()));
            if (i != 0) building->setHero(kPadHeroes[i]);
            scripts.logics.emplace_back(pad);
            scripts.pads.push_back(pad);
        }
        HeroSpawnUpdateLogic::init(base);
    }

    struct Run {
        std::vector<uint64_t> hashes;
        std::string record;
        std::vector<glm::vec2> unitCells;
        std::vector<std::pair<int64_t, glm::vec2>> waveSpawns;
        std::vector<std::pair<int64_t, std::string>> abilityCalls;
        int32_t teleportsLeft = -1;
        int32_t strikesInProgress = 0;
        // The session's status after the run's steps.
        int32_t status = AttackInfo::sInvalid;
    };

    // Steps the session's battle frame by frame for `steps`, frame i lasting frames(i);
    // `input` is given each step once, between the frames, at the first frame boundary at or
    // after it. The run ends with the scripts' logics.
    Run fight(Scripts& scripts, int64_t steps, const Gestures& input, const Frames& frames = at30) {
        Run run;
        gScripts = &scripts;
        gHashes = &run.hashes;
        scripts.session = &session();
        int64_t given = -1;
        for (int guard = 0;
             session().getStatus() == AttackInfo::sBattle && battle::stepCount() < steps && guard < 100000; ++guard) {
            const float dt = frames(guard);
            // The gestures keep battle time, so that they are the same at every frame rate.
            for (; input && given < battle::stepCount(); ++given) input(given + 1, battle::kStep);
            gDefaultManager->update(dt);
        }
        run.unitCells = scripts.unitCells;
        run.waveSpawns = scripts.waveSpawns;
        run.abilityCalls = scripts.abilityCalls;
        run.teleportsLeft = techs_logic::TeleportUpdateLogic::getTeleportCount();
        run.strikesInProgress = techs_logic::EmpStrikeUpdateLogic::getStrikesInProgress();
        run.status = session().getStatus();
        return run;
    }

    // A live attack with `gestures`, then its record.
    Run attack(const Gestures& gestures, bool pads = false, const Frames& frames = at30) {
        load(battleProfile(pads));
        Scripts scripts;
        gScripts = &scripts;
        if (pads) setUpPads(scripts);
        enterBattle();
        input_manager::reset();
        Run run = fight(scripts, kSteps, gestures, frames);
        EXPECT_TRUE(session().finishBattle("surrender"));
        const attack_log_test::Bytes bytes = attack_log_test::recorded(*session().getAttackLogPtr());
        run.record.assign(bytes.begin(), bytes.end());
        input_manager::reset();
        gScripts = nullptr;
        return run;
    }

    // The record played back through the replay bridge.
    Run replay(const std::string& record, bool pads = false, const Frames& frames = at30) {
        game_logic::profile_data::ProfileData profile = battleProfile(pads);
        profile.set_mode(game_logic::profile_data::MODE_REPLAY);
        profile.mutable_replay_mode_data()->set_log_data(record);
        load(profile);
        replay_bridge::setupReplayListener();
        EXPECT_TRUE(gIsReplayPlaying);
        Scripts scripts;
        scripts.replaying = true;
        gScripts = &scripts;
        if (pads) setUpPads(scripts);
        session().startPreview();
        EXPECT_TRUE(session().goToBattle());
        // The record ends the replay by itself; a few seconds more show where.
        Run run = fight(scripts, kSteps + 300, nullptr, frames);
        if (session().getStatus() == AttackInfo::sBattle) session().finishBattle("");
        replay_bridge::shutdownReplayListener();
        gScripts = nullptr;
        return run;
    }

    static glm::vec2 screenOf(glm::vec2 cell) { return camerakrv::worldToScreen(map::cellToPos(cell)); }
    static app::InputEvent touch(int32_t kind, glm::vec2 cell) {
        app::InputEvent e;
        e.kind = kind;
        e.numPoints = e.numAllPoints = 1;
        const glm::vec2 q = screenOf(cell);
        e.points[0] = e.allPoints[0] = app::Point{q.x, q.y};
        return e;
    }
    static void press(glm::vec2 cell) { input_manager::onTouch(touch(app::ikPressBegan, cell)); }
    static void release(glm::vec2 cell) { input_manager::onUntouch(touch(app::ikPressEnded, cell)); }
    static void tap(glm::vec2 cell) {
        press(cell);
        release(cell);
    }
    // A technology's tap, then the unit type `spawnAfter` in hand again.
    static void useTech(int32_t tech, glm::vec2 cell, int32_t spawnAfter) {
        input_manager::setSpawnType(-1);
        input_manager::setTechType(tech);
        tap(cell);
        input_manager::setTechType(-1);
        input_manager::setSpawnType(spawnAfter);
    }

    static void expectSameSteps(const std::vector<uint64_t>& live, const std::vector<uint64_t>& replayed) {
        for (size_t i = 0; i < std::min(live.size(), replayed.size()); ++i)
            ASSERT_EQ(replayed[i], live[i]) << "first different step " << i + 1;
        EXPECT_EQ(replayed.size(), live.size()) << "the replay ends on the step its record was sealed";
    }
};

TEST_F(GestureReplayTest, AReplayGoesThroughTheLiveBattlesStepsAfterEveryGesture) {
    // Each battle's gestures, from kFirstGestureStep on.
    const struct {
        const char* name;
        Gestures gestures;
        size_t units;       // units the battle made
        bool pads = false;  // the base has the defender's hero pads
        int32_t strikes = 0;  // EMP strikes started with targets
        // The attacker's heroes' ability starts live, by step and script call.
        std::vector<std::pair<int64_t, std::string>> abilities = {};
    } battles[] = {
        {"hold-to-spawn",
         [](int64_t step, float dt) {
             // Held for half a second: bursts of jittered units, one more at the release.
             const glm::vec2 at{12.4f, 9.7f};
             if (step == kFirstGestureStep) press(at);
             if (step >= kFirstGestureStep && step < kFirstGestureStep + 15) input_manager::update(dt);
             if (step == kFirstGestureStep + 15) release(at);
             if (step == kFirstGestureStep + 40) tap({30.f, 5.f});
         },
         4},
        {"mercenaries",
         [](int64_t step, float) {
             if (step != kFirstGestureStep) return;
             input_manager::setSpawnType(input_manager::kSpawnMercenaries);
             tap({20.f, 20.f});
         },
         5},
        {"robomines",
         [](int64_t step, float dt) {
             // The held robomine shows its trajectory and lands at the release.
             if (step == kFirstGestureStep) {
                 input_manager::setSpawnType(kRoboMine);
                 press({40.f, 2.f});
             }
             if (step >= kFirstGestureStep && step < kFirstGestureStep + 20) input_manager::update(dt);
             if (step == kFirstGestureStep + 20) release({40.f, 2.f});
             if (step == kFirstGestureStep + 30) tap({41.f, 2.f});
         },
         2},
        {"technologies",
         [](int64_t step, float) {
             if (step == kFirstGestureStep) useTech(kEarthquake, {30.f, 30.f}, -1);
         },
         0},
        {"teleport",
         [](int64_t step, float) {
             // A teleport, then marines through it until it is full, and one more far from it.
             if (step == kFirstGestureStep) {
                 useTech(kTeleport, {40.f, 40.f}, kMarine);
             }
             if (step > kFirstGestureStep && step <= kFirstGestureStep + 8) tap({41.f + float(step % 3), 40.f});
             if (step == kFirstGestureStep + 10) tap({60.f, 10.f});
         },
         9},
        {"mercenaries through the teleport",
         [](int64_t step, float) {
             // The mercenaries' seven places of the teleport's eight, then a marine in the last.
             if (step == kFirstGestureStep) {
                 useTech(kTeleport, {40.f, 40.f}, input_manager::kSpawnMercenaries);
             }
             if (step == kFirstGestureStep + 5) tap({41.f, 40.f});
             if (step == kFirstGestureStep + 20) {
                 input_manager::setSpawnType(kMarine);
                 tap({42.f, 41.f});
             }
         },
         6},
        {"nano heal",
         [](int64_t step, float) {
             // Marines in a row, a nano heal over them, marines landing in its area later.
             if (step >= kFirstGestureStep && step < kFirstGestureStep + 4) tap({20.f + float(step % 4), 20.f});
             if (step == kFirstGestureStep + 10) {
                 useTech(kNanoHeal, {21.f, 20.f}, kMarine);
             }
             if (step == kFirstGestureStep + 40) tap({22.f, 22.f});
         },
         5},
        {"taps late in the battle",
         [](int64_t step, float) {
             if (step == 200 || step == 215 || step == kSteps - 5) tap({10.f + float(step % 7), 60.f});
         },
         3},
        {"hero pads",
         [](int64_t step, float) {
             // The defender's second pad sends its hero a second in; marines land by the pads.
             if (step == kFirstGestureStep) tap({52.f, 30.f});
             if (step == kFirstGestureStep + 30) tap({58.f, 30.f});
         },
         3, true},
        {"EMP strike on a defender's hero",
         [](int64_t step, float) {
             // The second pad's hero is out at 2.5 s; the strike takes it in.
             if (step == kFirstGestureStep) tap({52.f, 30.f});
             if (step == kFirstGestureStep + 20) {
                 useTech(kEmp, {57.f, 24.f}, kMarine);
             }
         },
         2, true, 1},
        {"the attacker's hero by the hero pads",
         [](int64_t step, float) {
             // The attacker's tank lands just before the defender's second hero comes out.
             if (step == kFirstGestureStep) {
                 input_manager::setSpawnType(input_manager::kSpawnHeroBase + 0);
                 tap({58.f, 30.f});
                 input_manager::setSpawnType(kMarine);
             }
             if (step == kFirstGestureStep + 30) tap({52.f, 30.f});
         },
         3, true, 0, {{45, "onAddBuff 6 3"}, {165, "onAddBuff 6 3"}}},
        {"the attacker's hero's shield",
         [](int64_t step, float) {
             // The tank's shield 1.5 s after it lands, and again 4 s after that.
             if (step == kFirstGestureStep) {
                 input_manager::setSpawnType(input_manager::kSpawnHeroBase + 0);
                 tap({30.f, 30.f});
                 input_manager::setSpawnType(kMarine);
             }
         },
         1, false, 0, {{45, "onAddBuff 6 3"}, {165, "onAddBuff 6 3"}}},
        {"the attacker's hero's burst late in the battle",
         [](int64_t step, float) {
             // The killer lands 40 steps before the end and fires a second later.
             if (step == kSteps - 40) {
                 input_manager::setSpawnType(input_manager::kSpawnHeroBase + 1);
                 tap({30.f, 30.f});
                 input_manager::setSpawnType(kMarine);
             }
         },
         1, false, 0, {{30, "onStartAbility 1 1.5"}}},
    };
    const struct {
        const char* name;
        Frames frames;
    } rates[] = {{"30 fps", at30}, {"144 fps", at144}, {"irregular frames", irregular}};
    for (const auto& r : rates) {
        for (const auto& b : battles) {
            SCOPED_TRACE(std::string(b.name) + ", " + r.name);
            const Run live = attack(
                [&b](int64_t step, float dt) {
                    if (step == kOpeningStep) {
                        input_manager::setSpawnType(kMarine);
                        tap({2.f, 80.f});
                    }
                    b.gestures(step, dt);
                },
                b.pads, r.frames);
            ASSERT_GE(live.hashes.size(), size_t(kSteps));
            EXPECT_EQ(live.unitCells.size(), b.units + 1);
            ASSERT_GT(live.record.size(), 44u);
            const Run played = replay(live.record, b.pads, r.frames);
            EXPECT_EQ(played.unitCells, live.unitCells);
            EXPECT_EQ(played.teleportsLeft, live.teleportsLeft);
            EXPECT_EQ(live.strikesInProgress, b.strikes);
            EXPECT_EQ(live.abilityCalls, b.abilities);
            // A replay runs no hero's ability: the record shows what they did.
            EXPECT_TRUE(played.abilityCalls.empty());
            EXPECT_NE(played.status, AttackInfo::sBattle) << "the record's end finishes the replay";
            expectSameSteps(live.hashes, played.hashes);
        }
    }
}

// The defense battle has no replay, but its waves are the attacking side all the same: the
// battle they attack draws as one whose units came from a record, step for step.
TEST_F(GestureReplayTest, TheDefenseWavesLeaveTheBattlesDrawsToTheBattle) {
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_DEFENSE_ATTACK);
    auto* data = profile.mutable_defense_mode_data();
    data->set_finish_time(4000000000u);
    data->set_battle_duration(600);
    data->set_wave_number(1);
    load(profile);
    defense_logic::Engine* waves = live_battle::defense();
    ASSERT_NE(waves, nullptr);
    waves->prepareToStart(1, {});
    session().startPreview();
    session().goToBattle();
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    ASSERT_EQ(session().getStatus(), AttackInfo::sBattle);
    Scripts defended;
    const Run live = fight(defended, kSteps, nullptr);
    ASSERT_TRUE(session().finishBattle("surrender"));
    ASSERT_GE(live.waveSpawns.size(), 4u);

    // The same units brought in at the same steps, with no waves.
    loadAttack(army());
    enterBattle();
    Scripts brought;
    size_t next = 0;
    const Run injected = fight(brought, kSteps, [&](int64_t step, float) {
        // A wave's spawn came within its step; the next frame's first step is step + 1.
        while (next < live.waveSpawns.size() && live.waveSpawns[next].first == step + 1) {
            brought.makeUnit(live.waveSpawns[next].second);
            ++next;
        }
    });
    EXPECT_EQ(next, live.waveSpawns.size());
    expectSameSteps(live.hashes, injected.hashes);
}

}  // namespace
