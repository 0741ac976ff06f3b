#include "tools/MemoryBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/prerequisites.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr uint8_t kGrowable = MemoryBuffer::fResizable;

TEST(MemoryBuffer, GrowsByDoublingOrByNeedPlusSize) {
    MemoryBuffer b(kGrowable);
    char bytes[3000] = {};
    ASSERT_TRUE(b.write(bytes, 10));
    EXPECT_EQ(b.getSize(), 1034u);  // empty: needed + 1024
    ASSERT_TRUE(b.write(bytes, 3000));
    EXPECT_EQ(b.getSize(), 4044u);  // 3010 + 1034
    EXPECT_EQ(b.getPosition(), 3010u);

    MemoryBuffer c(kGrowable);
    ASSERT_TRUE(c.allocate(100));
    ASSERT_TRUE(c.setPosition(50));
    ASSERT_TRUE(c.write(bytes, 100));
    EXPECT_EQ(c.getSize(), 200u);  // doubling suffices

    MemoryBuffer d(kGrowable);
    ASSERT_TRUE(d.setPosition(10));  // moving past the end grows too
    EXPECT_EQ(d.getSize(), 1034u);
}

TEST(MemoryBuffer, WriteThenReadBackTypedValues) {
    MemoryBuffer b(kGrowable);
    const uint8_t raw[] = {0x34, 0x12, 0x7F};
    const float f = -1.25f;
    ASSERT_TRUE(b.write(raw, 3));
    ASSERT_TRUE(b.write(&f, 4));
    ASSERT_TRUE(b.setPosition(0));
    EXPECT_EQ(b.readUInt16(), 0x1234);
    EXPECT_EQ(b.readByte(), 0x7F);
    EXPECT_EQ(b.readFloatOr(0.f), -1.25f);
    EXPECT_EQ(b.getPosition(), 7u);
}

TEST(MemoryBuffer, FailedReadsGiveDefaultsAndKeepThePosition) {
    test::LogCapture cap;
    MemoryBuffer empty;
    EXPECT_EQ(empty.readFloatOr(2.5f), 2.5f);
    EXPECT_EQ(empty.readByteOr(9), 9);

    const uint8_t raw[] = {1, 2, 3, 4};
    MemoryBuffer b(raw, 4, 0);
    ASSERT_TRUE(b.setPosition(3));
    cap.clear();
    EXPECT_EQ(b.readUInt16(), 0);
    EXPECT_EQ(b.getPosition(), 3u);
    EXPECT_TRUE(cap.asserted("(mPos + size <= mSize && mBuffer) || hasFlag(fSafeMode)"));

    // A length that would wrap the 32-bit position is refused, not wrapped.
    uint8_t dst[4];
    EXPECT_FALSE(b.read(dst, 0xFFFFFFFFu));
    EXPECT_EQ(b.getPosition(), 3u);
}

TEST(MemoryBuffer, SafeModeFailsWithoutAssertions) {
    test::LogCapture cap;
    const uint8_t raw[] = {1, 2, 3, 4};
    MemoryBuffer ro(raw, 4, MemoryBuffer::fReadOnly | MemoryBuffer::fSafeMode);
    EXPECT_FALSE(ro.write(raw, 1));
    ro.discardFront(1);
    EXPECT_EQ(ro.getData()[0], 1);
    MemoryBuffer fixed(raw, 4, MemoryBuffer::fSafeMode);
    ASSERT_TRUE(fixed.setPosition(2));
    EXPECT_FALSE(fixed.write(raw, 3));
    EXPECT_FALSE(fixed.setPosition(5));
    EXPECT_FALSE(fixed.skip(-3));
    EXPECT_EQ(fixed.readUInt16(), 0x0403);
    EXPECT_EQ(fixed.readByteOr(7), 7);
    EXPECT_FALSE(fixed.setData(nullptr, 0));
    EXPECT_TRUE(cap.assertions().empty());
}

TEST(MemoryBuffer, RefusalsAssertOutsideSafeMode) {
    test::LogCapture cap;
    const uint8_t raw[] = {1, 2, 3, 4};
    MemoryBuffer ro(raw, 4, MemoryBuffer::fReadOnly);
    EXPECT_FALSE(ro.write(raw, 1));
    EXPECT_TRUE(cap.asserted("!hasFlag(fReadOnly) || hasFlag(fSafeMode)"));

    MemoryBuffer fixed(raw, 4, 0);
    EXPECT_FALSE(fixed.write(raw, 5));
    EXPECT_TRUE(cap.asserted("(newPos <= mSize && mBuffer) || hasFlag(fSafeMode)"));
    EXPECT_FALSE(fixed.setPosition(5));
    EXPECT_TRUE(cap.asserted("pos <= mSize || hasFlag(fSafeMode)"));
    EXPECT_FALSE(fixed.skip(-1));
    EXPECT_TRUE(cap.asserted("newPos >= 0 || hasFlag(fSafeMode)"));
    fixed.discardFront(5);
    EXPECT_TRUE(cap.asserted("(dataSize <= mSize && mBuffer) || hasFlag(fSafeMode)"));
    EXPECT_EQ(fixed.getPosition(), 0u);
}

TEST(MemoryBuffer, DiscardFrontMovesTheTailAndThePosition) {
    uint8_t raw[10];
    for (int i = 0; i < 10; ++i) raw[i] = static_cast<uint8_t>(i);
    MemoryBuffer b(raw, 10, 0);
    ASSERT_TRUE(b.setPosition(6));
    b.discardFront(4);
    EXPECT_EQ(b.getPosition(), 2u);
    EXPECT_EQ(b.getSize(), 10u);
    EXPECT_EQ(0, memcmp(b.getData(), raw + 4, 6));
    b.discardFront(8);  // past the position: clamps to 0
    EXPECT_EQ(b.getPosition(), 0u);
}

TEST(MemoryBuffer, SetDataKeepsOrReplacesFlags) {
    const uint8_t raw[] = {1, 2};
    MemoryBuffer b(MemoryBuffer::fResizable | MemoryBuffer::fSafeMode);
    ASSERT_TRUE(b.setData(raw, 2));
    EXPECT_EQ(b.getFlags(), MemoryBuffer::fResizable | MemoryBuffer::fSafeMode | MemoryBuffer::fOwnsBuffer);
    ASSERT_TRUE(b.setData(raw, 2, MemoryBuffer::fReadOnly));
    EXPECT_EQ(b.getFlags(), MemoryBuffer::fReadOnly | MemoryBuffer::fOwnsBuffer);
    b.free();
    EXPECT_EQ(b.getData(), nullptr);
    EXPECT_EQ(b.getFlags(), MemoryBuffer::fReadOnly | MemoryBuffer::fOwnsBuffer);
}

void* failingAlloc(size_t) { return nullptr; }

TEST(MemoryBuffer, AllocationFailuresLeaveTheBufferUnchanged) {
    test::LogCapture cap;
    const uint8_t raw[] = {5, 6, 7, 8};
    MemoryBuffer b(raw, 4, MemoryBuffer::fResizable);
    ASSERT_TRUE(b.setPosition(4));
    quv_malloc_detail::setAllocator(failingAlloc);
    const bool wrote = b.write(raw, 1);
    MemoryBuffer fresh;
    const bool allocated = fresh.allocate(16);
    quv_malloc_detail::setAllocator(nullptr);

    EXPECT_FALSE(wrote);
    EXPECT_TRUE(cap.contains("Fail to allocate memory buffer with size '8'"));
    EXPECT_TRUE(cap.asserted("hasFlag(fSafeMode)"));
    EXPECT_EQ(b.getSize(), 4u);
    EXPECT_EQ(b.getPosition(), 4u);
    EXPECT_EQ(0, memcmp(b.getData(), raw, 4));
    EXPECT_FALSE(allocated);
    EXPECT_EQ(fresh.getData(), nullptr);
    EXPECT_EQ(fresh.getSize(), 0u);
}

}  // namespace
