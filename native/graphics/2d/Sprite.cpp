#include "graphics/2d/Sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/quv_log.h"
#include "core/task.h"
#include "graphics/2d/MeshSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/internal/static_batching.h"
#include "graphics/Material.h"

namespace {
Sprite* msRoot = nullptr;
Sprite* msTail = nullptr;
int32_t msNumObtained = 0;
task::CriticalSection* gListLock = nullptr;

bool changed(float oldV, float newV) { return std::fabs(double(oldV - newV)) >= 0.001; }
}  // namespace

struct SpriteListAccess {
    static void unlink(Sprite* s) {
        if (s->mPrev) s->mPrev->mNext = s->mNext;
        else msRoot = s->mNext;
        if (s->mNext) s->mNext->mPrev = s->mPrev;
        else msTail = s->mPrev;
        s->mPrev = s->mNext = nullptr;
    }
    static void insertAfter(Sprite* s, Sprite* after) {
        s->mPrev = after;
        s->mNext = after ? after->mNext : msRoot;
        if (s->mNext) s->mNext->mPrev = s;
        else msTail = s;
        if (after) after->mNext = s;
        else msRoot = s;
    }
};

void Sprite::init() {
    if (!gListLock) gListLock = task::createCriticalSection();
    static_batching::init();
}

void Sprite::shutdown() {
    // Batch sprites belong to the batching, not to any owner that could forget them.
    const int32_t forgotten = msNumObtained - int32_t(static_batching::getBatches().size());
    if (forgotten != 0) {
        _quv_log_assert(__FILE__, __LINE__, "Forgotten sprites found!", "count: %d", forgotten);
        // Batch sprites go with their records below; every other sprite is destroyed from the root on.
        auto isBatchSprite = [](const Sprite* s) {
            for (SpriteBatch* b : static_batching::getBatches())
                if (static_cast<const Sprite*>(b->sprite) == s) return true;
            return false;
        };
        for (;;) {
            Sprite* s = msRoot;
            while (s && isBatchSprite(s)) s = s->mNext;
            if (!s) break;
            s->release();
        }
    }
    static_batching::shutdown();
    task::deleteCriticalSection(gListLock);
    gListLock = nullptr;
}

Sprite* Sprite::getRoot() {
    task::ScopedLock lock(gListLock);
    return msRoot;
}

int Sprite::getNumSprites() { return msNumObtained; }

Sprite* Sprite::create(Material* material, int32_t layer) {
    if (!material) {
        QUV_ASSERT(material);
        return nullptr;
    }
    return new Sprite(material, layer);
}

void Sprite::construct(int32_t layer) {
    ++msNumObtained;
    mShaderInfo = SSISpriteDefault::obtain();
    mLayer = layer - 1;
    setLayer(layer);
    task::ScopedLock lock(gListLock);
    SpriteListAccess::insertAfter(this, msTail);
}

Sprite::Sprite(Material* material, int32_t layer) {
    construct(layer);
    QUV_ASSERT(material);
    if (material) {
        material->addRef();
        mMaterial = material;
        setSizeFromMaterial();
    }
}

Sprite::Sprite(NoMaterial, int32_t layer) { construct(layer); }

Sprite::~Sprite() {
    QUV_ASSERT(mValid);
    mMask = nullptr;
    if (mRenderNode) {
        markBatchDirty();
        static_batching::removeNode(mRenderNode);
        mRenderNode = nullptr;
        static_batching::setDirty();
    }
    if (mShaderInfo) mShaderInfo->release();
    if (mMaterial) mMaterial->release();
    {
        task::ScopedLock lock(gListLock);
        QUV_ASSERT(mPrev || this == msRoot);
        SpriteListAccess::unlink(this);
    }
    --msNumObtained;
    QUV_ASSERT(msNumObtained >= 0);
    mValid = false;
}

void Sprite::setSizeFromMaterial() {
    if (!mMaterial) return;
    mSize[0] = float(mMaterial->getWidth());
    mSize[1] = float(mMaterial->getHeight());
}

void Sprite::markBatchDirty() {
    if (mRenderNode && mRenderNode->batch) {
        static_batching::quadChanging(mRenderNode);
        mRenderNode->batch->dirty |= SpriteBatch::kVertices;
    }
    static_batching::setDirty();
}

void Sprite::batchedFieldChanging(bool rebuild) {
    // A change too small to bake again still reaches the record, for the batch's next bake.
    if (rebuild)
        markBatchDirty();
    else
        static_batching::quadChanging(mRenderNode);
}

void Sprite::setSBatchingEnabled(bool on) {
    QUV_ASSERT(mValid);
    if (on == (mRenderNode != nullptr)) return;
    if (on) {
        if (!mShaderInfo || mShaderInfo->getKind() != SpriteShaderInfo::kDefault) return;
        mNode = BatchNode();
        mNode.sprite = this;
        mRenderNode = &mNode;
        static_batching::insertNode(mRenderNode);
    } else {
        markBatchDirty();
        static_batching::removeNode(mRenderNode);
        mRenderNode = nullptr;
    }
    static_batching::setDirty();
}

void Sprite::setMaterial(Material* material, bool resize) {
    QUV_ASSERT(mValid);
    if (!material) {
        (void)QUV_CHECK(material != NULL);
        return;
    }
    material->addRef();
    if (mMaterial) mMaterial->release();
    mMaterial = material;
    if (mRenderNode) static_batching::keyMayHaveChanged(mRenderNode);
    if (resize) {
        const float w = float(material->getWidth()), h = float(material->getHeight());
        if (mSize[0] > 0.f && mSize[1] > 0.f) {
            mPos[0] += (mSize[0] - w) / 2;
            mPos[1] += (mSize[1] - h) / 2;
        }
        mSize[0] = w;
        mSize[1] = h;
    }
    if (mRenderNode) markBatchDirty();
}

bool Sprite::setMaterialByName(const char* name, bool resize) {
    Material* m = Material::find(name);
    setMaterial(m, resize);
    return m != nullptr;
}

glm::vec2 Sprite::getMaterialOffset() const {
    return mMaterial ? glm::vec2(mMaterial->getTexOffsetX(), mMaterial->getTexOffsetY()) : glm::vec2(0.f);
}

void Sprite::setLayer(int32_t layer) {
    QUV_ASSERT(mValid);
    if (layer == mLayer) return;
    mResort = true;
    mLayer = layer;
    if (mRenderNode) {
        markBatchDirty();
        static_batching::removeNode(mRenderNode);
        static_batching::insertNode(mRenderNode);
    }
}

void Sprite::setVisible(bool visible) {
    QUV_ASSERT(mValid);
    if (mRenderNode && visible != isVisible()) markBatchDirty();
    if (visible) mFlags &= ~uint32_t(SPRITE_FLAG_HIDDEN);
    else mFlags |= SPRITE_FLAG_HIDDEN;
}

void Sprite::setPosition(float x, float y) {
    QUV_ASSERT(mValid);
    if (mRenderNode) batchedFieldChanging(isVisible() && (changed(mPos[0], x) || changed(mPos[1], y)));
    mPos[0] = x;
    mPos[1] = y;
}

void Sprite::setPosFromCenter(const glm::vec2& c) { setPosition(c.x - mSize[0] / 2, c.y - mSize[1] / 2); }

void Sprite::setSize(float w, float h) {
    QUV_ASSERT(mValid);
    if (mRenderNode) batchedFieldChanging(isVisible() && (changed(mSize[0], w) || changed(mSize[1], h)));
    mSize[0] = w;
    mSize[1] = h;
}

void Sprite::setScale(float x, float y) {
    QUV_ASSERT(mValid);
    if (mRenderNode) batchedFieldChanging(isVisible() && (changed(mScale[0], x) || changed(mScale[1], y)));
    mScale[0] = x;
    mScale[1] = y;
}

void Sprite::setRotation(float degrees) {
    QUV_ASSERT(mValid);
    if (mRenderNode) batchedFieldChanging(isVisible() && changed(mRotation, degrees));
    mRotation = degrees;
}

void Sprite::setColor(float r, float g, float b, float a) {
    QUV_ASSERT(mValid);
    if (mRenderNode) markBatchDirty();
    mColor[0] = r;
    mColor[1] = g;
    mColor[2] = b;
    if (a >= 0.f) mColor[3] = a;
}

#define SPRITE_CHANNEL_SETTER(fn, index)                                                 \
    void Sprite::fn(float v) {                                                           \
        QUV_ASSERT(mValid);                                                              \
        if (mRenderNode) batchedFieldChanging(isVisible() && changed(mColor[index], v)); \
        mColor[index] = v;                                                               \
    }
SPRITE_CHANNEL_SETTER(setColorR, 0)
SPRITE_CHANNEL_SETTER(setColorG, 1)
SPRITE_CHANNEL_SETTER(setColorB, 2)
SPRITE_CHANNEL_SETTER(setAlpha, 3)
#undef SPRITE_CHANNEL_SETTER

uint32_t Sprite::getColorARGB() const {
    auto ch = [](float v) { return uint32_t(int32_t(v * 255.f)) & 0xFF; };
    return ch(mColor[3]) << 24 | ch(mColor[0]) << 16 | ch(mColor[1]) << 8 | ch(mColor[2]);
}

void Sprite::setColorARGB(uint32_t c) {
    QUV_ASSERT(mValid);
    if (mRenderNode) markBatchDirty();
    mColor[0] = float((c >> 16) & 0xFF) / 255.f;
    mColor[1] = float((c >> 8) & 0xFF) / 255.f;
    mColor[2] = float(c & 0xFF) / 255.f;
    mColor[3] = float(c >> 24) / 255.f;
}

void Sprite::setFlags(uint32_t bits, bool on) {
    QUV_ASSERT(mValid);
    if (on) {
        if (mRenderNode) batchedFieldChanging((mFlags & bits) == 0 && isVisible());
        mFlags |= bits;
    } else {
        if (mRenderNode) batchedFieldChanging((mFlags & bits) != 0 && isVisible());
        mFlags &= ~bits;
    }
    if (mRenderNode) static_batching::keyMayHaveChanged(mRenderNode);
}

void Sprite::assignFlags(uint32_t value) {
    QUV_ASSERT(mValid);
    if (mRenderNode) batchedFieldChanging(value != mFlags && isVisible());
    mFlags = value;
    if (mRenderNode) static_batching::keyMayHaveChanged(mRenderNode);
}

void Sprite::setShaderInfo(SpriteShaderInfo* info) {
    QUV_ASSERT(mValid);
    if (info == mShaderInfo) return;
    if (info) info->addRef();
    if (mShaderInfo) mShaderInfo->release();
    mShaderInfo = info;
    if (mRenderNode && (!info || info->getKind() != SpriteShaderInfo::kDefault)) setSBatchingEnabled(false);
    if (mRenderNode) markBatchDirty();
}

void Sprite::setMask(Sprite* mask) {
    QUV_ASSERT(mValid);
    if (mask == mMask) return;
    QUV_ASSERT(!hasFlag(SPRITE_FLAG_IS_MASK));
    if (mask) {
        QUV_ASSERT_MSG(mask->hasFlag(SPRITE_FLAG_IS_MASK), "Invalid mask sprite! Do you forgot to add SPRITE_FLAG_IS_MASK?");
        QUV_ASSERT_MSG(!mask->mRenderNode, "Invalid mask sprite! Are you really want to use batching for mask!?");
    }
    QUV_ASSERT_MSG(!mRenderNode, "Invalid sprite for masking! Are you really want to use batching with masking!?");
    mMask = mask;
}

// Every marked sprite goes right after the last settled sprite of its layer or a lower
// one, the marked ones in their list order: the settled sprites stay sorted and in place,
// so the marked ones are taken out, sorted by layer (stable) and merged back in one walk.
void Sprite::sortZLayers() {
    task::ScopedLock lock(gListLock);
    static std::vector<Sprite*> marked;
    marked.clear();
    for (Sprite* s = msRoot; s; s = s->mNext)
        if (s->mResort) marked.push_back(s);
    if (marked.empty()) return;
    for (Sprite* s : marked) SpriteListAccess::unlink(s);
    std::stable_sort(marked.begin(), marked.end(), [](const Sprite* a, const Sprite* b) { return a->mLayer < b->mLayer; });
    Sprite* at = nullptr;  // insert after this one (null: at the front)
    Sprite* settled = msRoot;
    for (Sprite* s : marked) {
        for (; settled && settled->mLayer <= s->mLayer; settled = settled->mNext) at = settled;
        SpriteListAccess::insertAfter(s, at);
        s->mResort = false;
        at = s;
    }
    marked.clear();
}
