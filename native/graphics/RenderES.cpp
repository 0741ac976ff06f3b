#include "graphics/RenderES.h"

#include <GL/glew.h>

#include "graphics/render/Texture.h"

RenderES::RenderES() {
    const GLubyte* version = glGetString(GL_VERSION);
    QUV_LOG_INFO("OpenGL: %s\n", version ? reinterpret_cast<const char*>(version) : "null");
}

RenderES::~RenderES() = default;

bool RenderES::initAPI() {
    const bool ok = Render::initAPI();
    glFrontFace(GL_CW);
    checkError(__FILE__, __LINE__);
    return ok;
}

void RenderES::beginFrame() {
    Render::beginFrame();
    checkError(__FILE__, __LINE__);
    mStencilCleared = false;
}

void RenderES::resize(int32_t width, int32_t height) {
    glViewport(0, 0, width, height);
    Render::resize(width, height);
}

void RenderES::shutdownAPI() {
    Render::shutdownAPI();
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (mStreamBuffer) glDeleteBuffers(1, &mStreamBuffer);
    for (uint32_t& fbo : mOffscreenFbo)
        if (fbo) glDeleteFramebuffers(1, &fbo);
    if (mCustomFbo) glDeleteFramebuffers(1, &mCustomFbo);
    if (mMainFbo) glDeleteFramebuffers(1, &mMainFbo);
    if (mMainDepthStencil) glDeleteRenderbuffers(1, &mMainDepthStencil);
    checkError(__FILE__, __LINE__);
    mStreamBuffer = mCustomFbo = mMainFbo = mMainDepthStencil = 0;
    mOffscreenFbo[0] = mOffscreenFbo[1] = 0;
}

void RenderES::setTextureFilter(uint32_t minFilter, uint32_t magFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter == 1 ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter == 1 ? GL_NEAREST : GL_LINEAR);
}

void RenderES::setTextureWrap(uint32_t s, uint32_t t) {
    static const GLint kWraps[] = {GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kWraps[s < 3 ? s : 0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kWraps[t < 3 ? t : 0]);
}

void RenderES::setBlendMode(uint32_t mode) {
    static const GLenum kFactors[numBlendModes][2] = {
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_SRC_ALPHA, GL_ONE}, {GL_DST_COLOR, GL_ZERO},
        {GL_ONE_MINUS_DST_COLOR, GL_ONE},       {GL_DST_COLOR, GL_ONE}, {GL_DST_COLOR, GL_SRC_ALPHA},
        {GL_ONE, GL_ZERO},                      {GL_ONE, GL_ZERO},      {GL_DST_ALPHA, GL_ZERO},
        {GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA}, {GL_DST_ALPHA, GL_ONE},
    };
    if (mode >= numBlendModes) return;
    glBlendFunc(kFactors[mode][0], kFactors[mode][1]);
    const int32_t enable = mode == 6 ? 0 : 1;
    if (enable != mBlendEnabled) {
        if (enable)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        mBlendEnabled = enable;
    }
}

void RenderES::setDepthTest(bool enable, bool clear) {
    if (enable)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (clear) {
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
}

void RenderES::setDepthWrite(bool enable) { glDepthMask(enable ? GL_TRUE : GL_FALSE); }

void RenderES::setCullFace(bool enable) {
    if (enable)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glStencilMask(0xFF);
}

void RenderES::setColorMask(bool r, bool g, bool b, bool a) { glColorMask(r, g, b, a); }

void RenderES::setStencilTest(bool enable) {
    if (!enable) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    if (!mStencilCleared) {
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        mStencilCleared = true;
    }
}

void RenderES::setStencilFunc(uint32_t function, uint8_t reference, uint32_t operation) {
    static const GLenum kOps[] = {GL_KEEP, GL_INCR, GL_DECR};
    glStencilFunc(function == 1 ? GL_EQUAL : GL_ALWAYS, reference & 0xFF, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, kOps[operation < 3 ? operation : 0]);
}

void RenderES::setRenderTargetImpl(Texture* texture, bool clear, const uint8_t* color) {
    if (texture) {
        const char* kind = "custom";
        uint32_t* fbo = &mCustomFbo;
        if (texture == mMainRT) {
            fbo = &mMainFbo;
            kind = "main";
        } else if (texture == mOffscreenRT1) {
            fbo = &mOffscreenFbo[0];
        } else if (texture == mOffscreenRT2) {
            fbo = &mOffscreenFbo[1];
        }
        if (!*fbo) glGenFramebuffers(1, fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
        if (texture == mMainRT) {
            if (texture->getWidth() == 0 || texture->getHeight() == 0) {
                QUV_ASSERT(!"Invalid FBO texture size!");
            } else if (!mMainDepthStencil || mStencilWidth != texture->getWidth() || mStencilHeight != texture->getHeight()) {
                if (!mMainDepthStencil) glGenRenderbuffers(1, &mMainDepthStencil);
                glBindRenderbuffer(GL_RENDERBUFFER, mMainDepthStencil);
                // Depth and stencil in one buffer: entities need depth testing, clip rectangles the stencil.
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(texture->getWidth()),
                                      static_cast<GLsizei>(texture->getHeight()));
                glBindRenderbuffer(GL_RENDERBUFFER, 0);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mMainDepthStencil);
                mStencilWidth = texture->getWidth();
                mStencilHeight = texture->getHeight();
            }
        }
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getHandle(), 0);
        const GLenum st = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (st != GL_FRAMEBUFFER_COMPLETE)
            QUV_LOG_ERROR("FrameBuffer has invalid status '%d', type: '%s'\n", static_cast<int>(st), kind);
        glBindTexture(GL_TEXTURE_2D, texture->getHandle());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        glViewport(0, 0, static_cast<GLsizei>(texture->getRTWidth()), static_cast<GLsizei>(texture->getRTHeight()));
        checkError(__FILE__, __LINE__);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, mScreenWidth, mScreenHeight);
        checkError(__FILE__, __LINE__);
    }
    if (clear) {
        const uint8_t* c = color ? color : mClearColor;
        glClearColor(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void RenderES::uploadVertices(const void* data, uint32_t bytes) {
    if (!mStreamBuffer) glGenBuffers(1, &mStreamBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mStreamBuffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_STREAM_DRAW);
}

void RenderES::bindVertexBuffer() { glBindBuffer(GL_ARRAY_BUFFER, mStreamBuffer); }

void RenderES::unbindVertexBuffer() { glBindBuffer(GL_ARRAY_BUFFER, 0); }

bool RenderES::checkError(const char* file, int line) {
    const GLenum err = glGetError();
    if (err == GL_NO_ERROR) return true;
    QUV_LOG_ERROR("OpenGL ES error 0x%x in file %s at line %d\n", static_cast<unsigned>(err), file, line);
    QUV_ASSERT(!"GL error occured! See log for details!");
    return false;
}
