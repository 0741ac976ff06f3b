#include "sources/affectors/FollowShadeAffector.h"

#include <glm/geometric.hpp>

#include "core/prerequisites.h"
#include "graphics/2d/AnimSprite.h"
#include "sources/affectors/internal/affector_tools.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

using namespace affectors;

namespace {
bool isUnitOrHero(const UpdateLogic* logic) {
    return logic && (logic->getType() == UpdateLogic::LogicType::ltUnit ||
                     logic->getType() == UpdateLogic::LogicType::ltHero);
}
}  // namespace

FollowShadeAffector::FollowShadeAffector(float start, float end, AnimSprite* target, glm::vec2 speed,
                                         GameLuaObject* owner, glm::vec2 offset)
    : PooledAffector(start, end), mTargetAnimSprite(target), mSpeed(speed), mOffset(offset), mOwner(owner) {
    if (!owner) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mOwner");
        return;
    }
    mOwnerCell = {owner->getGamePosition().x, owner->getGamePosition().y};
    const UpdateLogic* logic = owner->getUpdateLogic();
    if (!logic)
        QUV_ASSERT_AT(__FILE__, __LINE__, "mOwner->getUpdateLogic()");
    else if (!isUnitOrHero(logic))
        QUV_ASSERT_AT(__FILE__, __LINE__,
                      "mOwner->getUpdateLogic()->getType() == UpdateLogic::LogicType::ltUnit || "
                      "mOwner->getUpdateLogic()->getType() == UpdateLogic::LogicType::ltHero");
}

GameSprite::Affector* FollowShadeAffector::clone() const {
    QUV_ASSERT(!"Clone not implemented!");
    return nullptr;
}

// Where the unit is on the screen plus the offset; where it was last seen once it is gone.
glm::vec2 FollowShadeAffector::ownerScreenPosition() {
    if (GameLuaObject* o = mOwner.get()) mOwnerCell = {o->getGamePosition().x, o->getGamePosition().y};
    return map::toScreen(mOwnerCell.x, mOwnerCell.y) + mOffset;
}

void FollowShadeAffector::checkUnit() {
    if (!mTargetAnimSprite.isSet()) return;
    GameLuaObject* o = mOwner.get();
    AnimSprite* target = mTargetAnimSprite.get();
    bool gone = !o || !target;
    if (!gone) {
        UpdateLogic* logic = o->getUpdateLogic();
        if (isUnitOrHero(logic))
            gone = callLuaObjFunc(logic->getScriptRef(), "getHealth") <= 0.001f ||
                   logic->getState() == UpdateLogic::stateDead || logic->getPresence() == 0;
    }
    if (gone) mTargetAnimSprite.reset(nullptr);
}

void FollowShadeAffector::makeRecord() {
    AnimSprite* target = mTargetAnimSprite.get();
    if (!target) return;
    mRecords.push_back({ownerScreenPosition(), target->getLayer() - 1, target->getFrameStorageId()});
}

bool FollowShadeAffector::bind(GameSprite* owner) {
    AnimSprite* target = mTargetAnimSprite.get();
    if (!target) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mTargetAnimSprite");
        return false;
    }
    auto* shade = dynamic_cast<AnimSprite*>(spriteOf(owner));
    if (!shade) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "dynamic_cast<AnimSprite*>(target->getSprite()) && \"Sprite must be anim!\"");
        return false;
    }
    mShadeSprite.reset(shade);
    shade->changeFrames(target->getFrameStorageId(), false);
    shade->assignFlags(target->getFlags());
    const float* c = target->getColor();
    shade->setColor(c[0], c[1], c[2], c[3]);
    shade->setFrame(target->getCurFrame());
    shade->setSize(target->getSize()[0], target->getSize()[1]);
    shade->setScale(target->getScale()[0], target->getScale()[1]);
    shade->setLayer(target->getLayer() - 1);
    shade->setPosFromCenter(mShadePosition);
    return true;
}

void FollowShadeAffector::takeRecord(AnimSprite* shade, const Record& r) {
    if (r.framesStorage >= 0 && r.framesStorage < AnimSprite::kStorageSize &&
        r.framesStorage != shade->getFrameStorageId())
        shade->changeFrames(r.framesStorage, false);
    shade->setPosFromCenter(r.position);
    shade->setLayer(r.layer);
    mShadePosition = r.position;
}

bool FollowShadeAffector::update(GameSprite* owner, float dt) {
    advance(dt);
    if (!started()) return running();
    checkUnit();
    if (mCurrentIndex < 0) {
        makeRecord();
        mCurrentIndex = 0;
        mRecordTimer = dt + kRecordInterval;
        mShadePosition = ownerScreenPosition();
    }
    if (!mShadeSprite.isSet() && !bind(owner)) return false;
    AnimSprite* shade = mShadeSprite.get();
    if (!shade || mRecords.empty()) return running();

    mRecordTimer -= dt;
    if (mRecordTimer <= 0.f) {
        makeRecord();
        mRecordTimer += kRecordInterval;
    }

    const Record* r = &mRecords[size_t(mCurrentIndex)];
    glm::vec2 delta = r->position - mShadePosition;
    float dist = glm::length(delta);
    glm::vec2 dir = delta / (dist > 0.f ? dist : 1.f);
    const float k = glm::length(glm::vec2(dir.x * mSpeed.x, dir.y * mSpeed.y));
    float budget = k * dt;
    while (dist <= budget) {
        takeRecord(shade, *r);
        if (size_t(mCurrentIndex) + 1 >= mRecords.size()) return running();
        ++mCurrentIndex;
        r = &mRecords[size_t(mCurrentIndex)];
        budget -= dist;
        delta = r->position - mShadePosition;
        dist = glm::length(delta);
        dir = delta / (dist > 0.f ? dist : 1.f);
    }
    if (0.f < dist && budget < dist) {
        mShadePosition += dir * budget;
        shade->setPosFromCenter(mShadePosition);
    }
    return running();
}
