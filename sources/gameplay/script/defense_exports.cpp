// Script globals "defense_logic_*" of the defense battle's waves and the "defense_logic"
// technology types.

#include <cmath>
#include <cstdint>
#include <lua.hpp>

#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameplay/battle/defense_waves.h"
#include "sources/gameplay/battle/live_battle.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/script/battle_exports.h"

// Technology types arrive as numbers of the "defense_logic" table; another value warns and reads 0.
QUV_LUA_ENUM(defense_logic::TechType);

namespace {

using defense_logic::Engine;
using defense_logic::TechType;

// The waves of the running defense battle; outside one the call is logged and answers
// the neutral value.
Engine* waves(const char* caller) {
    Engine* engine = live_battle::defense();
    if (!engine) QUV_LOG_ERROR("%s: no defense battle runs\n", caller);
    return engine;
}

void prepareToStart() {
    Engine* engine = waves("defense_logic_prepareToStart");
    if (!engine || !gameAPI::gStarBase) return;
    const gameAPI::DefenseInfo& info = gameAPI::gStarBase->getDefenseInfo();
    defense_logic::RewardList earned;
    for (const gameAPI::DefenseInfo::Reward& r : info.getRewards())
        earned.push_back({r.type, static_cast<int32_t>(std::min<uint32_t>(r.count, INT32_MAX))});
    engine->prepareToStart(info.getWaveNumber(), std::move(earned));
}

float getTechRadius(TechType tech) {
    Engine* engine = waves("defense_logic_getTechRadius");
    return engine ? engine->getTechRadius(tech) : 0.f;
}
float getTechPower(TechType tech) {
    Engine* engine = waves("defense_logic_getTechPower");
    return engine ? engine->getTechPower(tech) : 0.f;
}
float getTechCooldown(TechType tech) {
    Engine* engine = waves("defense_logic_getTechCooldown");
    return engine ? engine->getTechCooldown(tech) : 0.f;
}
float getTechCooldownMax(TechType tech) {
    Engine* engine = waves("defense_logic_getTechCooldownMax");
    return engine ? engine->getTechCooldownMax(tech) : 0.f;
}
bool useTech(TechType tech) {
    Engine* engine = waves("defense_logic_useTech");
    return engine && engine->useTech(tech);
}
int getWaveNumber() {
    Engine* engine = waves("defense_logic_getWaveNumber");
    return engine ? engine->getWaveNumber() : 0;
}
double getTotalDamage() {
    Engine* engine = waves("defense_logic_getTotalDamage");
    return engine ? static_cast<double>(engine->getTotalDamage()) : 0.0;
}
int getEarnedRedCreditsCount() {
    Engine* engine = waves("defense_logic_getEarnedRedCreditsCount");
    return engine ? engine->getEarnedRedCreditsCount() : 0;
}
int getRedCreditsToEarnInWaveCount() {
    Engine* engine = waves("defense_logic_getRedCreditsToEarnInWaveCount");
    return engine ? engine->getRedCreditsToEarnInWaveCount() : 0;
}
int getEarnedRedCreditsCountWithVip() {
    Engine* engine = waves("defense_logic_getEarnedRedCreditsCountWithVip");
    if (!engine) return 0;
    const double earned = engine->getEarnedRedCreditsCount();
    const uint32_t level = gameAPI::gStarBase ? gameAPI::gStarBase->getVip().getLevel() : 0;
    const double bonus = level != 0 ? gameAPI::Vip::getInfo_bonus(level, gameAPI::Vip::vbReceivingRedCredits) : 0.0;
    if (!(bonus > 0.0)) return static_cast<int>(earned);
    return static_cast<int>(std::min(std::floor(earned + bonus / 100.0 * earned), double(INT32_MAX)));
}
float getHeroHealthPercent(int heroId) {
    if (!gameAPI::gStarBase) return 0.f;
    return gameAPI::gStarBase->getDefenseInfo().getHeroHealthShare(heroId);
}

// The defense technologies read their parameters and the wave's reference HP here.
float defenseParam(int32_t tech, const char* name, float def) {
    Engine* engine = live_battle::defense();
    return engine ? engine->getTechParam(tech, name, def) : def;
}
float defenseReferenceHp() {
    Engine* engine = live_battle::defense();
    return engine ? engine->state().referenceHP : 0.f;
}

constexpr lua::Constant kTechTypes[] = {
    {"dttRepair", defense_logic::dttRepair},
    {"dttAirStrike", defense_logic::dttAirStrike},
    {"dttDurtyBomb", defense_logic::dttDurtyBomb},
    {"numDefenseTechTypes", defense_logic::numDefenseTechTypes},
};

}  // namespace

void registerDefenseExports() {
    lua::addConstants<"defense_logic", kTechTypes>();
    lua::addFunction<"defense_logic_prepareToStart", &prepareToStart>();
    lua::addFunction<"defense_logic_getTechRadius", &getTechRadius>();
    lua::addFunction<"defense_logic_getTechPower", &getTechPower>();
    lua::addFunction<"defense_logic_getTechCooldown", &getTechCooldown>();
    lua::addFunction<"defense_logic_getTechCooldownMax", &getTechCooldownMax>();
    lua::addFunction<"defense_logic_useTech", &useTech>();
    lua::addFunction<"defense_logic_getWaveNumber", &getWaveNumber>();
    lua::addFunction<"defense_logic_getTotalDamage", &getTotalDamage>();
    lua::addFunction<"defense_logic_getEarnedRedCreditsCount", &getEarnedRedCreditsCount>();
    lua::addFunction<"defense_logic_getRedCreditsToEarnInWaveCount", &getRedCreditsToEarnInWaveCount>();
    lua::addFunction<"defense_logic_getEarnedRedCreditsCountWithVip", &getEarnedRedCreditsCountWithVip>();
    lua::addFunction<"defense_logic_getHeroHealthPercent", &getHeroHealthPercent>();
    techs_logic::Environment environment = techs_logic::getEnvironment();
    environment.defenseParam = &defenseParam;
    environment.defenseReferenceHp = &defenseReferenceHp;
    techs_logic::setEnvironment(environment);
}
