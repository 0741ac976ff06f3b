#include "sources/gameAPI/logic/StarBaseEditor.h"

#include <cmath>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

enum EditorAction : int {
    eaBuildingSetPosition = 0,
    eaBuildingRemovePosition = 1,
    eaRemoveAllPositions = 2,
    eaResetPositions = 3,
    eaDecorationSetPosition = 4,
    eaDecorationRemovePosition = 5,
};

// A server coordinate shifted to its cell as a float, so that no hostile value overflows.
float cellOf(int32_t serverCoordinate) { return static_cast<float>(serverCoordinate) + 2.0f; }

// A cell truncated toward zero; one beyond the integers is kept at their edge.
int32_t truncCell(float cell) {
    if (std::isnan(cell)) return -1;
    if (cell >= 2147483648.0f) return INT32_MAX;
    if (cell <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(cell);
}

int32_t buildingTypeOf(int32_t protoType) {
    if (protoType < 1) return Building::numBuildingTypes;
    return protoType < 38 ? protoType - 1 : protoType;
}

}  // namespace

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

// ---- The star base's editor operations ----

namespace {

bool editorMode(const StarBase& base) {
    return QUV_CHECK_AS(base.getMode() == StarBase::modeEditor && base.getEditor(), "mMode == modeEditor");
}

// Without a map, a footprint fits inside the placement bounds where no building or
// decoration of the base covers a cell.
bool fitsOnBase(const StarBase& base, int32_t x, int32_t y, int32_t size) {
    if (!WallsHelper::isInPlacementBounds(x, y, size, size)) return false;
    auto overlaps = [&](const vec2& at, int32_t s) {
        const int32_t ox = static_cast<int32_t>(at.x);
        const int32_t oy = static_cast<int32_t>(at.y);
        return ox < x + size && x < ox + s && oy < y + size && y < oy + s;
    };
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type)
        for (const Building* b : base.getBuildings(type))
            if (type != Building::btSpacePlatform && overlaps(b->getPosition(), Building::getInfo_sizeOnMap(type)))
                return false;
    for (int32_t i = 0; i < base.getNumDecorations(); ++i) {
        const Decoration* d = base.getDecoration(i);
        if (overlaps(d->getPosition(), StarBaseEditor::getDecorationSize(d->getDecorationType()))) return false;
    }
    return true;
}

void editorRemove(StarBase& base, bool isDecor, int32_t uid) {
    if (!editorMode(base)) return;
    base.getEditor()->removePosition(isDecor, uid);
    actions::editor(isDecor ? eaDecorationRemovePosition : eaBuildingRemovePosition, {actions::Param("objUID", uid)});
    protocol::makeBatchDue();
}

void editorRemoveAll(StarBase& base) {
    if (!editorMode(base)) return;
    base.getEditor()->clearPositions();
    const int32_t hqType =
        base.getState() == StarBase::stateSpace ? Building::btSpaceHeadquarters : Building::btHeadquarters;
    if (QUV_CHECK(!base.getBuildings(hqType).empty())) {
        const Building* hq = base.getBuildings(hqType).front();
        base.getEditor()->addPosition(false, hq->getUID(), hq->getPosition().x, hq->getPosition().y);
    }
    actions::editor(eaRemoveAllPositions);
    protocol::makeBatchDue();
}

void editorReset(StarBase& base) {
    if (!editorMode(base)) return;
    // The drone pods made again below register their drones again.
    base.getCurrentDrones() = Drones(&base);
    for (const auto& build : base.getEditor()->getBuilds()) {
        if (build.type() == 1) continue;
        const int32_t type = buildingTypeOf(build.type());
        if (!QUV_CHECK_AS(type < Building::numBuildingTypes, "buildingType < numBuildingTypes")) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "building");
            continue;
        }
        Building* building = makeBuilding(type, static_cast<int32_t>(build.id()), &base);
        if (!QUV_CHECK_AS(building, "building")) continue;
        if (!building->load(build)) {
            base.removeBuilding(building);
            QUV_ASSERT_AT(__FILE__, __LINE__, "building");
            continue;
        }
        const int32_t uid = building->getUID();
        base.getView().createBuildingObject(*building);
        // A building whose map object could not stand has left the base.
        if (!base.findBuilding(uid)) continue;
        if (!base.getEditor()->getPosition(false, uid))
            base.getEditor()->addPosition(false, uid, cellOf(build.position().x()), cellOf(build.position().y()));
    }
    for (const auto& record : base.getEditor()->getDecorations()) {
        const int32_t type = static_cast<int32_t>(record.type()) - 1;
        if (!QUV_CHECK_AS(type >= 0 && type < Decoration::numDecorationTypes, "decorationType < numDecorationTypes")) {
        } else if (base.decorationList().canAdd()) {
            Decoration* decoration = new Decoration(static_cast<int32_t>(record.uid()), &base, type);
            decoration->place({cellOf(record.position().x()), cellOf(record.position().y())});
            base.getView().createDecorationObject(*decoration);
        }
        if (!base.getEditor()->getPosition(true, static_cast<int32_t>(record.uid())))
            base.getEditor()->addPosition(true, static_cast<int32_t>(record.uid()), cellOf(record.position().x()),
                                 cellOf(record.position().y()));
    }
    actions::editor(eaResetPositions);
    protocol::makeBatchDue();
}

bool editorBuild(StarBase& base, bool isDecor, int32_t uid) {
    if (!editorMode(base)) return false;
    StarBaseEditor::Map* map = base.getEditor()->getMap();
    int32_t x0 = 42, y0 = 42;
    if (map && !map->getPrebuilderCell(x0, y0)) {
        float px = 0.0f, py = 0.0f;
        map->getScreenCentreMapPoint(px, py);
        StarBaseEditor::startCellOf(px, py, x0, y0);
    }
    const game_logic::builds::Build* build = nullptr;
    const game_logic::decorations::Decoration* decoration = nullptr;
    if (isDecor) {
        for (const auto& record : base.getEditor()->getDecorations())
            if (static_cast<int32_t>(record.uid()) == uid) decoration = &record;
    } else {
        for (const auto& record : base.getEditor()->getBuilds())
            if (static_cast<int32_t>(record.id()) == uid) build = &record;
    }
    if (!QUV_CHECK_AS(build || decoration, "false")) return false;
    const int32_t type = isDecor ? static_cast<int32_t>(decoration->type()) - 1 : buildingTypeOf(build->type());
    const int32_t size = isDecor ? StarBaseEditor::getDecorationSize(type) : Building::getInfo_sizeOnMap(type);
    int32_t x = 0, y = 0;
    const bool found = StarBaseEditor::findFreeCell(
        x0, y0,
        [&](int32_t cx, int32_t cy) {
            return map ? map->checkEstablishHere(cx, cy, size) : fitsOnBase(base, cx, cy, size);
        },
        x, y);
    if (!QUV_CHECK_AS(found, "false")) return false;
    const vec2 cell{static_cast<float>(x), static_cast<float>(y)};
    if (isDecor) {
        if (!QUV_CHECK(base.decorationList().canAdd())) return false;
        Decoration* placed = new Decoration(uid, &base, type);
        placed->place(cell);
        base.getView().createDecorationObject(*placed);
        base.getEditor()->addPosition(true, uid, cell.x, cell.y);
        actions::editor(eaDecorationSetPosition,
                        {actions::Param("objUID", uid), actions::Param("x", x - 2), actions::Param("y", y - 2)});
        return true;
    }
    Building* building = makeBuilding(type, uid, &base);
    if (!QUV_CHECK_AS(building, "building")) return false;
    if (!building->load(*build)) {
        base.removeBuilding(building);
        QUV_ASSERT_AT(__FILE__, __LINE__, "building");
        return false;
    }
    building->place(cell);
    base.getView().createBuildingObject(*building);
    base.getEditor()->addPosition(false, uid, cell.x, cell.y);
    actions::editor(eaBuildingSetPosition,
                    {actions::Param("objUID", uid), actions::Param("x", x - 2), actions::Param("y", y - 2)});
    return true;
}

}  // namespace

// ---- The editor screen's reads and edits ----

namespace editing {

StarBaseEditor* editorOf(StarBase& base) { return editorMode(base) ? base.getEditor() : nullptr; }

namespace {
bool inEditorMode(const StarBase& base) { return base.getMode() == StarBase::modeEditor && base.getEditor(); }
}  // namespace

bool remove(StarBase& base, bool isDecor, int32_t uid) {
    const bool edits = inEditorMode(base);
    editorRemove(base, isDecor, uid);
    return edits;
}

bool removeAll(StarBase& base) {
    const bool edits = inEditorMode(base);
    editorRemoveAll(base);
    return edits;
}

bool reset(StarBase& base) {
    const bool edits = inEditorMode(base);
    editorReset(base);
    return edits;
}

bool build(StarBase& base, bool isDecor, int32_t uid) { return editorBuild(base, isDecor, uid); }

bool resetPositions(StarBase& base) {
    if (StarBaseEditor* editor = editorOf(base)) editor->resetPositions();
    return true;
}

vec2 getPosition(StarBase& base, bool isDecor, int32_t uid) {
    const StarBaseEditor* editor = editorOf(base);
    float cell[2] = {0.0f, 0.0f};
    if (!editor || !QUV_CHECK_AS(editor->getPosition(isDecor, uid, cell), "false")) return {};
    return {cell[0], cell[1]};
}

bool isAllBuildingsInstalled(const StarBase& base) {
    return base.getEditor() && base.getEditor()->isAllBuildingsInstalled();
}

bool publish(StarBase& base) {
    static constexpr const char* kPublishPath = "/proto_gs_api/star_base/editor/publish";
    const StarBaseEditor* editor = editorOf(base);
    if (!editor || !editor->isAllBuildingsInstalled()) return false;
    protocol::sendActions(true);
    const gs_protocol::KeyValues params;
    GSRequest* handle = GSProtocol::makeRequestImpl(kPublishPath, params, protocol::getGameAPIQueue());
    if (handle == GS_HANDLE_INVALID) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "handle != GS_HANDLE_INVALID");
        quv_log(elError, __FILE__, "gameAPI::StarBase::editorPublish", __LINE__,
                "editorPublish() request \"%s\" failed.\n", kPublishPath);
        return false;
    }
    return true;
}

namespace {
// numBuildGroups is asserted; other groups outside the menu are refused quietly.
bool isGroup(int32_t group) {
    if (!QUV_CHECK_AS(group != StarBaseEditor::numBuildGroups, "bg != BuildGroup::numBuildGroups")) return false;
    return group >= 0 && group < StarBaseEditor::numBuildGroups;
}
}  // namespace

int32_t getGroupSize(StarBase& base, int32_t group) {
    const StarBaseEditor* editor = editorOf(base);
    return editor && isGroup(group) ? editor->getGroupSize(group) : 0;
}

const StarBaseEditor::BuildInfo* getGroupEntry(StarBase& base, int32_t group, int32_t index) {
    const StarBaseEditor* editor = editorOf(base);
    if (!editor || !isGroup(group) || index < 0) return nullptr;
    if (!QUV_CHECK_AS(index < editor->getGroupSize(group), "index < mNumElems")) return nullptr;
    return editor->getGroupEntry(group, index);
}

bool removeBuilding(StarBase& base, Building* building) {
    if (!QUV_CHECK_AS(base.getMode() == StarBase::modeEditor && building, "mMode == modeEditor && building"))
        return false;
    const int32_t type = building->getBuildingType();
    const bool headquarters = type == Building::btHeadquarters || type == Building::btSpaceHeadquarters;
    if (!QUV_CHECK_AS(!headquarters, "!\"Nobody can create or remove headquaters!\"")) return false;
    base.removeBuilding(building);
    return true;
}

bool removeDecoration(StarBase& base, Decoration* decoration) {
    if (!QUV_CHECK_AS(base.getMode() == StarBase::modeEditor && decoration, "mMode == modeEditor && decoration"))
        return false;
    delete decoration;  // leaves the base's list itself
    return true;
}

}  // namespace editing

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
}

void WallsHelper::setPosition(float shiftX, float shiftY, const StarBase* base) {
    const StarBaseEditor* editor = base ? base->getEditor() : nullptr;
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
