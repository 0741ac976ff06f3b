#pragma once
// The OpenGL renderer.

#include "graphics/Render.h"

class RenderES : public Render {
public:
    RenderES();
    ~RenderES() override;

    bool initAPI() override;
    int32_t getRenderAPI() const override { return 0; }
    void beginFrame() override;
    void resize(int32_t width, int32_t height) override;
    void shutdownAPI() override;
    void setTextureFilter(uint32_t minFilter, uint32_t magFilter) override;
    void setTextureWrap(uint32_t s, uint32_t t) override;
    void setBlendMode(uint32_t mode) override;
    void setDepthTest(bool enable, bool clear) override;
    void setDepthWrite(bool enable) override;
    void setCullFace(bool enable) override;
    void setColorMask(bool r, bool g, bool b, bool a) override;
    void setStencilTest(bool enable) override;
    void setStencilFunc(uint32_t function, uint8_t reference, uint32_t operation) override;
    void setRenderTargetImpl(Texture* texture, bool clear, const uint8_t* color) override;
    void uploadVertices(const void* data, uint32_t bytes) override;
    void bindVertexBuffer() override;
    void unbindVertexBuffer() override;
    bool checkError(const char* file, int line) override;

    // The framebuffer a render-target texture draws into (0 for none yet).
    uint32_t getMainFramebuffer() const { return mMainFbo; }

private:
    uint32_t mMainFbo = 0;
    uint32_t mMainDepthStencil = 0;
    uint32_t mStencilWidth = 0, mStencilHeight = 0;  // size the depth-stencil buffer was made for
    uint32_t mOffscreenFbo[2] = {0, 0};
    uint32_t mCustomFbo = 0;
    int32_t mBlendEnabled = -1;
    bool mStencilCleared = false;
    uint32_t mStreamBuffer = 0;
};
