#include "sources/gameplay/map/base_border.h"

#include <algorithm>
#include <cmath>

#include "core/Vary.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"

namespace base_border {

namespace {

StarBaseBorderVisualizatorBase* gBorderVisualizator = nullptr;
Factory gFactory = nullptr;

// Half a block's diamond on screen: one cell step on each axis.
constexpr float kHalfWidth = 2.f * map::kCellX;   // 70.9434
constexpr float kHalfHeight = 2.f * map::kCellY;  // 41.00629
constexpr float kOutlineWidth = 8.f;
// Along a block's upper-left edge, unit length.
const glm::vec2 kEdge(0.86577636f, 0.500431f);

size_t indexOf(int32_t i, int32_t j) { return size_t(i) + size_t(j) * kBlocks; }
bool onBlocks(int32_t i, int32_t j) { return i >= 0 && j >= 0 && i < kBlocks && j < kBlocks; }

glm::vec2 blockCentre(int32_t i, int32_t j) { return map::toScreen(2.f * float(i) + 0.5f, 2.f * float(j) + 0.5f); }

// Appends six vertices while the buffer has room.
bool roomForSix(const std::vector<Vertex>& v) {
    if (v.size() + 6 < kMaxVertices) return true;
    QUV_ASSERT_AT(__FILE__, __LINE__, "0");
    return false;
}

void addQuad(std::vector<Vertex>& v, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    v.push_back({a.x, a.y, 0.f, 0.f});
    v.push_back({b.x, b.y, 1.f, 0.f});
    v.push_back({c.x, c.y, 0.f, 1.f});
    v.push_back({c.x, c.y, 0.f, 1.f});
    v.push_back({b.x, b.y, 1.f, 0.f});
    v.push_back({d.x, d.y, 1.f, 1.f});
}

}  // namespace

uint8_t StarBaseBorderVisualizatorBase::getBlock(int32_t i, int32_t j) const {
    return onBlocks(i, j) ? mBlocks[indexOf(i, j)] : 0;
}

bool StarBaseBorderVisualizatorBase::blockOf(glm::vec2 cell, int32_t& i, int32_t& j) {
    if (!std::isfinite(cell.x) || !std::isfinite(cell.y) || std::fabs(cell.x) > 1e6f || std::fabs(cell.y) > 1e6f)
        return false;
    i = int32_t(cell.x) / 2;
    j = int32_t(cell.y) / 2;
    return onBlocks(i, j);
}

// ---- ground ----

void StarBaseBorderVisualizator::clearBlocks() { std::fill(mBlocks.begin(), mBlocks.end(), uint8_t(0)); }

void StarBaseBorderVisualizator::addBuilding(glm::vec2 centre, int32_t size) {
    const float offset = float(size - 1) / 2.f;
    const int32_t bx = int32_t(centre.x - offset) / 2;
    const int32_t by = int32_t(centre.y - offset) / 2;
    const int32_t half = size / 2;
    for (int32_t j = by - 1; j <= by + half; ++j)
        for (int32_t i = bx - 1; i <= bx + half; ++i)
            if (onBlocks(i, j)) mBlocks[indexOf(i, j)] = 1;
}

void StarBaseBorderVisualizator::recreate() {
    clearBlocks();
    const VaryManager::Queue* queue = gDefaultManager ? gDefaultManager->getQueue(GAME_LUA_OBJECTS_VARY_QUEUE) : nullptr;
    for (int32_t k = 0; queue && k < queue->numObjects; ++k) {
        auto* object = dynamic_cast<GameLuaObject*>(queue->objects[k]);
        if (!object) continue;
        const bool hidden = gameplay::callLuaObjBool(object->getScriptRef(), "isHidden");
        const bool building = gameplay::callLuaObjBool(object->getScriptRef(), "isBuilding");
        if (!building || hidden) continue;
        const GamePosition& p = object->getGamePosition();
        addBuilding({p.x, p.y}, p.size);
    }
    buildMeshes();
}

bool StarBaseBorderVisualizator::isInsideBase(glm::vec2 cell) const {
    int32_t i = 0, j = 0;
    return blockOf(cell, i, j) && isSet(i, j);
}

void StarBaseBorderVisualizator::setup(float showTime, int32_t fillColor, int32_t outlineColor,
                                       int32_t outlineLayerOffset) {
    mShowTime = showTime;
    mColors[0] = fillColor;
    mColors[1] = outlineColor;
    mOutlineLayerOffset = outlineLayerOffset;
}

void StarBaseBorderVisualizator::buildMeshes() {
    mFill.clear();
    mOutline.clear();
    for (int32_t j = 0; j < kBlocks; ++j)
        for (int32_t i = 0; i < kBlocks; ++i) {
            if (!isSet(i, j) || !roomForSix(mFill)) continue;
            const glm::vec2 c = blockCentre(i, j);
            addQuad(mFill, c - glm::vec2(kHalfWidth, 0.f), c - glm::vec2(0.f, kHalfHeight),
                    c + glm::vec2(0.f, kHalfHeight), c + glm::vec2(kHalfWidth, 0.f));
        }
    for (int32_t j = 0; j < kBlocks; ++j)
        for (int32_t i = 0; i < kBlocks; ++i) {
            if (!isSet(i, j)) continue;
            for (int32_t side = 0; side < 4; ++side) addOutlineSide(i, j, side);
        }
}

void StarBaseBorderVisualizator::addOutlineSide(int32_t i, int32_t j, int32_t side) {
    struct Side {
        int32_t from, to;            // diamond corners: 0 L, 1 T, 2 R, 3 Bo
        int32_t across[2];           // the neighbour across the side
        glm::vec2 normal, along;     // outward; from -> to
        int32_t cont[2][2];          // continuing block at from, at to
        int32_t diag[2][2];          // diagonal block at from, at to
    };
    const glm::vec2 e = kEdge;
    static const Side kSides[4] = {
        {0, 3, {-1, 0}, {-e.x, e.y}, {e.x, e.y}, {{0, -1}, {0, 1}}, {{-1, -1}, {-1, 1}}},
        {1, 2, {1, 0}, {e.x, -e.y}, {e.x, e.y}, {{0, -1}, {0, 1}}, {{1, -1}, {1, 1}}},
        {0, 1, {0, -1}, {-e.x, -e.y}, {e.x, -e.y}, {{-1, 0}, {1, 0}}, {{-1, -1}, {1, -1}}},
        {3, 2, {0, 1}, {e.x, e.y}, {e.x, -e.y}, {{-1, 0}, {1, 0}}, {{-1, 1}, {1, 1}}},
    };
    const Side& s = kSides[side];
    if (isSet(i + s.across[0], j + s.across[1])) return;
    if (!roomForSix(mOutline)) return;

    const glm::vec2 c = blockCentre(i, j);
    const glm::vec2 corners[4] = {c - glm::vec2(kHalfWidth, 0.f), c - glm::vec2(0.f, kHalfHeight),
                                  c + glm::vec2(kHalfWidth, 0.f), c + glm::vec2(0.f, kHalfHeight)};
    glm::vec2 ends[2], dirs[2];
    for (int32_t k = 0; k < 2; ++k) {
        const glm::vec2 corner = corners[k == 0 ? s.from : s.to];
        glm::vec2 end = corner + kOutlineWidth * s.normal;
        // Toward the middle of the side from this end, and beyond the corner.
        const glm::vec2 inward = k == 0 ? s.along : -s.along;
        bool slid = true;
        if (isSet(i + s.diag[k][0], j + s.diag[k][1])) end += kOutlineWidth * inward;
        else if (isSet(i + s.cont[k][0], j + s.cont[k][1])) slid = false;
        else end -= kOutlineWidth * inward;
        const glm::vec2 d = end - corner;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        ends[k] = end;
        dirs[k] = (length > 0.f ? d / length : s.normal) * (slid ? 1.3f : 1.f);
    }
    const float half = kOutlineWidth / 2.f;
    addQuad(mOutline, ends[0] - half * dirs[0], ends[0] + half * dirs[0], ends[1] - half * dirs[1],
            ends[1] + half * dirs[1]);
}

// ---- space ----

void StarBaseBorderVisualizatorSpace::fillOutside() { std::fill(mBlocks.begin(), mBlocks.end(), uint8_t(99)); }

void StarBaseBorderVisualizatorSpace::addPlatform(glm::vec2 position, bool attack) {
    const int32_t bx = int32_t(position.x) / 2;
    const int32_t by = int32_t(position.y) / 2;
    for (int32_t j = by; j <= by + 4; ++j)
        for (int32_t i = bx; i <= bx + 4; ++i)
            if (onBlocks(i, j)) mBlocks[indexOf(i, j)] = 1;
    if (attack) return;
    const auto ring = [&](int32_t i, int32_t j) {
        if (!onBlocks(i, j)) return;
        const int32_t dx = i < bx ? bx - i : i > bx + 4 ? i - bx - 4 : 0;
        const int32_t dy = j < by ? by - j : j > by + 4 ? j - by - 4 : 0;
        uint8_t& b = mBlocks[indexOf(i, j)];
        b = std::min<uint8_t>(b, uint8_t(std::max(dx, dy) + 1));
    };
    for (int32_t j : {by - 1, by - 2, by + 5, by + 6})
        for (int32_t i = std::max(0, bx - 2); i <= std::min(bx + 6, kBlocks - 1); ++i) ring(i, j);
    for (int32_t i : {bx - 1, bx - 2, bx + 5, bx + 6})
        for (int32_t j = by; j <= by + 4; ++j) ring(i, j);
}

void StarBaseBorderVisualizatorSpace::recreate() {
    fillOutside();
    const gameAPI::StarBase* base = scene::base();
    if (!base) return;
    const bool attack = base->getMode() == gameAPI::StarBase::modeAttack;
    for (const gameAPI::Building* platform : base->getBuildings(gameAPI::Building::btSpacePlatform))
        if (platform) addPlatform({platform->getPosition().x, platform->getPosition().y}, attack);
}

bool StarBaseBorderVisualizatorSpace::isInsideBase(glm::vec2 cell) const {
    int32_t i = 0, j = 0;
    return blockOf(cell, i, j) && getBlock(i, j) == 1;
}

bool StarBaseBorderVisualizatorSpace::isOutsideSpace(glm::vec2 cell) const {
    int32_t i = 0, j = 0;
    return blockOf(cell, i, j) && getBlock(i, j) == 99;
}

void StarBaseBorderVisualizatorSpace::setup(float, int32_t, int32_t outlineColor, int32_t) {
    mColor = outlineColor;
    onColorChanged();
}

std::vector<Vertex> StarBaseBorderVisualizatorSpace::frameVertices() {
    const float a = map::kCellX, b = map::kCellY;
    const float len = std::sqrt(a * a + b * b);
    const glm::vec2 u(a / len, b / len);
    const glm::vec2 l(568.0755f, 1784.0251f), t(3104.3018f + a / 2.f, 318.0503f - b / 2.f);
    const glm::vec2 r(5640.5283f + a, 1784.0251f), bo(3104.302f + a / 2.f, 3250.f + b / 2.f);
    const glm::vec2 lOut = l - glm::vec2(20.f * u.x, 0.f), lIn = l - glm::vec2(8.f * u.x, 0.f);
    const glm::vec2 tOut = t - glm::vec2(0.f, 20.f * u.y), tIn = t - glm::vec2(0.f, 8.f * u.y);
    const glm::vec2 rOut = r + glm::vec2(20.f * u.x, 0.f), rIn = r + glm::vec2(8.f * u.x, 0.f);
    const glm::vec2 boOut = bo + glm::vec2(0.f, 20.f * u.y), boIn = bo + glm::vec2(0.f, 8.f * u.y);
    const auto v = [](glm::vec2 p, float s, float t2) { return Vertex{p.x, p.y, s, t2}; };
    return {
        v(lOut, 0, 0),  v(tOut, 1, 0),  v(lIn, 0, 1),  v(tOut, 1, 0),  v(lIn, 0, 1),  v(tIn, 1, 1),
        v(tOut, 0, 0),  v(rOut, 1, 0),  v(tIn, 0, 1),  v(rOut, 1, 0),  v(tIn, 0, 1),  v(rIn, 1, 1),
        v(rOut, 1, 1),  v(boOut, 0, 1), v(rIn, 1, 0),  v(boOut, 0, 1), v(rIn, 1, 0),  v(boIn, 0, 0),
        v(boOut, 1, 1), v(lOut, 0, 1),  v(boIn, 1, 0), v(lOut, 0, 1),  v(boIn, 1, 0), v(lIn, 0, 0),
    };
}

float StarBaseBorderVisualizatorSpace::fadeAlpha(float alpha, float target, float dt) {
    if (std::fabs(alpha - target) < 0.001f) return alpha;
    const float next = alpha + dt * 2.4f * (target > alpha ? 1.f : -1.f);
    return std::clamp(next, 0.f, kFrameAlpha);
}

// ---- the current visualiser ----

void setFactory(Factory factory) { gFactory = factory; }
Factory factory() { return gFactory; }

void create(bool isSpace) {
    destroy();
    if (gFactory) gBorderVisualizator = gFactory(isSpace);
    if (!gBorderVisualizator)
        gBorderVisualizator = isSpace ? static_cast<StarBaseBorderVisualizatorBase*>(new StarBaseBorderVisualizatorSpace)
                                      : new StarBaseBorderVisualizator;
}

void destroy() {
    delete gBorderVisualizator;
    gBorderVisualizator = nullptr;
}

StarBaseBorderVisualizatorBase* get() { return gBorderVisualizator; }

void scriptRecreate() {
    if (gBorderVisualizator) gBorderVisualizator->recreate();
}
void scriptShow() {
    if (gBorderVisualizator) gBorderVisualizator->show();
}
void scriptHide() {
    if (gBorderVisualizator) gBorderVisualizator->hide();
}
void scriptSetAlwaysVisible(bool on) {
    if (gBorderVisualizator) gBorderVisualizator->setAlwaysVisible(on);
}
void scriptSetup(float showTime, int32_t fillColor, int32_t outlineColor, int32_t outlineLayerOffset) {
    if (gBorderVisualizator) gBorderVisualizator->setup(showTime, fillColor, outlineColor, outlineLayerOffset);
}

}  // namespace base_border
