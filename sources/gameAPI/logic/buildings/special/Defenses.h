#pragma once
// The space platform (a ground tile of the space base), the defensive towers with the
// readers of their configuration, the amplifying towers (totems) with theirs, and the
// preview of a row of walls that the player drags before placing them.

#include <cstdint>
#include <vector>

#include "core/enum_list.h"
#include "sources/gameAPI/logic/buildings/Building.h"

namespace game_logic::space_tile {
class SpaceTile;
}

namespace gameAPI {

class SpacePlatform : public Building {
public:
    SpacePlatform(int32_t uid, BaseContext* starBase) : Building(uid, starBase, true) {}
    bool load(const game_logic::builds::Build& info) override;
    int32_t getBuildingType() const override { return btSpacePlatform; }
    int32_t getBuildingGroup() const override { return bgSpacePlatform; }
    bool isExcludedFromDestruction() const override { return true; }
    void onLevelChanged() override;

    // A platform of level 1, or of level 0 under construction when the tile has a build
    // record; null (nothing added) when it cannot be made.
    static SpacePlatform* createFromTile(const game_logic::space_tile::SpaceTile* tile, BaseContext* starBase);
};

class BaseTower : public Building {
public:
    int32_t getBuildingGroup() const override { return bgTower; }
    void onLevelChanged() override;

    static int32_t getInfo_targetType(int32_t buildingType, int32_t level);
    static int32_t getInfo_damageType(int32_t buildingType, int32_t level);
    static int32_t getInfo_priorityTarget(int32_t buildingType, int32_t level);
    static int32_t getInfo_favoriteUnit(int32_t buildingType, int32_t level);
    static float getInfo_splashSize(int32_t buildingType, int32_t level);
    static float getInfo_maxDist(int32_t buildingType, int32_t level);
    static float getInfo_minDist(int32_t buildingType, int32_t level);
    static float getInfo_shotSpeed(int32_t buildingType, int32_t level);
    static int32_t getInfo_DPS(int32_t buildingType, int32_t level);
    // The module type that strengthens a tower type: 0..5 by its planet base type, 35 for
    // none.
    static int32_t moduleTypeFor(int32_t towerType);
    // The percent of an attribute ("attack", "health", ...) that the first active module of
    // a tower type's module type gives; 0 when there is none or it lacks the attribute.
    static int32_t modulePercent(const BaseContext& starBase, int32_t towerType, const char* attribute);

protected:
    using Building::Building;
};

// One class per kind of tower, answering its planet or space type; each kind's
// antimatter variant is a subclass of its own that answers the antimatter type. The list
// of building kinds takes its tower rows from here; `...` carries what its X needs.
#define QUV_TOWER_CLASSES(X, ...)                                                                            \
    X(GattlingTower, btGattlingTower, btSpaceGattlingTower, btGattlingTower_am, __VA_ARGS__)                 \
    X(RocketLauncher, btRocketLauncher, btSpaceRocketLauncher, btRocketLauncher_am, __VA_ARGS__)             \
    X(MultiRocket, btMultiRocket, btSpaceMultiRocket, btMultiRocket_am, __VA_ARGS__)                         \
    X(AntiAircraftTower, btAntiAircraftTower, btSpaceAntiAircraftTower, btAntiAircraftTower_am, __VA_ARGS__) \
    X(TeslaTower, btTeslaTower, btSpaceTeslaTower, btTeslaTower_am, __VA_ARGS__)                             \
    X(PlasmaTower, btPlasmaTower, btSpacePlasmaTower, btPlasmaTower_am, __VA_ARGS__)

#define QUV_DECLARE_TOWER_CLASSES(Class, planet, space, antimatter, ...)                               \
    class Class : public BaseTower {                                                                   \
    public:                                                                                            \
        Class(int32_t uid, BaseContext* starBase, bool isSpace) : BaseTower(uid, starBase, isSpace) {} \
        int32_t getBuildingType() const override { return mIsSpace ? space : planet; }                 \
    };                                                                                                 \
    class Class##_am : public Class {                                                                  \
    public:                                                                                            \
        Class##_am(int32_t uid, BaseContext* starBase) : Class(uid, starBase, false) {}                \
        int32_t getBuildingType() const override { return antimatter; }                                \
    };
QUV_TOWER_CLASSES(QUV_DECLARE_TOWER_CLASSES)
#undef QUV_DECLARE_TOWER_CLASSES

class BaseTotem : public Building {
public:
#define QUV_BASE_TOTEM_PROPERTIES(X) X(tpDPS, 0)
    enum Property : int32_t { QUV_BASE_TOTEM_PROPERTIES(QUV_ENUMERATOR) tpNumProperties = 1 };

    static plist::Elem getLevelInfo(int32_t buildingType, int32_t level);
    static int32_t getInfo_targetType(int32_t buildingType, int32_t level);
    static int32_t getInfo_targetProperty(int32_t buildingType, int32_t level);
    static float getInfo_actionRadius(int32_t buildingType, int32_t level);
    static int32_t getInfo_actionValue(int32_t buildingType, int32_t level);

protected:
    BaseTotem(int32_t uid, BaseContext* starBase, bool isSpace) : Building(uid, starBase, isSpace) {}
};

class AmplifyingTower : public BaseTotem {
public:
    AmplifyingTower(int32_t uid, BaseContext* starBase, bool isSpace) : BaseTotem(uid, starBase, isSpace) {}
    int32_t getBuildingType() const override { return mIsSpace ? btSpaceAmplifyingTower : btAmplifyingTower; }
    int32_t getBuildingGroup() const override { return bgTotem; }
};

class Wall : public Building {
public:
    Wall(int32_t uid, BaseContext* starBase, bool isSpace) : Building(uid, starBase, isSpace) {}
    int32_t getBuildingType() const override { return mIsSpace ? btSpaceWall : btWall; }
    int32_t getBuildingGroup() const override { return bgWall; }
    bool isExcludedFromDestruction() const override { return true; }
};

}  // namespace gameAPI
