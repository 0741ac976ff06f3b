#pragma once
// The renderer: screen size, the main and two offscreen render targets, the 3D camera and
// 2D view, per-frame state, clip rectangles, layer scales and skipped layer ranges, and the
// frame (begin, draw the sprites in layer order into the main target, final quad, end).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "graphics/RenderCommandBuffer.h"

class Entity;
class Texture;
class Material;
class Sprite;
class Shader;
class Mesh;
class MeshSprite;
class SpriteShaderInfo;
namespace task {
struct CriticalSection;
}

class RenderCamera {
public:
    RenderCamera();
    ~RenderCamera();
    void setPosition(const glm::vec3& pos);
    glm::vec3 getPosition() const;
    bool isFlipped() const;
    void setFlipped(bool flipped);
    void setIdentityView(bool identity);
    void setZoom(float zoom);
    glm::mat4 getViewMatrix() const;
    glm::mat4 getPerspective() const;
    glm::mat4 getOrtho() const;

private:
    task::CriticalSection* mLock;
    uint32_t mIdentityView = 0;
    uint8_t mFlip = 0;
    glm::vec3 mUp{0.f, 1.f, 0.f};
    glm::vec3 mDir{0.f, 0.f, 1.f};
    glm::vec3 mPos{0.f, 0.f, 0.f};
    float mFov = 90.f;
    float mNear = 0.1f;
    float mFar = 10000.f;
    float mZoom = 1.f;
};

class RenderView {
public:
    RenderView();
    ~RenderView();
    void setCenter(float x, float y);
    void setOffset(float x, float y);
    glm::vec2 getCenter() const;
    glm::vec2 getOffset() const;
    glm::mat4 getProjection() const;

private:
    task::CriticalSection* mLock;
    float mCenter[2] = {0.f, 0.f};
    float mOffset[2] = {0.f, 0.f};
};

class Render {
public:
    enum BlendMode : uint32_t { bmAlpha = 0, bmAdditive = 1, bmOpaque = 6, bmOpaqueBlend = 7, numBlendModes = 11 };
    enum StencilFunc : uint32_t { sfAlways = 0, sfEqual = 1 };
    enum StencilOp : uint32_t { soKeep = 0, soIncr = 1, soDecr = 2 };
    static constexpr int32_t kMaxLayer = 2147483647;
    static constexpr int32_t kMinLayer = -2147483647 - 1;
    static constexpr uint32_t kMaxEntities = 256;
    static constexpr int32_t kNoEntityList = 2;

    struct StencilState {
        uint32_t function;
        uint32_t operation;
        uint8_t reference;
    };
    struct ClipRect {
        int32_t key, minLayer, maxLayer;
        float x, y, width, height;
        bool viewRelative;
    };
    struct LayerScale {
        int32_t key, minLayer, maxLayer;
        float scale;
    };
    struct LayerRange {
        int32_t key, minLayer, maxLayer;
    };
    struct ActiveClip {
        uint32_t index;
        float x, y, width, height;
    };
    // Per-frame state, reset at frame begin and end.
    struct State {
        int32_t viewCenter[2] = {0, 0};
        float viewLeft = 0.f, viewTop = 0.f, viewRight = 0.f, viewBottom = 0.f;
        float viewOrigin[2] = {0.f, 0.f};
        float layerScaleProduct = 1.f;
        Texture* boundTexture = nullptr;
        Mesh* boundMesh = nullptr;
        // The shader bound last, the vertex base its attributes point at, and whether those
        // pointers still hold (they follow the vertex buffer bound when they were set).
        Shader* boundShader = nullptr;
        const void* boundVertexBase = nullptr;
        bool attributesCurrent = false;
        bool vertexBufferBound = false;
        uint32_t minFilter = 2, magFilter = 2, wrapS = 3, wrapT = 3;
        uint32_t blendMode = 11;
        bool depthTest = false;
        bool depthWrite = false;
        std::vector<StencilState> stencilStateStack;
        std::vector<uint32_t> clipQueue;
        std::vector<ActiveClip> activeClips;
        std::vector<uint32_t> layerScaleQueue;
        std::vector<uint32_t> activeLayerScales;
        int32_t skipCursor = -1;
    };
    struct Statistics {
        int64_t prevTick = 0;
        int64_t windowStartTick = 0;
        float frameTimeMs = 0.f;
        float fps = 0.f;
        float sumFrameTimeMs = 0.f;
        float sumFps = 0.f;
        uint32_t framesInWindow = 0;
        float avgFrameTimeMs = 0.f, avgFps = 0.f, maxFrameTimeMs = 0.f, maxFps = 0.f;
        uint32_t drawSpriteCommands = 0, maxDrawSpriteCommands = 0;
        uint64_t recordedSprites = 0;
        uint32_t frameRecordedSprites = 0;
    };

    // Lifecycle.
    // The program's start, set before init: the first frame draws straight to the window
    // when the main target would show it one to one (the target is first touched by the
    // second frame), and shader programs are compiled when first drawn with, the others
    // when the second frame begins.
    static void setQuickStart(bool on);
    static bool init(bool noRenderer);
    static void shutdown();
    static Render* get() { return msInstance; }
    // True until the second frame begins at a quick start: programs are compiled on first use.
    bool areShadersPending() const { return mShadersPending; }

    // Slots.
    virtual bool initAPI();
    virtual int32_t getRenderAPI() const = 0;
    virtual void beginFrame();
    virtual void endFrame();
    virtual void resize(int32_t width, int32_t height);
    virtual ~Render();
    virtual void shutdownAPI();
    virtual void setTextureFilter(uint32_t minFilter, uint32_t magFilter) = 0;
    virtual void setTextureWrap(uint32_t s, uint32_t t) = 0;
    virtual void setBlendMode(uint32_t mode) = 0;
    virtual void setDepthTest(bool enable, bool clear) = 0;
    virtual void setDepthWrite(bool enable) = 0;
    virtual void setCullFace(bool enable) = 0;
    virtual void setColorMask(bool r, bool g, bool b, bool a) = 0;
    virtual void setStencilTest(bool enable) = 0;
    virtual void setStencilFunc(uint32_t function, uint8_t reference, uint32_t operation) = 0;
    virtual void setRenderTargetImpl(Texture* texture, bool clear, const uint8_t* color) = 0;
    virtual void uploadVertices(const void* data, uint32_t bytes) = 0;
    virtual void bindVertexBuffer() = 0;
    virtual void unbindVertexBuffer() = 0;
    virtual bool checkError(const char* file, int line) = 0;

    void draw();

    // Settings and queries.
    void setScreenSizeCoef(float coef);
    float getScreenSizeCoef() const;
    glm::vec2 getScaledScreenSize() const;
    int32_t getScreenWidth() const;
    int32_t getScreenHeight() const;
    RenderCamera& getCamera() { return mCamera; }
    RenderView& getView() { return mView; }
    void setSplitLayer(int32_t layer);
    int32_t getSplitLayer() const;
    // The two lists of live entities (an entity is in at most one; a full list refuses it).
    void addEntity(Entity* entity, int32_t list);
    void removeEntity(Entity* entity);
    uint32_t getNumEntities(int32_t list) const { return list >= 0 && list < 2 ? mNumEntities[list] : 0; }
    void setShaking(bool shaking);
    bool isShaking() const { return mShaking; }
    void setClearColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    Texture* getMainRT() const { return mMainRT; }
    // Sized to the main target first, as the frames from the second on size it.
    Texture* getOffscreenRT(int index) const;
    const Statistics& getStatistics() const { return mStats; }
    RenderCommandBuffer* getCommandBuffer() const { return mCommands; }
    task::CriticalSection* getLock() const { return mLock; }

    // Layer registries.
    int32_t addClipRect(int32_t minLayer, int32_t maxLayer, const float rect[4], bool viewRelative);
    void removeClipRect(int32_t key);
    int32_t addLayerScale(int32_t minLayer, int32_t maxLayer, float scale);
    bool setLayerScale(int32_t key, float scale);
    void removeLayerScale(int32_t key);
    // Product of the scales of every layer-scale record whose range holds the layer.
    float getLayerScale(int32_t layer) const;
    int32_t addSkipLayerRange(int32_t minLayer, int32_t maxLayer);
    void removeSkipLayerRange(int32_t key);
    // Draws only layers min..max (replacing the previous thresholds).
    void setLayerThresholds(int32_t minLayer, int32_t maxLayer);
    const std::vector<LayerRange>& getMergedSkipRanges() const { return mSkipMerged; }

    // Render state used by the command execution.
    void setRenderTarget(Texture* texture, bool clear, const uint8_t* color);
    void bindTexture(Texture* texture);
    void unbindAll();
    // Binds or unbinds the streaming vertex buffer of the sprite commands.
    void useStreamBuffer(bool bound);
    void applyFilter(uint32_t minFilter, uint32_t magFilter);
    void applyWrap(uint32_t s, uint32_t t);
    void applyBlend(uint32_t mode);
    void pushStencilState();
    void setStencilState(uint32_t function, uint32_t operation);
    void popStencilState();
    State& getState() { return mRS; }

    glm::mat4 getViewProjection() const { return mView.getProjection(); }

protected:
    Render();
    void updateMainRTSize();
    void resetState();
    void mergeSkipRanges();
    void drawSprites(int32_t firstLayer, int32_t lastLayer);
    void executeRenderCommands();
    void drawFinalQuad();
    bool buildSpriteQuad(Sprite* sprite, float layerScale, float* verts, float* bounds);
    // Screen box (min x, min y, max x, max y) of a mesh sprite; false when it misses the view.
    bool buildMeshSpriteBox(MeshSprite* sprite, float layerScale, float* box);
    bool insideView(const float* box) const;
    void updateClipRects(int32_t layer);
    void executeClipRect(const RenderCommand& cmd);
    void executeMaskedSprite(const RenderCommand& cmd, const glm::mat4& projection);
    void drawStencilQuad(const float* xy8, const glm::mat4& projection);
    void drawEntitiy(Entity* entity, const glm::mat4& projection, const glm::mat4& view);

    static Render* msInstance;

    task::CriticalSection* mLock = nullptr;
    int32_t mScreenWidth = 0;
    int32_t mScreenHeight = 0;
    float mScreenSizeCoef = 1.f;
    float mQualityScale = 1.f;
    Texture* mMainRT = nullptr;
    Texture* mOffscreenRT1 = nullptr;
    Texture* mOffscreenRT2 = nullptr;
    uint32_t mFramesDrawn = 0;
    bool mFirstFrameToWindow = false;
    bool mShadersPending = false;
    uint8_t mClearColor[4] = {0, 0, 0, 1};
    RenderCamera mCamera;
    RenderView mView;
    bool mShaking = false;
    int32_t mSplitLayer = kMaxLayer;
    Entity* mEntities[2][kMaxEntities] = {};
    uint32_t mNumEntities[2] = {0, 0};
    std::vector<ClipRect> mClipRects;
    std::vector<LayerScale> mLayerScales;
    std::vector<LayerRange> mSkipRanges;
    std::vector<LayerRange> mSkipMerged;
    int32_t mThresholdKeys[2] = {-1, -1};
    Statistics mStats;
    State mRS;
    RenderCommandBuffer* mCommands = nullptr;
    SpriteShaderInfo* mStencilSSI = nullptr;
    SpriteShaderInfo* mDefaultSSI = nullptr;
};

#define RENDER_CHECK_ERROR() (Render::get() ? Render::get()->checkError(__FILE__, __LINE__) : true)
