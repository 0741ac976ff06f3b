#pragma once
// The wave engine of a defense battle: it builds each wave from the "defense_mode"
// document, plays the wave's spawn queue and robomines on the battle clock, decides when
// a wave is over, reports it, and keeps the damage, rewards and technology cooldowns.
// One engine belongs to one battle, so no total leaks into the next battle. Every random
// choice draws from the battle's generator and time only moves by battle steps, so a
// battle gives the same steps at any frame rate. What the battle must do (spawn a unit,
// count the attackers left, send the report) goes through the hooks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/plist/plist.h"
#include "sources/gameplay/battle/battle_random.h"
#include "sources/gameplay/battle/step_hash.h"

namespace defense_logic {

enum TechType : int32_t { dttRepair = 0, dttAirStrike = 1, dttDurtyBomb = 2, numDefenseTechTypes = 3 };

constexpr int32_t kRedCredits = 39;
constexpr int32_t kUnknownResource = 55;
constexpr int32_t kRoboMine = 4;
constexpr int32_t kNumSides = 16;

struct SpawnEntry {
    bool hero = false;
    int32_t type = 0;
    bool firstLine = false;
    uint32_t capacity = 1;
    uint32_t fromWave = 1;
    uint32_t minSpawnCount = 1;
    uint32_t maxSpawnCount = 1000;
    uint32_t health = 0;
    uint32_t dps = 0;
};

struct SpawnPoint {
    int32_t side = 0;
    int32_t speed = 0;
    bool firstLine = false;
    float nextTime = 0.f;
    float x = 0.f;
    float y = 0.f;
};

struct QueuedSpawn {
    int32_t entry = 0;
    float x = 0.f;
    float y = 0.f;
    float time = 0.f;
};

// A wall the robomines are sent against.
struct Target {
    uint32_t uid = 0;
    float x = 0.f;
    float y = 0.f;
};

struct Reward {
    int32_t type;
    int32_t count;
};
using RewardList = std::vector<Reward>;

struct WaveState {
    int32_t waveNumber = 0;
    bool lastWave = false;
    float transitionTimeLeft = 0.f;
    float waveTimeLeft = 0.f;
    std::vector<SpawnEntry> entries;
    std::vector<SpawnPoint> points;
    std::vector<QueuedSpawn> queue;
    double totalWaveHealth = 0.0;
    float spawnClock = 0.f;
    float referenceHP = 0.f;
    float robominePeriod = 0.f;
    float robomineTimer = 0.f;
    int32_t robomineEntry = -1;
    std::vector<Target> robomineTargets;
    double waveDamage = 0.0;
    int32_t rewardCount = 0;
};

// The texts and values of one "finish_wave" report.
struct WaveReport {
    std::string buildingsStats;
    std::string heroesStats;
    std::string damage;
    int32_t battleTime = 0;
    std::string totalWaveHp;
};

struct Hooks {
    std::function<bool(int32_t type, float x, float y, uint32_t health, uint32_t dps)> spawnUnit;
    std::function<bool(int32_t type, float x, float y, uint32_t health, uint32_t dps)> spawnHero;
    // True while an attacker that holds the wave open is alive.
    std::function<bool()> attackerLeft;
    // The walls of the base and the health of one (0 once destroyed).
    std::function<std::vector<Target>()> walls;
    std::function<float(uint32_t uid)> wallHealth;
    std::function<void(int32_t wave, float transition)> waveStarted;
    // The stats texts of the report; "{}" without them.
    std::function<std::string()> buildingsStats;
    std::function<std::string()> heroesStats;
    std::function<void(const WaveReport&)> waveFinished;
    // The last wave is over: the battle ends with "max_wave_reached".
    std::function<void()> lastWaveOver;
};

// The whole cell of a side of the map border (0..15; others are taken modulo 16).
void sideCell(int32_t side, float& x, float& y);
// a mod 16 in 0..15 for any a.
int32_t wrapSide(int32_t side);
// round(count x share) with halves away from zero, the share clamped to 0..1.
int32_t shareOf(int32_t count, double damage, double total);

class Engine {
public:
    Engine(plist::Elem document, battle::Random& random, Hooks hooks);

    // The first wave of the battle, with the rewards earned in the earlier battles.
    void prepareToStart(int32_t wave, RewardList earned);
    void startWave(int32_t wave);

    // One battle step of dt seconds.
    void step(float dt);
    // The attack entered the battle or its finishing.
    void onBattleStarted() { mRunning = true; }
    void onBattleFinishing(int32_t destroyedPercent);

    // Damage dealt to the wave's attackers, never beyond its total health.
    void addDamage(double damage);

    // A "techs" parameter of a technology as a float; `def` when missing or the type is wrong.
    float getTechParam(int32_t tech, const char* name, float def) const;
    float getTechRadius(int32_t tech) const;
    float getTechPower(int32_t tech) const;
    float getTechCooldown(int32_t tech) const;
    float getTechCooldownMax(int32_t tech) const;
    bool useTech(int32_t tech);

    int32_t getWaveNumber() const { return mState.waveNumber; }
    int64_t getTotalDamage() const;
    int32_t getEarnedRedCreditsCount() const;
    int32_t getRedCreditsToEarnInWaveCount() const;
    RewardList computeEarnedRewards() const;
    int32_t getRewardResourceType() const { return mRewardType; }
    bool isRunning() const { return mRunning; }
    double getBattleTime() const { return mBattleTime; }
    const WaveState& state() const { return mState; }
    void resetWaveState(const WaveState& state) { mState = state; }

    void hash(battle::StepHash& h) const;

private:
    plist::Elem techParam(int32_t tech, const char* name) const;
    bool validTech(int32_t tech) const;
    void readEntries(const char* key, bool hero, int32_t wave);
    void placePoints();
    void fill();
    void processSpawn(float dt);
    void sendRobomine(float dt);
    void finishWave();
    bool spawn(const SpawnEntry& entry, float x, float y);

    plist::Elem mDoc;
    battle::Random& mRandom;
    Hooks mHooks;
    WaveState mState;
    float mCooldowns[numDefenseTechTypes] = {};
    bool mRunning = false;
    bool mBattleOver = false;
    double mEarlierDamage = 0.0;
    double mBattleTime = 0.0;
    double mLastWaveEnd = 0.0;
    RewardList mEarned;
    int32_t mRewardType = kUnknownResource;
};

}  // namespace defense_logic
