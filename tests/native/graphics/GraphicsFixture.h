#pragma once
// A real renderer on a hidden GL window: file storages (data = the repository's data,
// documents and persistent storage fresh per test), Render::init and a screen of kSize.

#include <gtest/gtest.h>

#include <string>

#include "tests/native/graphics/ImageFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/gl/GLContext.h"

namespace test {

class GraphicsTest : public ::testing::Test {
public:
    static constexpr int kSize = 128;
    static GLContext& context();

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the documents storage (kind 1) under `name`.
    void put(const std::string& name, const images::Bytes& data);
    std::string docsRoot() const { return mDocs; }
    // A data storage of the test's own (shaders copied in) instead of the repository's.
    virtual bool ownDataRoot() const { return false; }
    std::string dataRoot() const { return mData; }
    std::string storageRoot() const { return mStorage; }
    // One whole frame: begin, draw, debug pass, end.
    void frame();
    // Pixel of the main render target at screen position (x, y), y down.
    Rgba mainPixel(int x, int y);
    // Pixel of the window after the final quad, y down.
    Rgba windowPixel(int x, int y);

    bool mHaveRenderer = false;

private:
    std::string mDocs;
    std::string mData;
    std::string mStorage;
};

}  // namespace test
