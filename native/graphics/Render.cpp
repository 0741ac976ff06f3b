#include "graphics/Render.h"
#include "graphics/resource_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/event.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/MeshSprite.h"
#include "graphics/2d/SSI/SSIEntityDefault.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "graphics/3d/Entity.h"
#include "graphics/3d/Model.h"
#include "graphics/Material.h"
#include "graphics/RenderES.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/debug_draw.h"
#include "graphics/render/ES/MeshES.h"
#include "graphics/render/ES/ShaderES.h"
#include "graphics/render/ES/TextureES.h"
#include "graphics/render/Mesh.h"
#include "graphics/render/Shader.h"
#include "graphics/render/Texture.h"
#include "tools/profiler/profiler.h"

Render* Render::msInstance = nullptr;

namespace {
bool gQuickStart = false;
int32_t gClipRectKeys = 0;
int32_t gLayerScaleKeys = 0;
int32_t gSkipRangeKeys = 0;
constexpr float kDegToRad = 0.017453294f;
}  // namespace

// ---- camera and view ----

RenderCamera::RenderCamera() : mLock(task::createCriticalSection()) {}
RenderCamera::~RenderCamera() { task::deleteCriticalSection(mLock); }

void RenderCamera::setPosition(const glm::vec3& pos) {
    task::ScopedLock lock(mLock);
    mPos = pos;
}
glm::vec3 RenderCamera::getPosition() const {
    task::ScopedLock lock(mLock);
    return mPos;
}
bool RenderCamera::isFlipped() const {
    task::ScopedLock lock(mLock);
    return mFlip != 0;
}
void RenderCamera::setFlipped(bool flipped) {
    task::ScopedLock lock(mLock);
    mFlip = flipped ? 1 : 0;
}
void RenderCamera::setIdentityView(bool identity) {
    task::ScopedLock lock(mLock);
    mIdentityView = identity ? 1 : 0;
}
void RenderCamera::setZoom(float zoom) {
    task::ScopedLock lock(mLock);
    mZoom = zoom;
}

glm::mat4 RenderCamera::getViewMatrix() const {
    task::ScopedLock lock(mLock);
    if (mIdentityView) return glm::mat4(1.f);
    return glm::lookAtRH(mPos, mPos + mDir, mUp);
}

glm::mat4 RenderCamera::getPerspective() const {
    task::ScopedLock lock(mLock);
    const glm::vec2 size = Render::get() ? Render::get()->getScaledScreenSize() : glm::vec2(1.f, 1.f);
    const float fov = mZoom != 0.f ? mFov / mZoom : mFov;
    const float aspect = size.y != 0.f ? size.x / size.y : 1.f;
    return glm::perspective(glm::radians(fov), aspect, mNear, mFar);
}

glm::mat4 RenderCamera::getOrtho() const {
    task::ScopedLock lock(mLock);
    glm::vec2 size = Render::get() ? Render::get()->getScaledScreenSize() : glm::vec2(1.f, 1.f);
    if (mZoom != 0.f) size /= mZoom;
    const float cx = static_cast<float>(static_cast<int>(mPos.x));
    const float cy = static_cast<float>(static_cast<int>(mFlip ? -mPos.y : mPos.y));
    glm::mat4 m = glm::ortho(cx - size.x / 2, cx + size.x / 2, cy - size.y / 2, cy + size.y / 2);
    m[2][2] = -2.f / (mFar - mNear);
    m[3][2] = -(mFar + mNear) / (mFar - mNear);
    return m;
}

RenderView::RenderView() : mLock(task::createCriticalSection()) {}
RenderView::~RenderView() { task::deleteCriticalSection(mLock); }

void RenderView::setCenter(float x, float y) {
    task::ScopedLock lock(mLock);
    mCenter[0] = x;
    mCenter[1] = y;
}
void RenderView::setOffset(float x, float y) {
    task::ScopedLock lock(mLock);
    mOffset[0] = x;
    mOffset[1] = y;
}
glm::vec2 RenderView::getCenter() const {
    task::ScopedLock lock(mLock);
    return {mCenter[0], mCenter[1]};
}
glm::vec2 RenderView::getOffset() const {
    task::ScopedLock lock(mLock);
    return {mOffset[0], mOffset[1]};
}

glm::mat4 RenderView::getProjection() const {
    task::ScopedLock lock(mLock);
    const glm::vec2 size = Render::get() ? Render::get()->getScaledScreenSize() : glm::vec2(1.f, 1.f);
    const float left = static_cast<float>(static_cast<int>(mCenter[0] + mOffset[0])) - size.x / 2;
    const float top = static_cast<float>(static_cast<int>(mCenter[1] + mOffset[1])) - size.y / 2;
    return glm::ortho(left, left + size.x, top + size.y, top, -1.f, 1.f);
}

// ---- lifecycle ----

Render::Render() = default;

Render::~Render() = default;

void Render::setQuickStart(bool on) { gQuickStart = on; }

bool Render::init(bool noRenderer) {
    if (msInstance) {
        QUV_LOG_ERROR("Fail to initialize Render instance, because there it's already exist!\n");
        return false;
    }
    if (!noRenderer) msInstance = new RenderES();
    if (!msInstance || msInstance->getRenderAPI() != 0)
        QUV_ASSERT(!"Fail to initialize Mesh subsystem! Unsupported render API detected!");
    else
        Mesh::initSubsystem(MeshES::subsystem());
    if (msInstance && msInstance->getRenderAPI() == 0) {
        TextureES::queryMaxTextureSize();
        Texture::initSubsystem(TextureES::factory, TextureES::destroyer, TextureES::maxTextureSize);
        Shader::initSubsystem(ShaderES::factory, ShaderES::destroyer);
    } else {
        Texture::initSubsystem(nullptr, nullptr, nullptr);
    }
    if (msInstance) {
        msInstance->mFirstFrameToWindow = gQuickStart;
        msInstance->mShadersPending = gQuickStart;
        SpriteShaderInfo::setDeferredCompile(gQuickStart);
        SSIEntityDefault::setDeferredCompile(gQuickStart);
        SSISpriteDefault::init();
        SSISpriteColorMatrix::init();
        SSISpriteMesh::init();
        SSISpriteBatching::init();
        SSISpriteStencil::init();
        SSIEntityDefault::init();
        Entity::setCameraFlippedQuery([] { return msInstance && msInstance->getCamera().isFlipped(); });
    }
    Sprite::init();
    AnimSprite::init();
    Material::init();
    TextureLoader::init();
    graphics::registerResourceKinds();
    return msInstance ? msInstance->initAPI() : true;
}

bool Render::initAPI() {
    mLock = task::createCriticalSection();
    mStencilSSI = SSISpriteStencil::obtain();
    if (!mStencilSSI) QUV_ASSERT(!"Stencil SSI is not ready!");
    mDefaultSSI = SSISpriteDefault::obtain();
    if (!mDefaultSSI) QUV_ASSERT(!"Default SSI is not ready!");
    mCommands = new RenderCommandBuffer(1024);
    mMainRT = Texture::createRenderTarget("_MainRT");
    mOffscreenRT1 = Texture::createRenderTarget("_OffscreenRT1");
    mOffscreenRT2 = Texture::createRenderTarget("_OffscreenRT2");
    return true;
}

void Render::shutdown() {
    if (!msInstance) return;
    msInstance->shutdownAPI();
    Sprite::shutdown();
    AnimSprite::shutdown();
    SSISpriteDefault::shutdown();
    SSISpriteColorMatrix::shutdown();
    SSISpriteMesh::shutdown();
    SSISpriteBatching::shutdown();
    SSISpriteStencil::shutdown();
    SSIEntityDefault::shutdown();
    Entity::checkPoolEmpty();
    Entity::setCameraFlippedQuery(nullptr);
    TextureLoader::shutdown();
    Material::shutdown();
    Mesh::shutdown();
    Texture::shutdown();
    Shader::shutdown();
    delete msInstance;
    msInstance = nullptr;
}

void Render::shutdownAPI() {
    QUV_LOG_INFO("num forgotten sprites on render::shutdown is %d", Sprite::getNumSprites());
    QUV_LOG_INFO("num forgotten entities on render::shutdown is %d",
                 static_cast<int>(mNumEntities[0] + mNumEntities[1]));
    for (int32_t list = 0; list < 2; ++list) {
        while (mNumEntities[list] > 0) {
            Entity* e = mEntities[list][mNumEntities[list] - 1];
            const uint32_t before = mNumEntities[list];
            Entity::release(e);
            // A pointer the pool refused stays listed: drop it so the loop ends.
            if (mNumEntities[list] == before) mEntities[list][--mNumEntities[list]] = nullptr;
        }
    }
    RefCount::safeRelease(mMainRT);
    RefCount::safeRelease(mOffscreenRT1);
    RefCount::safeRelease(mOffscreenRT2);
    RefCount::safeRelease(mStencilSSI);
    RefCount::safeRelease(mDefaultSSI);
    delete mCommands;
    mCommands = nullptr;
    task::deleteCriticalSection(mLock);
    mLock = nullptr;
}

// ---- settings ----

void Render::setScreenSizeCoef(float coef) {
    if (!QUV_CHECK(coef > 0)) return;
    task::ScopedLock lock(mLock);
    if (std::fabs(coef - mScreenSizeCoef) < 0.001f) return;
    mScreenSizeCoef = coef;
    updateMainRTSize();
}

float Render::getScreenSizeCoef() const {
    task::ScopedLock lock(mLock);
    return mScreenSizeCoef;
}

glm::vec2 Render::getScaledScreenSize() const {
    task::ScopedLock lock(mLock);
    return {static_cast<float>(mScreenWidth) * mScreenSizeCoef, static_cast<float>(mScreenHeight) * mScreenSizeCoef};
}

int32_t Render::getScreenWidth() const {
    task::ScopedLock lock(mLock);
    return mScreenWidth;
}

int32_t Render::getScreenHeight() const {
    task::ScopedLock lock(mLock);
    return mScreenHeight;
}

void Render::setSplitLayer(int32_t layer) {
    task::ScopedLock lock(mLock);
    mSplitLayer = layer;
}

int32_t Render::getSplitLayer() const {
    task::ScopedLock lock(mLock);
    return mSplitLayer;
}

void Render::addEntity(Entity* entity, int32_t list) {
    if (!entity || list < 0 || list >= 2) return;
    task::ScopedLock lock(mLock);
    if (entity->getRenderListIndex() == list) return;
    if (entity->getRenderListIndex() < 2) removeEntity(entity);
    if (mNumEntities[list] < kMaxEntities) {
        mEntities[list][mNumEntities[list]++] = entity;
        entity->setRenderListIndex(list);
    }
}

void Render::removeEntity(Entity* entity) {
    if (!entity) return;
    task::ScopedLock lock(mLock);
    const int32_t list = entity->getRenderListIndex();
    if (list < 0 || list >= 2) return;
    Entity** entries = mEntities[list];
    for (uint32_t i = 0; i < mNumEntities[list]; ++i)
        if (entries[i] == entity) {
            entries[i] = entries[--mNumEntities[list]];
            entries[mNumEntities[list]] = nullptr;
            break;
        }
    entity->setRenderListIndex(kNoEntityList);
}

void Render::setShaking(bool shaking) {
    task::ScopedLock lock(mLock);
    mShaking = shaking;
    if (!shaking) mView.setOffset(0.f, 0.f);
}

void Render::setClearColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    task::ScopedLock lock(mLock);
    mClearColor[0] = r;
    mClearColor[1] = g;
    mClearColor[2] = b;
    mClearColor[3] = a;
}

void Render::updateMainRTSize() {
    task::ScopedLock lock(mLock);
    const float W = static_cast<float>(mScreenWidth), H = static_cast<float>(mScreenHeight);
    const float s = mScreenSizeCoef, q = mQualityScale;
    float rtCoef = q / s;
    const int maxSize = Texture::isInitialized() ? std::min(Texture::getMaxTextureSize(), 4096) : 4096;
    if (maxSize < static_cast<int>(W * s * rtCoef)) {
        QUV_LOG_INFO("!!!Auto correct Main RT size due to limit texture size... ");
        const float newCoef = static_cast<float>(maxSize) / (W * s * rtCoef) * rtCoef;
        QUV_LOG_INFO(
            "!!!Texture::getMaxTextureSize(): %d, screenSize: %dx%d, mainRTSizeCoef=%.2f, new mainRTSizeCoef=%.2f",
            maxSize, static_cast<int>(W * s), static_cast<int>(H * s), rtCoef, newCoef);
        rtCoef = newCoef;
    }
    const uint32_t rtW = static_cast<uint32_t>(W * s * rtCoef), rtH = static_cast<uint32_t>(H * s * rtCoef);
    QUV_LOG_INFO(
        "!!!Main RT changed: size = %dx%d, hwScreenSize = %dx%d, hwScreenSizeCoef = %.2f, quality scale = %.2f, RT "
        "scale = %.2f\n",
        static_cast<int>(rtW), static_cast<int>(rtH), mScreenWidth, mScreenHeight, s, q, rtCoef);
    Texture::setRTSize(mMainRT, rtW, rtH);
    Texture::setRTSize(mOffscreenRT1, rtW, rtH);
    Texture::setRTSize(mOffscreenRT2, rtW, rtH);
}

Texture* Render::getOffscreenRT(int index) const {
    Texture* rt = index == 0 ? mOffscreenRT1 : mOffscreenRT2;
    Texture::updateRTSize(rt, 0, 0, nullptr);
    return rt;
}

void Render::resize(int32_t width, int32_t height) {
    task::ScopedLock lock(mLock);
    if (width == mScreenWidth && height == mScreenHeight) return;
    mScreenWidth = width;
    mScreenHeight = height;
    updateMainRTSize();
    mView.setCenter(static_cast<float>(width) * mScreenSizeCoef / 2, static_cast<float>(height) * mScreenSizeCoef / 2);
    EventManager::instance()->sendEvent(EVENT_RENDER_SIZE_CHANGED, nullptr);
}

// ---- registries ----

int32_t Render::addClipRect(int32_t minLayer, int32_t maxLayer, const float rect[4], bool viewRelative) {
    if (maxLayer < minLayer) {
        QUV_ASSERT(!"minLayer > maxLayer!");
        return -1;
    }
    task::ScopedLock lock(mLock);
    const int32_t key = gClipRectKeys++;
    mClipRects.push_back(ClipRect{key, minLayer, maxLayer, rect[0], rect[1], rect[2], rect[3], viewRelative});
    return key;
}

void Render::removeClipRect(int32_t key) {
    task::ScopedLock lock(mLock);
    for (auto it = mClipRects.begin(); it != mClipRects.end(); ++it)
        if (it->key == key) {
            mClipRects.erase(it);
            return;
        }
}

int32_t Render::addLayerScale(int32_t minLayer, int32_t maxLayer, float scale) {
    task::ScopedLock lock(mLock);
    const int32_t key = gLayerScaleKeys++;
    mLayerScales.push_back(LayerScale{key, minLayer, maxLayer, scale});
    return key;
}

bool Render::setLayerScale(int32_t key, float scale) {
    task::ScopedLock lock(mLock);
    for (LayerScale& ls : mLayerScales)
        if (ls.key == key) {
            ls.scale = scale;
            return true;
        }
    return false;
}

void Render::removeLayerScale(int32_t key) {
    task::ScopedLock lock(mLock);
    for (auto it = mLayerScales.begin(); it != mLayerScales.end(); ++it)
        if (it->key == key) {
            mLayerScales.erase(it);
            return;
        }
}

int32_t Render::addSkipLayerRange(int32_t minLayer, int32_t maxLayer) {
    if (maxLayer < minLayer) {
        QUV_ASSERT(!"minLayer > maxLayer!");
        return -1;
    }
    task::ScopedLock lock(mLock);
    const int32_t key = gSkipRangeKeys++;
    mSkipRanges.push_back(LayerRange{key, minLayer, maxLayer});
    mSkipMerged.clear();
    return key;
}

void Render::removeSkipLayerRange(int32_t key) {
    task::ScopedLock lock(mLock);
    for (auto it = mSkipRanges.begin(); it != mSkipRanges.end(); ++it)
        if (it->key == key) {
            mSkipRanges.erase(it);
            break;
        }
    mSkipMerged.clear();
}

void Render::setLayerThresholds(int32_t minLayer, int32_t maxLayer) {
    task::ScopedLock lock(mLock);
    for (int32_t& k : mThresholdKeys) {
        if (k >= 0) removeSkipLayerRange(k);
        k = -1;
    }
    if (minLayer != kMinLayer) mThresholdKeys[0] = addSkipLayerRange(kMinLayer, minLayer - 1);
    if (maxLayer != kMaxLayer) mThresholdKeys[1] = addSkipLayerRange(maxLayer + 1, kMaxLayer);
}

void Render::mergeSkipRanges() {
    if (!mSkipMerged.empty() || mSkipRanges.empty()) return;
    std::vector<LayerRange> rest = mSkipRanges;
    while (!rest.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < rest.size(); ++i)
            if (rest[i].minLayer <= rest[best].minLayer) best = i;
        LayerRange cur = rest[best];
        rest.erase(rest.begin() + static_cast<long>(best));
        bool absorbed = true;
        while (absorbed) {
            absorbed = false;
            for (size_t i = 0; i < rest.size();) {
                if (rest[i].minLayer >= cur.minLayer && rest[i].minLayer <= cur.maxLayer) {
                    cur.maxLayer = std::max(cur.maxLayer, rest[i].maxLayer);
                    rest.erase(rest.begin() + static_cast<long>(i));
                    absorbed = true;
                } else {
                    ++i;
                }
            }
        }
        mSkipMerged.push_back(cur);
    }
}

// ---- frame ----

void Render::resetState() {
    State fresh;
    // Keep the vectors' storage.
    fresh.stencilStateStack.swap(mRS.stencilStateStack);
    fresh.clipQueue.swap(mRS.clipQueue);
    fresh.activeClips.swap(mRS.activeClips);
    fresh.layerScaleQueue.swap(mRS.layerScaleQueue);
    fresh.activeLayerScales.swap(mRS.activeLayerScales);
    fresh.stencilStateStack.clear();
    fresh.clipQueue.clear();
    fresh.activeClips.clear();
    fresh.layerScaleQueue.clear();
    fresh.activeLayerScales.clear();
    mRS = std::move(fresh);
}

void Render::beginFrame() {
    task::ScopedLock lock(mLock);
    checkError(__FILE__, __LINE__);
    mergeSkipRanges();
    const int64_t now = quv_time::getTicks();
    if (mStats.prevTick != 0) {
        mStats.frameTimeMs = static_cast<float>(quv_time::ticksToMicroseconds(now - mStats.prevTick)) / 1000.f;
        mStats.fps = mStats.frameTimeMs > 0.f ? 1000.f / mStats.frameTimeMs : 0.f;
        mStats.sumFrameTimeMs += mStats.frameTimeMs;
        mStats.sumFps += mStats.fps;
        ++mStats.framesInWindow;
    } else {
        mStats.windowStartTick = now;
    }
    mStats.prevTick = now;
    mStats.frameRecordedSprites = 0;
    if (mShadersPending && mFramesDrawn > 0) {
        // The first frame is shown: the programs it did not draw with are compiled now.
        mShadersPending = false;
        SpriteShaderInfo::compilePending();
        SSIEntityDefault::compilePending();
        debugDraw::compilePending();
    }
    resetState();
    const glm::vec2 c = mView.getCenter(), o = mView.getOffset();
    const glm::vec2 size = getScaledScreenSize();
    mRS.viewCenter[0] = static_cast<int32_t>(c.x + o.x);
    mRS.viewCenter[1] = static_cast<int32_t>(c.y + o.y);
    mRS.viewLeft = static_cast<float>(mRS.viewCenter[0]) - size.x / 2;
    mRS.viewRight = static_cast<float>(mRS.viewCenter[0]) + size.x / 2;
    mRS.viewTop = static_cast<float>(mRS.viewCenter[1]) - size.y / 2;
    mRS.viewBottom = static_cast<float>(mRS.viewCenter[1]) + size.y / 2;
    mRS.viewOrigin[0] = mRS.viewLeft;
    mRS.viewOrigin[1] = mRS.viewTop;
    mRS.layerScaleProduct = 1.f;
    for (uint32_t i = 0; i < mClipRects.size(); ++i) mRS.clipQueue.push_back(i);
    std::stable_sort(mRS.clipQueue.begin(), mRS.clipQueue.end(),
                     [&](uint32_t a, uint32_t b) { return mClipRects[a].minLayer < mClipRects[b].minLayer; });
    for (uint32_t i = 0; i < mLayerScales.size(); ++i) mRS.layerScaleQueue.push_back(i);
    std::stable_sort(mRS.layerScaleQueue.begin(), mRS.layerScaleQueue.end(),
                     [&](uint32_t a, uint32_t b) { return mLayerScales[a].minLayer < mLayerScales[b].minLayer; });
    mRS.skipCursor = mSkipMerged.empty() ? -1 : 0;
    EventManager::instance()->sendEvent(EVENT_RENDER_FRAME_BEGIN, nullptr);
}

void Render::draw() {
    task::ScopedLock lock(mLock);
    const glm::vec2 c = mView.getCenter(), o = mView.getOffset();
    mCamera.setPosition(glm::vec3(c.x + o.x, c.y + o.y, 0.f));
    // At the program's start the first frame may draw straight to the window: the same
    // picture, without the main target's storage.
    const bool toWindow = mFirstFrameToWindow && mFramesDrawn == 0 &&
                          mMainRT->getRTWidth() == static_cast<uint32_t>(mScreenWidth) &&
                          mMainRT->getRTHeight() == static_cast<uint32_t>(mScreenHeight);
    if (!toWindow) Texture::updateRTSize(mMainRT, 0, 0, nullptr);
    // The offscreen targets are sized from the second frame on (or when asked for): the
    // first frame draws into the main one only and does not wait for their storage.
    if (mFramesDrawn > 0) {
        Texture::updateRTSize(mOffscreenRT1, 0, 0, nullptr);
        Texture::updateRTSize(mOffscreenRT2, 0, 0, nullptr);
    }
    ++mFramesDrawn;
    setRenderTarget(toWindow ? nullptr : mMainRT, true, nullptr);
    static profiler::Node sortNode("sortZLayers"), drawNode("drawSprites"), execNode("executeRenderCommands"),
        draw2Node("drawSprites2"), exec2Node("executeRenderCommands2"), finalNode("drawFinalQuad");
    {
        profiler::ScopeTimer t(sortNode);
        Sprite::sortZLayers();
    }
    setCullFace(false);
    if (mRS.depthTest) {
        setDepthTest(false, false);
        mRS.depthTest = false;
    }
    {
        profiler::ScopeTimer t(drawNode);
        drawSprites(kMinLayer, mSplitLayer);
    }
    {
        profiler::ScopeTimer t(execNode);
        executeRenderCommands();
    }
    if (mSplitLayer != kMaxLayer) {
        {
            profiler::ScopeTimer t(draw2Node);
            drawSprites(mSplitLayer + 1, kMaxLayer);
        }
        profiler::ScopeTimer t(exec2Node);
        executeRenderCommands();
    }
    if (!mRS.stencilStateStack.empty()) setStencilTest(false);
    if (toWindow) return;
    profiler::ScopeTimer t(finalNode);
    drawFinalQuad();
}

void Render::endFrame() {
    task::ScopedLock lock(mLock);
    checkError(__FILE__, __LINE__);
    unbindAll();
    resetState();
    checkError(__FILE__, __LINE__);
    const int64_t now = quv_time::getTicks();
    if (quv_time::ticksToMicroseconds(now - mStats.windowStartTick) > 500000) {
        if (mStats.framesInWindow) {
            mStats.avgFrameTimeMs = mStats.sumFrameTimeMs / static_cast<float>(mStats.framesInWindow);
            mStats.avgFps = mStats.sumFps / static_cast<float>(mStats.framesInWindow);
        }
        mStats.sumFrameTimeMs = mStats.sumFps = 0.f;
        mStats.framesInWindow = 0;
        mStats.windowStartTick = now;
    }
    mStats.maxFps = std::max(mStats.maxFps, mStats.fps);
    mStats.maxFrameTimeMs = std::max(mStats.maxFrameTimeMs, mStats.frameTimeMs);
    mStats.maxDrawSpriteCommands = std::max(mStats.maxDrawSpriteCommands, mStats.drawSpriteCommands);
    mStats.drawSpriteCommands = 0;
    EventManager::instance()->sendEvent(EVENT_RENDER_FRAME_END, nullptr);
}

// ---- state ----

void Render::setRenderTarget(Texture* texture, bool clear, const uint8_t* color) {
    if (texture) {
        if (!texture->isRT()) QUV_ASSERT_AT(__FILE__, __LINE__, "mIsRT");
        texture->setRTFilled(true);
    }
    setRenderTargetImpl(texture, clear, color);
    unbindAll();
    mRS.minFilter = mRS.magFilter = 2;
    mRS.blendMode = 11;
}

void Render::useStreamBuffer(bool bound) {
    if (bound == mRS.vertexBufferBound) return;
    if (bound)
        bindVertexBuffer();
    else
        unbindVertexBuffer();
    mRS.vertexBufferBound = bound;
    mRS.attributesCurrent = false;
}

void Render::unbindAll() {
    if (mRS.boundTexture) mRS.boundTexture->unbind(0);
    mRS.boundTexture = nullptr;
    if (mRS.boundMesh) mRS.boundMesh->unbind();
    mRS.boundMesh = nullptr;
    if (mRS.boundShader) mRS.boundShader->unbind();
    mRS.boundShader = nullptr;
}

void Render::bindTexture(Texture* texture) {
    if (texture == mRS.boundTexture) return;
    if (texture) {
        if (texture->isRT() && !texture->isRTFilled())
            QUV_ASSERT(!"you are trying to use RT too early! At first render to it something!");
        texture->bind(0);
    }
    mRS.boundTexture = texture;
    mRS.minFilter = mRS.magFilter = 2;
    mRS.wrapS = mRS.wrapT = 3;
}

void Render::applyFilter(uint32_t minFilter, uint32_t magFilter) {
    if (minFilter >= 2 || magFilter >= 2) return;
    if (minFilter == mRS.minFilter && magFilter == mRS.magFilter) return;
    setTextureFilter(minFilter, magFilter);
    mRS.minFilter = minFilter;
    mRS.magFilter = magFilter;
}

void Render::applyWrap(uint32_t s, uint32_t t) {
    if (s >= 3 || t >= 3) return;
    if (s == mRS.wrapS && t == mRS.wrapT) return;
    setTextureWrap(s, t);
    mRS.wrapS = s;
    mRS.wrapT = t;
}

void Render::applyBlend(uint32_t mode) {
    if (mode >= numBlendModes || mode == mRS.blendMode) return;
    setBlendMode(mode);
    mRS.blendMode = mode;
}

void Render::pushStencilState() {
    if (mRS.stencilStateStack.empty()) {
        setStencilTest(true);
        mRS.stencilStateStack.push_back(StencilState{sfAlways, soKeep, 1});
    } else {
        mRS.stencilStateStack.push_back(mRS.stencilStateStack.back());
    }
}

void Render::setStencilState(uint32_t function, uint32_t operation) {
    if (!QUV_CHECK(!mRS.stencilStateStack.empty())) return;
    StencilState& top = mRS.stencilStateStack.back();
    top.function = function;
    top.operation = operation;
    top.reference = static_cast<uint8_t>(mRS.stencilStateStack.size());
    setStencilFunc(function, top.reference, operation);
}

void Render::popStencilState() {
    if (!QUV_CHECK(!mRS.stencilStateStack.empty())) return;
    mRS.stencilStateStack.pop_back();
    if (mRS.stencilStateStack.empty()) {
        setStencilTest(false);
        return;
    }
    const StencilState& top = mRS.stencilStateStack.back();
    setStencilFunc(top.function, top.reference, top.operation);
}

// ---- sprite recording ----

float Render::getLayerScale(int32_t layer) const {
    task::ScopedLock lock(mLock);
    float product = 1.f;
    for (const LayerScale& ls : mLayerScales)
        if (layer >= ls.minLayer && layer <= ls.maxLayer) product *= ls.scale;
    return product;
}

bool Render::buildSpriteQuad(Sprite* sprite, float layerScale, float* verts, float* bounds) {
    const Material* mat = sprite->getMaterial();
    const uint32_t flags = sprite->getFlags();
    const float* pos = sprite->getPosition();
    const float* size = sprite->getSize();
    const float* scale = sprite->getScale();
    float pivotX = pos[0] + size[0] / 2, pivotY = pos[1] + size[1] / 2;
    if (flags & SPRITE_FLAG_SCREEN_FIXED) {
        pivotX += mRS.viewOrigin[0];
        pivotY += mRS.viewOrigin[1];
    }
    float ax = mat ? mat->getTexOffsetX() : 0.f, ay = mat ? mat->getTexOffsetY() : 0.f;
    if (flags & SPRITE_FLAG_FLIP_X) ax = -ax;
    if (flags & SPRITE_FLAG_FLIP_Y) ay = -ay;
    const float offs[4][2] = {{ax - size[0] / 2, ay - size[1] / 2},
                              {ax + size[0] / 2, ay - size[1] / 2},
                              {ax - size[0] / 2, ay + size[1] / 2},
                              {ax + size[0] / 2, ay + size[1] / 2}};
    const float r = sprite->getRotation() * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    bounds[0] = bounds[1] = 10000000.f;
    bounds[2] = bounds[3] = -10000000.f;
    for (int k = 0; k < 4; ++k) {
        float x = offs[k][0] * scale[0], y = offs[k][1] * scale[1];
        if (r != 0.f) {
            const float rx = x * cs - y * sn, ry = x * sn + y * cs;
            x = rx;
            y = ry;
        }
        x = (pivotX + x) * layerScale;
        y = (pivotY + y) * layerScale;
        verts[k * 2] = x;
        verts[k * 2 + 1] = y;
        bounds[0] = std::min(bounds[0], x);
        bounds[1] = std::min(bounds[1], y);
        bounds[2] = std::max(bounds[2], x);
        bounds[3] = std::max(bounds[3], y);
    }
    // bounds as min x, min y, max x, max y here; callers convert.
    return insideView(bounds);
}

bool Render::insideView(const float* box) const {
    return !(box[2] < mRS.viewLeft || box[0] > mRS.viewRight || box[3] < mRS.viewTop || box[1] > mRS.viewBottom);
}

bool Render::buildMeshSpriteBox(MeshSprite* sprite, float layerScale, float* box) {
    // The corners of the mesh bounds placed as the mesh sprite transform places its vertices:
    // scaled and rotated about the sprite's position, so a box never misses what is drawn.
    const Mesh* mesh = sprite->getMesh();
    if (!mesh) return false;
    const float* mb = mesh->getBounds();
    const float* pos = sprite->getPosition();
    const float* scale = sprite->getScale();
    float ox = layerScale * pos[0], oy = layerScale * pos[1];
    if (sprite->hasFlag(SPRITE_FLAG_SCREEN_FIXED)) {
        ox += mRS.viewOrigin[0];
        oy += mRS.viewOrigin[1];
    }
    const float r = sprite->getRotation() * kDegToRad;
    const float cs = r != 0.f ? std::cos(r) : 1.f, sn = r != 0.f ? std::sin(r) : 0.f;
    const float xs[2] = {mb[3] * scale[0], (mb[3] + mb[0]) * scale[0]};
    const float ys[2] = {mb[4] * scale[1], (mb[4] + mb[1]) * scale[1]};
    box[0] = box[1] = 10000000.f;
    box[2] = box[3] = -10000000.f;
    for (float x : xs)
        for (float y : ys) {
            const float px = ox + layerScale * (x * cs - y * sn), py = oy + layerScale * (x * sn + y * cs);
            box[0] = std::min(box[0], px);
            box[1] = std::min(box[1], py);
            box[2] = std::max(box[2], px);
            box[3] = std::max(box[3], py);
        }
    return insideView(box);
}

void Render::updateClipRects(int32_t layer) {
    while (!mRS.activeClips.empty() && mClipRects[mRS.activeClips.front().index].maxLayer < layer) {
        const ActiveClip& ac = mRS.activeClips.front();
        RenderCommand* cmd = mCommands->addCommand();
        cmd->type = RenderCommand::tClipRect;
        cmd->clipRect = RenderCommand::ClipRect{false, ac.x, ac.y, ac.width, ac.height};
        mRS.activeClips.erase(mRS.activeClips.begin());
    }
    while (!mRS.clipQueue.empty() && mClipRects[mRS.clipQueue.front()].minLayer <= layer) {
        const uint32_t idx = mRS.clipQueue.front();
        mRS.clipQueue.erase(mRS.clipQueue.begin());
        const ClipRect& cr = mClipRects[idx];
        if (cr.maxLayer < layer) continue;
        ActiveClip ac{idx, cr.x, cr.y, cr.width, cr.height};
        if (cr.viewRelative) {
            ac.x += mRS.viewOrigin[0];
            ac.y += mRS.viewOrigin[1];
        }
        auto where = std::upper_bound(mRS.activeClips.begin(), mRS.activeClips.end(), cr.maxLayer,
                                      [&](int32_t m, const ActiveClip& a) { return m < mClipRects[a.index].maxLayer; });
        mRS.activeClips.insert(where, ac);
        RenderCommand* cmd = mCommands->addCommand();
        cmd->type = RenderCommand::tClipRect;
        cmd->clipRect = RenderCommand::ClipRect{true, ac.x, ac.y, ac.width, ac.height};
    }
}

void Render::drawSprites(int32_t firstLayer, int32_t lastLayer) {
    mCommands->beginCreation();
    for (Sprite* s = Sprite::getRoot(); s; s = s->getNext()) {
        const int32_t layer = s->getLayer();
        if (layer > lastLayer) break;
        const float* scale = s->getScale();
        const float* size = s->getSize();
        if (layer < firstLayer || s->hasFlag(SPRITE_FLAG_HIDDEN) || s->getColor()[3] <= 0.001f || scale[0] == 0.f ||
            scale[1] == 0.f || size[0] == 0.f || size[1] == 0.f || s->isInStaticBatch() ||
            s->hasFlag(SPRITE_FLAG_IS_MASK))
            continue;
        if (mRS.skipCursor >= 0) {
            const LayerRange* range = &mSkipMerged[static_cast<size_t>(mRS.skipCursor)];
            if (layer > range->maxLayer) {
                int32_t next = mRS.skipCursor;
                while (next >= 0 && mSkipMerged[static_cast<size_t>(next)].maxLayer < layer)
                    next = next + 1 < static_cast<int32_t>(mSkipMerged.size()) ? next + 1 : -1;
                mRS.skipCursor = next;
                range = next >= 0 ? &mSkipMerged[static_cast<size_t>(next)] : nullptr;
            }
            if (range && layer >= range->minLayer && layer <= range->maxLayer) continue;
        }
        if (!mLayerScales.empty()) {
            while (!mRS.activeLayerScales.empty() && mLayerScales[mRS.activeLayerScales.front()].maxLayer < layer) {
                const float sc = mLayerScales[mRS.activeLayerScales.front()].scale;
                if (sc != 0.f) mRS.layerScaleProduct /= sc;
                mRS.activeLayerScales.erase(mRS.activeLayerScales.begin());
            }
            while (!mRS.layerScaleQueue.empty()) {
                const uint32_t idx = mRS.layerScaleQueue.front();
                const LayerScale& ls = mLayerScales[idx];
                if (layer < ls.minLayer || layer > ls.maxLayer) break;
                mRS.layerScaleQueue.erase(mRS.layerScaleQueue.begin());
                mRS.layerScaleProduct *= ls.scale;
                auto where = std::upper_bound(
                    mRS.activeLayerScales.begin(), mRS.activeLayerScales.end(), ls.maxLayer,
                    [&](int32_t m, uint32_t a) { return m < mLayerScales[a].maxLayer; });
                mRS.activeLayerScales.insert(where, idx);
            }
        }
        const uint32_t spriteFlags = s->getFlags();
        const bool nearestMin = spriteFlags & SPRITE_FLAG_NEAREST;
        const uint8_t minFilter = nearestMin ? 1 : 0;
        const uint8_t magFilter = nearestMin || ((spriteFlags & SPRITE_FLAG_NEAREST_MAG) && !mShaking) ? 1 : 0;
        const uint8_t blendMode = (spriteFlags & SPRITE_FLAG_ADDITIVE) ? 1 : 0;
        const uint8_t wrapS = (spriteFlags & SPRITE_FLAG_REPEAT_X) ? 1 : (spriteFlags & SPRITE_FLAG_MIRROR_X) ? 2 : 0;
        const uint8_t wrapT = (spriteFlags & SPRITE_FLAG_REPEAT_Y) ? 1 : (spriteFlags & SPRITE_FLAG_MIRROR_Y) ? 2 : 0;
        const bool meshSprite = s->getType() == Sprite::stMeshSprite;
        float xy[8], box[4];
        if (meshSprite ? !buildMeshSpriteBox(static_cast<MeshSprite*>(s), mRS.layerScaleProduct, box)
                       : !buildSpriteQuad(s, mRS.layerScaleProduct, xy, box))
            continue;
        const float bounds[4] = {box[0], box[1], box[2] - box[0], box[3] - box[1]};
        if (!mClipRects.empty()) {
            updateClipRects(layer);
            bool missed = false;
            for (const ActiveClip& ac : mRS.activeClips)
                if (box[2] < ac.x || box[0] > ac.x + ac.width || box[3] < ac.y || box[1] > ac.y + ac.height) {
                    missed = true;
                    break;
                }
            if (missed) continue;
        }
        if (meshSprite) {
            RenderCommand* cmd = mCommands->addCommand();
            cmd->type = RenderCommand::tDrawMeshSprite;
            cmd->drawMeshSprite = RenderCommand::DrawMeshSprite{s, {bounds[0], bounds[1], bounds[2], bounds[3]},
                                                                minFilter, magFilter, blendMode, wrapS, wrapT};
            ++mStats.frameRecordedSprites;
            ++mStats.recordedSprites;
            continue;
        }
        if (Entity* chain = s->getEntities()) {
            RenderCommand* cmd = mCommands->addCommand();
            cmd->type = RenderCommand::tDrawEntities;
            cmd->entities = chain;
            ++mStats.frameRecordedSprites;
            ++mStats.recordedSprites;
            continue;
        }
        Material* mat = s->getMaterial();
        if (!mat || !mat->getTexture()) continue;
        const uint32_t flags = s->getFlags();
        RenderCommand* cmd = mCommands->addCommand();
        cmd->type = RenderCommand::tDrawSprite;
        RenderCommand::DrawSprite& ds = cmd->drawSprite;
        float u1 = mat->getTexCoordX1(), u2 = mat->getTexCoordX2();
        float v1 = mat->getTexCoordY1(), v2 = mat->getTexCoordY2();
        if (flags & SPRITE_FLAG_FLIP_X) std::swap(u1, u2);
        if (flags & SPRITE_FLAG_FLIP_Y) std::swap(v1, v2);
        const float uv[4][2] = {{u1, v1}, {u2, v1}, {u1, v2}, {u2, v2}};
        const float* col = s->getColor();
        for (int k = 0; k < 4; ++k)
            ds.verts[k] = SpriteVertex{xy[k * 2], xy[k * 2 + 1], uv[k][0], uv[k][1], col[0], col[1], col[2], col[3]};
        std::memcpy(ds.bounds, bounds, sizeof(bounds));
        ds.vertsCapacity = 6;
        ds.texture = mat->getTexture();
        ds.shaderInfo = s->getShaderInfo();
        ds.minFilter = minFilter;
        ds.magFilter = magFilter;
        ds.blendMode = blendMode;
        ds.wrapS = wrapS;
        ds.wrapT = wrapT;
        Sprite* mask = s->getMask();
        ds.mask = mask && mask->hasFlag(SPRITE_FLAG_IS_MASK) ? mask : nullptr;
        ++mStats.frameRecordedSprites;
        ++mStats.recordedSprites;
    }
}

// ---- execution ----

void Render::drawStencilQuad(const float* xy8, const glm::mat4& projection) {
    if (!mStencilSSI) return;
    // Corners left-top, right-top, left-bottom, right-bottom as two triangles.
    const float tri[12] = {xy8[0], xy8[1], xy8[2], xy8[3], xy8[4], xy8[5],
                           xy8[4], xy8[5], xy8[2], xy8[3], xy8[6], xy8[7]};
    useStreamBuffer(false);
    mStencilSSI->apply(nullptr, glm::value_ptr(projection), tri);
    Mesh::drawVertices(tri, 6, pkTriangles);
}

void Render::executeClipRect(const RenderCommand& cmd) {
    if (!mStencilSSI) return;
    const RenderCommand::ClipRect& cr = cmd.clipRect;
    if (cr.push) {
        pushStencilState();
        setStencilState(sfAlways, soIncr);
    } else {
        setStencilState(sfAlways, soDecr);
    }
    setColorMask(false, false, false, false);
    const float xy[8] = {cr.x, cr.y, cr.x + cr.width, cr.y, cr.x, cr.y + cr.height, cr.x + cr.width, cr.y + cr.height};
    drawStencilQuad(xy, getViewProjection());
    setColorMask(true, true, true, true);
    if (cr.push)
        setStencilState(sfEqual, soKeep);
    else
        popStencilState();
}

void Render::executeMaskedSprite(const RenderCommand& cmd, const glm::mat4& projection) {
    if (!mStencilSSI) return;
    const RenderCommand::DrawSprite& ds = cmd.drawSprite;
    if (!QUV_CHECK(ds.mask && ds.mask->hasFlag(SPRITE_FLAG_IS_MASK))) return;
    Sprite* mask = ds.mask;
    float mxy[8], mbox[4];
    if (!buildSpriteQuad(mask, getLayerScale(mask->getLayer()), mxy, mbox)) return;
    const float sx0 = ds.bounds[0], sy0 = ds.bounds[1], sx1 = sx0 + ds.bounds[2], sy1 = sy0 + ds.bounds[3];
    if (mbox[2] < sx0 || mbox[0] > sx1 || mbox[3] < sy0 || mbox[1] > sy1) return;
    Material* mmat = mask->getMaterial();
    if (!mmat || !mmat->getTexture()) return;
    float u1 = mmat->getTexCoordX1(), u2 = mmat->getTexCoordX2(), v1 = mmat->getTexCoordY1(),
          v2 = mmat->getTexCoordY2();
    if (mask->hasFlag(SPRITE_FLAG_FLIP_X)) std::swap(u1, u2);
    if (mask->hasFlag(SPRITE_FLAG_FLIP_Y)) std::swap(v1, v2);
    const float* mc = mask->getColor();
    const float muv[4][2] = {{u1, v1}, {u2, v1}, {u1, v2}, {u2, v2}};
    SpriteVertex mv[6];
    static const int kCorners[6] = {0, 1, 2, 2, 1, 3};
    for (int k = 0; k < 6; ++k) {
        const int c = kCorners[k];
        mv[k] = SpriteVertex{mxy[c * 2], mxy[c * 2 + 1], muv[c][0], muv[c][1], mc[0], mc[1], mc[2], mc[3]};
    }
    const uint32_t mflags = mask->getFlags();
    const uint32_t mwrapS = (mflags & SPRITE_FLAG_REPEAT_X) ? 1 : (mflags & SPRITE_FLAG_MIRROR_X) ? 2 : 0;
    const uint32_t mwrapT = (mflags & SPRITE_FLAG_REPEAT_Y) ? 1 : (mflags & SPRITE_FLAG_MIRROR_Y) ? 2 : 0;
    auto drawSpriteItself = [&]() {
        bindTexture(ds.texture);
        applyFilter(ds.minFilter, ds.magFilter);
        applyWrap(ds.wrapS, ds.wrapT);
    };
    auto drawFromBuffer = [&]() {
        useStreamBuffer(true);
        if (ds.shaderInfo) ds.shaderInfo->apply(nullptr, glm::value_ptr(projection), nullptr);
        Mesh::drawVertexRange(ds.firstVertex, ds.vertsCount, pkTriangles);
    };
    // 1: the mask's alpha into the destination alpha, its area into the stencil.
    pushStencilState();
    setStencilState(sfAlways, soIncr);
    setColorMask(false, false, false, true);
    bindTexture(mmat->getTexture());
    applyFilter((mflags & SPRITE_FLAG_NEAREST) ? 1 : 0, (mflags & SPRITE_FLAG_NEAREST_MAG) ? 1 : 0);
    applyWrap(mwrapS, mwrapT);
    applyBlend(7);
    useStreamBuffer(false);
    SpriteShaderInfo* mssi = mask->getShaderInfo() ? mask->getShaderInfo() : mDefaultSSI;
    if (mssi) mssi->apply(mask, glm::value_ptr(projection), mv);
    Mesh::drawVertices(mv, 6, pkTriangles);
    // 2: destination alpha becomes sprite alpha x mask alpha.
    setStencilState(sfEqual, soKeep);
    setColorMask(false, false, false, true);
    drawSpriteItself();
    applyBlend(8);
    drawFromBuffer();
    // 3: the sprite weighted by that alpha.
    setColorMask(true, true, true, true);
    drawSpriteItself();
    applyBlend(ds.blendMode == 1 ? 10 : 9);
    drawFromBuffer();
    // 4: clear the mask's stencil marks.
    setStencilState(sfAlways, soDecr);
    setColorMask(false, false, false, true);
    applyBlend(6);
    drawStencilQuad(mxy, projection);
    popStencilState();
    setColorMask(true, true, true, true);
}

void Render::executeRenderCommands() {
    const bool prepared = mCommands->beginExecution();
    QUV_ASSERT(mCommands->getMode() == RenderCommandBuffer::modeCommandExecution);
    if (prepared && mCommands->getVerticesCount() > 0) {
        uploadVertices(mCommands->getVertices(), mCommands->getVerticesCount() * sizeof(SpriteVertex));
        useStreamBuffer(true);
        mRS.boundMesh = nullptr;
    }
    applyBlend(0);
    const glm::mat4 projection = getViewProjection();
    const glm::mat4 cameraProjection = mCamera.getOrtho();
    const glm::mat4 cameraView = mCamera.getViewMatrix();
    for (RenderCommand* cmd = mCommands->begin(); cmd != mCommands->end(); ++cmd) {
        switch (cmd->type) {
            case RenderCommand::tDrawSprite: {
                if (!prepared) break;
                const RenderCommand::DrawSprite& ds = cmd->drawSprite;
                if (ds.mask) {
                    executeMaskedSprite(*cmd, projection);
                    break;
                }
                bindTexture(ds.texture);
                applyFilter(ds.minFilter, ds.magFilter);
                applyWrap(ds.wrapS, ds.wrapT);
                applyBlend(ds.blendMode);
                useStreamBuffer(true);
                mRS.boundMesh = nullptr;
                if (ds.shaderInfo) ds.shaderInfo->apply(nullptr, glm::value_ptr(projection), nullptr);
                Mesh::drawVertexRange(ds.firstVertex, ds.vertsCount, pkTriangles);
                break;
            }
            case RenderCommand::tDrawMeshSprite: {
                const RenderCommand::DrawMeshSprite& dm = cmd->drawMeshSprite;
                MeshSprite* ms = static_cast<MeshSprite*>(dm.sprite);
                Mesh* mesh = ms->getMesh();
                if (!mesh) break;
                bindTexture(ms->getTexture());
                applyFilter(dm.minFilter, dm.magFilter);
                applyWrap(dm.wrapS, dm.wrapT);
                applyBlend(dm.blendMode);
                if (mRS.boundMesh != mesh) {
                    if (mRS.boundMesh) mRS.boundMesh->unbind();
                    mesh->bind();
                    mRS.boundMesh = mesh;
                    mRS.vertexBufferBound = false;
                    mRS.attributesCurrent = false;
                }
                if (ms->getShaderInfo()) ms->getShaderInfo()->apply(ms, glm::value_ptr(projection), nullptr);
                mesh->draw();
                mesh->unbind();
                mRS.boundMesh = nullptr;
                if (mRS.boundShader) mRS.boundShader->unbind();
                mRS.boundShader = nullptr;
                ++mStats.drawSpriteCommands;
                break;
            }
            case RenderCommand::tClipRect:
                executeClipRect(*cmd);
                break;
            case RenderCommand::tDrawEntities:
                for (Entity* e = cmd->entities; e; e = e->getNext()) drawEntitiy(e, cameraProjection, cameraView);
                unbindAll();
                checkError(__FILE__, __LINE__);
                if (mRS.depthTest) {
                    setDepthTest(false, false);
                    mRS.depthTest = false;
                }
                setCullFace(false);
                break;
            default:
                break;
        }
    }
    mStats.drawSpriteCommands += mCommands->getCount(RenderCommand::tDrawSprite);
    mCommands->endExecution();
}

void Render::drawEntitiy(Entity* entity, const glm::mat4& projection, const glm::mat4& view) {
    if (entity->isHidden()) return;
    Model* model = entity->getModel();
    const float ls = getLayerScale(mSplitLayer);
    glm::vec3 pos(entity->position.x, entity->position.y, entity->position.z);
    pos *= ls;
    if (mCamera.isFlipped()) pos.y = -pos.y;
    const math3d::Quat& r = entity->rotation;
    const glm::mat4 modelMatrix =
        glm::translate(glm::mat4(1.f), pos) * glm::mat4_cast(glm::quat(r.w, r.x, r.y, r.z)) *
        glm::scale(glm::mat4(1.f), glm::vec3(entity->scale.x, entity->scale.y, entity->scale.z) * ls);
    if (!model || !model->getMesh()) {
        QUV_LOG_ERROR("Entity( '%s' ) isn't draw!\n", entity->getName());
        return;
    }
    const glm::mat4 viewModel = view * modelMatrix;
    SSIEntityDefault::ShaderMaterial& sm = SSIEntityDefault::get(entity->getShaderMaterialIndex());
    if (!sm.apply(entity, glm::value_ptr(projection), glm::value_ptr(viewModel))) return;
    if (!mRS.depthTest) {
        // Each entity command starts from a cleared depth buffer, so sprite layers keep their order.
        setDepthTest(true, true);
        mRS.depthTest = true;
    }
    setDepthWrite(entity->depthWrite != 0);
    mRS.depthWrite = entity->depthWrite != 0;
    setCullFace(entity->cullFace != 0);
    model->getMesh()->draw();
}

void Render::drawFinalQuad() {
    if (mMainRT->getRTWidth() == 0 || mMainRT->getRTHeight() == 0) {
        QUV_ASSERT(!"Attempt to draw with main RT texture with invalid RT size!");
        return;
    }
    if (mMainRT->getWidth() == 0 || mMainRT->getHeight() == 0) {
        QUV_ASSERT(!"Attempt to draw with main RT texture with invalid texture size!");
        return;
    }
    setRenderTarget(nullptr, true, nullptr);
    const float W = static_cast<float>(mScreenWidth), H = static_cast<float>(mScreenHeight);
    const float u = static_cast<float>(mMainRT->getRTWidth()) / static_cast<float>(mMainRT->getWidth());
    const float v = static_cast<float>(mMainRT->getRTHeight()) / static_cast<float>(mMainRT->getHeight());
    const SpriteVertex quad[6] = {
        {0, 0, 0, v, 1, 1, 1, 1}, {W, 0, u, v, 1, 1, 1, 1}, {0, H, 0, 0, 1, 1, 1, 1},
        {0, H, 0, 0, 1, 1, 1, 1}, {W, 0, u, v, 1, 1, 1, 1}, {W, H, u, 0, 1, 1, 1, 1},
    };
    const glm::mat4 projection = glm::ortho(0.f, W, H, 0.f, -1.f, 1.f);
    bindTexture(mMainRT);
    applyFilter(0, 0);
    applyWrap(0, 0);
    applyBlend(6);
    useStreamBuffer(false);
    if (mDefaultSSI) mDefaultSSI->apply(nullptr, glm::value_ptr(projection), quad);
    Mesh::drawVertices(quad, 6, pkTriangles);
}
