#include "graphics/3d/Entity.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "core/containers/MemoryPool.h"
#include "core/quv_log.h"
#include "graphics/3d/Model.h"
#include "graphics/Material.h"
#include "graphics/Render.h"

namespace {

static_assert(alignof(Entity) <= alignof(std::max_align_t), "pool blocks are malloc-aligned");
constinit MemoryPool<sizeof(Entity)> gEntityPool("entity_3d");
int gNumLive = 0;
bool (*gCameraFlipped)() = nullptr;

JointPose gBind[Model::kMaxBones];
JointPose gAccum[Model::kMaxBones];

// Advances one slot's time with its speed, wrapping or clamping at the ends.
void advance(Entity::Slot& s, float dt) {
    if (!s.anim) return;
    s.time += dt * s.speed;
    const float len = s.anim->getLength();
    if (s.time > len) s.time = s.loop && len > 0.f ? std::fmod(s.time, len) : len;
    else if (s.time < 0.f) s.time = s.loop ? s.time + len : 0.f;
}

}  // namespace

void Entity::setCameraFlippedQuery(bool (*query)()) { gCameraFlipped = query; }
int Entity::getNumLive() { return gNumLive; }

void Entity::checkPoolEmpty() { gEntityPool.destroy(); }

Entity* Entity::create(Model* model, const char* name) {
    if (!model) return nullptr;
    if (!gEntityPool.isCreated() && !gEntityPool.create(kPoolSize)) return nullptr;
    if (!gEntityPool.canObtain()) return nullptr;
    Entity* e = new (gEntityPool.obtain()) Entity();
    e->mModel = model;
    model->addRef();
    if (model->getNumBones() > 0) {
        e->mJoints = new JointPose[size_t(model->getNumBones())];
        memset(static_cast<void*>(e->mJoints), 0, sizeof(JointPose) * size_t(model->getNumBones()));
    }
    e->mShaderMaterial = model->hasBones() ? 2 : 1;
    char cut[32];
    snprintf(cut, sizeof cut, "%s", name ? name : "");
    e->mName = cut;
    ++gNumLive;
    if (Render* r = Render::get()) r->addEntity(e, 0);
    return e;
}

void Entity::release(Entity* entity) {
    if (!entity) return;
    if (!gEntityPool.isObtained(entity)) {
        // The pool reports a pointer that is none of its blocks; one released before is ignored.
        if (!gEntityPool.isBlock(entity)) gEntityPool.remove(entity);
        return;
    }
    entity->~Entity();
    gEntityPool.remove(entity);
    --gNumLive;
}

Entity::~Entity() {
    if (mModel) mModel->release();
    if (mMaterial) mMaterial->release();
    delete[] mJoints;
    mJoints = nullptr;
    if (mRenderList < 2) {
        if (Render* r = Render::get()) r->removeEntity(this);
    }
    // Entities attached to this one lose their parent.
    for (Entity* e = mNext; e; e = e->mNext)
        if (e->mParent == this) {
            e->mParent = nullptr;
            e->mParentBone = -1;
        }
    unlink();
}

void Entity::unlink() {
    if (mPrev) mPrev->mNext = mNext;
    if (mNext) mNext->mPrev = mPrev;
    mPrev = mNext = nullptr;
}

void Entity::linkAfter(Entity* other) {
    mPrev = other;
    mNext = other->mNext;
    if (mNext) mNext->mPrev = this;
    other->mNext = this;
}

void Entity::setMaterial(Material* material) {
    if (material) material->addRef();
    if (mMaterial) mMaterial->release();
    mMaterial = material;
}

void Entity::setColor(float r, float g, float b, float a) {
    mColor[0] = r;
    mColor[1] = g;
    mColor[2] = b;
    mColor[3] = a;
}

void Entity::setHidden(bool hidden) {
    if (hidden) mFlags |= efHidden;
    else mFlags &= uint8_t(~efHidden);
}

void Entity::setParent(Entity* parent, int bone) {
    if (parent) {
        unlink();
        if (parent != this) linkAfter(parent);
        mParent = parent;
        mParentBone = bone;
    } else if (mParent) {
        unlink();
        mParent = nullptr;
        mParentBone = -1;
    }
}

Entity* Entity::getEntityByName(const char* name) {
    if (!name) return nullptr;
    for (Entity* e = this; e; e = e->mNext)
        if (strcmp(e->mName.c_str(), name) == 0) return e;
    return nullptr;
}

void Entity::playAnim(int animation, int channel, float blendTime) {
    if (channel < 0 || channel >= kNumChannels) return;
    Anim* anim = mModel->getAnimation(animation);
    if (!anim) return;
    Channel& ch = mChannels[channel];
    if (blendTime > 0.f && ch.current.anim) {
        ch.next = Slot{anim, 0.f, false, 1.f};
        ch.blendDuration = blendTime;
    } else {
        ch.current = Slot{anim, 0.f, false, 1.f};
        ch.blendDuration = 0.f;
        ch.next = Slot();
    }
    ch.blendElapsed = 0.f;
}

void Entity::stopAnim(int animation, int channel) {
    if (channel < 0 || channel >= kNumChannels) return;
    Anim* anim = mModel->getAnimation(animation);
    if (!anim) return;
    Channel& ch = mChannels[channel];
    if (ch.current.anim == anim) ch.current = Slot();
    if (ch.next.anim == anim) ch.next = Slot();
    if (!(ch.current.anim && ch.next.anim)) {
        ch.blendElapsed = 0.f;
        ch.blendDuration = 0.f;
        if (!ch.current.anim) {
            ch.current = ch.next;
            ch.next = Slot();
        }
    }
}

void Entity::setAnimLoop(int animation, bool loop) {
    Anim* anim = mModel->getAnimation(animation);
    if (!anim) return;
    for (Channel& ch : mChannels)
        for (Slot* s : {&ch.current, &ch.next})
            if (s->anim == anim) s->loop = loop;
}

void Entity::setAnimSpeedCoef(int animation, float speed) {
    Anim* anim = mModel->getAnimation(animation);
    if (!anim) return;
    for (Channel& ch : mChannels)
        for (Slot* s : {&ch.current, &ch.next})
            if (s->anim == anim) s->speed = speed;
}

void Entity::update(float dt) {
    using namespace math3d;
    if (mParent) {
        Entity* p = mParent;
        if (mParentBone < 0) {
            position = p->position;
            rotation = p->rotation;
        } else if (p->mJoints && mParentBone < p->mModel->getNumBones()) {
            const JointPose& j = p->mJoints[mParentBone];
            const Vec3 off = rotate(p->rotation, j.pos);
            const bool flipped = gCameraFlipped && gCameraFlipped();
            position.x = p->position.x + p->scale.x * off.x;
            position.z = p->position.z + p->scale.z * off.z;
            position.y = flipped ? p->position.y - p->scale.y * off.y : p->position.y + p->scale.y * off.y;
            rotation = mul(p->rotation, j.rot);
        } else {
            position = Vec3();
            rotation = Quat();
        }
        scale = p->scale;
    }
    if (!mJoints) return;
    const int n = mModel->getNumBones();
    for (int k = 0; k < n; ++k) {
        const ModelBone& b = mModel->getBone(k);
        gBind[k] = JointPose{b.pos, b.orient};
        mJoints[k] = gBind[k];
    }
    for (Channel& ch : mChannels) {
        if (!ch.current.anim) continue;
        advance(ch.current, dt);
        advance(ch.next, dt);
        if (ch.blendDuration > 0.f) {
            ch.blendElapsed += dt;
            if (ch.blendElapsed >= ch.blendDuration) {
                ch.current = ch.next;
                ch.next = Slot();
                ch.blendElapsed = ch.blendDuration = 0.f;
            }
        }
        if (!ch.current.anim || !Anim::sample(ch.current.anim, uint32_t(n), ch.current.time, Anim::cmCopy, 0.f, gAccum))
            continue;
        if (ch.next.anim) {
            const float factor = ch.blendDuration > 0.f ? ch.blendElapsed / ch.blendDuration : 0.f;
            Anim::sample(ch.next.anim, uint32_t(n), ch.next.time, Anim::cmBlend, factor, gAccum);
        }
        for (int k = 0; k < n; ++k) {
            const Vec3 dp = sub(gAccum[k].pos, gBind[k].pos);
            const Quat dr = mul(inverse(gBind[k].rot), gAccum[k].rot);
            mJoints[k].pos = add(mJoints[k].pos, dp);
            mJoints[k].rot = mul(mJoints[k].rot, dr);
        }
    }
}
