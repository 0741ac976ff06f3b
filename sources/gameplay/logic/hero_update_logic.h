#pragma once
// A hero: a unit with up to three timed abilities, exposed to the EMP block and the hacking
// of the defending technologies, with the wall-portal effects of walkers through walls.
// Every hero is in msHeroes (and, as a registered unit, in msUnits). A hero stays outside
// the battle, only placing its sprites, until the attack reaches its battle.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "sources/gameplay/battle/step_hash.h"
#include "sources/gameplay/logic/hero_ability.h"
#include "sources/gameplay/logic/unit_update_logic.h"

class HeroUpdateLogic : public UnitUpdateLogic, public event::Listener {
public:
    static constexpr int32_t kMaxAbilities = 3;
    // Hero types: tank, killer, healer; numTypes until the script sets one.
    static constexpr int32_t kNumHeroTypes = 3;

    // A registered unit that joins msHeroes and listens for the attack's status (event 137).
    HeroUpdateLogic(GamePosition* position, Path* path);
    ~HeroUpdateLogic() override;

    bool update(float dt) override;
    LogicType getType() const override { return LogicType::ltHero; }
    bool isHero() const override { return true; }
    void setState(int32_t state) override;
    void updateSprites(float dt) override;
    void onMoved() override;
    void onEvent(uint8_t id, void* data) override;
    void hash(battle::StepHash& h) const override;

    static int32_t getHeroCount();
    // Null, asserted and logged, outside the registry.
    static HeroUpdateLogic* getHero(int32_t index);

    // HeroAbility::createAbility for this hero.
    bool addAbility(int32_t type, int32_t level);
    int32_t getAbilityCount() const { return int32_t(mAbilities.size()); }
    HeroAbility* getAbility(int32_t index) const;
    // The ability of that type; null when the hero has none.
    HeroAbility* findAbility(int32_t type) const;
    // Takes ownership: false (and the ability deleted) when full.
    bool appendAbility(HeroAbility* ability);

    // Starts an EMP block of `duration` seconds: the script shows it, an alive hero's
    // abilities are reset.
    void startEmpBlock(float duration);

    int32_t getHeroType() const { return mHeroType; }
    void setHeroType(int32_t type) { mHeroType = type; }
    bool isInWall() const { return mInWall; }
    bool isMoving() const { return mMoving; }
    void setMoving(bool moving) { mMoving = moving; }
    int32_t getMovingDepth() const { return mMovingDepth; }
    void setMovingZ(int32_t depth) { mMovingDepth = depth; }
    bool isOutsideBattle() const { return mOutsideBattle; }

    // Adds msHeroes to the battle's parts (emptied at begin, hashed each step); idempotent.
    static void addBattlePart();

private:
    void endEmpBlock();
    void endHacking();

    int32_t mHeroType = kNumHeroTypes;
    bool mInWall = false;
    std::vector<std::unique_ptr<HeroAbility>> mAbilities;
    bool mMoving = false;
    int32_t mMovingDepth = 0;
    bool mOutsideBattle = true;
    int32_t mLastReportedDir = 0;
    bool mUpdatingAbilities = false;
    bool mDropAbilities = false;
};
