#pragma once
// The attack session's tests: the full fixture base entered to attack (or replay, or for
// the defense battle) with attack-mode data built by the test, small unit, technology
// and attack documents, and stand-ins for the profile's requests and the session's speed
// that record what they were given (the scripts' texts come from the recording view).

#include <string>
#include <vector>

#include "core/event.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"
#include "tests/support/AttackWorld.h"

namespace starbase_test {

using test_support::addStarPort;

// Counts the events a test cares about.
struct EventCounter {
    static inline int counts[256] = {};
    static void onEvent(uint8_t id, void*) { ++counts[id]; }
    explicit EventCounter(std::initializer_list<uint8_t> ids) : mIds(ids) {
        for (int& c : counts) c = 0;
        for (uint8_t id : mIds) EventManager::instance()->registerCallback(id, &onEvent);
    }
    ~EventCounter() {
        for (uint8_t id : mIds) EventManager::instance()->unregisterListener(id, nullptr, &onEvent);
    }
    int operator[](uint8_t id) const { return counts[id]; }
    std::vector<uint8_t> mIds;
};

class SessionTest : public FullBaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    test_support::AttackStandIns mAbove;

    using AttackData = game_logic::profile_data::AttackModeData;
    // The fixture's own base as an attack target; `data` filled with an attacker by default.
    game_logic::profile_data::ProfileData attackProfile(const AttackData& data) const;
    static AttackData attackData();
    // Reached from the battle tests' fixtures in other namespaces too.
    static void addUnits(google::protobuf::RepeatedPtrField<game_logic::units::UnitAttack>* list, int32_t type,
                         uint32_t count, uint32_t level = 1, int32_t port = -1) {
        test_support::addUnits(list, type, count, level, port);
    }

    gameAPI::StarBase& loadAttack(const AttackData& data);
    gameAPI::AttackInfo& session() { return *mBase->getAttackInfoPtr(); }
    // Preview, battle request, loading done and the start answer: the battle runs.
    void enterBattle();
    std::vector<std::string> actionNames();
};

}  // namespace starbase_test
