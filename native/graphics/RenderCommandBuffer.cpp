#include "graphics/RenderCommandBuffer.h"

#include <cstdlib>
#include <cstring>

#include "core/event.h"
#include "core/prerequisites.h"

RenderCommandBuffer::RenderCommandBuffer(uint32_t reserve) { mCommands.reserve(reserve); }

RenderCommandBuffer::~RenderCommandBuffer() { std::free(mSpriteVertices); }

RenderCommand* RenderCommandBuffer::addCommand() {
    QUV_ASSERT(mMode == modeCommandCreation);
    RenderCommand cmd;
    std::memset(static_cast<void*>(&cmd), 0, sizeof(cmd));
    cmd.index = static_cast<uint32_t>(mCommands.size());
    mCommands.push_back(cmd);
    return &mCommands.back();
}

RenderCommand* RenderCommandBuffer::begin() {
    QUV_ASSERT(mMode == modeCommandExecution || mMode == modeCommandCreation);
    return mCommands.data();
}

RenderCommand* RenderCommandBuffer::end() {
    QUV_ASSERT(mMode == modeCommandExecution || mMode == modeCommandCreation);
    return mCommands.data() + mCommands.size();
}

RenderCommand* RenderCommandBuffer::at(uint32_t index) {
    if (index >= mCommands.size()) {
        QUV_ASSERT(!"Invalid command index!");
        return nullptr;
    }
    return &mCommands[index];
}

void RenderCommandBuffer::beginCreation() {
    if (mMode != modeCommandCreation) mCommands.clear();
    mMode = modeCommandCreation;
}

bool RenderCommandBuffer::beginExecution() {
    if (mMode != modeCommandExecution) {
        mMode = modeCommandExecution;
        std::memset(mCounts, 0, sizeof(mCounts));
        mPrepared = prepareVertices();
    }
    return mPrepared;
}

void RenderCommandBuffer::endExecution() {
    mMode = modeIdle;
    std::memset(mCounts, 0, sizeof(mCounts));
    mCommands.clear();
}

bool RenderCommandBuffer::prepareVertices() {
    QUV_ASSERT(mMode == modeCommandExecution);
    std::memset(mCounts, 0, sizeof(mCounts));
    uint64_t needed = 0;
    for (const RenderCommand& c : mCommands) {
        if (c.type < 6) ++mCounts[c.type];
        if (c.type == RenderCommand::tDrawSprite) needed += c.drawSprite.vertsCapacity;
    }
    mSpriteVerticesCount = 0;
    if (mSpriteVerticesCapacity < needed) {
        std::free(mSpriteVertices);
        mSpriteVertices = nullptr;
        mSpriteVerticesCapacity = 0;
        const uint64_t capacity = needed + kVertexPadding;
        const uint64_t bytes = capacity * sizeof(SpriteVertex);
        mSpriteVertices = bytes < 0x7fffffff ? static_cast<SpriteVertex*>(std::calloc(capacity, sizeof(SpriteVertex)))
                                             : nullptr;
        if (!mSpriteVertices) {
            QUV_LOG_ERROR("quv_malloc fail to allocate data with size %u\n", static_cast<unsigned>(bytes));
            uint32_t payload = static_cast<uint32_t>(bytes);
            EventManager::instance()->sendEvent(EVENT_MEMORY_ALLOCATION_FAILURE, &payload);
            return false;
        }
        mSpriteVerticesCapacity = static_cast<uint32_t>(capacity);
    }
    static const int kCorners[6] = {0, 1, 2, 2, 1, 3};
    for (RenderCommand& c : mCommands) {
        if (c.type != RenderCommand::tDrawSprite) continue;
        RenderCommand::DrawSprite& ds = c.drawSprite;
        ds.vertices = mSpriteVertices + mSpriteVerticesCount;
        ds.firstVertex = mSpriteVerticesCount;
        mSpriteVerticesCount += ds.vertsCapacity;
        QUV_ASSERT(mSpriteVerticesCount <= mSpriteVerticesCapacity && ds.vertsCount == 0);
        if (!QUV_CHECK(ds.vertsCount + 6 <= ds.vertsCapacity)) continue;
        for (int k = 0; k < 6; ++k) ds.vertices[k] = ds.verts[kCorners[k]];
        ds.vertsCount = 6;
    }
    return true;
}
