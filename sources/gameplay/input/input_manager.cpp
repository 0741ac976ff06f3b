#include "sources/gameplay/input/input_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Vary.h"
#include "core/live_object.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/map/space_spawn_zone.h"

namespace input_manager {
// The script globals "input_*" (input_exports.cpp).
void registerScriptGlobals();
}  // namespace input_manager

namespace {

using gameAPI::AttackArmies;
using gameAPI::AttackInfo;
using gameAPI::StarBase;
using gameAPI::ScriptArg;

constexpr float kDragStartDistanceSq = 1521.f;  // 39 points
constexpr float kTechCancelDistance = 20.f;
constexpr double kDoubleTapMs = 200.0;
constexpr float kHoldDelay = 0.3f;
constexpr float kHoldInterval = 0.1f;
constexpr int32_t kMaxTouchCells = 12;
constexpr int32_t kLastCell = 83;
constexpr int32_t kRoboMine = 4;
constexpr int32_t kMaxHeroSlots = 3;

struct InputState {
    int32_t spawnType = -1;
    int32_t techType = -1;
    GameLuaObject* selected = nullptr;
    glm::vec2 selectionCorner{0.f, 0.f};
    bool dragActive = false;
    bool dragMoved = false;
    glm::vec2 dragOffset{0.f, 0.f};
    glm::vec2 touchDownPoint{0.f, 0.f};
    bool holdActive = false;
    float holdTimer = 0.f;
    bool spawnErrorReported = false;
    bool techArmed = false;
    bool burstSpawned = false;
    bool trajectoryShown = false;
    bool noTechReported = false;
    bool noUnitsReported = false;
    int64_t lastTapTime = 0;
    GameLuaObject* lastTapped = nullptr;
    bool prebuilderMode = false;
    int32_t scrollElement = -1;
    glm::vec2 prebuilderCell{-1.f, -1.f};
};

// The army group a unit of `type` lands from: the first group of that type with units left
// in the main army, the reinforcements and the daily units, the order the session spawns in.
struct LandingGroup {
    int32_t type = -1;
    int32_t army = -1;
    int32_t group = -1;
    bool found() const { return army >= 0; }
};

// Kept across resets.
struct TouchCells {
    glm::vec2 cells[kMaxTouchCells];
    int32_t count = 0;
    glm::vec2 techTouchPoint{0.f, 0.f};
};

InputState gInput;
TouchCells gTouches;
input_manager::ScriptProcs gProcs;
input_manager::SpawnZones gZones;
int64_t (*gTicks)() = nullptr;
// The group the checked tap lands from, while its script lands it; and the army-count reads.
LandingGroup gLanding;
int32_t gCountChecks = 0;

glm::vec2 firstPoint(const app::InputEvent& e) { return {e.points[0].x, e.points[0].y}; }

// ---- script procedures ----

void proc(const char* table, const char* name, const ScriptArg* args = nullptr, int32_t numArgs = 0) {
    if (!gProcs.call) {
        QUV_LOG_ERROR("Battle input: no script for \"%s\"\n", name);
        return;
    }
    battle::checkGlobalCall(table ? std::string(table) + "." + name : std::string(name), {args, size_t(numArgs)});
    gProcs.call(table, name, args, numArgs);
}
void proc(const char* name) { proc(nullptr, name); }
void proc(const char* name, std::initializer_list<ScriptArg> args) {
    proc(nullptr, name, args.begin(), static_cast<int32_t>(args.size()));
}
void untouchTech(glm::vec2 point, glm::vec2 cell) {
    const ScriptArg args[] = {ScriptArg::vec2(point), ScriptArg::vec2(cell)};
    proc("TechnologyHelper", "untouch", args, 2);
}
void hideTrajectory() { proc("RobomineTrajectory", "hide"); }

// ---- the session ----

StarBase* base() { return scene::base(); }
bool isMode(int32_t mode) { return base() && base()->getMode() == mode; }
AttackInfo* session() { return base() ? base()->getAttackInfoPtr() : nullptr; }
int32_t attackStatus() {
    AttackInfo* a = session();
    return a ? a->getStatus() : AttackInfo::sInvalid;
}
bool inBattle() { return isMode(StarBase::modeAttack) && attackStatus() == AttackInfo::sBattle; }

// Spawns need a base with its session; their absence is logged and stops them.
AttackInfo* requireSession() {
    AttackInfo* a = session();
    if (!a) QUV_ASSERT_AT(__FILE__, __LINE__, "gStarBase != nullptr");
    return a;
}

// The input's draws come from the battle's input stream: the same touches give the same
// battle, and the battle's own generator is left to what its replay draws as well.
int32_t draw() { return battle::inputRand() % 3 - 1; }

// ---- cells ----

bool isFreeCell(glm::vec2 cell) {
    const map::Grid* grid = pathfinder::getGrid();
    if (!grid) return false;
    const int32_t x = static_cast<int32_t>(cell.x), y = static_cast<int32_t>(cell.y);
    const map::GridNode* n = grid->node(x, y);
    return n && n->walkable && grid->getWeight(x, y) <= 1.f;
}

bool isInsideBase(glm::vec2 cell) {
    const auto* b = base_border::get();
    return b && b->isInsideBase(cell);
}

void showBorder() {
    if (auto* b = base_border::get()) b->show();
}

float distanceSq(double ax, double ay, double bx, double by) {
    return static_cast<float>((ay - by) * (ay - by) + (ax - bx) * (ax - bx));
}

// The grid's base-cell test with the teleports: a teleport whose reach covers the cell and
// that still has room for `places` makes it a spawn cell; the last covering one is given back.
bool isBaseCell(glm::vec2 cell, int32_t places, techs_logic::TeleportUpdateLogic** teleport = nullptr) {
    if (places > 0) {
        bool hasRoom = false;
        techs_logic::TeleportUpdateLogic* t = techs_logic::TeleportUpdateLogic::findFor(cell, places, &hasRoom);
        if (teleport && t) *teleport = t;
        if (hasRoom) return false;
    }
    return isInsideBase(cell);
}

// The cells of the event's changed touches, in event order.
void rebuildTouchCells(const app::InputEvent& e) {
    gTouches.count = 0;
    const int32_t n = std::clamp(e.numPoints, 0, app::kMaxInputPoints);
    for (int32_t i = 0; i < n; ++i) {
        if (gTouches.count >= kMaxTouchCells) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
            continue;
        }
        const glm::vec2 q{e.points[i].x, e.points[i].y};
        gTouches.cells[gTouches.count++] = map::posToCell(camerakrv::screenToWorld(q));
    }
}

// Cell of a map point moved by the drag offset, kept on even cells within [6, hi].
glm::vec2 dragCell(glm::vec2 mapPoint, float hi) {
    glm::vec2 c = map::posToCell(mapPoint + gInput.dragOffset);
    for (int axis = 0; axis < 2; ++axis) {
        float v = c[axis] + 0.5f;
        v = std::min(v, hi);
        v = std::max(v, float(map::kFirstBuildCell));
        c[axis] = v - std::fmod(v, 2.f);
    }
    return c;
}

// The map object under map point w whose centre is nearest to it, platforms only when
// nothing else is hit.
GameLuaObject* hitTest(glm::vec2 w) {
    int count = 0;
    Vary** objects = vary::getLuaObjects(&count);
    if (!objects) return nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        GameLuaObject* best = nullptr;
        float bestDist = std::numeric_limits<float>::max();
        for (int i = 0; i < count; ++i) {
            GameLuaObject* o = dynamic_cast<GameLuaObject*>(objects[i]);
            if (!o || o->isSpacePlatform() != (pass == 1)) continue;
            if (!gameplay::callLuaObjBool(o->getScriptRef(), "getInside", ScriptArg::vec2(w))) continue;
            const GamePosition& p = o->getGamePosition();
            const glm::vec2 d = map::cellToPos(glm::vec2(p.x, p.y)) - w;
            const float dist = d.x * d.x + d.y * d.y;
            if (dist < bestDist) {
                bestDist = dist;
                best = o;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

// A dropped platform on free cells within the borders was refused for lack of contact.
bool platformSpotIsFree(const GameLuaObject* platform) {
    const glm::vec2 corner = platform->getCornerCell();
    const int32_t x = static_cast<int32_t>(corner.x), y = static_cast<int32_t>(corner.y);
    const int32_t x2 = x + platform->getGamePosition().size - 1, y2 = y + platform->getGamePosition().size - 1;
    if (x < map::kFirstBuildCell || y < map::kFirstBuildCell || x2 >= map::kEndBuildCell || y2 >= map::kEndBuildCell)
        return false;
    return !pathfinder::getSpacePlatformAt(x, y) && !pathfinder::getSpacePlatformAt(x2, y) &&
           !pathfinder::getSpacePlatformAt(x, y2) && !pathfinder::getSpacePlatformAt(x2, y2);
}

void onObjectDestroyed(GameLuaObject* object) {
    if (gInput.selected == object) gInput.selected = nullptr;
    if (gInput.lastTapped == object) gInput.lastTapped = nullptr;
}

// Before a spawn: a preview without timer starts the battle (that touch spawns nothing);
// anywhere else but the battle the scripts hear of the wrong state once per touch. True
// when the spawn may go on.
bool passStateGate(AttackInfo& a) {
    if (!a.getTimerEnabled() && a.getStatus() == AttackInfo::sPreview) {
        a.goToBattle();
    } else if (a.getStatus() != AttackInfo::sBattle) {
        if (!gInput.spawnErrorReported) proc("spawnUnitWrongState");
        gInput.spawnErrorReported = true;
    }
    return a.getStatus() == AttackInfo::sBattle;
}

LandingGroup findLandingGroup(const AttackInfo& a, int32_t type) {
    ++gCountChecks;
    for (int32_t army : {AttackInfo::armyMain, AttackInfo::armyReinforcements, AttackInfo::armyDaily}) {
        for (int32_t g = 0, n = a.getArmies().getNumUnitGroups(army); g < n; ++g) {
            const AttackArmies::UnitGroup* ug = a.getArmies().getUnitGroup(army, g);
            if (ug && ug->unitType == type && ug->spawned < ug->count) return {type, army, g};
        }
    }
    return {type, -1, -1};
}

void reportNoUnits() {
    if (!gInput.noUnitsReported) proc("spawnUnitEmptyUnitGroups");
    gInput.noUnitsReported = true;
}

// A spawn at a base cell or without a free cell near it.
void reportWrongPlace(const techs_logic::TeleportUpdateLogic* teleport, int32_t places) {
    showBorder();
    if (gInput.spawnErrorReported) return;
    if (teleport && places > teleport->getCapacityLeft()) {
        if (gProcs.hasFunction && gProcs.hasFunction("TechnologyHelper", "spawnUnitFromTeleportError"))
            proc("TechnologyHelper", "spawnUnitFromTeleportError");
    } else {
        proc("spawnUnitWrongPlace");
    }
    gInput.spawnErrorReported = true;
}

bool readZone(int32_t index, input_manager::SpawnZone& out) {
    const space_spawn_zone::SpawnZone* z = space_spawn_zone::getZone(index);
    if (!z) return false;
    out = {z->x, z->y, z->width, z->height, z->used, z->selected};
    return true;
}

// The space spawn zone under a released touch toggles.
void toggleSpawnZone(glm::vec2 mapPoint) {
    input_manager::SpawnZones source = gZones;
    if (!source.count || !source.get || !source.setSelected)
        source = {&space_spawn_zone::getNumZones, &readZone, &space_spawn_zone::setZoneSelected};
    const glm::vec2 c = map::posToCell(mapPoint);
    const int32_t cx = static_cast<int32_t>(c.x + 0.5f), cy = static_cast<int32_t>(c.y + 0.5f);
    std::vector<input_manager::SpawnZone> zones(static_cast<size_t>(std::max(source.count(), 0)));
    for (size_t i = 0; i < zones.size(); ++i) {
        if (!source.get(static_cast<int32_t>(i), zones[i])) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "Invalid index for spawn zone!");
            zones[i] = {};
        }
    }
    const int32_t index = input_manager::pickSpawnZone(zones.data(), static_cast<int32_t>(zones.size()), cx, cy);
    if (index >= 0) source.setSelected(index, !zones[size_t(index)].selected);
}

int32_t techSourceSpawnChoice() { return gInput.spawnType; }

}  // namespace

namespace input_manager {

void init() {
    gameplay::setObjectDestroyedHook(&onObjectDestroyed);
    techs_logic::Environment env = techs_logic::getEnvironment();
    env.spawnChoice = &techSourceSpawnChoice;
    env.mercenaryPlaces = &getMercenaryPlaces;
    techs_logic::setEnvironment(env);
    static bool registered = false;
    if (!registered) {
        registered = true;
        registerScriptGlobals();
    }
}

void reset() {
    init();
    gInput = InputState();
    gLanding = {};
}

void setScriptProcs(const ScriptProcs& procs) { gProcs = procs; }
ScriptProcs scriptProcs() { return gProcs; }
void setSpawnZones(const SpawnZones& zones) { gZones = zones; }
void setTickSource(int64_t (*ticks)()) { gTicks = ticks; }

void setSpawnType(int32_t type) { gInput.spawnType = type; }
int32_t getSpawnType() { return gInput.spawnType; }
void setTechType(int32_t type) {
    gInput.techType = type;
    proc("setHQRangeEnabled", {ScriptArg::b(type == techs_logic::ttTeleport)});
}
int32_t getTechType() { return gInput.techType; }
void selectScrollElement(int32_t index) { gInput.scrollElement = index; }
void setPrebuilderMode() { gInput.prebuilderMode = true; }
bool isPrebuilderMode() { return gInput.prebuilderMode; }
bool isBuilderMode() { return gInput.prebuilderMode && gInput.scrollElement != -1; }
glm::vec2 getPrebuilderCell() { return gInput.prebuilderCell; }

int32_t pickSpawnZone(const SpawnZone* zones, int32_t count, int32_t cellX, int32_t cellY) {
    int32_t best = -1;
    int64_t bestArea = 0;
    for (int32_t i = 0; i < count; ++i) {
        const SpawnZone& z = zones[i];
        if (!(z.x <= cellX && cellX < z.x + z.width && z.y <= cellY && cellY < z.y + z.height)) continue;
        // A committed zone under the touch keeps its neighbours as they are.
        if (z.used) return -1;
        const int64_t area = int64_t(z.width) * z.height;
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

void onTouch(const app::InputEvent& e) {
    if (e.numPoints < 1) return;
    const glm::vec2 q = firstPoint(e);
    const glm::vec2 w = camerakrv::screenToWorld(q);
    gInput.touchDownPoint = q;
    GameLuaObject* s = gInput.selected;
    if (s && gameplay::callLuaObjBool(s->getScriptRef(), "getInside", ScriptArg::vec2(w)) &&
        gameplay::callLuaObjBool(s->getScriptRef(), "canDrag")) {
        gInput.dragActive = true;
        gInput.dragOffset = map::cellToPos(s->getCornerCell()) - w;
    }
    if (!isMode(StarBase::modeAttack)) return;
    rebuildTouchCells(e);
    gInput.spawnErrorReported = false;
    if (!gInput.holdActive) {
        gInput.noUnitsReported = false;
        gInput.noTechReported = false;
    }
    gInput.holdActive = true;
    if (gInput.techType < 0) return;
    if (gInput.techArmed) {
        gInput.techArmed = false;
        untouchTech({0.f, 0.f}, {-1.f, -1.f});
    } else if (gTouches.count == 1 && e.numAllPoints == 1) {
        gTouches.techTouchPoint = q;
        useTech(w);
    }
}

void onTouchMove(const app::InputEvent& e, bool& passToCamera) {
    if (e.numPoints < 1) return;
    const glm::vec2 q = firstPoint(e);
    if (gInput.prebuilderMode) {
        gInput.prebuilderCell = dragCell(camerakrv::screenToWorld(q), 74.f);
        passToCamera = false;
        if (gInput.selected)
            gameplay::callLuaObjProc(gInput.selected->getScriptRef(), "setPosition",
                                     ScriptArg::vec2(gInput.prebuilderCell));
    }
    if (gInput.selected && gInput.dragActive) {
        passToCamera = false;
        if (!gInput.dragMoved) {
            const glm::vec2 d = q - gInput.touchDownPoint;
            gInput.dragMoved = d.x * d.x + d.y * d.y > kDragStartDistanceSq;
        }
        if (gInput.dragMoved) {
            const float hi = float(map::kEndBuildCell - gInput.selected->getGamePosition().size);
            const glm::vec2 c = dragCell(camerakrv::screenToWorld(q), hi);
            gameplay::callLuaObjProc(gInput.selected->getScriptRef(), "setPosition", ScriptArg::vec2(c));
            if (auto* b = base_border::get()) b->hide();
        }
    }
    if (!isMode(StarBase::modeAttack)) return;
    if (gInput.spawnType >= 0 && gInput.spawnType != kSpawnZones) {
        if (gInput.burstSpawned) {
            rebuildTouchCells(e);
            passToCamera = false;
        } else if (camerakrv::isPanning()) {
            // The touch has become a camera pan.
            gInput.holdTimer = 0.f;
            gInput.holdActive = false;
        }
    } else if (gInput.techType >= 0) {
        if (gInput.techArmed) {
            gTouches.count = 0;
            const glm::vec2 d = q - gTouches.techTouchPoint;
            if (std::sqrt(d.x * d.x + d.y * d.y) > kTechCancelDistance) {
                gInput.techArmed = false;
                untouchTech({0.f, 0.f}, {-1.f, -1.f});
            } else {
                rebuildTouchCells(e);
                passToCamera = false;
            }
        } else if (camerakrv::isPanning()) {
            gInput.holdTimer = 0.f;
            gInput.holdActive = false;
        }
    }
}

void onUntouch(const app::InputEvent& e) {
    if (e.numPoints >= 1) {
        const glm::vec2 w = camerakrv::screenToWorld(firstPoint(e));
        if (!camerakrv::isPanning() && inBattle() && gInput.spawnType == kSpawnZones) toggleSpawnZone(w);
        GameLuaObject* s = gInput.selected;
        if (!gInput.prebuilderMode && !camerakrv::isPanning() &&
            !(s && gameplay::callLuaObjBool(s->getScriptRef(), "isProxy"))) {
            const int64_t now = gTicks ? gTicks() : quv_time::getTicks();
            const double elapsedMs = double(quv_time::ticksToMicroseconds(now - gInput.lastTapTime)) / 1000.0;
            gInput.lastTapTime = now;
            if (!gInput.dragMoved) {
                GameLuaObject* o = hitTest(w);
                if (!o) {
                    selectObject(nullptr);
                    gInput.lastTapped = nullptr;
                } else if (o == gInput.lastTapped && elapsedMs <= kDoubleTapMs &&
                           gameplay::callLuaObjBool(o->getScriptRef(), "doubleTapped", ScriptArg::vec2(w))) {
                    gInput.lastTapped = nullptr;
                } else {
                    const bool handled = gameplay::callLuaObjBool(o->getScriptRef(), "singleTapped");
                    gInput.lastTapped = o;
                    if (handled && attackStatus() != AttackInfo::sBattle)
                        selectObject(o == gInput.selected ? nullptr : o);
                }
            }
            if (isMode(StarBase::modeAttack) && gInput.spawnType >= 0 && gInput.spawnType <= 4999) {
                rebuildTouchCells(e);
                const glm::vec2 c = map::posToCell(w);
                const glm::vec2 cell{float(std::clamp(int32_t(std::round(c.x)), 0, kLastCell)),
                                     float(std::clamp(int32_t(std::round(c.y)), 0, kLastCell))};
                if (gInput.spawnType == kSpawnMercenaries) {
                    spawnMercenariesAt(cell);
                } else if (gInput.spawnType >= kSpawnHeroBase) {
                    QUV_LOG_INFO("GET HERO TYPE = %d\n", gInput.spawnType);
                    spawnHeroAt(gInput.spawnType - kSpawnHeroBase, cell);
                } else {
                    spawnUnitAt(cell, true);
                }
            }
            if (isMode(StarBase::modeAttack) && gInput.techType >= 0 && gInput.techArmed) {
                rebuildTouchCells(e);
                untouchTech(w, map::posToCell(w));
            }
        }
    }
    gInput.dragActive = false;
    gInput.dragMoved = false;
    gInput.dragOffset = {0.f, 0.f};
    gInput.holdActive = false;
    gInput.holdTimer = 0.f;
    if (gInput.trajectoryShown) hideTrajectory();
    gInput.trajectoryShown = false;
    gInput.burstSpawned = false;
    gInput.techArmed = false;
    gInput.prebuilderMode = false;
    gInput.scrollElement = -1;
    gInput.prebuilderCell = {-1.f, -1.f};
}

void update(float dt) {
    if (!isMode(StarBase::modeAttack) || !gInput.holdActive) return;
    gInput.holdTimer += dt;
    if (gInput.holdTimer <= kHoldDelay) return;
    const int32_t type = gInput.spawnType;
    if (type < 0 || type > 99) return;
    if (type != kRoboMine) {
        gInput.burstSpawned = true;
        for (int32_t i = 0; i < gTouches.count; ++i) {
            const glm::vec2 c = gTouches.cells[i];
            const int32_t r1 = draw();
            const int32_t r2 = draw();
            spawnUnitAt({std::clamp(c.x + float(r2), 0.f, float(kLastCell)),
                         std::clamp(c.y + float(r1), 0.f, float(kLastCell))},
                        false);
        }
        gInput.holdTimer -= kHoldInterval;
        return;
    }
    // The robomine shows where it would run instead.
    AttackInfo* a = session();
    if (!a) return;
    if (a->getArmies().countUnitsOfType(kRoboMine, AttackArmies::gvSpawned, false) >=
        a->getArmies().countUnitsOfType(kRoboMine, AttackArmies::gvCount, false))
        return;
    if (!gInput.trajectoryShown) {
        gInput.burstSpawned = true;
        gInput.trajectoryShown = true;
        return;
    }
    if (gTouches.count < 1 || a->getStatus() != AttackInfo::sBattle) return;
    glm::vec2 c = gTouches.cells[0];
    const bool offX = c.x < 0.f || c.x >= float(map::kGridWidth);
    const bool offY = c.y < 0.f || c.y >= float(map::kGridHeight);
    if (offX != offY) {
        if (offX) c.x = c.x < 0.f ? 0.f : float(map::kGridWidth - 1);
        if (offY) c.y = c.y < 0.f ? 0.f : float(map::kGridHeight - 1);
    }
    if (!isBaseCell(c, gameAPI::units::getPlacesCount(kRoboMine, 1)) && !isInsideBase(c) && findSpawnCell(c, 0)) {
        const ScriptArg cellArg = ScriptArg::vec2(c);
        proc("RobomineTrajectory", "showAtCell", &cellArg, 1);
    } else {
        hideTrajectory();
    }
}

void selectObject(GameLuaObject* o) {
    if (GameLuaObject* s = gInput.selected) {
        const int32_t ref = s->getScriptRef();
        const glm::vec2 corner = s->getCornerCell();
        if (gameplay::callLuaObjBool(ref, "canDrag") &&
            (corner.x != gInput.selectionCorner.x || corner.y != gInput.selectionCorner.y) &&
            !gameplay::callLuaObjBool(ref, "canEstablishHere")) {
            if (s->isSpacePlatform() && platformSpotIsFree(s))
                gameplay::callLuaObjProc(ref, "onEstablishFailDueToLostContact");
            gameplay::callLuaObjProc(ref, "setPosition", ScriptArg::vec2(gInput.selectionCorner));
            showBorder();
        }
        if (isMode(StarBase::modeOwn) || isMode(StarBase::modeDeveloper) || isMode(StarBase::modeEditor))
            gameplay::callLuaObjProc(ref, "establishHere");
        gameplay::callLuaObjProc(ref, "setSelected", ScriptArg::b(false));
    }
    gInput.selected = o;
    if (o) {
        gInput.selectionCorner = o->getCornerCell();
        gameplay::callLuaObjProc(o->getScriptRef(), "setSelected", ScriptArg::b(true));
    }
}

GameLuaObject* getSelectedObject() { return gInput.selected; }

void spawnUnitAt(glm::vec2 cell, bool fromTap) {
    AttackInfo* a = requireSession();
    if (!a) return;
    const int32_t type = gInput.spawnType;
    // A group with units left of the type: the same answer as the type's spawned and
    // count sums, since the session never lets a group spawn beyond its count.
    const LandingGroup landing = findLandingGroup(*a, type);
    if (!landing.found()) {
        reportNoUnits();
        return;
    }
    const int32_t places = gameAPI::units::getPlacesCount(type, 1);
    techs_logic::TeleportUpdateLogic* teleport = nullptr;
    if (isBaseCell(cell, places, &teleport) || !findSpawnCell(cell, places)) {
        reportWrongPlace(teleport, places);
        return;
    }
    if (!passStateGate(*a)) return;
    // The teleport's places are taken right after the spawn (as for the mercenaries), so its
    // end, when that fills it, follows the spawn in the record, and a replay takes the same.
    const uint32_t slot = teleport ? teleport->liveSlot() : live_object::kNoSlot;
    const uint32_t generation = teleport ? teleport->liveGeneration() : 0;
    // The script lands the unit from the group just found (landUnit), without a second look.
    gLanding = landing;
    proc("spawnUnit", {ScriptArg::num(type), ScriptArg::vec2(cell), ScriptArg::b(fromTap)});
    gLanding = {};
    gInput.spawnErrorReported = false;
    if (teleport && live_object::isLive(slot, generation)) teleport->takePlaces(places, true);
}

GameLuaObject* landUnit(int32_t unitType, glm::vec2 cell, int32_t& level, int32_t& left) {
    level = 1;
    left = 0;
    if (!std::isfinite(cell.x) || !std::isfinite(cell.y)) {
        QUV_LOG_ERROR("Battle input: no unit lands on a cell off the numbers\n");
        return nullptr;
    }
    AttackInfo* a = requireSession();
    if (!a) return nullptr;
    // A landing outside a checked tap (a script of its own) looks for its group itself.
    const LandingGroup landing = gLanding.type == unitType ? gLanding : findLandingGroup(*a, unitType);
    gLanding = {};
    if (!landing.found()) {
        QUV_LOG_WARNING("Battle input: no unit of type %d left to land\n", unitType);
        return nullptr;
    }
    // The whole cell the record keeps (a held touch lands between cells), so that a replay
    // starts the unit where it landed.
    const glm::vec2 whole{std::floor(std::clamp(cell.x, 0.f, float(kLastCell))),
                          std::floor(std::clamp(cell.y, 0.f, float(kLastCell)))};
    if (!a->getArmiesPtr()->spawnUnit(landing.army, landing.group, int32_t(whole.x), int32_t(whole.y), false)) {
        QUV_LOG_WARNING("Battle input: the session refused a unit of type %d\n", unitType);
        return nullptr;
    }
    const AttackArmies::UnitGroup* group = a->getArmies().getUnitGroup(landing.army, landing.group);
    level = group->level;
    left = group->count - group->spawned;
    GameLuaObject* object = GameLuaObject::create("unit");
    if (!object) return nullptr;
    GamePosition& p = object->getGamePosition();
    p.size = 1;
    p.x = whole.x;
    p.y = whole.y;
    return object;
}

int32_t countChecks() { return gCountChecks; }

void spawnHeroAt(int32_t slot, glm::vec2 cell) {
    AttackInfo* a = requireSession();
    if (!a) return;
    if (slot >= 0 && slot < kMaxHeroSlots) {
        if (!a->getArmies().canUseHero(slot)) {
            reportNoUnits();
            return;
        }
        if (isInsideBase(cell) || !findSpawnCell(cell, 0)) {
            showBorder();
            if (!gInput.spawnErrorReported) {
                const float r2 = techs_logic::TeleportUpdateLogic::getTeleportRadius();
                bool nearTeleport = false;
                for (int32_t i = 0; i < techs_logic::TeleportUpdateLogic::getTeleportCount() && !nearTeleport; ++i) {
                    const techs_logic::TeleportUpdateLogic* t = techs_logic::TeleportUpdateLogic::getTeleport(i);
                    if (!t) continue;
                    const glm::vec2 p = t->getCenterPosition();
                    nearTeleport = r2 > distanceSq(p.x, p.y, cell.x, cell.y);
                }
                proc(nearTeleport ? "spawnHeroTeleport" : "spawnUnitWrongPlace");
            }
            gInput.spawnErrorReported = true;
            return;
        }
        if (!passStateGate(*a)) return;
        proc("spawnHero", {ScriptArg::num(slot), ScriptArg::vec2(cell)});
        gInput.spawnErrorReported = false;
        return;
    }
    if (isFreeCell(cell) && isInsideBase(cell)) return;
    if (!gInput.spawnErrorReported) proc("spawnUnitWrongState");
    gInput.spawnErrorReported = true;
}

void spawnMercenariesAt(glm::vec2 cell) {
    AttackInfo* a = requireSession();
    if (!a) return;
    const int32_t places = getMercenaryPlaces();
    techs_logic::TeleportUpdateLogic* teleport = nullptr;
    if (isBaseCell(cell, places, &teleport) || !findSpawnCell(cell, places)) {
        reportWrongPlace(teleport, places);
        return;
    }
    // The mercenaries come all at once, one time per attack.
    if (a->getArmies().isAnyUnitSpawned(AttackInfo::armyMercenaries)) {
        reportNoUnits();
        return;
    }
    if (!passStateGate(*a)) return;
    // The scripts' spawns may end the teleport: it is checked before its places are taken.
    const uint32_t slot = teleport ? teleport->liveSlot() : live_object::kNoSlot;
    const uint32_t generation = teleport ? teleport->liveGeneration() : 0;
    const int32_t groups = std::max(a->getArmies().getNumUnitGroups(AttackInfo::armyMercenaries), 0);
    for (int32_t g = 0; g < groups; ++g) {
        const AttackArmies::UnitGroup* group = a->getArmies().getUnitGroup(AttackInfo::armyMercenaries, g);
        if (!group) continue;
        for (int32_t i = 0; i < group->count; ++i) {
            const int32_t r1 = draw();
            const int32_t r2 = draw();
            glm::vec2 p{cell.x + float(r2), cell.y + float(r1)};
            if (!isFreeCell(p) || isBaseCell(p, places)) p = cell;
            proc("spawnSpecialUnit",
                 {ScriptArg::num(AttackInfo::armyMercenaries), ScriptArg::num(g), ScriptArg::vec2(p)});
            gInput.spawnErrorReported = false;
        }
    }
    if (teleport && places > 0 && live_object::isLive(slot, generation)) teleport->takePlaces(places, true);
}

int32_t getMercenaryPlaces() {
    const AttackInfo* a = session();
    int32_t sum = 0;
    const int32_t groups = a ? std::max(a->getArmies().getNumUnitGroups(AttackInfo::armyMercenaries), 0) : 0;
    for (int32_t g = 0; g < groups; ++g) {
        const AttackArmies::UnitGroup* group = a->getArmies().getUnitGroup(AttackInfo::armyMercenaries, g);
        if (group) sum += group->count * gameAPI::units::getPlacesCount(group->unitType, 1);
    }
    if (sum == 0) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Logic error!!!");
        return -1;
    }
    return sum;
}

void useTech(glm::vec2 mapPoint) {
    AttackInfo* a = requireSession();
    if (!a) return;
    const int32_t type = gInput.techType;
    gInput.techArmed = false;
    if (!base()->isDefenseMode()) {
        const int32_t group = a->getArmies().getTechGroupByType(AttackInfo::armyMain, type);
        int32_t used = -1, count = -1;
        if (group < 0 || group >= a->getArmies().getNumTechGroups(AttackInfo::armyMain)) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "(uint)group < groups.size()");
        } else {
            used = a->getArmies().getTechGroupNumUsed(AttackInfo::armyMain, group);
            count = a->getArmies().getTechGroupSize(AttackInfo::armyMain, group);
        }
        if (used >= count) {
            if (!gInput.noTechReported) proc("useTechEmptyTechGroups");
            gInput.noTechReported = true;
            return;
        }
    }
    if (a->getStatus() != AttackInfo::sBattle) return;
    gInput.techArmed = true;
    proc("useTech", {ScriptArg::num(type), ScriptArg::vec2(mapPoint)});
}

bool findSpawnCell(glm::vec2& cell, int32_t places) {
    if (isFreeCell(cell)) return true;
    static constexpr int32_t kOffsets[12][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}, {-2, 0},
                                                {0, 2}, {0, -2}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}};
    for (const auto& o : kOffsets) {
        const glm::vec2 candidate{cell.x + float(o[0]), cell.y + float(o[1])};
        if (!isBaseCell(candidate, places) && isFreeCell(candidate)) {
            cell = candidate;
            return true;
        }
    }
    if (base() && base()->getState() != StarBase::stateSpace) {
        for (const auto& o : kOffsets) {
            const glm::vec2 candidate{cell.x + float(o[0]), cell.y + float(o[1])};
            if (isFreeCell(candidate)) {
                cell = candidate;
                return true;
            }
        }
    }
    if (places <= 0) return false;
    const float r2 = techs_logic::TeleportUpdateLogic::getTeleportRadius();
    for (int32_t k = 0; k < techs_logic::TeleportUpdateLogic::getTeleportCount(); ++k) {
        const techs_logic::TeleportUpdateLogic* t = techs_logic::TeleportUpdateLogic::getTeleport(k);
        if (!t) continue;
        const glm::vec2 p = t->getCenterPosition();
        if (!(r2 >= distanceSq(p.x, p.y, cell.x, cell.y))) continue;
        const int32_t h = static_cast<int32_t>(t->getRange()) + 1;
        const int32_t tx = static_cast<int32_t>(p.x), ty = static_cast<int32_t>(p.y);
        for (int32_t i = tx - h; i <= tx + h - 1; ++i) {
            for (int32_t j = ty - h; j <= ty + h - 1; ++j) {
                const glm::vec2 candidate{float(i), float(j)};
                if (distanceSq(i, j, p.x, p.y) <= r2 && isFreeCell(candidate)) {
                    cell = candidate;
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace input_manager
