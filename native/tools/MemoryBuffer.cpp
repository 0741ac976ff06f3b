#include "tools/MemoryBuffer.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "core/prerequisites.h"

static_assert(std::endian::native == std::endian::little, "typed reads assume little-endian values");

namespace {

// Outside safe mode every refused operation also raises its assertion.
bool refuse(const MemoryBuffer& b, int line, const char* exprText) {
    if (!b.hasFlag(MemoryBuffer::fSafeMode)) QUV_ASSERT_AT(__FILE__, static_cast<unsigned>(line), exprText);
    return false;
}

}  // namespace

void MemoryBuffer::clear() {
    mBuffer = nullptr;
    mSize = 0;
    mPos = 0;
}

void MemoryBuffer::free() {
    if (mBuffer && hasFlag(fOwnsBuffer)) ::free(mBuffer);
    clear();
}

void* MemoryBuffer::detach() {
    void* p = mBuffer;
    clear();
    return p;
}

bool MemoryBuffer::setData(const void* src, uint32_t len, uint8_t flags) {
    free();
    if (!src || !len) return refuse(*this, __LINE__, "hasFlag(fSafeMode)");
    if (flags != kKeepFlags) setFlags(flags);
    void* p = quv_malloc(static_cast<int>(len));
    if (!p) return false;
    memcpy(p, src, len);
    mBuffer = static_cast<uint8_t*>(p);
    mSize = len;
    setFlag(fOwnsBuffer);
    return true;
}

bool MemoryBuffer::allocate(uint32_t size) {
    free();
    if (!size) return true;
    void* p = quv_malloc(static_cast<int>(size));
    if (!p) return false;
    mBuffer = static_cast<uint8_t*>(p);
    mSize = size;
    setFlag(fOwnsBuffer);
    return true;
}

bool MemoryBuffer::reallocate(uint32_t newSize) {
    if (!newSize) {
        free();
        return true;
    }
    void* p = quv_malloc(static_cast<int>(newSize));
    if (!p) {
        QUV_LOG_ERROR("Fail to allocate memory buffer with size '%d'\n", static_cast<int>(newSize));
        return false;
    }
    // A shrink keeps what fits and pulls the position back inside.
    const uint32_t keep = mSize < newSize ? mSize : newSize;
    if (mBuffer && keep) memcpy(p, mBuffer, keep);
    if (mBuffer && hasFlag(fOwnsBuffer)) ::free(mBuffer);
    mBuffer = static_cast<uint8_t*>(p);
    mSize = newSize;
    if (mPos > mSize) mPos = mSize;
    setFlag(fOwnsBuffer);
    return true;
}

bool MemoryBuffer::grow(uint32_t needed) {
    const uint64_t size = mSize;
    uint64_t newSize;
    if (needed < 2 * size) newSize = 2 * size;
    else newSize = needed + (size ? size : 1024);
    if (newSize > UINT32_MAX) newSize = needed;
    return reallocate(static_cast<uint32_t>(newSize));
}

bool MemoryBuffer::write(const void* src, uint32_t len) {
    if (hasFlag(fReadOnly)) return refuse(*this, __LINE__, "!hasFlag(fReadOnly) || hasFlag(fSafeMode)");
    const uint64_t newPos = static_cast<uint64_t>(mPos) + len;
    if (newPos > UINT32_MAX) return refuse(*this, __LINE__, "(newPos <= mSize && mBuffer) || hasFlag(fSafeMode)");
    if (newPos > mSize && hasFlag(fResizable) && !grow(static_cast<uint32_t>(newPos)))
        return refuse(*this, __LINE__, "hasFlag(fSafeMode)");
    if (newPos > mSize || !mBuffer)
        return refuse(*this, __LINE__, "(newPos <= mSize && mBuffer) || hasFlag(fSafeMode)");
    if (len) {
        if (!src) return refuse(*this, __LINE__, "src");
        memcpy(mBuffer + mPos, src, len);
    }
    mPos = static_cast<uint32_t>(newPos);
    return true;
}

bool MemoryBuffer::read(void* dst, uint32_t len) {
    if (len > mSize - mPos || !mBuffer)
        return refuse(*this, __LINE__, "(mPos + size <= mSize && mBuffer) || hasFlag(fSafeMode)");
    if (len) {
        if (!dst) return refuse(*this, __LINE__, "dst");
        memcpy(dst, mBuffer + mPos, len);
    }
    mPos += len;
    return true;
}

bool MemoryBuffer::setPosition(uint32_t pos) {
    if (pos > mSize && hasFlag(fResizable) && !grow(pos)) return refuse(*this, __LINE__, "hasFlag(fSafeMode)");
    if (pos > mSize) return refuse(*this, __LINE__, "pos <= mSize || hasFlag(fSafeMode)");
    mPos = pos;
    return true;
}

bool MemoryBuffer::skip(int delta) {
    const int64_t newPos = static_cast<int64_t>(mPos) + delta;
    if (newPos < 0) return refuse(*this, __LINE__, "newPos >= 0 || hasFlag(fSafeMode)");
    return setPosition(static_cast<uint32_t>(newPos));
}

void MemoryBuffer::discardFront(uint32_t n) {
    if (hasFlag(fReadOnly)) {
        refuse(*this, __LINE__, "!hasFlag(fReadOnly) || hasFlag(fSafeMode)");
        return;
    }
    if (n > mSize || !mBuffer) {
        refuse(*this, __LINE__, "(dataSize <= mSize && mBuffer) || hasFlag(fSafeMode)");
        return;
    }
    memmove(mBuffer, mBuffer + n, mSize - n);
    mPos = mPos > n ? mPos - n : 0;
}
