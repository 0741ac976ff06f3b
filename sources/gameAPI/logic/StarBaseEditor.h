#pragma once
// The layout editor of a base: the buildings and decorations of the layout offered by
// menu group, the cells where they are placed, and the search for a free cell near the
// centre of the view. The star base owns one in editor mode.

#include <cstdint>
#include <functional>
#include <vector>

#include "builds.pb.h"
#include "core/containers/simple_array.h"
#include "core/enum_list.h"
#include "decorations.pb.h"
#include "sources/gameAPI/logic/BaseObject.h"

namespace game_logic::profile_data {
class StarBasePreset;
}

namespace gameAPI {

class StarBaseEditor {
public:
    // clang-format off
#define QUV_BUILD_GROUPS(X) X(Towers, 0) X(Walls, 1) X(Resources, 2) X(Buildings, 3) X(Decorations, 4)
    enum BuildGroup : int32_t { QUV_BUILD_GROUPS(QUV_ENUMERATOR) numBuildGroups = 5 };
    // clang-format on
    static constexpr unsigned kMaxEntries = 1024;

    struct BuildInfo {
        bool isDecor = false;
        int32_t uid = -1;
        int32_t type = -1;
        int32_t level = -1;
        bool isUpgrade = false;
    };
    struct Position {
        int32_t uid = -1;
        int32_t x = -1;
        int32_t y = -1;
    };

    // What editing::build asks of the map: the prebuilder's selected cell, the map point at
    // the centre of the screen and whether a footprint may stand at a cell.
    class Map {
    public:
        virtual ~Map() = default;
        virtual bool getPrebuilderCell(int32_t& x, int32_t& y) = 0;
        virtual void getScreenCentreMapPoint(float& px, float& py) = 0;
        virtual bool checkEstablishHere(int32_t x, int32_t y, int32_t size) = 0;
    };

    static BuildGroup getBuildGroup(int32_t buildingType);
    // A server coordinate shifted to its cell as a float, so that no hostile value overflows.
    static float cellOf(int32_t serverCoordinate);
    // The building type of a layout record's type.
    static int32_t buildingTypeOf(int32_t protoType);
    // The cell at a map point of the isometric view, on the even grid.
    static void startCellOf(float px, float py, int32_t& x0, int32_t& y0);
    // Rings around the start cell, two cells apart; false when no candidate fits.
    static bool findFreeCell(int32_t x0, int32_t y0, const std::function<bool(int32_t, int32_t)>& fits, int32_t& x,
                             int32_t& y);
    static int32_t getDecorationSize(int32_t decorationType);

    void load(const google::protobuf::RepeatedPtrField<game_logic::builds::Build>& builds,
              const google::protobuf::RepeatedPtrField<game_logic::decorations::Decoration>& decorations,
              const game_logic::profile_data::StarBasePreset& preset);
    bool getPosition(bool isDecor, int32_t uid, float* out = nullptr) const;
    void addPosition(bool isDecor, int32_t uid, float x, float y);
    void resetPositions();
    // Removes the first entry of the uid (the last entry takes its place).
    void removePosition(bool isDecor, int32_t uid);
    void clearPositions();

    int32_t getGroupSize(int32_t group) const;
    const BuildInfo* getGroupEntry(int32_t group, int32_t index) const;
    bool isAllBuildingsInstalled() const;
    int32_t getNumPositions(bool isDecor) const {
        return static_cast<int32_t>(isDecor ? mDecorationPositions.size() : mBuildingPositions.size());
    }
    const google::protobuf::RepeatedPtrField<game_logic::builds::Build>& getBuilds() const { return mBuilds; }
    const google::protobuf::RepeatedPtrField<game_logic::decorations::Decoration>& getDecorations() const {
        return mDecorations;
    }

    void setMap(Map* map) { mMap = map; }
    Map* getMap() const { return mMap; }

private:
    simple_array<BuildInfo, kMaxEntries> mGroups[numBuildGroups];
    google::protobuf::RepeatedPtrField<game_logic::builds::Build> mBuilds;
    google::protobuf::RepeatedPtrField<game_logic::decorations::Decoration> mDecorations;
    simple_array<Position, kMaxEntries> mBuildingPositions;
    simple_array<Position, kMaxEntries> mDecorationPositions;
    Map* mMap = nullptr;
};

class Building;
class Decoration;
class StarBase;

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
        // The helper's list was emptied (its markers deleted first): no wall or marker
        // handle given so far is used again.
        virtual void onCleared() = 0;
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
    // base editor's map, if there is one, lets a building of 2 x 2 cells stand.
    void setPosition(float shiftX, float shiftY, const StarBaseEditor* editor = nullptr);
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
