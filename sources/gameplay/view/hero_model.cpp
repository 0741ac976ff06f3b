#include "sources/gameplay/view/hero_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "core/live_object.h"
#include "core/quv_log.h"
#include "graphics/2d/Sprite.h"
#include "graphics/3d/Entity.h"
#include "graphics/3d/Model.h"
#include "graphics/Render.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/map/map_projection.h"

namespace hero_model {
namespace {

Builder gBuilder = nullptr;
// Every model, in the order made (few at a time: one per hero on the map).
std::vector<HeroModel*> gModels;

bool isLive(const LiveObject* object, uint32_t slot, uint32_t generation) {
    return object && live_object::isLive(slot, generation);
}

uint8_t indexOf(const Model* model, const char* name) {
    const int index = model ? model->findAnimation(name) : -1;
    return index >= 0 && index < kNoAnimation ? uint8_t(index) : kNoAnimation;
}

void warnMissing(const char* name) {
    quv_log(elWarning, __FILE__, "HeroUpdateLogic::addHeroEntity", __LINE__, "%s NOT FOUND!\n", name);
}

}  // namespace

void setBuilder(Builder builder) { gBuilder = builder; }

int32_t HeroModel::count() { return int32_t(gModels.size()); }

HeroModel* HeroModel::find(const HeroUpdateLogic& hero) {
    for (HeroModel* m : gModels)
        if (m->mHero == &hero && m->liveHero()) return m;
    return nullptr;
}

Entity* HeroModel::attach(HeroUpdateLogic& hero, glm::vec2 offset, float scale) {
    if (HeroModel* old = find(hero)) {
        if (gDefaultManager) gDefaultManager->removeVary(old);
        delete old;
    }
    Entity* entity = gBuilder ? gBuilder() : nullptr;
    Sprite* carrier = reinterpret_cast<Sprite*>(hero.getSprites().liveSprite(0));
    if (carrier) carrier->setEntities(entity);
    if (!entity) {
        warnMissing("fireLeft");
        warnMissing("fireRigt");
        return nullptr;
    }
    auto* model = new HeroModel(hero, entity, carrier);
    if (!gDefaultManager || !gDefaultManager->addToQueue(model, kQueue)) {
        // Nothing would advance or release it: the hero goes without.
        quv_log(elError, __FILE__, "HeroUpdateLogic::addHeroEntity", __LINE__,
                "No update queue %d for the hero's model; the hero has none\n", kQueue);
        delete model;
        return nullptr;
    }
    model->mOffset = offset;
    model->mScale = scale;
    const Model* m = entity->getModel();
    model->mIdle = indexOf(m, kIdle);
    model->mWalk = indexOf(m, kWalk);
    model->mFire = indexOf(m, kFire);
    model->mFirePoints[0] = entity->getEntityByName("fireLeft");
    if (!model->mFirePoints[0]) warnMissing("fireLeft");
    model->mFirePoints[1] = entity->getEntityByName("fireRigt");
    if (!model->mFirePoints[1]) warnMissing("fireRigt");
    // The first frame already shows it where it stands.
    model->place(hero);
    return entity;
}

HeroModel::HeroModel(HeroUpdateLogic& hero, Entity* entity, Sprite* carrier)
    : mHero(&hero),
      mHeroSlot(hero.liveSlot()),
      mHeroGeneration(hero.liveGeneration()),
      mEntity(entity),
      mEntitySlot(entity->liveSlot()),
      mEntityGeneration(entity->liveGeneration()),
      mCarrier(carrier) {
    if (carrier) {
        mCarrierSlot = carrier->liveSlot();
        mCarrierGeneration = carrier->liveGeneration();
    }
    for (float& s : mSpeeds) s = 1.f;
    // Drawn from whatever side the camera shows it (its placement may mirror it).
    entity->cullFace = 0;
    gModels.push_back(this);
}

HeroModel::~HeroModel() {
    gModels.erase(std::remove(gModels.begin(), gModels.end(), this), gModels.end());
    if (isLive(mCarrier, mCarrierSlot, mCarrierGeneration) && mCarrier->getEntities() == mEntity)
        mCarrier->setEntities(nullptr);
    // The renderer's shutdown may have released them already.
    if (!entityLive()) return;
    std::vector<Entity*> chain;
    for (Entity* e = mEntity; e; e = e->getNext()) chain.push_back(e);
    for (Entity* e : mFirePoints)
        if (e && std::find(chain.begin(), chain.end(), e) == chain.end()) chain.push_back(e);
    // Taken first: a release unlinks, and the checks see what is still live.
    std::vector<std::pair<uint32_t, uint32_t>> marks;
    for (Entity* e : chain) marks.emplace_back(e->liveSlot(), e->liveGeneration());
    for (size_t i = 0; i < chain.size(); ++i)
        if (live_object::isLive(marks[i].first, marks[i].second)) Entity::release(chain[i]);
}

HeroUpdateLogic* HeroModel::liveHero() const {
    return live_object::isLive(mHeroSlot, mHeroGeneration) ? mHero : nullptr;
}

bool HeroModel::entityLive() const { return isLive(mEntity, mEntitySlot, mEntityGeneration); }

bool HeroModel::update(float dt) {
    if (!entityLive()) return false;
    HeroUpdateLogic* hero = liveHero();
    if (!hero) return false;
    place(*hero);
    for (Entity* e = mEntity; e; e = e->getNext()) e->update(dt);
    return true;
}

void HeroModel::place(const HeroUpdateLogic& hero) {
    Render* r = Render::get();
    if (!r || !hero.getPosition()) return;
    const GamePosition& position = *hero.getPosition();
    const int32_t layer =
        isLive(mCarrier, mCarrierSlot, mCarrierGeneration) ? mCarrier->getLayer() : map::layerOf(position);
    const float zoom = r->getLayerScale(layer);
    // Where the sprites' view shows the hero's point, found back through the entities' camera.
    const glm::vec2 point = (map::toScreen(position) + mOffset) * zoom;
    const glm::vec4 clip = r->getView().getProjection() * glm::vec4(point, 0.f, 1.f);
    RenderCamera& camera = r->getCamera();
    // The draw puts the camera on the view's point; so do we, to find the point back as drawn.
    const glm::vec2 viewPoint = r->getView().getCenter() + r->getView().getOffset();
    camera.setPosition(glm::vec3(viewPoint, 0.f));
    const glm::mat4 toClip = camera.getOrtho() * camera.getViewMatrix();
    const glm::vec4 world = glm::inverse(toClip) * glm::vec4(clip.x, clip.y, 0.f, 1.f);
    const float split = r->getLayerScale(r->getSplitLayer());
    if (split == 0.f || world.w == 0.f) return;
    glm::vec3 p = glm::vec3(world) / (world.w * split);
    if (camera.isFlipped()) p.y = -p.y;
    mEntity->position = {p.x, p.y, p.z};
    // Model x to the right, y up and z towards the viewer, whichever way the camera turns
    // its axes.
    const glm::mat3 axes(toClip);
    const float size = mScale * zoom / split;
    mEntity->scale = {axes[0][0] < 0.f ? -size : size, axes[1][1] < 0.f ? -size : size,
                      axes[2][2] > 0.f ? -size : size};
}

uint8_t HeroModel::getAnimation(Motion motion) const {
    switch (motion) {
        case Motion::idle:
            return mIdle;
        case Motion::walk:
            return mWalk;
        case Motion::fire:
            return mFire;
    }
    return kNoAnimation;
}

Entity* HeroModel::getFirePoint(int index) const {
    if (index < 0 || index >= 4 || !mFirePoints[index]) return nullptr;
    Entity* e = mFirePoints[index];
    return live_object::isLive(e->liveSlot(), e->liveGeneration()) ? e : nullptr;
}

void HeroModel::start(Motion motion) {
    if (!entityLive()) return;
    const uint8_t index = getAnimation(motion);
    if (mCurrent >= 0 && (mCurrent != index || mCurrent == mFire)) mEntity->stopAnim(mCurrent, 0);
    mEntity->playAnim(index, 0, kBlendTime);
    mEntity->setAnimLoop(index, true);
    // Applied at every start: a fresh play runs at speed 1.
    if (index < kNumSpeeds) mEntity->setAnimSpeedCoef(index, mSpeeds[index]);
    mCurrent = index;
    mFiring = motion == Motion::fire;
    for (int i = 0; i < 4; ++i)
        if (Entity* point = getFirePoint(i)) point->setHidden(!mFiring);
}

void HeroModel::setSpeeds(float idle, float walk, float fire) {
    const uint8_t indices[3] = {mIdle, mWalk, mFire};
    const float speeds[3] = {idle, walk, fire};
    for (int i = 0; i < 3; ++i)
        if (indices[i] < kNumSpeeds && std::fabs(mSpeeds[indices[i]] - speeds[i]) > 0.001f)
            mSpeeds[indices[i]] = speeds[i];
}

}  // namespace hero_model
