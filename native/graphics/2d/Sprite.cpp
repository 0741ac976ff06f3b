#include "Sprite.h"

#include "Material.h"
#include "SSI/SpriteShaderInfo.h"
#include "task.h"

namespace {
Sprite* msRoot = nullptr;
Sprite* msTail = nullptr;
int32_t msNumObtained = 0;
task::CriticalSection* gListLock = nullptr;
}  // namespace

void Sprite::init() {
    if (!gListLock) gListLock = task::createCriticalSection();
}

void Sprite::shutdown() {
    task::deleteCriticalSection(gListLock);
    gListLock = nullptr;
}

Sprite* Sprite::getRoot() {
    task::ScopedLock lock(gListLock);
    return msRoot;
}

int Sprite::getNumSprites() { return msNumObtained; }

Sprite::Sprite(Material* material, int32_t layer) : mLayer(layer) {
    QUV_ASSERT(material != nullptr);
    setMaterial(material, true);
    mShaderInfo = SSISpriteDefault::obtain();
    task::ScopedLock lock(gListLock);
    mPrev = msTail;
    if (msTail) msTail->mNext = this;
    else msRoot = this;
    msTail = this;
    ++msNumObtained;
}

Sprite::~Sprite() {
    QUV_ASSERT(mValid);
    {
        task::ScopedLock lock(gListLock);
        if (mPrev) mPrev->mNext = mNext;
        else msRoot = mNext;
        if (mNext) mNext->mPrev = mPrev;
        else msTail = mPrev;
        --msNumObtained;
    }
    if (mMaterial) mMaterial->release();
    if (mShaderInfo) mShaderInfo->release();
    mValid = false;
}

void Sprite::setMaterial(Material* material, bool resize) {
    QUV_ASSERT(mValid);
    if (material) material->addRef();
    if (mMaterial) mMaterial->release();
    mMaterial = material;
    if (material && resize) setSize(static_cast<float>(material->getWidth()), static_cast<float>(material->getHeight()));
}

void Sprite::setLayer(int32_t layer) {
    if (layer == mLayer) return;
    mLayer = layer;
    mResort = true;
}

void Sprite::setColor(float r, float g, float b, float a) {
    mColor[0] = r;
    mColor[1] = g;
    mColor[2] = b;
    mColor[3] = a;
}

void Sprite::setShaderInfo(SpriteShaderInfo* info) {
    if (info) info->addRef();
    if (mShaderInfo) mShaderInfo->release();
    mShaderInfo = info;
}

void Sprite::sortZLayers() {
    task::ScopedLock lock(gListLock);
    // Unlink every marked sprite, then insert each after the last sprite of a layer not above its own.
    Sprite* marked = nullptr;
    Sprite* markedTail = nullptr;
    for (Sprite* s = msRoot; s;) {
        Sprite* next = s->mNext;
        if (s->mResort) {
            if (s->mPrev) s->mPrev->mNext = s->mNext;
            else msRoot = s->mNext;
            if (s->mNext) s->mNext->mPrev = s->mPrev;
            else msTail = s->mPrev;
            s->mPrev = markedTail;
            s->mNext = nullptr;
            if (markedTail) markedTail->mNext = s;
            else marked = s;
            markedTail = s;
        }
        s = next;
    }
    for (Sprite* s = marked; s;) {
        Sprite* next = s->mNext;
        s->mResort = false;
        Sprite* after = msTail;
        while (after && after->mLayer > s->mLayer) after = after->mPrev;
        s->mPrev = after;
        s->mNext = after ? after->mNext : msRoot;
        if (s->mNext) s->mNext->mPrev = s;
        else msTail = s;
        if (after) after->mNext = s;
        else msRoot = s;
        s = next;
    }
}
