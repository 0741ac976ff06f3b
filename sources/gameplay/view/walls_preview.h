#pragma once
// The walls preview on the engine's sprites: the model's WallsHelper places a group of
// walls that the player drags over the map and decides each marker's colour; this side
// moves each wall's position and sprite, held by checked reference (a wall whose sprite
// or position went is skipped with a logged error, never read), and owns the ground
// markers.

#include <cstdint>
#include <vector>

#include "core/live_ref.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameplay/map/GamePosition.h"

class Sprite;

namespace battle {

class WallsPreview final : public gameAPI::WallsHelper::Map {
public:
    // The one preview, installed as the helper's map.
    static WallsPreview& instance();
    gameAPI::WallsHelper& helper();

    // A wall needs its position, its sprite and both marker materials; without any of
    // them the call is refused with a logged error.
    void addWall(GamePosition* position, Sprite* sprite, float offsetX, float offsetY);
    // The helper's walls and markers, all of them.
    void clearAll();

    int32_t createMarker(int32_t layer, const char* material) override;
    void deleteMarker(int32_t marker) override;
    void setMarkerMaterial(int32_t marker, const char* name) override;
    void placeMarker(int32_t marker, float screenX, float screenY) override;
    void placeWall(int32_t wall, float screenX, float screenY, float centreX, float centreY) override;
    // However the helper was cleared (a script, or the base going), its handles restart.
    void onCleared() override;

private:
    struct Wall {
        LiveRef<GamePosition> position;
        LiveRef<Sprite> sprite;
    };

    Sprite* markerAt(int32_t marker) const;

    std::vector<Wall> mWalls;
    std::vector<LiveRef<Sprite>> mMarkers;
};

}  // namespace battle
