// One whole battle, many times over: a star base's towers and buildings, 200 units and
// three heroes walking their paths to the buildings at set battle times, the defender's
// drones on their rounds and the heroes its hero pads send, technologies used at set
// times, and the scripts' side played by a table of C++ twins that keep health, pick
// targets and hit back. The battle must give the same hash at every step, and the same final state,
// at any frame rate, with jittered frames and in another process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/live_object.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/dron_update_logic.h"
#include "sources/gameplay/logic/hero_ability.h"
#include "sources/gameplay/logic/hero_pad_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/logic/tech_defensers.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/path.h"
#include "sources/gameplay/map/script_calls.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"
#include "tests/support/FrameSchedules.h"
#include "tests/support/Restore.h"
#include "tests/support/SecondProcess.h"

namespace {

using gameAPI::Building;
using gameAPI::ScriptArg;
using gameAPI::ScriptResult;

constexpr uint64_t kSeed = 20261214;
constexpr int32_t kUnits = 200;
constexpr int32_t kSteps = 40 * battle::kStepsPerSecond;
constexpr int32_t kFirstTowerUid = 60;
// The hero pads, each holding one hero of the defender (tank, healer).
constexpr int32_t kFirstPadUid = 70;
constexpr int32_t kPadHeroes[] = {0, 2};
// Set by the parent for the run in a second process: the file its hashes go to.
constexpr const char* kHashesOutVar = "KORVESSA_BATTLE_HASHES_OUT";

// A map object's script object as the battle scripts keep it: health and, for the
// attackers, a path, a target and an attack cooldown.
struct Twin {
    enum Kind { kBuilding, kTower, kPad, kUnit, kHero, kDrone, kTech, kPulse };
    Kind kind = kBuilding;
    GameLuaObject* object = nullptr;
    uint32_t slot = live_object::kNoSlot, generation = 0;
    double health = 0.0, maxHealth = 0.0;
    int32_t unitType = 0;  // a pad: its hero's type
    float dps = 0.f;
    float cooldown = 0.f;
    Path* path = nullptr;
    int32_t target = -1;  // the building twin attacked
    bool attacking = false;
    bool dead = false;
    bool prepareAsked = false;
    glm::vec2 home{0.f, 0.f}, away{0.f, 0.f};  // a drone's round
    bool outward = true;
};

// The scripts' side: twins by script reference (1, 2, ...), answering the logics' calls.
class Twins {
    // Before the fakes go in (members come first), back after the destructor's body.
    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    test::Restore mNumberCall{gameplay::scriptNumberCall(), gameplay::setScriptNumberCall};

public:
    Twins() {
        gCurrent = this;
        gameplay::setScriptHooks({&Twins::onCall, nullptr, nullptr});
        gameplay::setScriptNumberCall(&Twins::onNumberCall);
        techs_logic::Environment environment;
        environment.callGlobalProc = &Twins::onGlobalCall;
        techs_logic::setEnvironment(environment);
    }
    ~Twins() {
        techs_logic::setEnvironment({});
        gCurrent = nullptr;
    }
    Twins(const Twins&) = delete;
    Twins& operator=(const Twins&) = delete;

    int32_t add(Twin::Kind kind, GameLuaObject* object) {
        Twin t;
        t.kind = kind;
        t.object = object;
        t.slot = object->liveSlot();
        t.generation = object->liveGeneration();
        mTwins.push_back(t);
        const auto ref = int32_t(mTwins.size());
        object->setScriptRef(ref);
        return ref;
    }
    Twin& at(int32_t ref) { return mTwins[size_t(ref - 1)]; }
    bool live(const Twin& t) const { return live_object::isLive(t.slot, t.generation); }
    UpdateLogic* logicOf(const Twin& t) const { return live(t) ? t.object->getUpdateLogic() : nullptr; }
    int32_t count() const { return int32_t(mTwins.size()); }
    const std::vector<Twin>& all() const { return mTwins; }
    int32_t unitHits = 0, buildingHits = 0, droneTurns = 0, defendersSent = 0;
    // Where a pad's hero joins the battle (set by the test).
    battle::Runner* runner = nullptr;

    // The nearest standing building to `from` (ties to the first made); -1 when none.
    int32_t nearestBuilding(glm::vec2 from) const {
        int32_t best = -1;
        float bestDistance = 0.f;
        for (int32_t ref = 1; ref <= count(); ++ref) {
            const Twin& t = mTwins[size_t(ref - 1)];
            if (!isBuilding(t) || t.dead || !live(t)) continue;
            const GamePosition& p = t.object->getGamePosition();
            const float dx = p.x - from.x, dy = p.y - from.y;
            const float d = dx * dx + dy * dy;
            if (best == -1 || d < bestDistance) {
                best = ref;
                bestDistance = d;
            }
        }
        return best;
    }

    static bool isBuilding(const Twin& t) {
        return t.kind == Twin::kBuilding || t.kind == Twin::kTower || t.kind == Twin::kPad;
    }

    // A pad's hero comes out beside it and stands guard with its abilities.
    bool sendDefender(const Twin& pad) {
        if (!runner || !live(pad)) return false;
        const GamePosition& p = pad.object->getGamePosition();
        GameLuaObject* o = runner->addObject({p.x + 2.f, p.y}, 1, nullptr);
        Twin& t = at(add(Twin::kHero, o));
        t.unitType = pad.unitType;
        t.health = t.maxHealth = 800.0;
        auto* hero = new HeroUpdateLogic(&o->getGamePosition(), nullptr);
        o->setUpdateLogic(hero);
        hero->setHeroType(pad.unitType);
        hero->addAbility(pad.unitType, 1);
        ++defendersSent;
        return true;
    }

    // The attackers' step, as the scripts' timers run it: hit the target once a second,
    // walk on to the next building when it falls.
    void pulse(float dt) {
        for (int32_t ref = 1; ref <= count(); ++ref) {
            Twin& t = at(ref);
            if (t.kind == Twin::kTower && t.prepareAsked) {
                t.prepareAsked = false;
                if (auto* multi = dynamic_cast<towers_logic::MultiRocketUpdateLogic*>(logicOf(t))) {
                    multi->setPrepareForAttackState(1);
                    multi->setPrepareForAttackState(2);
                }
                continue;
            }
            if (t.kind == Twin::kDrone && t.attacking && t.path && logicOf(t)) {
                // A drone at one end of its round walks back to the other.
                t.attacking = false;
                t.outward = !t.outward;
                ++droneTurns;
                t.path->goTo(t.outward ? t.away : t.home, nullptr, false);
                continue;
            }
            if ((t.kind != Twin::kUnit && t.kind != Twin::kHero) || t.dead || !logicOf(t)) continue;
            if (t.target != -1 && at(t.target).dead) {
                t.target = -1;
                t.attacking = false;
            }
            if (t.target == -1) {
                const GamePosition& p = t.object->getGamePosition();
                t.target = nearestBuilding({p.x, p.y});
                if (t.target == -1) continue;
                if (t.path && !t.path->gotoTarget(at(t.target).object)) t.attacking = true;
                continue;
            }
            if (!t.attacking) continue;
            t.cooldown -= dt;
            if (t.cooldown > 0.f) continue;
            t.cooldown += 1.f;
            if (auto* building = dynamic_cast<BuildingUpdateLogic*>(logicOf(at(t.target))))
                building->receiveDamage(double(t.dps), ref);
        }
    }

    // A hit on a building: its star-base building takes it, a tower falls with it.
    void damageBuilding(Twin& t, double damage) {
        auto* logic = dynamic_cast<BuildingUpdateLogic*>(logicOf(t));
        if (!logic || t.dead) return;
        if (logic->getBuildingApi()) logic->makeDamage(damage);
        t.health = logic->getBuildingApi() ? logic->getBuildingApi()->getHealth() : t.health - damage;
        if (t.health > 0.001) return;
        t.dead = true;
        if (auto* tower = dynamic_cast<towers_logic::TowerLogicBase*>(logic)) tower->setDestroyed();
    }

    // A hit on a unit or hero (negative: a heal); at no health it dies and leaves soon.
    void damageUnit(Twin& t, double damage) {
        auto* unit = dynamic_cast<UnitUpdateLogic*>(logicOf(t));
        if (!unit || t.dead) return;
        t.health = std::min(t.maxHealth, t.health - damage);
        if (t.health > 0.0) return;
        t.dead = true;
        unit->setState(UnitUpdateLogic::stateDead);
        unit->setLifeTime(0.5f);
    }

private:
    static ScriptResult boolean(bool v) {
        ScriptResult r;
        r.kind = ScriptResult::kBool;
        r.boolean = v;
        return r;
    }
    static ScriptResult number(double v) {
        ScriptResult r;
        r.kind = ScriptResult::kNumber;
        r.number = v;
        return r;
    }

    ScriptResult answer(int32_t ref, const std::string& m, const ScriptArg* args, int32_t n) {
        if (ref < 1 || ref > count()) return {};
        Twin& t = at(ref);
        const double first = n > 0 ? args[0].number : 0.0;
        const bool isUnit = t.kind == Twin::kUnit || t.kind == Twin::kHero;
        if (m == "update") {
            pulse(float(first));
            return boolean(true);
        }
        if (m == "receiveDamage") {
            ++(isUnit ? unitHits : buildingHits);
            if (isUnit)
                damageUnit(t, first);
            else
                damageBuilding(t, first);
            return boolean(true);
        }
        if (m == "heal" && isUnit) {
            damageUnit(t, -first);
            return boolean(true);
        }
        if (m == "onDestinationReached" || m == "onDestinationFailed") {
            t.attacking = t.kind == Twin::kDrone || t.target != -1;
            return {};
        }
        if (m == "prepareForAttack") t.prepareAsked = true;
        if (m == "spawnHero" && t.kind == Twin::kPad) return boolean(sendDefender(t));
        if (m == "getUnitCType") return number(t.unitType);
        if (m == "getMaxHealth") return number(t.maxHealth);
        if (m == "getVisualLevel") return number(1);
        if (m == "isBuilding") return boolean(isBuilding(t));
        return {};
    }

    static bool onCall(int32_t ref, const char* method, const ScriptArg* args, int32_t numArgs, ScriptResult* result) {
        if (!gCurrent) return false;
        const ScriptResult r = gCurrent->answer(ref, method, args, numArgs);
        if (result) *result = r;
        return true;
    }
    // The technologies' damage to a defender goes through a script global.
    static bool onGlobalCall(const char* name, const ScriptArg* args, int32_t numArgs) {
        if (!gCurrent || numArgs < 2 || std::string(name) != "inflictDamageToDefenser") return true;
        const int32_t ref = args[0].scriptRef;
        if (ref < 1 || ref > gCurrent->count()) return true;
        Twin& t = gCurrent->at(ref);
        if (t.kind == Twin::kUnit || t.kind == Twin::kHero)
            gCurrent->damageUnit(t, args[1].number);
        else
            gCurrent->damageBuilding(t, args[1].number);
        return true;
    }
    static float onNumberCall(int32_t ref, const char* method) {
        if (!gCurrent) return 0.f;
        return float(gCurrent->answer(ref, method, nullptr, 0).number);
    }

public:
    // The scripts' state belongs to the battle's state.
    static void hashPart(battle::StepHash& h) {
        if (!gCurrent) return;
        h.add(int32_t(gCurrent->mTwins.size()));
        for (const Twin& t : gCurrent->mTwins) {
            h.add(t.health);
            h.add(t.target);
            h.add(t.attacking);
            h.add(t.dead);
            h.add(t.cooldown);
        }
    }

private:
    std::vector<Twin> mTwins;
    static Twins* gCurrent;
};

Twins* Twins::gCurrent = nullptr;

// What a run leaves: the hash of every step and the state after the last compared one.
struct Outcome {
    std::vector<uint64_t> hashes;
    std::vector<double> healths;  // by twin
    int32_t objects = -1;
    int32_t unitsAlive = -1;
    int32_t buildingsStanding = -1;
    int32_t kinds[5] = {};  // logics by kind at the end
    int32_t unitHits = 0, buildingHits = 0, droneTurns = 0, defendersSent = 0;
    bool operator==(const Outcome&) const = default;
};

using test::Frames;
using test::fixedRate;
using test::jittered;

class BattleDeterminismTest : public starbase_test::FullBaseTest {
protected:
    void SetUp() override {
        FullBaseTest::SetUp();
        useDocumentText(gameAPI::cfg::docTechnologies, technologiesDocument());
        joinBattleParts();
    }

    // Every technology with levels 0 to 2 of live time 4, 6 and 8 s.
    static std::string technologiesDocument() {
        std::string out = "<plist version=\"1.0\"><dict>";
        for (const char* key : {"rocket_strike", "kinetic_armor", "earthquake", "fury", "emp_strike", "nano_heal",
                                "teleport", "energy_shield", "durty_bomb", "hacking"}) {
            out += std::string("<key>") + key + "</key><array>";
            for (int duration : {4, 6, 8})
                out += "<dict><key>duration</key><real>" + std::to_string(duration) +
                       "</real><key>radius</key><real>5</real><key>damage</key><real>60</real>"
                       "<key>dps</key><real>15</real><key>hps</key><real>8</real><key>shield</key><real>30</real>"
                       "<key>capacity</key><integer>3</integer><key>perfomance</key><real>0.6</real>"
                       "<key>rates</key><dict><key>hq_rate</key><real>1</real><key>towers_rate</key><real>1.5</real>"
                       "<key>buildings_rate</key><real>0.5</real><key>storages_rate</key><real>2</real>"
                       "<key>ground_heroes_rate</key><real>0.8</real><key>fly_heroes_rate</key><real>0.6</real>"
                       "<key>groud_units_rate</key><real>1</real><key>fly_units_rate</key><real>0.7</real>"
                       "</dict></dict>";
            out += "</array>";
        }
        return out + "</dict></plist>";
    }

    // The twins' state joins every step's hash beside the logics' parts.
    static void joinBattleParts() {
        static const bool twins = (battle::addPart({"determinism twins", nullptr, &Twins::hashPart}), true);
        (void)twins;
    }

    // A fresh base for each battle, entered for an attack that is in battle: its buildings
    // take damage, and heroes act. Six gatling towers (the documents' tower), each given
    // another tower kind's logic by its uid.
    void loadBattleBase() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_ATTACK);
        profile.mutable_attack_mode_data();
        auto* record = profile.mutable_star_base();
        for (int32_t i = 0; i < 6; ++i)
            starbase_test::addBuild(record, uint32_t(kFirstTowerUid + i), Building::btGattlingTower, 1,
                                    30 + 5 * (i % 3), 30 + 12 * (i / 3));
        for (int32_t i = 0; i < int32_t(std::size(kPadHeroes)); ++i)
            starbase_test::addBuild(record, uint32_t(kFirstPadUid + i), Building::btHeroPad, 1, 50 + 6 * i, 24);
        gameAPI::StarBase& base = loadBase(profile);
        for (int32_t type : kPadHeroes) base.getHeroesInventory().addHero(type);
        base.getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
    }

    // One battle with its frames; the state after kSteps steps.
    Outcome run(const Frames& frames) {
        loadBattleBase();
        Twins twins;
        auto runner = std::make_unique<battle::Runner>(kSeed);
        twins.runner = runner.get();
        // The defender's hero spawner steps with the battle from its first step.
        HeroSpawnUpdateLogic::init(gameAPI::gStarBase);
        std::vector<Path*> paths;
        Outcome out;

        GameLuaObject* pulse = runner->addObject({0.f, 0.f}, 1, nullptr);
        twins.add(Twin::kPulse, pulse);
        pulse->setUpdateLogic(new TimedEventsUpdater());

        runner->addStarBase(*gameAPI::gStarBase, [&](GameLuaObject& o, const Building& b) -> UpdateLogic* {
            if (b.getBuildingType() == Building::btHeroPad) {
                Twin& t = twins.at(twins.add(Twin::kPad, &o));
                t.health = t.maxHealth = b.getHealth();
                auto* pad = new HeropadUpdateLogic(&o.getGamePosition());
                pad->setBuildingUID(gameAPI::gStarBase, int32_t(b.getUID()));
                // Its hero waits on the pad to be sent (a hero already out would count as sent).
                t.unitType = kPadHeroes[b.getUID() - kFirstPadUid];
                static_cast<gameAPI::HeroPad*>(const_cast<Building*>(&b))->setHero(t.unitType);
                return pad;
            }
            const bool tower = b.getBuildingGroup() == Building::bgTower;
            Twin& t = twins.at(twins.add(tower ? Twin::kTower : Twin::kBuilding, &o));
            t.health = t.maxHealth = b.getHealth();
            BuildingUpdateLogic* logic = tower ? makeTower(o, int32_t(b.getUID()) - kFirstTowerUid)
                                               : new BuildingUpdateLogic(&o.getGamePosition());
            logic->setBuildingUID(gameAPI::gStarBase, int32_t(b.getUID()));
            if (auto* towerLogic = dynamic_cast<towers_logic::TowerLogicBase*>(logic))
                towerLogic->setGameAPIBaseObjectUniqueID(gameAPI::gStarBase, int32_t(b.getUID()));
            return logic;
        });

        // Attackers come in from the map's edges at set times.
        auto spawn = [&](int32_t i, bool hero) {
            return [&, i, hero](battle::Runner& r) {
                const float along = 2.f + float((i * 37) % 80);
                const glm::vec2 cell = i % 2 ? glm::vec2(along, 1.f) : glm::vec2(1.f, along);
                GameLuaObject* o = r.addObject(cell, 1, nullptr);
                const int32_t ref = twins.add(hero ? Twin::kHero : Twin::kUnit, o);
                Twin& t = twins.at(ref);
                const bool flying = !hero && i % 5 == 0;
                t.unitType = hero ? 0 : (flying ? 8 : int32_t(i % 4));
                t.health = t.maxHealth = hero ? 600.0 : 40.0 + double(i % 7) * 10.0;
                t.dps = hero ? 30.f : 4.f + float(i % 5);
                t.path = path::createPath(cell, hero ? 1.5f : 1.f + float(i % 3) * 0.5f, 1 + i % 3,
                                          flying ? pathfinder::kFlyWalker : pathfinder::kDefaulWalker, o);
                paths.push_back(t.path);
                UnitUpdateLogic* unit = hero ? new HeroUpdateLogic(&o->getGamePosition(), t.path)
                                             : new UnitUpdateLogic(&o->getGamePosition(), t.path, true);
                unit->setIsEnemy(true);
                unit->setIsFlying(flying);
                o->setUpdateLogic(unit);
                if (auto* h = dynamic_cast<HeroUpdateLogic*>(unit)) {
                    h->setHeroType(i % 3);
                    h->addAbility(i % 3, 1);
                }
                t.target = twins.nearestBuilding(cell);
                if (t.target != -1 && !t.path->gotoTarget(at(twins, t.target))) t.attacking = true;
            };
        };
        for (int32_t i = 0; i < kUnits; ++i) runner->addInput(0.5 + 0.1 * i, spawn(i, false));
        for (int32_t i = 0; i < 3; ++i) runner->addInput(3.0 + 1.5 * i, spawn(i, true));
        // The defender's drones walk their rounds on the base.
        for (int32_t i = 0; i < 4; ++i)
            runner->addInput(1.0 + 0.5 * i, [&, i](battle::Runner& r) {
                const glm::vec2 home(20.f + 2.f * float(i), 60.f), away(60.f, 20.f + 2.f * float(i));
                GameLuaObject* o = r.addObject(home, 1, nullptr);
                Twin& t = twins.at(twins.add(Twin::kDrone, o));
                t.home = home;
                t.away = away;
                t.path = path::createPath(home, 2.f, 0, pathfinder::kCivilianWalker, o);
                paths.push_back(t.path);
                o->setUpdateLogic(new DronUpdateLogic(&o->getGamePosition(), t.path));
                t.path->goTo(away, nullptr, false);
            });

        // Technologies, each on the building or the attackers it is meant for.
        auto useTech = [&](auto* made, glm::vec2 cell, bool onBuildings, int32_t level) {
            return [&, made, cell, onBuildings, level](battle::Runner& r) {
                GameLuaObject* o = r.addObject(cell, 1, nullptr);
                twins.add(Twin::kTech, o);
                auto* tech = made(&o->getGamePosition());
                o->setUpdateLogic(tech);
                tech->setPosition(cell);
                tech->setLevel(level);
                if (onBuildings) {
                    if (auto* d = dynamic_cast<techs_logic::TechUpdateLogicForDefensers*>(tech))
                        for (int32_t ref = 1; ref <= twins.count(); ++ref) {
                            const Twin& t = twins.at(ref);
                            if (!Twins::isBuilding(t) || t.dead || !twins.live(t))
                                continue;
                            const GamePosition& p = t.object->getGamePosition();
                            const float dx = p.x - cell.x, dy = p.y - cell.y;
                            if (dx * dx + dy * dy <= 36.f) d->addTarget(ref);
                        }
                }
                tech->start();
            };
        };
        using namespace techs_logic;
        runner->addInput(20.0, useTech(
                                   +[](GamePosition* p) -> TechUpdateLogic* { return new FuryUpdateLogic(p); },
                                   {30.f, 28.f}, false, 1));
        runner->addInput(22.0, useTech(
                                   +[](GamePosition* p) -> TechUpdateLogic* { return new KineticArmorUpdateLogic(p); },
                                   {28.f, 32.f}, false, 1));
        runner->addInput(24.0, useTech(
                                   +[](GamePosition* p) -> TechUpdateLogic* { return new NanoHealUpdateLogic(p); },
                                   {32.f, 28.f}, false, 1));
        runner->addInput(26.0, useTech(
                                   +[](GamePosition* p) -> TechUpdateLogic* { return new EnergyShieldUpdateLogic(p); },
                                   {29.f, 29.f}, false, 1));
        runner->addInput(12.0, useTech(
                                   +[](GamePosition* p) -> TechUpdateLogic* { return new AirStrikeUpdateLogic(p); },
                                   {34.f, 34.f}, true, 1));
        runner->addInput(14.0, useTech(
                                   +[](GamePosition* p) -> TechUpdateLogic* { return new EarthquakeUpdateLogic(p); },
                                   {38.f, 40.f}, true, 1));
        runner->addInput(16.0, useTech(
                                   +[](GamePosition* p) -> TechUpdateLogic* { return new EmpStrikeUpdateLogic(p); },
                                   {44.f, 46.f}, true, 1));
        runner->addInput(28.0, useTech(
                                   +[](GamePosition* p) -> TechUpdateLogic* { return new HackingUpdateLogic(p); },
                                   {38.f, 46.f}, true, 1));
        runner->addInput(30.0, useTech(
                                   +[](GamePosition* p) -> TechUpdateLogic* { return new DurtyBombUpdateLogic(p); },
                                   {36.f, 36.f}, true, 1));
        runner->addInput(18.0, useTech(
                                   +[](GamePosition* p) -> TechUpdateLogic* { return new TeleportUpdateLogic(p); },
                                   {6.f, 6.f}, false, 1));

        // The state after kSteps steps, taken before the step that follows them.
        runner->addInput(double(kSteps) / battle::kStepsPerSecond, [&](battle::Runner& r) {
            out.objects = int32_t(r.objects().size());
            out.unitsAlive = UnitUpdateLogic::getUnitCount();
            out.buildingsStanding = 0;
            out.unitHits = twins.unitHits;
            out.buildingHits = twins.buildingHits;
            out.droneTurns = twins.droneTurns;
            out.defendersSent = twins.defendersSent;
            for (const Twin& t : twins.all()) {
                out.healths.push_back(t.health);
                if (Twins::isBuilding(t) && !t.dead) ++out.buildingsStanding;
            }
            for (GameLuaObject* o : r.objects())
                if (const UpdateLogic* l = o->getUpdateLogic()) ++out.kinds[int32_t(l->getType())];
        });

        for (int32_t frame = 0; runner->battle().clock().getStepCount() <= uint64_t(kSteps); ++frame)
            runner->frame(frames(frame));
        out.hashes.assign(runner->stepHashes().begin(), runner->stepHashes().begin() + kSteps + 1);
        for (Path* p : paths) path::destroyPath(p);
        runner.reset();
        HeroSpawnUpdateLogic::shutdown();
        return out;
    }

    static GameLuaObject* at(Twins& twins, int32_t ref) { return twins.at(ref).object; }

    // Kinds 0..5: gatling, rocket launcher, multi-rocket, anti-air, Tesla, plasma.
    static BuildingUpdateLogic* makeTower(GameLuaObject& o, int32_t kind) {
        using namespace towers_logic;
        GamePosition* p = &o.getGamePosition();
        TowerLogicBase* tower = nullptr;
        switch (kind) {
            case 0:
                tower = new GatlingUpdateLogic(p);
                break;
            case 1: {
                auto* t = new RocketLauncherUpdateLogic(p);
                t->setBulletSpeed(6.f);
                tower = t;
                break;
            }
            case 2: {
                auto* t = new MultiRocketUpdateLogic(p);
                t->setTimeToTarget(0.8f);
                t->setSplashRange(1.5f);
                tower = t;
                break;
            }
            case 3: {
                auto* t = new AntiAirUpdateLogic(p);
                t->setBulletSpeed(8.f);
                t->setSplashRange(1.f);
                t->setTargetType(UnitUpdateLogic::ttAir);
                tower = t;
                break;
            }
            case 4: {
                auto* t = new TeslaUpdateLogic(p);
                t->setLightningsDelays(0.3f, 0.2f);
                t->setAdditionalAttackRange(2.f);
                tower = t;
                break;
            }
            default: {
                auto* t = new PlasmaUpdateLogic(p);
                t->setAppearDelay(0.f);
                t->setBulletSpeed(5.f);
                tower = t;
                break;
            }
        }
        tower->setDPS(18.f);
        tower->setAttackRange(9.f);
        tower->setAttackCycleTime(0.9f);
        return tower;
    }
};

TEST_F(BattleDeterminismTest, EveryFrameRateGivesTheSameBattle) {
    const Outcome reference = run(fixedRate(1.f / 30.f));
    ASSERT_EQ(reference.hashes.size(), size_t(kSteps + 1));
    // The battle is a battle: towers and technologies hit units, units and technologies hit
    // buildings, some of each fell, drones turned, and every kind of logic is still in it.
    EXPECT_GT(reference.unitHits, 0);
    EXPECT_GT(reference.buildingHits, 0);
    EXPECT_GT(reference.droneTurns, 0);
    EXPECT_GT(reference.unitsAlive, 0);
    EXPECT_LT(reference.unitsAlive, kUnits + 3);
    EXPECT_GT(reference.buildingsStanding, 0);
    EXPECT_LT(reference.buildingsStanding, 11);
    // Both pads sent their hero, who stood guard with its ability.
    EXPECT_EQ(reference.defendersSent, 2);
    EXPECT_EQ(reference.kinds[int32_t(UpdateLogic::LogicType::ltBuilding)], 11);
    EXPECT_EQ(reference.kinds[int32_t(UpdateLogic::LogicType::ltHero)], 5);
    EXPECT_EQ(reference.kinds[int32_t(UpdateLogic::LogicType::ltTech)], 10);
    EXPECT_EQ(reference.kinds[int32_t(UpdateLogic::LogicType::ltOther)], 1);

    const std::pair<const char*, Frames> variants[] = {
        {"1/60 s", fixedRate(1.f / 60.f)},
        {"1/144 s", fixedRate(1.f / 144.f)},
        {"jittered", jittered()},
    };
    for (const auto& [name, frames] : variants) {
        SCOPED_TRACE(name);
        const Outcome o = run(frames);
        ASSERT_EQ(o.hashes.size(), reference.hashes.size());
        for (size_t i = 0; i < o.hashes.size(); ++i)
            ASSERT_EQ(o.hashes[i], reference.hashes[i]) << "first different step " << i + 1;
        EXPECT_TRUE(o == reference);
    }
}

TEST_F(BattleDeterminismTest, AnotherProcessGivesTheSameBattle) {
    if (const char* file = test::secondProcessOutput(kHashesOutVar)) {
        // The second process: its hashes go to the parent.
        const Outcome o = run(fixedRate(1.f / 60.f));
        std::ofstream out(file, std::ios::trunc);
        for (uint64_t h : o.hashes) out << h << "\n";
        return;
    }
    const Outcome reference = run(fixedRate(1.f / 30.f));

    std::vector<std::string> lines;
    ASSERT_TRUE(test::runInSecondProcess("BattleDeterminismTest.AnotherProcessGivesTheSameBattle", kHashesOutVar, lines));
    std::vector<uint64_t> theirs;
    for (const std::string& line : lines) theirs.push_back(std::stoull(line));
    ASSERT_EQ(theirs.size(), reference.hashes.size());
    for (size_t i = 0; i < theirs.size(); ++i)
        ASSERT_EQ(theirs[i], reference.hashes[i]) << "first different step " << i + 1;
}

}  // namespace
