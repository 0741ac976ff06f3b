#include "sources/gameAPI/logic/StarBaseEditor.h"

#include <cmath>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

// A cell truncated toward zero; one beyond the integers is kept at their edge.
int32_t truncCell(float cell) {
    if (std::isnan(cell)) return -1;
    if (cell >= 2147483648.0f) return INT32_MAX;
    if (cell <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(cell);
}

}  // namespace

float StarBaseEditor::cellOf(int32_t serverCoordinate) { return static_cast<float>(serverCoordinate) + 2.0f; }

int32_t StarBaseEditor::buildingTypeOf(int32_t protoType) {
    if (protoType < 1) return Building::numBuildingTypes;
    return protoType < 38 ? protoType - 1 : protoType;
}

StarBaseEditor::BuildGroup StarBaseEditor::getBuildGroup(int32_t type) {
    switch (type) {
        case Building::btTitanMine:
        case Building::btEnergyGenerator:
        case Building::btTitanStorage:
        case Building::btEnergyStorage:
        case Building::btTitanMine_am:
        case Building::btEnergyGenerator_am:
        case Building::btGenerator_TT_am:
        case Building::btGenerator_TE_am:
        case Building::btAntimatterStorage: return Resources;
        case Building::btGattlingTower:
        case Building::btRocketLauncher:
        case Building::btMultiRocket:
        case Building::btAntiAircraftTower:
        case Building::btTeslaTower:
        case Building::btPlasmaTower:
        case Building::btGattlingTower_am:
        case Building::btRocketLauncher_am:
        case Building::btMultiRocket_am:
        case Building::btAntiAircraftTower_am:
        case Building::btTeslaTower_am:
        case Building::btPlasmaTower_am:
        case Building::btSpaceAntiAircraftTower:
        case Building::btSpaceGattlingTower:
        case Building::btSpaceMultiRocket:
        case Building::btSpacePlasmaTower:
        case Building::btSpaceRocketLauncher:
        case Building::btSpaceTeslaTower: return Towers;
        case Building::btWall: return Walls;
        default:
            QUV_ASSERT_AS(type >= 0 && type < Building::numBuildingTypes, "false");
            return Buildings;
    }
}

void StarBaseEditor::startCellOf(float px, float py, int32_t& x0, int32_t& y0) {
    const float a = (px - 177.8868f) / 35.4717f;
    const float b = (py - 1784.0251f) / 20.503145f;
    x0 = 2 * static_cast<int32_t>((a - b) / 4.0f);
    y0 = 2 * static_cast<int32_t>((a + b) / 4.0f);
}

bool StarBaseEditor::findFreeCell(int32_t x0, int32_t y0, const std::function<bool(int32_t, int32_t)>& fits,
                                  int32_t& x, int32_t& y) {
    static constexpr int32_t kSigns[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int32_t r = 1; static_cast<float>(r) < 42.0f; ++r)
        for (int32_t j = 0; j < r; ++j)
            for (int32_t k = 0; k < r; ++k)
                for (const auto& sign : kSigns) {
                    const int32_t cx = x0 + sign[0] * 2 * j;
                    const int32_t cy = y0 + sign[1] * 2 * k;
                    if (cx < 0 || cy < 0 || cx >= 84 || cy >= 84) continue;
                    if (!fits(cx, cy)) continue;
                    x = cx;
                    y = cy;
                    return true;
                }
    return false;
}

int32_t StarBaseEditor::getDecorationSize(int32_t decorationType) {
    if (decorationType >= 0 && decorationType <= 24) return 2;
    if (decorationType == 25 || decorationType == 26) return 6;
    if (decorationType == 27) return 8;
    QUV_ASSERT_AT(__FILE__, __LINE__, "false");
    return 0;
}

void StarBaseEditor::load(const google::protobuf::RepeatedPtrField<game_logic::builds::Build>& builds,
                          const google::protobuf::RepeatedPtrField<game_logic::decorations::Decoration>& decorations,
                          const game_logic::profile_data::StarBasePreset& preset) {
    for (const auto& build : builds) {
        const int32_t type = buildingTypeOf(build.type());
        BuildGroup group = Buildings;
        if (type >= Building::numBuildingTypes) QUV_ASSERT_AT(__FILE__, __LINE__, "buildingType < numBuildingTypes");
        else group = getBuildGroup(type);
        if (!QUV_CHECK_AS(mGroups[group].canAdd(), "canAdd()")) continue;
        BuildInfo info;
        info.uid = static_cast<int32_t>(build.id());
        info.type = type;
        info.level = static_cast<int32_t>(build.level());
        info.isUpgrade = build.has_upgrade_process();
        mGroups[group].add(info);
    }
    for (const auto& decoration : decorations) {
        const int32_t type = static_cast<int32_t>(decoration.type()) - 1;
        QUV_ASSERT_AS(type >= 0 && type < Decoration::numDecorationTypes, "decorationType < numDecorationTypes");
        if (!QUV_CHECK_AS(mGroups[Decorations].canAdd(), "canAdd()")) continue;
        BuildInfo info;
        info.isDecor = true;
        info.uid = static_cast<int32_t>(decoration.uid());
        info.type = type;
        info.level = 1;
        mGroups[Decorations].add(info);
    }
    for (const auto& placed : preset.build_presets())
        addPosition(false, static_cast<int32_t>(placed.id()), cellOf(placed.position().x()),
                    cellOf(placed.position().y()));
    for (const auto& placed : preset.decorations())
        addPosition(true, static_cast<int32_t>(placed.uid()), cellOf(placed.position().x()),
                    cellOf(placed.position().y()));
    if (&builds != &mBuilds) mBuilds = builds;
    if (&decorations != &mDecorations) mDecorations = decorations;
}

bool StarBaseEditor::getPosition(bool isDecor, int32_t uid, float* out) const {
    for (const Position& p : isDecor ? mDecorationPositions : mBuildingPositions) {
        if (p.uid != uid) continue;
        if (out) {
            out[0] = static_cast<float>(p.x);
            out[1] = static_cast<float>(p.y);
        }
        return true;
    }
    return false;
}

void StarBaseEditor::addPosition(bool isDecor, int32_t uid, float x, float y) {
    auto& list = isDecor ? mDecorationPositions : mBuildingPositions;
    if (!QUV_CHECK_AS(list.canAdd(), "canAdd()")) return;
    list.add({uid, truncCell(x), truncCell(y)});
}

void StarBaseEditor::resetPositions() {
    for (const auto& build : mBuilds)
        for (Position& p : mBuildingPositions)
            if (p.uid == static_cast<int32_t>(build.id())) {
                p.x = truncCell(cellOf(build.position().x()));
                p.y = truncCell(cellOf(build.position().y()));
                break;
            }
    for (const auto& decoration : mDecorations)
        for (Position& p : mDecorationPositions)
            if (p.uid == static_cast<int32_t>(decoration.uid())) {
                p.x = truncCell(cellOf(decoration.position().x()));
                p.y = truncCell(cellOf(decoration.position().y()));
                break;
            }
}

void StarBaseEditor::removePosition(bool isDecor, int32_t uid) {
    auto& list = isDecor ? mDecorationPositions : mBuildingPositions;
    for (unsigned i = 0; i < list.size(); ++i)
        if (list[i].uid == uid) {
            list.removeAtSwap(i);
            return;
        }
}

void StarBaseEditor::clearPositions() {
    mBuildingPositions.clear();
    mDecorationPositions.clear();
}

int32_t StarBaseEditor::getGroupSize(int32_t group) const {
    return group >= 0 && group < numBuildGroups ? static_cast<int32_t>(mGroups[group].size()) : 0;
}

const StarBaseEditor::BuildInfo* StarBaseEditor::getGroupEntry(int32_t group, int32_t index) const {
    if (index < 0 || index >= getGroupSize(group)) return nullptr;
    const BuildInfo& info = mGroups[group][static_cast<unsigned>(index)];
    return getPosition(info.isDecor, info.uid) ? nullptr : &info;
}

bool StarBaseEditor::isAllBuildingsInstalled() const {
    return mBuilds.size() == static_cast<int>(mBuildingPositions.size()) &&
           mDecorations.size() == static_cast<int>(mDecorationPositions.size());
}

// ---- The walls preview ----

WallsHelper& WallsHelper::getInstance() {
    static WallsHelper helper;
    return helper;
}

bool WallsHelper::isInPlacementBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (x < 6 || y < 6) return false;
    return static_cast<float>(x) + w - 1 < 78.0f && static_cast<float>(y) + h - 1 < 78.0f;
}

void WallsHelper::cellToScreen(float x, float y, float& screenX, float& screenY) {
    screenX = 35.4717f * (x + y) + 177.8868f;
    screenY = 20.503145f * (y - x) + 1784.0251f;
}

void WallsHelper::addWall(int32_t wall, int32_t size, float cellX, float cellY) {
    const int32_t marker = mMap ? mMap->createMarker(kMarkerLayer, kAllowed) : -1;
    mEntries.push_back({wall, marker, size, cellX, cellY, kAllowed});
}

void WallsHelper::clearAll() {
    if (mMap)
        for (const Entry& e : mEntries) mMap->deleteMarker(e.marker);
    mEntries.clear();
    if (mMap) mMap->onCleared();
}

void WallsHelper::setPosition(float shiftX, float shiftY, const StarBaseEditor* editor) {
    StarBaseEditor::Map* cells = editor ? editor->getMap() : nullptr;
    for (Entry& e : mEntries) {
        const float x = e.cellX + shiftX;
        const float y = e.cellY + shiftY;
        const int32_t cx = static_cast<int32_t>(x);
        const int32_t cy = static_cast<int32_t>(y);
        const bool free = isInPlacementBounds(cx, cy, 2, 2) && (!cells || cells->checkEstablishHere(cx, cy, 2));
        const char* material = free ? kAllowed : kRefused;
        if (!mMap) {
            e.material = material;
            continue;
        }
        float sx, sy, mx, my;
        cellToScreen(x, y, sx, sy);
        cellToScreen(x + 0.5f, y + 0.5f, mx, my);
        const float half = static_cast<float>(e.size - 1) / 2.0f;
        mMap->placeWall(e.wall, sx, sy, x + half, y + half);
        mMap->placeMarker(e.marker, mx, my);
        if (material != e.material) {
            mMap->setMarkerMaterial(e.marker, material);
            e.material = material;
        }
    }
}

}  // namespace gameAPI
