#pragma once
// A real OpenGL context for GL tests: a hidden SDL window (compatibility profile) with
// GLEW initialised, an off-screen colour+stencil framebuffer and pixel read-back.

#include <cstdint>
#include <vector>

#include <GL/glew.h>

namespace test {

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// True when two colours differ by at most `tol` per channel.
bool near(const Rgba& a, const Rgba& b, int tol = 2);

class GLContext {
public:
    // Creates the window and context; ok() tells whether that worked.
    GLContext(int width = 256, int height = 256);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    bool ok() const { return mOk; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

    // Binds a colour+stencil framebuffer of the context's size (made on first use).
    void bindOffscreen();
    GLuint offscreenFramebuffer() const { return mFbo; }

    // Pixels of the bound read framebuffer, rows top-down (y = 0 is the top row).
    std::vector<Rgba> readPixels(int x, int y, int w, int h) const;
    Rgba pixel(int x, int y) const;
    // Level 0 of a 2D texture, rows as stored (row 0 first).
    static std::vector<Rgba> readTexture(GLuint texture, int w, int h);

private:
    void* mWindow = nullptr;
    void* mContext = nullptr;
    GLuint mFbo = 0, mColor = 0, mStencil = 0;
    int mWidth, mHeight;
    bool mOk = false;
};

}  // namespace test
