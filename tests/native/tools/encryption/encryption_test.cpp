#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/LogCapture.h"
#include "tools/MD5.h"
#include "tools/encryption/encryption.h"

namespace {

std::string hex(const uint8_t* d, int n) {
    std::string s;
    char b[3];
    for (int i = 0; i < n; ++i) {
        snprintf(b, sizeof(b), "%02x", d[i]);
        s += b;
    }
    return s;
}

std::string md5Of(const std::string& text, size_t piece) {
    MD5Context ctx;
    md5Init(&ctx);
    for (size_t at = 0; at < text.size(); at += piece) {
        const size_t n = std::min(piece, text.size() - at);
        md5Update(&ctx, text.data() + at, static_cast<uint32_t>(n));
    }
    uint8_t digest[16];
    md5Final(&ctx, digest);
    return hex(digest, 16);
}

struct FreeDeleter {
    void operator()(char* p) const { free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

const std::string kAbcHeader = "352441c2";  // CRC-32 of "abc"

}  // namespace

TEST(Md5, Rfc1321VectorsWholeAndInPieces) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        // Piece sizes straddle the 64-byte block and the 56-byte padding boundary.
        for (size_t piece : {size_t(1), size_t(7), size_t(55), size_t(64), size_t(1000)})
            EXPECT_EQ(md5Of(c.text, piece), c.digest) << c.text << " in pieces of " << piece;
    }
}

TEST(Md5, ContextIsReusableAfterFinal) {
    MD5Context ctx;
    md5Init(&ctx);
    md5Update(&ctx, "junk", 4);
    uint8_t digest[16];
    md5Final(&ctx, digest);
    md5Update(&ctx, "abc", 3);
    md5Final(&ctx, digest);
    EXPECT_EQ(hex(digest, 16), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(XorContainer, LayoutIsCrcTextZeroPayloadUnderRepeatingKey) {
    const struct {
        uint32_t key;
        uint8_t bytes[4];
        int width;
    } keys[] = {
        {0xA1B2C3D4, {0xD4, 0xC3, 0xB2, 0xA1}, 4},
        {0x1234, {0x34, 0x12}, 2},
        {0x100, {0x00, 0x01}, 2},
        {0xFF, {0xFF}, 1},
        {0x5A, {0x5A}, 1},
    };
    const std::string plain = kAbcHeader + std::string(1, '\0') + "abc";
    for (const auto& k : keys) {
        uint32_t size = 0;
        Buffer out(encryption::xorEncryptCRC32("abc", 3, k.key, &size));
        ASSERT_TRUE(out);
        ASSERT_EQ(size, 12u);
        for (uint32_t i = 0; i < size; ++i)
            EXPECT_EQ(uint8_t(out.get()[i]), uint8_t(plain[i]) ^ k.bytes[i % k.width]) << std::hex << k.key << " byte " << i;
        EXPECT_EQ(out.get()[12], 0) << "trailing zero byte";
    }
}

TEST(XorContainer, RoundTripsWithTheDataKey) {
    const uint32_t key = encryption::getDataKey();
    ASSERT_GT(key, 0xFFFFu);
    const struct {
        std::string payload;
    } cases[] = {{"x"}, {"hello chat"}, {std::string("a\0b", 3)}, {std::string(5000, 'q')}};
    for (const auto& c : cases) {
        uint32_t size = 0;
        Buffer enc(encryption::xorEncryptCRC32(c.payload.data(), uint32_t(c.payload.size()), key, &size));
        ASSERT_EQ(size, c.payload.size() + 9);
        uint32_t outSize = 0;
        Buffer dec(encryption::xorDecryptCRC32(enc.get(), size, 0, &outSize));
        ASSERT_TRUE(dec);
        EXPECT_EQ(std::string(dec.get(), outSize), c.payload);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(dec.get()[outSize + i], 0);
    }
}

TEST(XorContainer, ShortDamagedOrForeignContainersGiveNull) {
    const uint32_t key = encryption::getDataKey();
    uint32_t size = 0;
    Buffer empty(encryption::xorEncryptCRC32("", 0, key, &size));
    EXPECT_EQ(size, 9u);
    {
        test::LogCapture cap;
        uint32_t outSize = 77;
        EXPECT_EQ(encryption::xorDecryptCRC32(empty.get(), 9, key, &outSize), nullptr);
        EXPECT_EQ(encryption::xorDecryptCRC32("abc", 3, key, nullptr), nullptr);
        EXPECT_EQ(outSize, 0u);
        EXPECT_FALSE(cap.contains("Fail to decrypt"));
    }

    Buffer enc(encryption::xorEncryptCRC32("payload", 7, key, &size));
    enc.get()[10] ^= 1;
    Buffer foreign(encryption::xorEncryptCRC32("payload", 7, 0x11223344 ^ key, &size));
    for (const char* data : {enc.get(), foreign.get()}) {
        test::LogCapture cap;
        EXPECT_EQ(encryption::xorDecryptCRC32(data, size, key, nullptr), nullptr);
        EXPECT_EQ(cap.count("Fail to decrypt buffer! Data is not valid!"), 1);
    }
}

TEST(XorContainer, DecryptionIgnoresTheKeyArgument) {
    uint32_t size = 0;
    Buffer enc(encryption::xorEncryptCRC32("z", 1, encryption::getDataKey(), &size));
    uint32_t outSize = 0;
    Buffer dec(encryption::xorDecryptCRC32(enc.get(), size, 0x12, &outSize));
    ASSERT_TRUE(dec);
    EXPECT_EQ(outSize, 1u);
    EXPECT_EQ(dec.get()[0], 'z');
}

TEST(XorContainer, DataKeyMustBeFourBytesWide) {
    const uint32_t before = encryption::getDataKey();
    test::LogCapture cap;
    EXPECT_FALSE(encryption::setDataKey(0xFFFF));
    EXPECT_EQ(encryption::getDataKey(), before);
    EXPECT_TRUE(cap.contains("Couldn't set the data key"));
    EXPECT_TRUE(encryption::setDataKey(0x10000));
    EXPECT_EQ(encryption::getDataKey(), 0x10000u);
    encryption::setDataKey(before);
}
