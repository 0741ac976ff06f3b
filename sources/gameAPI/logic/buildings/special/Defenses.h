#pragma once
// The space platform (a ground tile of the space base), the defensive towers with the
// readers of their configuration, the amplifying towers (totems) with theirs, and the
// preview of a row of walls that the player drags before placing them.

#include <cstdint>
#include <vector>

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

    // A tower of its type's class; null for a type that is no tower.
    static BaseTower* create(int32_t uid, BaseContext* starBase, int32_t type);

protected:
    using Building::Building;
};

// One class per kind of tower, answering its planet or space type; each kind's
// antimatter variant is a subclass of its own that answers the antimatter type.
#define QUV_TOWER_CLASSES(X)                                                                  \
    X(GattlingTower, btGattlingTower, btSpaceGattlingTower, btGattlingTower_am)               \
    X(RocketLauncher, btRocketLauncher, btSpaceRocketLauncher, btRocketLauncher_am)           \
    X(MultiRocket, btMultiRocket, btSpaceMultiRocket, btMultiRocket_am)                       \
    X(AntiAircraftTower, btAntiAircraftTower, btSpaceAntiAircraftTower, btAntiAircraftTower_am) \
    X(TeslaTower, btTeslaTower, btSpaceTeslaTower, btTeslaTower_am)                           \
    X(PlasmaTower, btPlasmaTower, btSpacePlasmaTower, btPlasmaTower_am)

#define QUV_DECLARE_TOWER_CLASSES(Class, planet, space, antimatter)                                     \
    class Class : public BaseTower {                                                                    \
    public:                                                                                             \
        Class(int32_t uid, BaseContext* starBase, bool isSpace) : BaseTower(uid, starBase, isSpace) {}      \
        int32_t getBuildingType() const override { return mIsSpace ? space : planet; }                  \
    };                                                                                                  \
    class Class##_am : public Class {                                                                   \
    public:                                                                                             \
        Class##_am(int32_t uid, BaseContext* starBase) : Class(uid, starBase, false) {}                    \
        int32_t getBuildingType() const override { return antimatter; }                                 \
    };
QUV_TOWER_CLASSES(QUV_DECLARE_TOWER_CLASSES)
#undef QUV_DECLARE_TOWER_CLASSES

class BaseTotem : public Building {
public:
    enum Property : int32_t { tpDPS = 0, tpNumProperties = 1 };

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

// The preview of walls being placed. The map side draws the markers; the helper decides
// their material and where each preview stands.
class WallsHelper {
public:
    static constexpr int32_t kMarkerLayer = 1001;
    static constexpr const char* kAllowed = "ground_rect_green";
    static constexpr const char* kRefused = "ground_rect_red";

    class Map {
    public:
        virtual ~Map() = default;
        // A marker sprite at a layer with a material; the handle is the map side's.
        virtual int32_t createMarker(int32_t layer, const char* material) = 0;
        virtual void deleteMarker(int32_t marker) = 0;
        virtual void setMarkerMaterial(int32_t marker, const char* material) = 0;
        virtual void placeMarker(int32_t marker, float screenX, float screenY) = 0;
        virtual void placeWall(int32_t wall, float screenX, float screenY, float centreX, float centreY) = 0;
    };

    struct Entry {
        int32_t wall;
        int32_t marker;
        int32_t size;
        float cellX;
        float cellY;
        const char* material;
    };

    static WallsHelper& getInstance();
    void setMap(Map* map) { mMap = map; }
    void addWall(int32_t wall, int32_t size, float cellX, float cellY);
    void clearAll();
    // A wall's cell is free inside the map's placement bounds (cells 6 to 77) where the
    // base editor's map of `base`, if it has one, lets a building of 2 x 2 cells stand.
    void setPosition(float shiftX, float shiftY, const BaseContext* base = nullptr);
    const std::vector<Entry>& getEntries() const { return mEntries; }

    // The map's placement bounds and the screen point of a cell.
    static bool isInPlacementBounds(int32_t x, int32_t y, int32_t w, int32_t h);
    static void cellToScreen(float x, float y, float& screenX, float& screenY);

private:
    WallsHelper() { mEntries.reserve(250); }
    Map* mMap = nullptr;
    std::vector<Entry> mEntries;
};

}  // namespace gameAPI
