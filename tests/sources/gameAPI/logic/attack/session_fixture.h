#pragma once
// The attack session's tests: the full fixture base entered to attack (or replay, or for
// the defense battle) with attack-mode data built by the test, small unit, technology
// and attack documents, and hooks that stand in for the profile's requests and record
// what they were given (the scripts' texts come from the recording view).

#include <string>
#include <vector>

#include "core/event.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace starbase_test {

struct FinishCall {
    bool suka;
    std::string stats, savedUnits, endReason;
    int32_t battleTime;
};

struct SessionHooks {
    static inline bool startSucceeds = true;
    static inline bool finishSucceeds = true;
    static inline std::vector<int32_t> starts;
    static inline std::vector<FinishCall> finishes;
    static inline std::vector<int> speeds;
    static inline bool warAttack = false;

    static void install() {
        starts.clear();
        finishes.clear();
        speeds.clear();
        startSucceeds = finishSucceeds = true;
        warAttack = false;
        gameAPI::AttackHooks h;
        h.requestStart = [](int32_t port) {
            starts.push_back(port);
            return startSucceeds;
        };
        h.requestFinish = [](bool suka, const char* stats, const char* saved, const char* reason, int32_t time) {
            finishes.push_back({suka, stats, saved, reason, time});
            return finishSucceeds;
        };
        h.setBattleSpeed = [](int speed) { speeds.push_back(speed); };
        h.isWarOrMassacreAttack = [] { return warAttack; };
        gameAPI::AttackInfo::setHooks(h);
    }
};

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

    using AttackData = game_logic::profile_data::AttackModeData;
    // The fixture's own base as an attack target; `data` filled with an attacker by default.
    game_logic::profile_data::ProfileData attackProfile(const AttackData& data) const;
    static AttackData attackData();
    static void addUnits(google::protobuf::RepeatedPtrField<game_logic::units::UnitAttack>* list, int32_t type,
                         uint32_t count, uint32_t level = 1, int32_t port = -1);
    static void addPort(AttackData& data, uint32_t uid, uint32_t capacity);

    gameAPI::StarBase& loadAttack(const AttackData& data);
    gameAPI::AttackInfo& session() { return *mBase->getAttackInfoPtr(); }
    // Preview, battle request, loading done and the start answer: the battle runs.
    void enterBattle();
    std::vector<std::string> actionNames();
};

}  // namespace starbase_test
