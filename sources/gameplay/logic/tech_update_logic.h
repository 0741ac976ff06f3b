#pragma once
// Technologies used in a battle: one map object each, whose logic lives for its live
// time, acts on what lies in its range around its position, ends once and lingers 60 s
// before its map object is dropped. The base keeps the level numbers (with the boosting
// module's bonuses), the life cycle and the registry of live technologies; the two family
// bases serve the technologies that help attacking units and those that hit defenders.

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "core/live_object.h"
#include "core/live_ref.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameplay/battle/defense_waves.h"
#include "sources/gameplay/battle/step_hash.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

class GamePosition;

namespace gameAPI {
struct ScriptArg;
class Module;
}

namespace techs_logic {

// The technology types of the star base's army, by the same names.
using gameAPI::techs::TechType;
using enum gameAPI::techs::TechType;

// Live technologies the registry holds.
constexpr int32_t kMaxTechs = 256;
// Seconds an ended technology stays before its map object leaves.
constexpr float kLingerTime = 60.f;
// Damage rates: by building type (0..56), then by hero type at kHeroRatesBase + type.
constexpr int32_t kNumBuildingRates = 57;
constexpr int32_t kHeroRatesBase = 57;
constexpr int32_t kNumDamageRates = 60;


// What a technology asks of the game around the battle. Every hook is optional; a missing
// one answers from the current star base where it can, else with the stated default.
struct Environment {
    // The current star base replays a recorded attack (default: its mode is modeReplay).
    bool (*isReplay)() = nullptr;
    // The current star base plays defense mode (default: its flag; false without a base).
    bool (*isDefenseMode)() = nullptr;
    // The first active module of the attack session's list of `moduleType`; null when none.
    const gameAPI::Module* (*findModule)(int32_t moduleType) = nullptr;
    // Writes action 20 and `uid` to the attack log when it records a live attack's battle.
    void (*recordForcedEnd)(int32_t uid) = nullptr;
    // A defense technology parameter of the current wave; `def` when unknown.
    float (*defenseParam)(int32_t defenseTechType, const char* name, float def) = nullptr;
    // The current defense wave's reference HP (default 0).
    float (*defenseReferenceHp)() = nullptr;
    // The battle input's current spawn choice (default -1, none) and the places of the
    // mercenary army it would land (default 0).
    int32_t (*spawnChoice)() = nullptr;
    int32_t (*mercenaryPlaces)() = nullptr;
    // The script global procedure `name` with `args`; false when it failed.
    bool (*callGlobalProc)(const char* name, const gameAPI::ScriptArg* args, int32_t numArgs) = nullptr;
};
void setEnvironment(const Environment& environment);
const Environment& getEnvironment();
bool isReplay();
bool isDefenseMode();

// Defense technology types of the defense mode's parameters: the wave engine's.
using enum defense_logic::TechType;

// The technologies' battle state: the uid counter, the heal clock and the rest reset at
// every battle start.
void registerBattlePart();

class TechUpdateLogic : public UpdateLogic {
public:
    // Takes the next technology uid and joins the registry. `position` is the map
    // object's (not owned; read through a checked reference).
    explicit TechUpdateLogic(GamePosition* position);
    ~TechUpdateLogic() override;

    bool update(float dt) override;
    LogicType getType() const override { return LogicType::ltTech; }
    void hash(battle::StepHash& h) const override;

    // Level numbers from the "technologies" document with the module's bonuses; a
    // negative level is logged and changes nothing. Kinds read their own numbers after.
    virtual void setLevel(int32_t level);
    // The per-step effect while the technology lives.
    virtual bool onUpdate(float) { return true; }
    virtual void start() {}
    virtual void end() {}
    // Records the forced end in the attack log, then end() unless the technology has
    // ended already; the live time runs on, but neither the per-step effect nor the end
    // comes again until a new live time is set.
    virtual void forceEnd();
    virtual int32_t getTechType() const = 0;

    // The type of a logic is its class's: always refused with a logged error.
    void setType(int32_t type);
    int32_t getUID() const { return mUID; }
    void setUID(int32_t uid) { mUID = uid; }
    int32_t getLevel() const { return mLevel; }
    float getRange() const { return mRange; }
    void setRange(float range) { mRange = range; }
    float getLiveTime() const { return mLiveTime; }
    float getFullLiveTime() const { return mFullLiveTime; }
    // A new live time starts a new life: its end comes again.
    void setLiveTime(float seconds) {
        mLiveTime = mFullLiveTime = seconds;
        mEnded = false;
    }
    float getEffectValue() const { return mEffectValue; }
    void setState(float range, float liveTime, float value);
    float getLingerTime() const { return mLingerTime; }
    // The end has run (by the live time or forced) since the live time was last set.
    bool hasEnded() const { return mEnded; }
    // The position's centre; (-1, -1) once the position is gone.
    glm::vec2 getCenterPosition() const;
    // Centres the position on the footprint whose corner is `cell`.
    void setPosition(glm::vec2 cell);
    const gameAPI::Module* getModule() const { return mModule.get(); }

    // The registry of live technologies, in its own order (removal moves the last entry).
    static int32_t getTechCount();
    static TechUpdateLogic* getTech(int32_t index);
    // Some registered technology of `type` still lives.
    static bool hasAliveTech(int32_t type);

protected:
    // The base's steps of setLevel; false when the level was refused.
    bool applyLevel(int32_t level);
    // The module's stat of `attribute` ("module_stat" at its tier and level); 0 when there
    // is no module or it lacks the attribute.
    float moduleStat(int32_t attribute) const;
    // Squared distance in cells from the technology's position to `p`.
    float distanceSquaredTo(glm::vec2 p) const;

    int32_t mUID;
    LiveRef<GamePosition> mPosition;
    float mRange = 0.f;
    float mLiveTime = 0.f;
    float mFullLiveTime = 0.f;
    float mEffectValue = 0.f;
    int32_t mLevel = -1;
    LiveRef<const gameAPI::Module> mModule;
    float mLingerTime = -1.f;
    bool mEnded = false;
};

// Fills `rates` for `techType` at `level` from its "rates" dictionary, scaled by the
// module's attack stat when it has that attribute.
void loadBuildingsDamageRates(float (&rates)[kNumDamageRates], int32_t techType, int32_t level,
                              const gameAPI::Module* module);
// The "rates" category key of a building type; null for the types no technology hurts.
const char* buildingRateKey(int32_t buildingType);

}  // namespace techs_logic
