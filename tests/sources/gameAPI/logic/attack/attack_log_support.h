#pragma once
// What the attack log tests share: little-endian byte building, a record's bytes, and a
// replay listener that writes down every operation it is told ("unitMove(10000,...)").

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "sources/gameAPI/logic/attack/AttackLog.h"

namespace attack_log_test {

using Bytes = std::vector<uint8_t>;

struct Builder {
    Bytes b;
    template <typename T>
    Builder& put(T v) {
        uint8_t raw[sizeof(T)];
        memcpy(raw, &v, sizeof(T));
        b.insert(b.end(), raw, raw + sizeof(T));
        return *this;
    }
    Builder& u8(int v) { return put(static_cast<uint8_t>(v)); }
    Builder& i16(int v) { return put(static_cast<int16_t>(v)); }
    Builder& u32(uint32_t v) { return put(v); }
    Builder& f32(float v) { return put(v); }
    Builder& text(const char* s) {
        b.insert(b.end(), s, s + strlen(s));
        return *this;
    }
    Builder& bytes(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// What the recorder has written.
inline Bytes recorded(const gameAPI::AttackLog& log) {
    const uint8_t* data = log.getActionBuffer().getData();
    return data ? Bytes(data, data + log.getActionBuffer().getPosition()) : Bytes();
}

class RecordingListener : public gameAPI::AttackLog::ReplayListener {
public:
    std::vector<std::string> calls;
    // Like the game's listener, the end of the replay finishes the log's battle.
    gameAPI::AttackLog* finishes = nullptr;
    // The end deletes the log (a script leaving the replay from its handler).
    gameAPI::AttackLog* deletesOnFinish = nullptr;

    template <typename... T>
    void add(const char* name, T... args) {
        std::ostringstream os;
        os << name << '(';
        const char* sep = "";
        ((os << sep << args, sep = ","), ...);
        os << ')';
        calls.push_back(os.str());
    }

    void spawnMainUnit(int32_t g, int32_t x, int32_t y) override { add("spawnMainUnit", g, x, y); }
    void spawnReinforcementUnit(int32_t g, int32_t x, int32_t y) override { add("spawnReinforcementUnit", g, x, y); }
    void spawnMercenaryUnit(int32_t g, int32_t x, int32_t y) override { add("spawnMercenaryUnit", g, x, y); }
    void spawnDailyUnit(int32_t g, int32_t x, int32_t y) override { add("spawnDailyUnit", g, x, y); }
    void cloneUnit(int32_t g, int32_t x, int32_t y) override { add("cloneUnit", g, x, y); }
    void unitReceiveDamage(int32_t u, int32_t p) override { add("unitReceiveDamage", u, p); }
    void unitRespawn(int32_t u) override { add("unitRespawn", u); }
    void unitAnabiosis(int32_t u) override { add("unitAnabiosis", u); }
    void unitDurability(int32_t u, bool on) override { add("unitDurability", u, on); }
    void towerDurability(int32_t t, int32_t v) override { add("towerDurability", t, v); }
    void towerAbsorbDamage(int32_t t) override { add("towerAbsorbDamage", t); }
    void unitAbsorbDamage(int32_t u) override { add("unitAbsorbDamage", u); }
    void unitStartReactivity(int32_t u, float v) override { add("unitStartReactivity", u, v); }
    void unitStartReversibility(int32_t u) override { add("unitStartReversibility", u); }
    void unitAttackTarget(int32_t u) override { add("unitAttackTarget", u); }
    void unitMove(int32_t u, float cx, float cy, float ex, float ey, std::span<const int8_t> path,
                  float speed) override {
        std::ostringstream points;
        for (size_t i = 0; i + 1 < path.size(); i += 2)
            points << (i ? " " : "") << int(path[i]) << ':' << int(path[i + 1]);
        add("unitMove", u, cx, cy, ex, ey, "[" + points.str() + "]", speed);
    }
    void unitSetTarget(int32_t u, int32_t k, int32_t t) override { add("unitSetTarget", u, k, t); }
    void unitTargetCrit(int32_t u) override { add("unitTargetCrit", u); }
    void towerTargetCrit(int32_t t, int32_t target) override { add("towerTargetCrit", t, target); }
    void unitStartBerserk(int32_t u) override { add("unitStartBerserk", u); }
    void towerStartBerserk(int32_t t) override { add("towerStartBerserk", t); }
    void unitStartQuantum(int32_t u) override { add("unitStartQuantum", u); }
    void unitReflectDamage(int32_t u, int32_t v) override { add("unitReflectDamage", u, v); }
    void towerReflectDamage(int32_t t, int32_t v) override { add("towerReflectDamage", t, v); }
    void towerStartQuantum(int32_t t) override { add("towerStartQuantum", t); }
    void unitSetShield(int32_t u, bool on) override { add("unitSetShield", u, on); }
    void restoreHero(int32_t type) override { add("restoreHero", type); }
    void spawnHero(int32_t type, int32_t x, int32_t y) override { add("spawnHero", type, x, y); }
    void spawnDefenderHero(int32_t type) override { add("spawnDefenderHero", type); }
    void heroSetHealthPercent(int32_t u, int32_t p) override { add("heroSetHealthPercent", u, p); }
    void heroAbility(int32_t h, int32_t k, float a, float b, float c) override { add("heroAbility", h, k, a, b, c); }
    void heroGoToHeroPad(int32_t h) override { add("heroGoToHeroPad", h); }
    void healEffect(int32_t o) override { add("healEffect", o); }
    void buildingDamage(int32_t b, int32_t p) override { add("buildingDamage", b, p); }
    void towerSetTarget(int32_t t, int32_t target, bool isUnit) override { add("towerSetTarget", t, target, isUnit); }
    void towerClearTarget(int32_t t) override { add("towerClearTarget", t); }
    void battleTimer(float s) override { add("battleTimer", s); }
    void startTech(int32_t a, int32_t g, int32_t x, int32_t y) override { add("startTech", a, g, x, y); }
    void techAction(int32_t k, int32_t o, bool on) override { add("techAction", k, o, on); }
    void techUpdateBuff(int32_t k, int32_t a, int32_t b, int32_t c) override { add("techUpdateBuff", k, a, b, c); }
    void techFinish(int32_t t) override { add("techFinish", t); }
    void replayFinished() override {
        add("replayFinished");
        if (finishes) finishes->finish();
        if (deletesOnFinish) {
            gameAPI::AttackLog* log = deletesOnFinish;
            deletesOnFinish = nullptr;
            delete log;
        }
    }

    // The calls other than the player's own timer.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("battleTimer", 0) != 0) out.push_back(c);
        return out;
    }
};

}  // namespace attack_log_test
