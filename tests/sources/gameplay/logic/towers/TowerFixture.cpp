#include "tests/sources/gameplay/logic/towers/TowerFixture.h"

#include <algorithm>

namespace tower_test {

Scripts* TowerWorld::gScripts = nullptr;
Records* TowerWorld::gRecords = nullptr;
bool TowerWorld::gRecording = false;
bool TowerWorld::gReplay = false;
int32_t TowerWorld::gDestructionPercent = -1;

namespace {

bool fakeCall(int32_t ref, const char* method, const gameAPI::ScriptArg* args, int32_t numArgs,
              gameAPI::ScriptResult* result) {
    Scripts* s = TowerWorld::gScripts;
    if (!s) return false;
    s->calls.push_back({ref, method, std::vector<gameAPI::ScriptArg>(args, args + numArgs)});
    if (!result) return true;
    const std::string name = method;
    if (name == "getUnitCType") {
        result->kind = gameAPI::ScriptResult::kNumber;
        result->number = s->unitTypes[ref];
        return true;
    }
    auto it = s->answers.find({ref, name});
    if (it != s->answers.end()) *result = it->second;
    return true;
}

}  // namespace

std::vector<double> Scripts::damageTo(int32_t ref) const {
    std::vector<double> out;
    for (const Call& c : calls)
        if (c.ref == ref && c.method == "receiveDamage" && !c.args.empty()) out.push_back(c.args[0].number);
    return out;
}

int32_t Scripts::count(int32_t ref, const std::string& method) const {
    return int32_t(std::count_if(calls.begin(), calls.end(),
                                 [&](const Call& c) { return c.ref == ref && c.method == method; }));
}

int32_t Scripts::count(const std::string& method) const {
    return int32_t(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.method == method; }));
}

void TowerWorld::setUpWorld() {
    mBattle.begin(7);
    gScripts = &mScripts;
    gRecords = &mRecords;
    gRecording = false;
    gReplay = false;
    gDestructionPercent = -1;
    gameplay::setScriptHooks({&fakeCall, nullptr, nullptr});
    towers_logic::Environment env;
    env.isBattle = [] { return true; };
    env.isReplayPlaying = [] { return gReplay; };
    env.isLogRecording = [] { return gRecording; };
    env.recordTowerAttack = [](uint16_t uid) { gRecords->attacks.push_back(uid); };
    env.recordTowerCrit = [](uint16_t tower, uint16_t target) { gRecords->crits.emplace_back(tower, target); };
    env.recordTowerQuantum = [](uint16_t uid) { gRecords->quantums.push_back(uid); };
    env.recordTowerTarget = [](const gameAPI::BaseTower*, int32_t uid, bool isUnit) {
        gRecords->targets.emplace_back(uid, isUnit);
    };
    env.destructionPercent = [] { return gDestructionPercent; };
    env.analyticsReceiveDamage = [](float damage, int32_t) { gRecords->analytics.push_back(damage); };
    towers_logic::setEnvironment(env);
}

void TowerWorld::tearDownWorld() {
    mTowers.clear();
    mUnits.clear();
    towers_logic::setEnvironment({});
    gameplay::setScriptHooks({});
    gScripts = nullptr;
    gRecords = nullptr;
    mBattle.end();
}

UnitUpdateLogic* TowerWorld::addUnit(glm::vec2 cell, int32_t unitType, bool flying) {
    mPositions.emplace_back();
    GamePosition& p = mPositions.back();
    p.x = cell.x;
    p.y = cell.y;
    auto unit = std::make_unique<UnitUpdateLogic>(&p, nullptr, true);
    unit->setIsEnemy(true);
    unit->setIsFlying(flying);
    unit->setScriptRef(mNextUnitRef);
    mScripts.unitTypes[mNextUnitRef] = unitType;
    ++mNextUnitRef;
    UnitUpdateLogic* raw = unit.get();
    mUnits.push_back(std::move(unit));
    return raw;
}

void TowerWorld::destroyUnit(UnitUpdateLogic* unit) {
    auto it = std::find_if(mUnits.begin(), mUnits.end(), [&](const auto& u) { return u.get() == unit; });
    if (it != mUnits.end()) mUnits.erase(it);
}

}  // namespace tower_test
