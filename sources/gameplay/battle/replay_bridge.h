#pragma once
// The battle side of attack records. While a replay plays, the attack log's player hands
// every recorded event to gameAPI::AttackListener, which finds the battle object it names
// and drives it and its script (the scripts' replay_ methods and the attack's globals);
// gIsReplayPlaying tells the towers not to choose targets or fire by themselves. While a
// live attack records, the battle's recorder hooks write into the attack log.

#include <cstdint>
#include <span>

#include "sources/gameAPI/logic/attack/AttackLog.h"

// Set while a listener is attached to a playing log: the towers leave targets and shots
// to the record.
extern bool gIsReplayPlaying;

namespace gameAPI {

class AttackListener : public AttackLog::ReplayListener {
public:
    AttackListener() = default;
    ~AttackListener() override = default;

    void spawnMainUnit(int32_t group, int32_t x, int32_t y) override;
    void spawnReinforcementUnit(int32_t group, int32_t x, int32_t y) override;
    void spawnMercenaryUnit(int32_t group, int32_t x, int32_t y) override;
    void spawnDailyUnit(int32_t group, int32_t x, int32_t y) override;
    void cloneUnit(int32_t group, int32_t x, int32_t y) override;
    void unitReceiveDamage(int32_t unit, int32_t percent) override;
    void unitRespawn(int32_t unit) override;
    void unitAnabiosis(int32_t unit) override;
    void unitDurability(int32_t unit, bool on) override;
    void towerDurability(int32_t tower, int32_t value) override;
    void towerAbsorbDamage(int32_t tower) override;
    void unitAbsorbDamage(int32_t unit) override;
    void unitStartReactivity(int32_t unit, float value) override;
    void unitStartReversibility(int32_t unit) override;
    void unitAttackTarget(int32_t unit) override;
    void unitMove(int32_t unit, float x, float y, float endX, float endY, std::span<const int8_t> path,
                  float speed) override;
    void unitSetTarget(int32_t unit, int32_t targetKind, int32_t target) override;
    void unitTargetCrit(int32_t unit) override;
    void towerTargetCrit(int32_t tower, int32_t target) override;
    void unitStartBerserk(int32_t unit) override;
    void towerStartBerserk(int32_t tower) override;
    void unitStartQuantum(int32_t unit) override;
    void unitReflectDamage(int32_t unit, int32_t value) override;
    void towerReflectDamage(int32_t tower, int32_t value) override;
    void towerStartQuantum(int32_t tower) override;
    void unitSetShield(int32_t unit, bool on) override;
    void restoreHero(int32_t heroType) override;
    void spawnHero(int32_t heroType, int32_t x, int32_t y) override;
    void spawnDefenderHero(int32_t heroType) override;
    void heroSetHealthPercent(int32_t unit, int32_t percent) override;
    void heroAbility(int32_t hero, int32_t kind, float f1, float f2, float f3) override;
    void heroGoToHeroPad(int32_t hero) override;
    void healEffect(int32_t object) override;
    void buildingDamage(int32_t building, int32_t percent) override;
    void towerSetTarget(int32_t tower, int32_t target, bool targetIsUnit) override;
    void towerClearTarget(int32_t tower) override;
    void battleTimer(float seconds) override;
    void startTech(int32_t army, int32_t group, int32_t x, int32_t y) override;
    void techAction(int32_t kind, int32_t object, bool on) override;
    void techUpdateBuff(int32_t a, int32_t b, int32_t c, int32_t d) override;
    void techFinish(int32_t technology) override;
    void replayFinished() override;
};

// The current listener; null when none.
extern AttackListener* gAttackListener;

}  // namespace gameAPI

namespace replay_bridge {

// A new listener replaces the current one and is attached to the current base's log when
// that log plays; only then do the towers go passive.
void setupReplayListener();
// Detaches and deletes the current listener; towers act by themselves again.
void shutdownReplayListener();

// The battle's recorder hooks write into the current base's attack log while it records,
// and the towers read gIsReplayPlaying. Idempotent.
void installRecorders();

}  // namespace replay_bridge
