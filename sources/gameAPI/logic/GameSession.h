#pragma once
// What the model reaches of the running game session above it: whether the session has
// started, the battle's speed, the device's background mode and the defense battle of the
// battle logic. The root installs the session's side once; the null side has no session,
// so the model runs headless in tests, benchmarks and tools.

#include <cstdint>

namespace gameAPI {

class GameSession {
public:
    virtual ~GameSession() = default;
    // Scripts hear of the meta-game's answers only while the session runs.
    virtual bool isStarted() = 0;
    virtual void setBattleSpeed(int speed) = 0;
    // True while no battle is in progress.
    virtual void setBackgroundMode(bool noBattle) = 0;
    // The defense battle: start (state reset, waves installed, status followed), stop,
    // its remaining limit in seconds and its current wave (each `fallback` without one),
    // and one defender hero of the hero pads gone.
    virtual void defenseBegin() = 0;
    virtual void defenseEnd() = 0;
    virtual int32_t defenseBattleLimit(int32_t fallback) = 0;
    virtual int32_t defenseWave(int32_t fallback) = 0;
    virtual void defenderHeroDied() = 0;
};

// Open for stand-ins that answer only some of the calls.
class NullGameSession : public GameSession {
public:
    bool isStarted() override { return false; }
    void setBattleSpeed(int) override {}
    void setBackgroundMode(bool) override {}
    void defenseBegin() override {}
    void defenseEnd() override {}
    int32_t defenseBattleLimit(int32_t fallback) override { return fallback; }
    int32_t defenseWave(int32_t fallback) override { return fallback; }
    void defenderHeroDied() override {}
};

// Null puts the null side back.
void setGameSession(GameSession* session);
GameSession& gameSession();

}  // namespace gameAPI
