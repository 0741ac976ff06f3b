#include "sources/gameplay/input/input_manager.h"

#include <cmath>
#include <limits>

#include "core/Vary.h"
#include "core/quv_time.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/script_calls.h"

namespace {

constexpr float kDragStartDistanceSq = 1521.f;  // 39 points
constexpr double kDoubleTapMs = 200.0;
constexpr float kHoldDelay = 0.3f;

struct InputState {
    GameLuaObject* selected = nullptr;
    glm::vec2 selectionCorner{0.f, 0.f};
    bool dragActive = false;
    bool dragMoved = false;
    glm::vec2 dragOffset{0.f, 0.f};
    glm::vec2 touchDownPoint{0.f, 0.f};
    bool holdActive = false;
    float holdTimer = 0.f;
    int64_t lastTapTime = 0;
    GameLuaObject* lastTapped = nullptr;
    bool prebuilderMode = false;
    int32_t scrollElement = -1;
    glm::vec2 prebuilderCell{-1.f, -1.f};
};

InputState gInput;

glm::vec2 firstPoint(const app::InputEvent& e) { return {e.points[0].x, e.points[0].y}; }

bool isMode(int32_t mode) { return gameAPI::gStarBase && gameAPI::gStarBase->getMode() == mode; }

bool inBattle() {
    return gameAPI::gStarBase && gameAPI::gStarBase->getMode() == gameAPI::StarBase::modeAttack &&
           gameAPI::gStarBase->getAttackInfoPtr()->getStatus() == gameAPI::AttackInfo::sBattle;
}

// Cell of a map point moved by the drag offset, kept on even cells within [6, hi].
glm::vec2 dragCell(glm::vec2 mapPoint, float hi) {
    glm::vec2 c = map::posToCell(mapPoint + gInput.dragOffset);
    for (int axis = 0; axis < 2; ++axis) {
        float v = c[axis] + 0.5f;
        v = std::min(v, hi);
        v = std::max(v, 6.f);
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
            if (!gameplay::callLuaObjBool(o->getScriptRef(), "getInside", gameplay::ScriptArg::vec2(w))) continue;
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

}  // namespace

namespace input_manager {

void init() { gameplay::setObjectDestroyedHook(&onObjectDestroyed); }

void reset() {
    init();
    gInput = InputState();
}

void onTouch(const app::InputEvent& e) {
    if (e.numPoints < 1) return;
    const glm::vec2 q = firstPoint(e);
    const glm::vec2 w = camerakrv::screenToWorld(q);
    gInput.touchDownPoint = q;
    GameLuaObject* s = gInput.selected;
    if (s && gameplay::callLuaObjBool(s->getScriptRef(), "getInside", gameplay::ScriptArg::vec2(w)) &&
        gameplay::callLuaObjBool(s->getScriptRef(), "canDrag")) {
        gInput.dragActive = true;
        gInput.dragOffset = map::cellToPos(s->getCornerCell()) - w;
    }
    if (!isMode(gameAPI::StarBase::modeAttack)) return;
    gInput.holdActive = true;
}

void onTouchMove(const app::InputEvent& e, bool& passToCamera) {
    if (e.numPoints < 1) return;
    const glm::vec2 q = firstPoint(e);
    if (gInput.prebuilderMode) {
        gInput.prebuilderCell = dragCell(camerakrv::screenToWorld(q), 74.f);
        passToCamera = false;
        if (gInput.selected)
            gameplay::callLuaObjProc(gInput.selected->getScriptRef(), "setPosition",
                                     gameplay::ScriptArg::vec2(gInput.prebuilderCell));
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
            gameplay::callLuaObjProc(gInput.selected->getScriptRef(), "setPosition", gameplay::ScriptArg::vec2(c));
            if (base_border::BorderVisualizator* b = base_border::get()) b->hide();
        }
    }
    if (!isMode(gameAPI::StarBase::modeAttack)) return;
    // A touch that became a camera pan spawns nothing by holding.
    if (camerakrv::isPanning()) {
        gInput.holdTimer = 0.f;
        gInput.holdActive = false;
    }
}

void onUntouch(const app::InputEvent& e) {
    GameLuaObject* s = gInput.selected;
    const bool proxy = s && gameplay::callLuaObjBool(s->getScriptRef(), "isProxy");
    if (e.numPoints >= 1 && !gInput.prebuilderMode && !camerakrv::isPanning() && !proxy) {
        const int64_t now = quv_time::getTicks();
        const double elapsedMs = double(quv_time::ticksToMicroseconds(now - gInput.lastTapTime)) / 1000.0;
        gInput.lastTapTime = now;
        const glm::vec2 w = camerakrv::screenToWorld(firstPoint(e));
        if (!gInput.dragMoved) {
            GameLuaObject* o = hitTest(w);
            if (!o) {
                selectObject(nullptr);
                gInput.lastTapped = nullptr;
            } else if (o == gInput.lastTapped && elapsedMs <= kDoubleTapMs &&
                       gameplay::callLuaObjBool(o->getScriptRef(), "doubleTapped", gameplay::ScriptArg::vec2(w))) {
                gInput.lastTapped = nullptr;
            } else {
                const bool handled = gameplay::callLuaObjBool(o->getScriptRef(), "singleTapped");
                gInput.lastTapped = o;
                if (handled && !inBattle()) selectObject(o == gInput.selected ? nullptr : o);
            }
        }
    }
    gInput.dragActive = false;
    gInput.dragMoved = false;
    gInput.dragOffset = {0.f, 0.f};
    gInput.holdActive = false;
    gInput.holdTimer = 0.f;
    gInput.prebuilderMode = false;
    gInput.scrollElement = -1;
    gInput.prebuilderCell = {-1.f, -1.f};
}

void update(float dt) {
    if (!isMode(gameAPI::StarBase::modeAttack) || !gInput.holdActive) return;
    gInput.holdTimer += dt;
    // Spawning by holding comes with the battle's spawn operations.
    if (gInput.holdTimer <= kHoldDelay) return;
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
            gameplay::callLuaObjProc(ref, "setPosition", gameplay::ScriptArg::vec2(gInput.selectionCorner));
            if (base_border::BorderVisualizator* b = base_border::get()) b->show();
        }
        if (isMode(gameAPI::StarBase::modeOwn) || isMode(gameAPI::StarBase::modeDeveloper) ||
            isMode(gameAPI::StarBase::modeEditor))
            gameplay::callLuaObjProc(ref, "establishHere");
        gameplay::callLuaObjProc(ref, "setSelected", gameplay::ScriptArg::flag(false));
    }
    gInput.selected = o;
    if (o) {
        gInput.selectionCorner = o->getCornerCell();
        gameplay::callLuaObjProc(o->getScriptRef(), "setSelected", gameplay::ScriptArg::flag(true));
    }
}

GameLuaObject* getSelectedObject() { return gInput.selected; }

}  // namespace input_manager
