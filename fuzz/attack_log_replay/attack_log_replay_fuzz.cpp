// Outside bytes as a replay record from the server, played to its end or for a bounded
// number of battle steps. Whatever the bytes, the listener is handed only paths inside
// the record, hero types, ability kinds, target kinds, armies and groups in range, and
// the battle ends at most once per playback.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/quiet.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"

namespace {

constexpr int kMaxSteps = 3000;
constexpr float kStep = 1.0f / 3.0f;  // a coarse step reaches late records within the cap
constexpr int32_t kGroups = 3;

class CheckingListener : public gameAPI::AttackLog::ReplayListener {
public:
    gameAPI::AttackLog* log = nullptr;
    int finished = 0;
    volatile int sink = 0;

    static void group(int32_t g) {
        if (g < 0 || g >= kGroups) __builtin_trap();
    }
    static void heroType(int32_t t) {
        if (t < 0 || t > 2) __builtin_trap();
    }

    void spawnMainUnit(int32_t g, int32_t, int32_t) override { group(g); }
    void spawnReinforcementUnit(int32_t g, int32_t, int32_t) override { group(g); }
    void spawnMercenaryUnit(int32_t g, int32_t, int32_t) override { group(g); }
    void spawnDailyUnit(int32_t g, int32_t, int32_t) override { group(g); }
    void cloneUnit(int32_t g, int32_t, int32_t) override { group(g); }
    void unitReceiveDamage(int32_t, int32_t) override {}
    void unitRespawn(int32_t) override {}
    void unitAnabiosis(int32_t) override {}
    void unitDurability(int32_t, bool) override {}
    void towerDurability(int32_t, int32_t) override {}
    void towerAbsorbDamage(int32_t) override {}
    void unitAbsorbDamage(int32_t) override {}
    void unitStartReactivity(int32_t, float) override {}
    void unitStartReversibility(int32_t) override {}
    void unitAttackTarget(int32_t) override {}
    void unitMove(int32_t, float, float, float, float, std::span<const int8_t> path, float) override {
        // Every byte is read: a span past the record shows as an overflow.
        int sum = 0;
        for (int8_t b : path) sum += b;
        sink = sum;
        if (path.size() % 2 != 0) __builtin_trap();
    }
    void unitSetTarget(int32_t, int32_t kind, int32_t) override {
        if (kind < 0 || kind > 1) __builtin_trap();
    }
    void unitTargetCrit(int32_t) override {}
    void towerTargetCrit(int32_t, int32_t) override {}
    void unitStartBerserk(int32_t) override {}
    void towerStartBerserk(int32_t) override {}
    void unitStartQuantum(int32_t) override {}
    void unitReflectDamage(int32_t, int32_t) override {}
    void towerReflectDamage(int32_t, int32_t) override {}
    void towerStartQuantum(int32_t) override {}
    void unitSetShield(int32_t, bool) override {}
    void restoreHero(int32_t t) override { heroType(t); }
    void spawnHero(int32_t t, int32_t, int32_t) override { heroType(t); }
    void spawnDefenderHero(int32_t t) override { heroType(t); }
    void heroSetHealthPercent(int32_t, int32_t) override {}
    void heroAbility(int32_t, int32_t kind, float, float, float) override {
        if (kind < 0 || kind > 2) __builtin_trap();
    }
    void heroGoToHeroPad(int32_t) override {}
    void healEffect(int32_t) override {}
    void buildingDamage(int32_t, int32_t) override {}
    void towerSetTarget(int32_t, int32_t, bool) override {}
    void towerClearTarget(int32_t) override {}
    void battleTimer(float) override {}
    void startTech(int32_t army, int32_t g, int32_t, int32_t) override {
        if (army < 0 || army > 3) __builtin_trap();
        group(g);
    }
    void techAction(int32_t, int32_t, bool) override {}
    void techUpdateBuff(int32_t, int32_t, int32_t, int32_t) override {}
    void techFinish(int32_t) override {}
    // As the game's listener: the battle finishes, which ends the playback.
    void replayFinished() override {
        if (++finished > 1) __builtin_trap();
        log->finish();
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gameAPI::AttackLog log;
    if (!log.initPlayer(data, static_cast<uint32_t>(size))) return 0;
    log.setGroupCount([](int32_t, bool) { return kGroups; });
    CheckingListener listener;
    listener.log = &log;
    log.setReplayListener(&listener);
    if (!log.startPlayback(180.0f)) return 0;
    for (int i = 0; i < kMaxSteps && log.getStatus() == gameAPI::AttackLog::sPlaying; ++i) log.update(kStep);
    return 0;
}
