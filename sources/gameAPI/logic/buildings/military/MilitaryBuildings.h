#pragma once
// The command center (unit production speed, hero grade research), the corporate
// headquarters (reinforcements from the corporation), the hero pad (the heroes that
// defend the base), the space shuttle (units and technologies for space), and the
// limited-time mercenary buildings with the helipad.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/simple_array.h"
#include "sources/gameAPI/logic/buildings/Building.h"

namespace gameAPI {

class Hero;
class TechProducer;
class UnitProducer;
class UnlockResearcher;

class CommandCenter : public Building {
public:
    CommandCenter(int32_t uid, BaseContext* starBase, bool isSpace);
    ~CommandCenter() override;
    bool hasDrone() const override;
    int32_t droneUID() const override;
    bool load(const game_logic::builds::Build& info) override;
    int32_t getBuildingType() const override { return mIsSpace ? btSpaceCommandCenter : btCommandCenter; }
    bool onUpgradeComplete(UpgradeProcess* process) override;
    void onProcessComplete(Process* process) override;

    static float getInfo_productionSpeedCoef(int32_t level);
    UnlockResearcher* getUnlockResearcher() const { return mUnlockResearcher; }

private:
    UnlockResearcher* mUnlockResearcher;
};

class CorporateHQ : public Building {
public:
    static constexpr unsigned kMaxGroups = 32;
    struct Group {
        int32_t unitType;
        int32_t level;
        int32_t count;
    };

    CorporateHQ(int32_t uid, BaseContext* starBase) : Building(uid, starBase, false) {}
    int32_t getBuildingType() const override { return btCorporateHQ; }
    void onLevelChanged() override;

    static int32_t getInfo_reinforcementCapacity(int32_t level);
    // Refused as a whole when the units do not fit.
    bool addReinforcement(int32_t unitType, int32_t level, int32_t count);
    int32_t getCapacity() const { return mReinforcementCapacity; }
    int32_t getReinforcementsPlacesCount() const { return mReinforcementPlaces; }
    int32_t getReinforcementsCount() const { return static_cast<int32_t>(mReinforcements.size()); }
    // A bad index is asserted and gives numUnitTypes, -1 and -1.
    int32_t getReinforcementUnitType(int32_t index) const;
    int32_t getReinforcementUnitLevel(int32_t index) const;
    int32_t getReinforcementUnitCount(int32_t index) const;

private:
    bool isReinforcement(int32_t index) const;

    simple_array<Group, kMaxGroups> mReinforcements;
    int32_t mReinforcementCapacity = 0;
    int32_t mReinforcementPlaces = 0;
};

class HeroPad : public Building {
public:
    HeroPad(int32_t uid, BaseContext* starBase, bool isSpace) : Building(uid, starBase, isSpace) {}
    ~HeroPad() override;
    bool load(const game_logic::builds::Build& info) override;
    int32_t getBuildingType() const override { return mIsSpace ? btSpaceHeroPad : btHeroPad; }

    void setHero(int32_t heroType);
    bool setHeroToDefence();
    bool removeHero();
    // Unmarks and drops the defenders without telling the server: a battle base whose
    // defender came back beaten.
    void clearDefenders();
    int32_t getHeroType() const;
    int32_t getHeroLevel() const;
    int32_t getHeroGrade() const;
    int32_t getHeroesSize() const { return static_cast<int32_t>(mHeroes.size()); }
    Hero* getHero() const { return mHeroes.empty() ? nullptr : mHeroes.front(); }
    // The detection radius of a pad type's level; 50 when the document lacks it.
    static float getInfo_detectionRadius(int32_t type, int32_t level);

private:
    void listHeroes(int32_t heroType);
    void markHeroes(int32_t padUID);
    void recalculateHeroesPower();

    std::vector<Hero*> mHeroes;
};

class SpaceShuttle : public Building {
public:
    SpaceShuttle(int32_t uid, BaseContext* starBase);
    ~SpaceShuttle() override;
    bool load(const game_logic::builds::Build& info) override;
    int32_t getBuildingType() const override { return btSpaceShuttle; }
    void onLevelChanged() override;

    static int32_t getInfo_unitsCapacity(int32_t level);
    static int32_t getInfo_techsCapacity(int32_t level);
    static float getInfo_productionTechSpeedCoef(int32_t level);
    static int32_t getInfo_heroesCapacity(int32_t level);
    static int32_t getInfo_heroesSlotRequirementLevel(int32_t count);

    UnitProducer* getUnitProducer() const override { return mUnitProducer; }
    TechProducer* getTechProducer() const { return mTechProducer; }

private:
    UnitProducer* mUnitProducer;
    TechProducer* mTechProducer;
};

class MercenariesBuildingBase : public Building {
public:
    bool onUpgradeComplete(UpgradeProcess* process) override;
    bool onLimitedTimeExpired(LimitedTimeProcess* process) override;
    int32_t getUnitType() const;
    int32_t getUnitCount() const;

protected:
    MercenariesBuildingBase(int32_t uid, BaseContext* starBase) : Building(uid, starBase, false) {}
};

class ShellSquadron : public MercenariesBuildingBase {
public:
    ShellSquadron(int32_t uid, BaseContext* starBase) : MercenariesBuildingBase(uid, starBase) {}
    int32_t getBuildingType() const override { return btShellSquadron; }
};

class AtomicCavalry : public MercenariesBuildingBase {
public:
    AtomicCavalry(int32_t uid, BaseContext* starBase) : MercenariesBuildingBase(uid, starBase) {}
    int32_t getBuildingType() const override { return btAtomicCavalry; }
};

class TechForceZeta : public MercenariesBuildingBase {
public:
    TechForceZeta(int32_t uid, BaseContext* starBase) : MercenariesBuildingBase(uid, starBase) {}
    int32_t getBuildingType() const override { return btTechForceZeta; }
};

class HelicopterPlatform : public Building {
public:
    HelicopterPlatform(int32_t uid, BaseContext* starBase) : Building(uid, starBase, false) {}
    int32_t getBuildingType() const override { return btHelicopterPlatform; }
    int32_t getBuildingGroup() const override { return bgPlatform; }
    bool onUpgradeComplete(UpgradeProcess* process) override;
    bool removeSelf() override;
    int32_t getBoostLimitedTime() const;
    // The helicopters boost's full duration, the same for every helipad.
    static int32_t getBoostTotalTime();
};

}  // namespace gameAPI
