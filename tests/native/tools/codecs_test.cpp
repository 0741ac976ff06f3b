#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tools/compression/compression.h"
#include "tools/encoding/base64.h"
#include "tools/tools.h"

namespace {

std::string encode(const std::string& in) {
    std::string out(base64_encoded_len(static_cast<uint32_t>(in.size())), '?');
    base64_encode(in.data(), static_cast<uint32_t>(in.size()), out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

TEST(Base64, EncodesWithPadding) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {"\xff\xfe\xfd", "//79"}};
    for (const auto& c : cases) EXPECT_EQ(encode(c.in), c.out) << c.in;
}

TEST(Base64, DecodeStopsAtPaddingAndNeverOverrunsItsOutput) {
    test::LogCapture cap;
    char out[8] = {};
    EXPECT_EQ(base64_decode("YQ==", 4, out, 3), 1u);
    EXPECT_EQ(out[0], 'a');

    // A length that is not a multiple of 4 asserts but the complete part still decodes.
    char two[2];
    EXPECT_EQ(base64_decode("YWJ", 3, two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "ab");
    EXPECT_TRUE(cap.asserted("!(base64len % 4)"));

    // Stops at the first character outside the alphabet.
    memset(out, 0, sizeof(out));
    EXPECT_EQ(base64_decode("YWJj\nYWJj", 8, out, 8), 3u);
    EXPECT_EQ(std::string(out), "abc");

    // Output too small for the announced length: nothing is decoded.
    cap.clear();
    EXPECT_EQ(base64_decode("YWJjYWJj", 8, out, 5), 0u);
    EXPECT_TRUE(cap.asserted("data && dataSize && resBuffer && resBufferSize >= base64_decoded_len(dataSize)"));
}

TEST(Base64, RoundTripsEveryLength) {
    std::string in;
    for (int n = 1; n < 70; ++n) {
        in.push_back(static_cast<char>(n * 37));
        const std::string text = encode(in);
        std::string back(base64_decoded_len(static_cast<uint32_t>(text.size())), '\0');
        const uint32_t got = base64_decode(text.data(), static_cast<uint32_t>(text.size()), back.data(),
                                           static_cast<uint32_t>(back.size()));
        back.resize(got);
        EXPECT_EQ(back, in) << n;
    }
}

TEST(Hashes, KnownDigests) {
    EXPECT_EQ(tools::crc32("123456789", 9), 0xCBF43926u);
    simple_string<33> hex;
    tools::md5Hex("", 0, hex);
    EXPECT_STREQ(hex.c_str(), "d41d8cd98f00b204e9800998ecf8427e");
    tools::md5Hex("abc", 3, hex);
    EXPECT_STREQ(hex.c_str(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Utf, ConvertsBothWaysIncludingTheTerminator) {
    std::string u8;
    tools::wideToUtf8(u"\u00e9", &u8);
    EXPECT_EQ(u8, std::string("\xC3\xA9", 3));  // the NUL is inside the length

    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    tools::wideToUtf8(pair, &u8);
    EXPECT_EQ(u8, std::string("\xF0\x9F\x98\x80", 5));

    std::u16string u16;
    tools::utf8ToWide("\xF0\x9F\x98\x80" "a\xC3\xA9", &u16);
    EXPECT_EQ(u16, std::u16string(u"\U0001F600a\u00e9", 5));

    // Without an out string the result is the shared static text.
    EXPECT_STREQ(tools::wideToUtf8(u"abc", nullptr), "abc");
}

TEST(Utf, BrokenSequencesNeverReadPastTheTerminator) {
    // A lead byte cut by the end, and a stray continuation byte, stand for themselves.
    std::u16string u16;
    tools::utf8ToWide("a\xE2\x82", &u16);
    EXPECT_EQ(u16, std::u16string(u"a\u00e2\u0082", 4));
    tools::utf8ToWide("\x80", &u16);
    EXPECT_EQ(u16, std::u16string(u"\u0080", 2));

    // A high surrogate not followed by a low one is not merged with its neighbour.
    const char16_t lone[] = {0xD83D, u'x', 0};
    std::string u8;
    tools::wideToUtf8(lone, &u8);
    EXPECT_EQ(u8, std::string("\xED\xA0\xBDx", 5));
    const char16_t atEnd[] = {0xD83D, 0};
    tools::wideToUtf8(atEnd, &u8);
    EXPECT_EQ(u8, std::string("\xED\xA0\xBD", 4));
}

TEST(CaseAndStats, Texts) {
    EXPECT_STREQ(tools::toUpperCase("abc-1"), "ABC-1");
    EXPECT_STREQ(tools::toLowerCase("AbC-Z"), "abc-z");

    simple_string<512> s;
    NetworkTimings t{};
    tools::appendNetworkStats(s, true, 0, &t);
    EXPECT_STREQ(s.c_str(), "result|1");

    s.clear();
    t = NetworkTimings{1, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    tools::appendNetworkStats(s, false, 404, &t);
    EXPECT_STREQ(s.c_str(),
                 "result|0|network_code|404|ns_lookup|1|ns_connect|2|ns_app_connect|3|ns_pre_transfer|4|"
                 "ns_start_transfer|5|ns_end_transfer|6|ns_total|7|ns_download|8|ns_upload|9");
}

// Compresses with zlib itself; windowBits 15 is zlib, 31 gzip.
std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& in, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

TEST(Inflate, GrowsFromTheInputSizeToTheWholeOutput) {
    std::vector<uint8_t> plain(200000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i % 7);
    for (const bool gzip : {false, true}) {
        const auto packed = deflateBytes(plain, gzip ? 31 : 15);
        ASSERT_LT(packed.size(), 1000u);
        uint32_t size = 0;
        void* out = compression::zip_decompress(packed.data(), static_cast<uint32_t>(packed.size()), &size, gzip);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(size, plain.size());
        EXPECT_EQ(0, memcmp(out, plain.data(), plain.size()));
        free(out);
    }
}

TEST(Inflate, BadStreamsGiveNullWithALoggedError) {
    std::vector<uint8_t> plain(100000, 'x');
    const auto gz = deflateBytes(plain, 31);
    const auto zl = deflateBytes(plain, 15);
    test::LogCapture cap;
    uint32_t size = 0;
    EXPECT_EQ(compression::zip_decompress(gz.data(), static_cast<uint32_t>(gz.size()), &size, false), nullptr);
    EXPECT_TRUE(cap.contains("Fail to unzip data with size"));

    // A stream cut before its end is a failure, not a short success.
    cap.clear();
    EXPECT_EQ(compression::zip_decompress(zl.data(), static_cast<uint32_t>(zl.size() - 4), &size, false), nullptr);
    EXPECT_TRUE(cap.contains("Fail to unzip data with size"));
    EXPECT_EQ(compression::zip_decompress(nullptr, 10, &size, false), nullptr);
}

}  // namespace
