#include <gtest/gtest.h>

#include "core/file/file.h"
#include "tests/native/core/file/file_fixture.h"
#include "tests/support/LogCapture.h"

using test::FileTest;

namespace {

std::string readN(int id, int count) {
    std::string out(static_cast<size_t>(count), '\0');
    int got = 0;
    while (got < count) {
        const int n = file::streamRead(id, out.data() + got, static_cast<uint32_t>(count - got));
        if (n <= 0) break;
        got += n;
    }
    out.resize(static_cast<size_t>(got));
    return out;
}

}  // namespace

TEST_F(FileTest, StreamsArchiveEntriesAndFilesWithSeeks) {
    const std::string data = test::sampleBytes(400000, 3);
    test::makeZip(pathIn(file::stCache, "sounds.zip"),
                  {{"music/deflated.ogg", data, true}, {"music/stored.ogg", data, false}});
    put(file::stData, "music/plain.ogg", data);
    zip* z = file::zipOpen(file::stCache, "sounds.zip");
    ASSERT_TRUE(z);

    for (const char* name : {"music/deflated.ogg", "music/stored.ogg", "music/plain.ogg"}) {
        SCOPED_TRACE(name);
        test::LogCapture cap;
        const int id = file::streamOpen(file::stData, name);
        ASSERT_GT(id, 0);
        int size = 0;
        EXPECT_EQ(file::streamGetPosition(id, &size), 0);
        EXPECT_EQ(size, 400000);

        EXPECT_EQ(readN(id, 1000), data.substr(0, 1000));
        // Forward past more than one seek-buffer's worth, backwards (restart), forward again.
        const struct {
            int target;
            int expected;
        } seeks[] = {{300000, 300000}, {500, 500}, {500, 500}, {131072 * 2 + 7, 131072 * 2 + 7}, {-5, 0}};
        for (const auto& s : seeks) {
            EXPECT_TRUE(file::streamSetPosition(id, s.target)) << s.target;
            EXPECT_EQ(file::streamGetPosition(id, nullptr), s.expected);
            EXPECT_EQ(readN(id, 777), data.substr(static_cast<size_t>(s.expected), 777)) << s.target;
        }
        // Beyond the end clamps to the size; reading there gives 0 quietly.
        EXPECT_TRUE(file::streamSetPosition(id, 999999));
        EXPECT_EQ(file::streamGetPosition(id, nullptr), 400000);
        char byte;
        EXPECT_EQ(file::streamRead(id, &byte, 1), 0);
        EXPECT_TRUE(file::streamSetPosition(id, 399990));
        EXPECT_EQ(readN(id, 100), data.substr(399990));
        EXPECT_TRUE(file::streamClose(id));
        EXPECT_TRUE(cap.text().empty()) << cap.text();
    }
    file::zipClose(z, false);
}

TEST_F(FileTest, StreamKeepsItsArchiveOpen) {
    test::makeZip(pathIn(file::stCache, "a.zip"), {{"s.bin", test::sampleBytes(50000), true}});
    zip* z = file::zipOpen(file::stCache, "a.zip");
    const int id = file::streamOpen(file::stData, "s.bin");
    ASSERT_GT(id, 0);
    EXPECT_TRUE(file::zipClose(z, false));
    EXPECT_EQ(readN(id, 50000), test::sampleBytes(50000));
    EXPECT_TRUE(file::streamClose(id));
    EXPECT_FALSE(file::exists(file::stData, "s.bin"));
}

TEST_F(FileTest, StreamLimitsAndUnknownIds) {
    put(file::stDocuments, "f.bin", "abc");
    std::vector<int> ids;
    for (int i = 0; i < file::kMaxStreams; ++i) ids.push_back(file::streamOpen(file::stDocuments, "f.bin"));
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);

    test::LogCapture cap;
    EXPECT_EQ(file::streamOpen(file::stDocuments, "f.bin"), 0);
    EXPECT_TRUE(cap.contains("Couldn't open stream at path 'sandbox/documents/f.bin', limit reached (32)"));
    for (int id : ids) EXPECT_TRUE(file::streamClose(id));
    EXPECT_EQ(file::streamOpen(file::stDocuments, "none.bin"), 0);
    EXPECT_TRUE(cap.contains("Couldn't open stream at path 'sandbox/documents/none.bin', file not found!"));

    char buf[4];
    EXPECT_EQ(file::streamRead(ids[0], buf, 4), -1);
    EXPECT_TRUE(cap.contains("Couldn't read stream next data, stream does not exists!"));
    EXPECT_EQ(file::streamGetPosition(ids[0], nullptr), -1);
    EXPECT_TRUE(cap.contains("Couldn't get stream position, stream does not exists!"));
    EXPECT_FALSE(file::streamSetPosition(ids[0], 0));
    EXPECT_TRUE(cap.contains("Couldn't rewind stream, stream does not exists!"));
    EXPECT_FALSE(file::streamClose(ids[0]));
    EXPECT_TRUE(cap.contains("Couldn't close stream, stream does not exists!"));

    const int id = file::streamOpen(file::stDocuments, "f.bin");
    EXPECT_EQ(file::streamRead(id, nullptr, 4), 0);
    EXPECT_TRUE(cap.contains("Couldn't read stream next data, output buffer is not valid!"));
    EXPECT_TRUE(file::streamClose(id));
}

TEST_F(FileTest, ShutdownClosesStreamsLeftOpen) {
    put(file::stDocuments, "f.bin", "abc");
    test::makeZip(pathIn(file::stCache, "a.zip"), {{"e.bin", "entry", true}});
    ASSERT_TRUE(file::zipOpen(file::stCache, "a.zip"));
    ASSERT_GT(file::streamOpen(file::stData, "e.bin"), 0);
    ASSERT_GT(file::streamOpen(file::stDocuments, "f.bin"), 0);
    test::LogCapture cap;
    file::shutdown();
    EXPECT_TRUE(cap.asserted("gStreams.empty()"));
    file::init();  // the fixture shuts down again
}
