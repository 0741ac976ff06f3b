#include "tests/sources/gameplay/logic/technologies/TechFixture.h"

#include <sstream>

#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/logic/unit_update_logic.h"

namespace tech_test {

std::vector<Call> TechTest::gCalls;
std::map<int32_t, std::map<std::string, double>> TechTest::gAnswers;
techs_logic::Environment TechTest::gEnvironment;

namespace {

bool call(int32_t ref, const char* method, const gameAPI::ScriptArg* args, int32_t numArgs,
          gameAPI::ScriptResult* result) {
    TechTest::gCalls.push_back({ref, method, std::vector<gameAPI::ScriptArg>(args, args + numArgs)});
    if (!result) return true;
    const auto object = TechTest::gAnswers.find(ref);
    if (object != TechTest::gAnswers.end()) {
        const auto answer = object->second.find(method);
        if (answer != object->second.end()) {
            result->kind = gameAPI::ScriptResult::kNumber;
            result->number = answer->second;
            return true;
        }
    }
    // Every other question answers true (heal, receiveDamage).
    result->kind = gameAPI::ScriptResult::kBool;
    result->boolean = true;
    return true;
}

bool callGlobal(const char* name, const gameAPI::ScriptArg* args, int32_t numArgs) {
    TechTest::gCalls.push_back({-1, name, std::vector<gameAPI::ScriptArg>(args, args + numArgs)});
    return true;
}

}  // namespace

std::string TechTest::defaultTechnologies() {
    // Level L of every technology: durations 10, 0.5, 1, 2, 5 s; the rest the same.
    static const char* const kKeys[] = {"rocket_strike", "kinetic_armor", "earthquake", "fury",        "emp_strike",
                                        "nano_heal",     "teleport",      "energy_shield", "durty_bomb", "hacking"};
    static const float kDurations[] = {10.f, 0.5f, 1.f, 2.f, 5.f};
    std::ostringstream out;
    for (const char* key : kKeys) {
        out << "<key>" << key << "</key><array>";
        for (float duration : kDurations) {
            out << "<dict><key>duration</key><real>" << duration << "</real>"
                << "<key>radius</key><real>3</real><key>damage</key><real>100</real><key>dps</key><real>20</real>"
                << "<key>hps</key><real>50</real><key>shield</key><real>200</real>"
                << "<key>capacity</key><integer>2</integer><key>perfomance</key><real>0.5</real>"
                << "<key>rates</key><dict><key>hq_rate</key><real>2</real><key>towers_rate</key><real>0.5</real>"
                << "<key>walls_rate</key><real>0.25</real><key>buildings_rate</key><real>0.125</real>"
                << "<key>storages_rate</key><real>3</real>"
                << "<key>ground_heroes_rate</key><real>0.8</real><key>fly_heroes_rate</key><real>0.6</real>"
                << "<key>groud_units_rate</key><real>1.5</real><key>fly_units_rate</key><real>0.75</real>"
                << "</dict></dict>";
        }
        out << "</array>";
    }
    return out.str();
}

void TechTest::SetUp() {
    StarBaseTest::SetUp();
    useDocumentText(gameAPI::cfg::docTechnologies,
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" +
                        defaultTechnologies() + "</dict></plist>");
    gCalls.clear();
    gAnswers.clear();
    gEnvironment = {};
    gEnvironment.callGlobalProc = &callGlobal;
    techs_logic::setEnvironment(gEnvironment);
    gameplay::ScriptHooks hooks;
    hooks.call = &call;
    gameplay::setScriptHooks(hooks);
    battle::setView(&mSounds);
    mBattle.begin(7);
}

void TechTest::TearDown() {
    mTechs.clear();
    mUnits.clear();
    mBattle.end();
    battle::setView(nullptr);
    gameplay::setScriptHooks({});
    techs_logic::setEnvironment({});
    StarBaseTest::TearDown();
}

GamePosition* TechTest::addPosition(glm::vec2 cell, int32_t size) {
    auto* p = new GamePosition();
    p->x = cell.x;
    p->y = cell.y;
    p->size = size;
    mPositions.emplace_back(p);
    return p;
}

UnitUpdateLogic* TechTest::addUnit(glm::vec2 cell, bool enemy, int32_t unitType) {
    auto* unit = new UnitUpdateLogic(addPosition(cell), nullptr, true);
    unit->setIsEnemy(enemy);
    unit->setScriptRef(unit->getUID());
    gAnswers[unit->getUID()]["getUnitCType"] = unitType;
    mUnits.emplace_back(unit);
    return unit;
}

HeroUpdateLogic* TechTest::addHero(glm::vec2 cell, bool enemy, int32_t heroType) {
    auto* hero = new HeroUpdateLogic(addPosition(cell), nullptr);
    hero->setIsEnemy(enemy);
    hero->setHeroType(heroType);
    hero->setScriptRef(hero->getUID());
    mUnits.emplace_back(hero);
    return hero;
}

void TechTest::destroyTech(techs_logic::TechUpdateLogic* tech) {
    for (auto it = mTechs.begin(); it != mTechs.end(); ++it) {
        if (it->get() != tech) continue;
        mTechs.erase(it);
        return;
    }
}

bool TechTest::step(techs_logic::TechUpdateLogic* tech, int32_t steps) {
    bool alive = true;
    for (int32_t i = 0; i < steps; ++i) alive = tech->update(kStep);
    return alive;
}

int32_t TechTest::count(const std::string& method, int32_t ref) const {
    int32_t n = 0;
    for (const Call& c : gCalls)
        if (c.method == method && (ref < 0 || c.ref == ref)) ++n;
    return n;
}

std::vector<Call> TechTest::callsOf(const std::string& method) const {
    std::vector<Call> out;
    for (const Call& c : gCalls)
        if (c.method == method) out.push_back(c);
    return out;
}

void TechTest::clearCalls() { gCalls.clear(); }

}  // namespace tech_test
