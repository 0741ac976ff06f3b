// The render command buffer on its own: modes, vertex preparation and counts.

#include <gtest/gtest.h>

#include "graphics/RenderCommandBuffer.h"
#include "tests/support/LogCapture.h"

namespace {

RenderCommand* addSprite(RenderCommandBuffer& b, float x) {
    RenderCommand* c = b.addCommand();
    c->type = RenderCommand::tDrawSprite;
    for (int k = 0; k < 4; ++k) c->drawSprite.verts[k] = SpriteVertex{x + k, 0, 0, 0, 1, 1, 1, 1};
    c->drawSprite.vertsCapacity = 6;
    return c;
}

TEST(CommandBufferTest, EachSpriteCommandGetsSixVerticesInCornerOrder) {
    RenderCommandBuffer b(4);
    EXPECT_EQ(b.getMode(), RenderCommandBuffer::modeConstructed);
    b.beginCreation();
    addSprite(b, 0);
    RenderCommand* clip = b.addCommand();
    clip->type = RenderCommand::tClipRect;
    addSprite(b, 10);
    EXPECT_EQ(b.at(2)->index, 2u);
    ASSERT_TRUE(b.beginExecution());
    EXPECT_EQ(b.getVerticesCount(), 12u);
    EXPECT_EQ(b.getVerticesCapacity(), 12u + RenderCommandBuffer::kVertexPadding);
    EXPECT_EQ(b.getCount(RenderCommand::tDrawSprite), 2u);
    EXPECT_EQ(b.getCount(RenderCommand::tClipRect), 1u);
    const RenderCommand::DrawSprite& second = b.at(2)->drawSprite;
    EXPECT_EQ(second.firstVertex, 6u);
    EXPECT_EQ(second.vertsCount, 6u);
    const int corners[6] = {0, 1, 2, 2, 1, 3};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(b.getVertices()[6 + k].x, 10.f + corners[k]);
    b.endExecution();
    EXPECT_EQ(b.getMode(), RenderCommandBuffer::modeIdle);
    EXPECT_EQ(b.size(), 0u);
}

TEST(CommandBufferTest, EmptyPassPreparesNothingAndModeMisuseAsserts) {
    RenderCommandBuffer b(4);
    b.beginCreation();
    ASSERT_TRUE(b.beginExecution());
    EXPECT_EQ(b.getVerticesCount(), 0u);
    EXPECT_EQ(b.begin(), b.end());
    test::LogCapture cap;
    b.addCommand();
    EXPECT_TRUE(cap.asserted("mMode == modeCommandCreation"));
    EXPECT_EQ(b.at(7), nullptr);
    EXPECT_TRUE(cap.asserted("!\"Invalid command index!\""));
    b.endExecution();
    b.begin();
    EXPECT_TRUE(cap.asserted("mMode == modeCommandExecution || mMode == modeCommandCreation"));
}

}  // namespace
