// The program's forwarders to libraries it opens on first use: nothing is loaded before
// the first call, the calls reach the real library, and a library that cannot be opened
// gives one logged error and failed calls.
#include <dlfcn.h>
#include <fribidi.h>
#include <gtest/gtest.h>
#include <strophe.h>
#include <webp/decode.h>
#include <zip.h>

#include <cstdio>
#include <string>

// after <cstdio>, which it needs
#include <jpeglib.h>

#include "app/on_demand.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

bool isLoaded(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(OnDemand, ArchivesWrittenAndReadThroughTheForwarders) {
    ASSERT_FALSE(isLoaded("libzip.so.4"));
    const std::string path = (test::scratchFolder() / "a.zip").string();
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr) << error;
    EXPECT_TRUE(isLoaded("libzip.so.4"));
    static const char kBody[] = "zipped body";
    zip_source_t* source = zip_source_buffer(za, kBody, sizeof(kBody), 0);
    ASSERT_NE(source, nullptr);
    ASSERT_GE(zip_file_add(za, "f.txt", source, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(za), 0);

    za = zip_open(path.c_str(), 0, &error);
    ASSERT_NE(za, nullptr);
    EXPECT_EQ(zip_get_num_entries(za, 0), 1);
    const zip_int64_t index = zip_name_locate(za, "f.txt", 0);
    ASSERT_EQ(index, 0);
    zip_stat_t st;
    zip_stat_init(&st);
    ASSERT_EQ(zip_stat_index(za, zip_uint64_t(index), 0, &st), 0);
    EXPECT_EQ(st.size, sizeof(kBody));
    zip_file_t* f = zip_fopen_index(za, zip_uint64_t(index), 0);
    ASSERT_NE(f, nullptr);
    char read[sizeof(kBody)] = {};
    EXPECT_EQ(zip_fread(f, read, sizeof(read)), zip_int64_t(sizeof(kBody)));
    EXPECT_STREQ(read, kBody);
    zip_fclose(f);
    zip_discard(za);
}

TEST(OnDemand, StanzasBuiltThroughTheForwarders) {
    ASSERT_FALSE(isLoaded("libstrophe.so.0"));
    xmpp_initialize();
    EXPECT_TRUE(isLoaded("libstrophe.so.0"));
    xmpp_ctx_t* ctx = xmpp_ctx_new(nullptr, nullptr);
    ASSERT_NE(ctx, nullptr);
    xmpp_stanza_t* message = xmpp_message_new(ctx, "chat", "a@example.org", "id1");
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(xmpp_stanza_get_type(message), "chat");
    EXPECT_STREQ(xmpp_stanza_get_attribute(message, "to"), "a@example.org");
    xmpp_stanza_release(message);
    xmpp_ctx_free(ctx);
}

TEST(OnDemand, DecodersAndTextLayoutAnswerThroughTheForwarders) {
    struct Case {
        const char* soname;
        void (*call)();
    };
    const Case cases[] = {
        {"libjpeg.so.62",
         [] {
             jpeg_error_mgr mgr{};
             EXPECT_EQ(jpeg_std_error(&mgr), &mgr);
             EXPECT_NE(mgr.error_exit, nullptr);  // the library's own
         }},
        {"libwebp.so.7",
         [] {
             const uint8_t junk[16] = {'R', 'I', 'F', 'F'};
             WebPBitstreamFeatures features;
             // The library's own answer; without it the forwarder says "unsupported".
             EXPECT_EQ(WebPGetFeatures(junk, sizeof(junk), &features), VP8_STATUS_BITSTREAM_ERROR);
         }},
        {"libfribidi.so.0",
         [] {
             const FriBidiChar text[] = {'a', 0x05D0};  // Latin, then Hebrew
             FriBidiCharType types[2] = {};
             fribidi_get_bidi_types(text, 2, types);
             EXPECT_EQ(types[0], FRIBIDI_TYPE_LTR);
             EXPECT_EQ(types[1], FRIBIDI_TYPE_RTL);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(isLoaded(c.soname)) << c.soname;
        c.call();
        EXPECT_TRUE(isLoaded(c.soname)) << c.soname;
    }
}

TEST(OnDemand, ALibraryThatCannotBeOpenedIsReportedOnce) {
    test::LogCapture log;
    on_demand::Library absent{"libkorvessa-absent.so.1"};
    EXPECT_EQ(on_demand::symbol(absent, "f"), nullptr);
    EXPECT_EQ(on_demand::symbol(absent, "g"), nullptr);
    EXPECT_EQ(log.count("Couldn't load 'libkorvessa-absent.so.1'"), 1) << log.text();

    on_demand::Library zlib{"libz.so.1"};
    EXPECT_NE(on_demand::symbol(zlib, "zlibVersion"), nullptr);
    EXPECT_EQ(on_demand::symbol(zlib, "zip_open"), nullptr);
    EXPECT_TRUE(log.contains("'libz.so.1' has no 'zip_open'")) << log.text();
}

}  // namespace
