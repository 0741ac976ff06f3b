#include "sources/gameplay/battle/defense_waves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/configs.h"

namespace defense_logic {

namespace {

constexpr const char* kTechNames[numDefenseTechTypes] = {"repair", "air_strike", "nuclear_bomb"};
constexpr int32_t kUtLightRobot = 3, kUtHelicopter = 5, kUtProtoplasmEmitter = 7, kUtHeavyRobot = 9, kUtMarine = 0;
constexpr int32_t kHeroTank = 0;

// The entry of a dictionary keyed by wave numbers with the largest key k, 0 < k <= wave.
plist::Elem findWaveInfo(plist::Elem dict, int32_t wave, int32_t& key) {
    plist::Elem best;
    key = 0;
    for (int i = 0; i < dict.getNumElems(); ++i) {
        plist::Elem e = dict.getAt(i);
        const char* name = e.element() ? e.element()->getName() : nullptr;
        if (!name) continue;
        char* end = nullptr;
        const long k = std::strtol(name, &end, 10);
        if (end == name || *end || k <= 0 || k > wave || k <= key) continue;
        key = static_cast<int32_t>(k);
        best = e;
    }
    if (!best) QUV_ASSERT(!"Fail to find available wave info!");
    return best;
}

bool isFirstLine(bool hero, int32_t type) {
    if (hero) return type == kHeroTank;
    return type == kUtMarine || type == kUtLightRobot || type == kUtHelicopter || type == kUtProtoplasmEmitter ||
           type == kUtHeavyRobot;
}

uint32_t readCount(plist::Elem params, const char* key, int def) {
    return static_cast<uint32_t>(std::max(0, params.get(key).getInt(def)));
}

std::string formatDouble(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%lf", v);
    return text;
}

}  // namespace

int32_t wrapSide(int32_t side) { return ((side % kNumSides) + kNumSides) % kNumSides; }

void sideCell(int32_t side, float& x, float& y) {
    const int32_t s = wrapSide(side);
    if (s < 4) {
        x = static_cast<float>(16 * s), y = 0.f;
    } else if (s < 8) {
        x = 83.f, y = static_cast<float>(16 * (s - 4));
    } else if (s < 12) {
        x = static_cast<float>(211 - 16 * s), y = 83.f;
    } else {
        x = 0.f, y = static_cast<float>(275 - 16 * s);
    }
}

int32_t shareOf(int32_t count, double damage, double total) {
    const double share = total > 0.0 ? std::clamp(damage / total, 0.0, 1.0) : 0.0;
    return static_cast<int32_t>(std::round(static_cast<double>(count) * share));
}

Engine::Engine(plist::Elem document, battle::Random& random, Hooks hooks)
    : mDoc(document), mRandom(random), mHooks(std::move(hooks)) {}

void Engine::prepareToStart(int32_t wave, RewardList earned) {
    const char* name = mDoc.get("reward_resource_type").getString("");
    mRewardType = gameAPI::Vip::getResourceWSTypeByName(name);
    mEarned = std::move(earned);
    startWave(wave);
}

void Engine::readEntries(const char* key, bool hero, int32_t wave) {
    int32_t k = 0;
    plist::Elem info = findWaveInfo(mDoc.get(key), wave, k);
    int32_t powerKey = 0;
    plist::Elem diff = findWaveInfo(mDoc.get("wave_power_coefs_diff"), wave, powerKey);
    const double d = diff.getFloat(0.f);
    if (!(d > 0.0)) QUV_ASSERT(!"wavePowerDiff > 0");
    const double power = static_cast<double>(wave - powerKey) * d + 1.00001;
    for (int i = 0; i < info.getNumElems(); ++i) {
        plist::Elem params = info.getAt(i);
        const char* name = params.element() ? params.element()->getName() : "";
        const int32_t type = hero ? gameAPI::typeOfName(name, &gameAPI::heroes::getName, gameAPI::heroes::numHeroTypes)
                                  : gameAPI::typeOfName(name, &gameAPI::units::getName, gameAPI::units::numUnitTypes);
        if (type >= (hero ? gameAPI::heroes::numHeroTypes : gameAPI::units::numUnitTypes)) {
            QUV_ASSERT(hero ? !"Unknown hero type name!" : !"Unknown unit type name!");
            continue;
        }
        SpawnEntry e;
        e.hero = hero;
        e.type = type;
        e.firstLine = isFirstLine(hero, type);
        e.capacity = readCount(params, "capacity", 1);
        e.fromWave = readCount(params, "from_wave", 1);
        e.minSpawnCount = readCount(params, "min_spawn_count", 1);
        e.maxSpawnCount = readCount(params, "max_spawn_count", 1000);
        if (!(e.capacity > 0 && e.fromWave > 0 && e.minSpawnCount > 0))
            QUV_ASSERT(!"capacity > 0 && fromWave > 0 && minSpawnCount > 0");
        const double hp = std::floor(params.get("base_hp").getInt(0) * power);
        const double dps = std::floor(params.get("base_dps").getInt(0) * power);
        if (hp < 1.0) {
            QUV_ASSERT(!"Unit baseHP is invalid! Skip it.");
            continue;
        }
        e.health = static_cast<uint32_t>(std::min(hp, 4e9));
        e.dps = static_cast<uint32_t>(std::clamp(dps, 0.0, 4e9));
        mState.entries.push_back(e);
    }
}

void Engine::placePoints() {
    int32_t speed = mDoc.get("point_spawn_speed").getInt(0);
    if (speed == 0) {
        QUV_ASSERT(!"Invalid point spawn speed!");
        speed = 10;
    }
    bool taken[kNumSides] = {};
    for (int pair = 0; pair < 2; ++pair) {
        int32_t a = 0, b = 0;
        do {
            a = wrapSide(mRandom.rand());
            b = wrapSide((mRandom.rand() & 1) ? a + 1 : a - 1);
        } while (taken[a] || taken[b]);
        taken[a] = taken[b] = true;
        for (const auto& [side, firstLine] : {std::pair{a, false}, std::pair{b, true}}) {
            SpawnPoint p;
            p.side = side;
            p.speed = speed;
            p.firstLine = firstLine;
            sideCell(side, p.x, p.y);
            mState.points.push_back(p);
        }
    }
}

void Engine::fill() {
    struct Candidate {
        int32_t entry;
        uint32_t remaining;
    };
    std::vector<Candidate> lists[2];  // [0] the others, [1] first line
    const int32_t wave = mState.waveNumber;
    for (size_t i = 0; i < mState.entries.size(); ++i) {
        const SpawnEntry& e = mState.entries[i];
        const bool robomine = !e.hero && e.type == kRoboMine;
        if (static_cast<int64_t>(e.fromWave) > wave) continue;
        if (robomine) {
            mState.robominePeriod = mDoc.get("robomine_spawn_period").getFloat(0.f);
            if (!(mState.robominePeriod > 0.f)) QUV_ASSERT(!"gCurWaveState.robomineSpawnPeriod > 0");
            mState.robomineTimer = mState.robominePeriod;
            mState.robomineEntry = static_cast<int32_t>(i);
            continue;
        }
        lists[e.firstLine ? 1 : 0].push_back({static_cast<int32_t>(i), e.maxSpawnCount});
    }
    placePoints();
    int64_t capacity = mDoc.get("wave_capacity").getInt(0);
    if (capacity == 0) {
        QUV_ASSERT(!"Invalid wave capacity!");
        capacity = 300;
    }
    const float delay = static_cast<float>(gameAPI::cfg::parseDuration(mDoc.get("attacking_units_spawn_delay").getString("")));
    while (capacity > 0) {
        if (lists[0].empty() && lists[1].empty()) break;
        std::stable_sort(mState.points.begin(), mState.points.end(),
                         [](const SpawnPoint& l, const SpawnPoint& r) { return l.nextTime < r.nextTime; });
        bool again = false;
        for (SpawnPoint& point : mState.points) {
            std::vector<Candidate>& list = lists[point.firstLine ? 1 : 0];
            while (!list.empty()) {
                const size_t pick = static_cast<size_t>(mRandom.rand()) % list.size();
                Candidate& c = list[pick];
                const SpawnEntry& e = mState.entries[static_cast<size_t>(c.entry)];
                const uint32_t n = std::min(e.minSpawnCount, c.remaining);
                if (n == 0 || static_cast<int64_t>(n) * e.capacity > capacity) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick));
                    continue;
                }
                const float step = point.speed != 0 ? static_cast<float>(e.capacity) / static_cast<float>(point.speed) : 1.f;
                for (uint32_t k = 0; k < n; ++k) {
                    mState.queue.push_back({c.entry, point.x, point.y, point.nextTime + (point.firstLine ? 0.f : delay)});
                    point.nextTime += step;
                    capacity -= e.capacity;
                    --c.remaining;
                }
                break;
            }
            if (!list.empty()) {
                again = true;
                break;
            }
        }
        // Every point's list ran dry.
        if (!again) break;
    }
    std::stable_sort(mState.queue.begin(), mState.queue.end(),
                     [](const QueuedSpawn& l, const QueuedSpawn& r) { return l.time < r.time; });
}

void Engine::startWave(int32_t wave) {
    mState = WaveState{};
    mState.waveNumber = wave;
    plist::Elem rewards = mDoc.get("rewards");
    const int32_t numRewards = rewards.getType() == plist::tArray ? rewards.getNumElems() : 0;
    mState.lastWave = wave >= (numRewards > 0 ? numRewards - 1 : 0);
    mState.transitionTimeLeft =
        static_cast<float>(gameAPI::cfg::parseDuration(mDoc.get("wave_transition_duration").getString("")));
    int32_t waveTime = gameAPI::cfg::parseDuration(mDoc.get("wave_duration").getString(""));
    if (waveTime <= 0) {
        QUV_ASSERT(!"Invalid wave duration!");
        waveTime = 60;
    }
    mState.waveTimeLeft = static_cast<float>(waveTime);
    readEntries("units_info", false, wave);
    readEntries("heroes_info", true, wave);
    fill();
    for (const SpawnEntry& e : mState.entries) {
        if (!e.hero && e.type == kUtHeavyRobot) {
            mState.referenceHP = static_cast<float>(e.health);
            break;
        }
    }
    for (const QueuedSpawn& q : mState.queue) mState.totalWaveHealth += mState.entries[static_cast<size_t>(q.entry)].health;
    mState.rewardCount = wave >= 0 && wave < numRewards ? rewards.getAt(wave).getInt(0) : 0;
    if (mState.rewardCount <= 0) QUV_ASSERT(!"gCurWaveState.rewardResourceCount > 0");
    if (mState.robominePeriod > 0.f && mHooks.walls) mState.robomineTargets = mHooks.walls();
    if (mHooks.waveStarted) mHooks.waveStarted(wave, mState.transitionTimeLeft);
}

bool Engine::spawn(const SpawnEntry& e, float x, float y) {
    const auto& hook = e.hero ? mHooks.spawnHero : mHooks.spawnUnit;
    return hook && hook(e.type, x, y, e.health, e.dps);
}

void Engine::step(float dt) {
    mBattleTime += dt;
    if (!mRunning || mBattleOver) return;
    if (mState.transitionTimeLeft > 0.f) {
        mState.transitionTimeLeft -= dt;
        return;
    }
    mState.waveTimeLeft -= dt;
    for (float& cooldown : mCooldowns)
        if (cooldown > 0.f) cooldown -= dt;
    if (mState.waveTimeLeft > 0.f && !mState.queue.empty()) {
        processSpawn(dt);
        return;
    }
    if (mState.waveTimeLeft > 0.f && mHooks.attackerLeft && mHooks.attackerLeft()) return;
    if (mState.lastWave) {
        // Once: the battle's finishing reports the wave.
        mBattleOver = true;
        if (mHooks.lastWaveOver) mHooks.lastWaveOver();
        return;
    }
    finishWave();
    startWave(mState.waveNumber + 1);
}

void Engine::processSpawn(float dt) {
    mState.spawnClock += dt;
    while (!mState.queue.empty() && mState.queue.front().time <= mState.spawnClock) {
        const QueuedSpawn q = mState.queue.front();
        mState.queue.erase(mState.queue.begin());
        if (q.entry < 0 || static_cast<size_t>(q.entry) >= mState.entries.size()) {
            QUV_ASSERT(!"WTF!?");
            continue;
        }
        const SpawnEntry& e = mState.entries[static_cast<size_t>(q.entry)];
        if (!spawn(e, q.x, q.y)) QUV_LOG_ERROR("Failed to spawn %s with type %d\n", e.hero ? "hero" : "unit", e.type);
    }
    sendRobomine(dt);
}

void Engine::sendRobomine(float dt) {
    if (!(mState.robominePeriod > 0.f) || mState.robomineTargets.empty()) return;
    mState.robomineTimer -= dt;
    if (mState.robomineTimer > 0.f) return;
    mState.robomineTimer = mState.robominePeriod;
    auto& targets = mState.robomineTargets;
    if (mHooks.wallHealth)
        targets.erase(std::remove_if(targets.begin(), targets.end(),
                                     [this](const Target& t) { return mHooks.wallHealth(t.uid) < 0.001f; }),
                      targets.end());
    if (targets.empty() || mState.robomineEntry < 0 || static_cast<size_t>(mState.robomineEntry) >= mState.entries.size())
        return;
    const Target& wall = targets[static_cast<size_t>(mRandom.rand()) % targets.size()];
    float x = wall.x, y = wall.y;
    const bool replaceX = (mRandom.rand() & 1) != 0;
    const float edge = (mRandom.rand() & 1) ? 6.f : 77.f;
    (replaceX ? x : y) = edge;
    const SpawnEntry& e = mState.entries[static_cast<size_t>(mState.robomineEntry)];
    if (!mHooks.spawnUnit || !mHooks.spawnUnit(kRoboMine, x, y, e.health, e.dps))
        QUV_LOG_ERROR("Robomine failed to spawn at pos %d,%d\n", static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f));
}

void Engine::onBattleFinishing(int32_t destroyedPercent) {
    if (mRunning && (destroyedPercent >= 100 || mState.lastWave || mBattleTime < 0.001)) finishWave();
    mRunning = false;
}

void Engine::addDamage(double damage) {
    if (!mRunning || !(damage > 0.0)) return;
    mState.waveDamage = std::min(mState.waveDamage + damage, mState.totalWaveHealth);
}

void Engine::finishWave() {
    WaveReport report;
    report.buildingsStats = mHooks.buildingsStats ? mHooks.buildingsStats() : "{}";
    report.heroesStats = mHooks.heroesStats ? mHooks.heroesStats() : "{}";
    // The wave's own share of the battle clock, whatever came before it in this battle.
    report.battleTime = static_cast<int32_t>(std::max(0.0, mBattleTime - mLastWaveEnd));
    mLastWaveEnd = mBattleTime;
    report.damage = formatDouble(mState.waveDamage);
    report.totalWaveHp = formatDouble(mState.totalWaveHealth);
    if (mHooks.waveFinished) mHooks.waveFinished(report);
    mEarlierDamage += mState.waveDamage;
    mEarned = computeEarnedRewards();
    mState.waveDamage = 0.0;
    mState.rewardCount = 0;
}

RewardList Engine::computeEarnedRewards() const {
    RewardList out = mEarned;
    const int32_t add = shareOf(mState.rewardCount, mState.waveDamage, mState.totalWaveHealth);
    if (mRewardType >= kUnknownResource || add == 0) return out;
    for (Reward& r : out) {
        if (r.type == mRewardType) {
            r.count += add;
            return out;
        }
    }
    out.push_back({mRewardType, add});
    return out;
}

int64_t Engine::getTotalDamage() const { return static_cast<int64_t>(mState.waveDamage + mEarlierDamage); }

int32_t Engine::getEarnedRedCreditsCount() const {
    for (const Reward& r : computeEarnedRewards())
        if (r.type == kRedCredits) return r.count;
    return 0;
}

int32_t Engine::getRedCreditsToEarnInWaveCount() const {
    if (mRewardType != kRedCredits) return 0;
    return mState.rewardCount - shareOf(mState.rewardCount, mState.waveDamage, mState.totalWaveHealth);
}

bool Engine::validTech(int32_t tech) const {
    if (tech >= 0 && tech < numDefenseTechTypes) return true;
    QUV_ASSERT(!"Invalid defense tech type");
    return false;
}

plist::Elem Engine::techParam(int32_t tech, const char* name) const {
    if (tech < 0 || tech >= numDefenseTechTypes) {
        QUV_ASSERT(!"Invalid defense tech type!");
        return {};
    }
    plist::Elem elem = mDoc.get("techs").get(kTechNames[tech]).get(name);
    CFG_CHECK_VALID(elem, "elem.isValid()");
    return elem;
}

float Engine::getTechParam(int32_t tech, const char* name, float def) const {
    return techParam(tech, name).getFloat(def);
}

float Engine::getTechRadius(int32_t tech) const { return techParam(tech, "radius").getFloat(0.f); }

float Engine::getTechPower(int32_t tech) const {
    if (tech == dttRepair) return techParam(tech, "healPercent").getFloat(0.f);
    return techParam(tech, "damagePercent").getFloat(0.f) * mState.referenceHP * 0.01f;
}

float Engine::getTechCooldown(int32_t tech) const { return validTech(tech) ? mCooldowns[tech] : 0.f; }

float Engine::getTechCooldownMax(int32_t tech) const {
    return validTech(tech) ? techParam(tech, "cooldown").getFloat(0.f) : 0.f;
}

bool Engine::useTech(int32_t tech) {
    if (!validTech(tech)) return false;
    if (mCooldowns[tech] > 0.f || !mRunning) return false;
    mCooldowns[tech] = techParam(tech, "cooldown").getFloat(0.f);
    return true;
}

void Engine::hash(battle::StepHash& h) const {
    h.add(mState.waveNumber);
    h.add(mState.transitionTimeLeft);
    h.add(mState.waveTimeLeft);
    h.add(mState.spawnClock);
    h.add(static_cast<uint64_t>(mState.queue.size()));
    h.add(mState.robomineTimer);
    h.add(mState.waveDamage);
    h.add(mEarlierDamage);
    h.add(mBattleTime);
    for (float c : mCooldowns) h.add(c);
    mRandom.hash(h);
}

}  // namespace defense_logic
