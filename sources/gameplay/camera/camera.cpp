#include "sources/gameplay/camera/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/event.h"
#include "core/prerequisites.h"
#include "game/GameSound/GameSoundGroup.h"
#include "graphics/Render.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/scene.h"
#include "ui/UIElement.h"

namespace {

constexpr float kScrollSpeed = 1000.f;
constexpr float kVelocityDecay = 0.9f;
constexpr float kVelocityRest = 0.01f;
constexpr float kPosEaseThreshold = 0.1f;
constexpr float kScaleEaseThreshold = 0.01f;
constexpr float kFollowFactor = 0.04f;
constexpr float kHqCentreOffset = 1.5f;

struct CameraState {
    float scale = 0.5f;
    float targetScale = 0.5f;
    float minScale = 0.5f;
    float maxScale = 1.f;
    glm::vec2 pos{0.f, 0.f};
    glm::vec2 targetPos{0.f, 0.f};
    glm::vec2 velocity{0.f, 0.f};
    glm::vec2 zoomCentre{0.f, 0.f};
    glm::vec2 centrePoint{0.f, 0.f};
    bool centreMode = false;
    bool panning = false;
    bool frozen = false;
    bool followingArmy = false;
    bool slow = false;
    uint32_t scrollKeys = 0;
    glm::vec2 touchStart{0.f, 0.f};
    float startDistance = -1.f;
    int32_t layer = -1;
    bool resizeRegistered = false;
};

CameraState gCam;

glm::vec2 viewSize() {
    Render* r = Render::get();
    return r ? r->getScaledScreenSize() : glm::vec2(0.f, 0.f);
}

void writeViewCentre(glm::vec2 p) {
    Render* r = Render::get();
    if (r) r->getView().setCenter(p.x, p.y);
}

// Clamped into the map at the current scale; the lower bound wins on a map narrower than
// the view.
glm::vec2 clampToMap(float x, float y) {
    const glm::vec2 v = viewSize();
    const double s = gCam.scale;
    const double cx = std::max(std::min(double(x), double(map::kMapWidth) * s - v.x * 0.5), v.x * 0.5);
    const double cy = std::max(std::min(double(y), double(map::kMapHeight) * s - v.y * 0.5), v.y * 0.5);
    return {float(cx), float(cy)};
}

uint32_t scrollBit(int32_t keyCode) {
    switch (keyCode) {
        case 37:
        case 1104:
            return 2;
        case 38:
        case 1106:
            return 8;
        case 39:
        case 1103:
            return 1;
        case 40:
        case 1105:
            return 4;
        default:
            return 0;
    }
}

float panThreshold() { return std::max((1.f - camerakrv::getScalePrc()) * 100.f, 20.f); }

glm::vec2 pt(const app::Point& p) { return {p.x, p.y}; }

// Drifts toward the midpoint of the headquarters and the living attackers' centre.
void followArmy() {
    glm::vec2 sum{0.f, 0.f};
    int32_t count = 0;
    for (const UnitUpdateLogic* unit : UnitUpdateLogic::units()) {
        if (!unit || !unit->isEnemy() || unit->getState() != UpdateLogic::stateAlive) continue;
        const GamePosition* p = unit->getPosition();
        if (!p) continue;
        sum += glm::vec2(p->x, p->y);
        ++count;
    }
    if (count == 0) return;
    const gameAPI::StarBase* base = scene::base();
    const gameAPI::Building* hq = nullptr;
    if (base) {
        const int32_t type = base->getState() == gameAPI::StarBase::stateSpace ? gameAPI::Building::btSpaceHeadquarters
                                                                              : gameAPI::Building::btHeadquarters;
        const auto& list = base->getBuildings(type);
        if (!list.empty()) hq = list.front();
    }
    if (!hq) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "hqBuilding");
        return;
    }
    const auto& corner = hq->getPosition();
    const glm::vec2 h = map::cellToPos({corner.x + kHqCentreOffset, corner.y + kHqCentreOffset});
    const glm::vec2 a = map::cellToPos(sum / float(count));
    const glm::vec2 goal = (h + a) * 0.5f * gCam.scale;
    const glm::vec2 p1 = gCam.pos;
    const glm::vec2 p = p1 + (goal - p1) * kFollowFactor;
    camerakrv::setPos(p.x, p.y, camerakrv::aForce);
}

}  // namespace

namespace camerakrv {

void init() {
    gCam.scale = 0.5f;
    createLayer();
    reset();
    clearMotion();
    registerResizeHandler();
}

int32_t createLayer() {
    if (Render* r = Render::get()) {
        if (gCam.layer != -1) r->removeLayerScale(gCam.layer);
        gCam.layer = r->addLayerScale(kLayerMin, kLayerMax, 1.f);
        r->setLayerScale(gCam.layer, gCam.scale);
    }
    GameSoundGroup::setScale(gCam.scale);
    return gCam.layer;
}

void shutdown() {
    unregisterResizeHandler();
    if (gCam.layer != -1)
        if (Render* r = Render::get()) r->removeLayerScale(gCam.layer);
    gCam.layer = -1;
}

int32_t getLayer() { return gCam.layer; }

void reset() {
    gCam.velocity = {0.f, 0.f};
    gCam.panning = false;
    gCam.maxScale = TextureLoader::canUse05x() ? 0.5f : 1.f;
    const glm::vec2 v = viewSize();
    gCam.minScale =
        (map::kMapWidth > 0.f && map::kMapHeight > 0.f) ? std::max(v.x / map::kMapWidth, v.y / map::kMapHeight) : 1.f;
    gCam.targetScale = gCam.scale;
    gCam.centreMode = false;
    gCam.zoomCentre = {v.x * 0.5f, v.y * 0.5f};
    applyScale(gCam.scale, gCam.zoomCentre);
    setPos(gCam.targetPos.x, gCam.targetPos.y, aForce);
}

void clearMotion() {
    gCam.scrollKeys = 0;
    gCam.targetPos = {0.f, 0.f};
    gCam.velocity = {0.f, 0.f};
    gCam.followingArmy = false;
    gCam.slow = false;
    gCam.frozen = false;
}

void onResize(uint8_t, void*) {
    writeViewCentre(gCam.targetPos);
    gCam.pos = gCam.targetPos;
    reset();
}

void registerResizeHandler() {
    if (gCam.resizeRegistered) return;
    gCam.resizeRegistered = EventManager::instance()->registerCallback(EVENT_RENDER_SIZE_CHANGED, &onResize);
}

void unregisterResizeHandler() {
    if (!gCam.resizeRegistered) return;
    EventManager::instance()->unregisterListener(EVENT_RENDER_SIZE_CHANGED, nullptr, &onResize);
    gCam.resizeRegistered = false;
}

void setPos(float x, float y, int32_t action) {
    gCam.targetPos = clampToMap(x, y);
    if (action == aForce) setPosImmediate(x, y);
}

void setPosImmediate(float x, float y) {
    gCam.pos = clampToMap(x, y);
    writeViewCentre(gCam.pos);
}

glm::vec2 getPos() { return gCam.pos; }

void applyScale(float scale, glm::vec2 pivot) {
    const glm::vec2 m0 = screenToWorld(pivot);
    const glm::vec2 p0 = gCam.pos;
    gCam.scale = std::max(std::min(scale, gCam.maxScale), gCam.minScale);
    if (Render* r = Render::get())
        if (gCam.layer != -1) r->setLayerScale(gCam.layer, gCam.scale);
    if (gScreenElement) gScreenElement->setInputScale(glm::vec2(gCam.scale, gCam.scale));
    glm::vec2 p;
    if (gCam.centreMode) {
        p = pivot * gCam.scale;
    } else {
        const glm::vec2 m1 = screenToWorld(pivot);
        p = p0 - (m1 - m0) * gCam.scale;
    }
    setPos(p.x, p.y, aForce);
    GameSoundGroup::setScale(gCam.scale);
}

void setScale(float scale) { gCam.scale = scale; }
float getScale() { return gCam.scale; }
float getMinScale() { return gCam.minScale; }
float getMaxScale() { return gCam.maxScale; }

float getScalePrc() {
    if (!(gCam.maxScale > gCam.minScale)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gMaxScale > gMinScale");
        return 1.f;
    }
    return (gCam.scale - gCam.minScale) / (gCam.maxScale - gCam.minScale);
}

void setTargetScale(float scale, glm::vec2 screenCentre, int32_t action) {
    gCam.zoomCentre = screenCentre;
    gCam.targetScale = scale;
    gCam.centreMode = false;
    if (action == aForce) applyScale(scale, screenCentre);
}

void setTargetScaleAndCenter(float scale, glm::vec2 centre) {
    gCam.targetScale = scale;
    gCam.centrePoint = centre;
    gCam.centreMode = true;
}

void setSlow(bool slow) { gCam.slow = slow; }

void setFrozen(bool frozen) {
    gCam.frozen = frozen;
    if (frozen) gCam.panning = false;
}

void setFollowingArmy(bool on) { gCam.followingArmy = on; }
bool isPanning() { return gCam.panning; }

glm::vec2 screenToWorld(glm::vec2 q) {
    const glm::vec2 v = viewSize();
    const float s = gCam.scale;
    return {(gCam.pos.x - v.x * 0.5f + q.x) / s, (gCam.pos.y - v.y * 0.5f + q.y) / s};
}

glm::vec2 worldToScreen(glm::vec2 m) {
    const glm::vec2 v = viewSize();
    const float s = gCam.scale;
    return {s * m.x - (gCam.pos.x - v.x * 0.5f), s * m.y - (gCam.pos.y - v.y * 0.5f)};
}

namespace {
// Inertia, then position and scale easing; paused while a touch pans. The easing starts
// from where the scroll keys and the inertia left the camera: from the frame's first
// position it would undo most of their forced moves.
void easeAndGlide(glm::vec2 p0) {
    if (std::fabs(gCam.velocity.x) < kVelocityRest && std::fabs(gCam.velocity.y) < kVelocityRest) {
        gCam.velocity = {0.f, 0.f};
    } else {
        setPos(p0.x + gCam.velocity.x, p0.y + gCam.velocity.y, aForce);
        gCam.velocity *= kVelocityDecay;
    }
    const glm::vec2 now = gCam.pos;
    if (std::fabs(gCam.targetPos.x - now.x) > kPosEaseThreshold ||
        std::fabs(gCam.targetPos.y - now.y) > kPosEaseThreshold) {
        const float k = gCam.slow ? 0.06f : 0.4f;
        const glm::vec2 p = now + (gCam.targetPos - now) * k;
        setPosImmediate(p.x, p.y);
    }
    if (std::fabs(gCam.targetScale - gCam.scale) > kScaleEaseThreshold) {
        const float k = gCam.slow ? 0.06f : 0.25f;
        float s = gCam.scale + (gCam.targetScale - gCam.scale) * k;
        const bool snapped = std::fabs(gCam.targetScale - s) <= kScaleEaseThreshold;
        if (snapped) s = gCam.targetScale;
        if (gCam.centreMode) {
            applyScale(s, gCam.centrePoint);
            if (snapped) gCam.centreMode = false;
        } else {
            applyScale(s, gCam.zoomCentre);
        }
    }
}
}  // namespace

void update(float dt) {
    const glm::vec2 p0 = gCam.pos;
    if (gCam.scrollKeys) {
        const float dx = kScrollSpeed * (float((gCam.scrollKeys & 1) != 0) - float((gCam.scrollKeys & 2) != 0));
        const float dy = kScrollSpeed * (float((gCam.scrollKeys & 4) != 0) - float((gCam.scrollKeys & 8) != 0));
        setPos(p0.x + dx * dt, p0.y + dy * dt, aForce);
    }
    if (!gCam.panning) easeAndGlide(p0);
    if (gCam.followingArmy) followArmy();
}

void onTouch(const app::InputEvent& e) {
    if (gCam.frozen) return;
    const int32_t n = e.numAllPoints;
    const glm::vec2 p1 = pt(e.allPoints[0]), q1 = pt(e.allPreviousPoints[0]);
    glm::vec2 c = p1;
    float d = -1.f;
    if (n <= 1) {
        gCam.startDistance = -1.f;
    } else {
        const glm::vec2 p2 = pt(e.allPoints[1]);
        c = (p1 + p2) * 0.5f;
        d = glm::length(p1 - p2);
    }
    const glm::vec2 w = screenToWorld(c);
    switch (e.kind) {
        case app::ikPressBegan:
            gCam.touchStart = w;
            gCam.startDistance = d;
            gCam.targetPos = gCam.pos;
            gCam.scrollKeys = 0;
            break;
        case app::ikMoved: {
            if (!gCam.panning) {
                const float t = panThreshold();
                const float moved = std::fabs(gCam.touchStart.x - w.x) + std::fabs(gCam.touchStart.y - w.y);
                if (!(moved > t || std::fabs(d - gCam.startDistance) > t)) break;
                gCam.panning = true;
            }
            if (n <= 1) {
                const glm::vec2 delta = q1 - p1;
                gCam.velocity = (gCam.velocity + delta * 0.75f) * 0.5f;
                setPos(gCam.pos.x + delta.x, gCam.pos.y + delta.y, aForce);
            } else {
                const glm::vec2 q2 = pt(e.allPreviousPoints[1]);
                const float ePrev = glm::length(q1 - q2);
                const float ratio = ePrev > 0.f ? d / ePrev : 0.f;
                const float s = ratio * gCam.scale;
                gCam.centreMode = false;
                gCam.targetScale = s;
                gCam.zoomCentre = c;
                applyScale(s, c);
                const glm::vec2 delta = (q1 + q2) * 0.5f - c;
                setPos(gCam.pos.x + delta.x, gCam.pos.y + delta.y, aForce);
                gCam.velocity = (gCam.velocity + delta * 0.75f) * 0.5f;
            }
            break;
        }
        case app::ikPressEnded:
            if (n <= 1) gCam.panning = false;
            gCam.scrollKeys = 0;
            break;
        case app::ikScroll: {
            const float sigma = e.scrollDelta[0] < 0.f ? -1.f : 1.f;
            float t = gCam.scale - (gCam.maxScale - gCam.minScale) * 0.25f * sigma;
            t = std::min(t, gCam.maxScale);
            gCam.targetScale = std::max(t, gCam.minScale);
            break;
        }
        case app::ikKeyDown:
            gCam.scrollKeys |= scrollBit(e.keyCode);
            break;
        case app::ikKeyUp:
            gCam.scrollKeys &= ~scrollBit(e.keyCode);
            break;
        default:
            break;
    }
}

}  // namespace camerakrv
