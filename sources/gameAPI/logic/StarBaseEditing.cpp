#include "sources/gameAPI/logic/StarBaseEditing.h"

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
        const int32_t type = StarBaseEditor::buildingTypeOf(build.type());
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
            base.getEditor()->addPosition(false, uid, StarBaseEditor::cellOf(build.position().x()),
                                          StarBaseEditor::cellOf(build.position().y()));
    }
    for (const auto& record : base.getEditor()->getDecorations()) {
        const int32_t type = static_cast<int32_t>(record.type()) - 1;
        if (!QUV_CHECK_AS(type >= 0 && type < Decoration::numDecorationTypes, "decorationType < numDecorationTypes")) {
        } else if (base.decorationList().canAdd()) {
            Decoration* decoration = new Decoration(static_cast<int32_t>(record.uid()), &base, type);
            decoration->place(
                {StarBaseEditor::cellOf(record.position().x()), StarBaseEditor::cellOf(record.position().y())});
            base.getView().createDecorationObject(*decoration);
        }
        if (!base.getEditor()->getPosition(true, static_cast<int32_t>(record.uid())))
            base.getEditor()->addPosition(true, static_cast<int32_t>(record.uid()),
                                          StarBaseEditor::cellOf(record.position().x()),
                                          StarBaseEditor::cellOf(record.position().y()));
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
    const int32_t type =
        isDecor ? static_cast<int32_t>(decoration->type()) - 1 : StarBaseEditor::buildingTypeOf(build->type());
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

}  // namespace gameAPI
