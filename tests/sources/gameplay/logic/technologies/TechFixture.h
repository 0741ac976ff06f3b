#pragma once
// A headless battle for technology tests: a technologies document of the test's own, units
// on positions the fixture owns, script objects that answer from a small table and a
// record of every call the logics make into scripts.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/script_calls.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/support/Restore.h"

namespace tech_test {

struct Call {
    int32_t ref;
    std::string method;
    std::vector<gameAPI::ScriptArg> args;
};

// Sounds the logics ask the view for, in order ("+loop" starts, "-loop" stops).
class SoundView : public battle::View {
public:
    void playSound(const char* name) override { sounds.push_back(name); }
    void startLoopSound(const char* name) override { sounds.push_back(std::string("+") + name); }
    void stopLoopSound(const char* name, float fade) override {
        sounds.push_back(std::string("-") + name + (fade > 0.f ? " fade" : ""));
    }
    std::vector<std::string> sounds;
};

// On the star base tests' documents (and their base, where a test loads one).
class TechTest : public starbase_test::StarBaseTest {
protected:
    static constexpr float kStep = 1.f / 30.f;

    void SetUp() override;
    void TearDown() override;

    // The body of the technologies document's root dictionary: every technology with
    // levels 0 to 4 of live time 10, 0.5, 1, 2 and 5 s and the same other numbers.
    static std::string defaultTechnologies();

    // A registered unit at `cell` on the attacking side (or not), answering `unitType` to
    // "getUnitCType"; its script reference is its uid.
    UnitUpdateLogic* addUnit(glm::vec2 cell, bool enemy = true, int32_t unitType = 0);
    // A hero the same way (tank 0, killer 1, healer 2).
    HeroUpdateLogic* addHero(glm::vec2 cell, bool enemy, int32_t heroType);
    GamePosition* addPosition(glm::vec2 cell, int32_t size = 1);
    // A technology of the fixture, centred on `cell`, script reference 900 + its count.
    template <class T>
    T* addTech(glm::vec2 cell) {
        auto* tech = new T(addPosition(cell));
        tech->setScriptRef(900 + static_cast<int32_t>(mTechs.size()));
        mTechs.emplace_back(tech);
        return tech;
    }
    void destroyTech(techs_logic::TechUpdateLogic* tech);
    // Steps `tech` `steps` times; the last answer.
    static bool step(techs_logic::TechUpdateLogic* tech, int32_t steps = 1);

    // Calls of `method` so far; to `ref` only when ref >= 0.
    int32_t count(const std::string& method, int32_t ref = -1) const;
    std::vector<Call> callsOf(const std::string& method) const;
    void clearCalls();

public:
    // Every call into scripts, global procedures with reference -1.
    static std::vector<Call> gCalls;
    // Numbers the fake script objects answer: by reference, then by method.
    static std::map<int32_t, std::map<std::string, double>> gAnswers;

protected:
    static techs_logic::Environment gEnvironment;

    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    test::Restore mSpriteView{battle::installedView(), battle::setView};
    battle::Battle mBattle;
    SoundView mSounds;
    std::vector<std::unique_ptr<GamePosition>> mPositions;
    std::vector<std::unique_ptr<UnitUpdateLogic>> mUnits;
    std::vector<std::unique_ptr<techs_logic::TechUpdateLogic>> mTechs;
};

}  // namespace tech_test
