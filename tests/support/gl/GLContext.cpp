#include "tests/support/gl/GLContext.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

namespace test {

bool near(const Rgba& a, const Rgba& b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

GLContext::GLContext(int width, int height) : mWidth(width), mHeight(height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("korvessa-test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
        return;
    }
    mWindow = window;
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) {
        std::fprintf(stderr, "SDL_GL_CreateContext failed: %s\n", SDL_GetError());
        return;
    }
    mContext = ctx;
    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    // GLEW may leave a harmless GL error behind on some drivers.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (err != GLEW_OK) {
        std::fprintf(stderr, "glewInit failed: %s\n", reinterpret_cast<const char*>(glewGetErrorString(err)));
        return;
    }
    mOk = true;
}

GLContext::~GLContext() {
    if (mContext) {
        if (mFbo) glDeleteFramebuffers(1, &mFbo);
        if (mColor) glDeleteRenderbuffers(1, &mColor);
        if (mStencil) glDeleteRenderbuffers(1, &mStencil);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    }
    if (mWindow) SDL_DestroyWindow(static_cast<SDL_Window*>(mWindow));
    // SDL is not shut down: quitting unloads the D-Bus library it opened, whose own
    // one-time allocations would then show up as leaks without a name to suppress.
}

void GLContext::bindOffscreen() {
    if (!mFbo) {
        glGenFramebuffers(1, &mFbo);
        glGenRenderbuffers(1, &mColor);
        glGenRenderbuffers(1, &mStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, mColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, mWidth, mHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, mStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, mWidth, mHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mStencil);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glViewport(0, 0, mWidth, mHeight);
}

std::vector<Rgba> GLContext::readPixels(int x, int y, int w, int h) const {
    std::vector<Rgba> raw(static_cast<size_t>(w) * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows run bottom-up; callers think top-down.
    glReadPixels(x, mHeight - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<Rgba> out(raw.size());
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) out[row * w + col] = raw[(h - 1 - row) * w + col];
    return out;
}

Rgba GLContext::pixel(int x, int y) const { return readPixels(x, y, 1, 1)[0]; }

std::vector<Rgba> GLContext::readTexture(GLuint texture, int w, int h) {
    std::vector<Rgba> out(static_cast<size_t>(w) * h);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

}  // namespace test
