// The stand-in server's dates: the state file it keeps (read back, a broken one set aside
// and never written over), the catalogue it serves from our compiled stories, and the
// picture, music and zip files it makes for them.
#include "tools/local_server/dates_content.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "proto_zr7/velloria.pb.h"
#include "tests/support/ScratchFolder.h"
#include "tools/gs_server/GsTestServer.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The first entry of a zip archive held in memory.
std::string unzipped(const std::string& archive, std::string& name) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    zip_t* z = source ? zip_open_from_source(source, ZIP_CHECKCONS, &error) : nullptr;
    if (!z) {
        if (source) zip_source_free(source);
        return {};
    }
    zip_stat_t stat;
    std::string out;
    if (zip_stat_index(z, 0, 0, &stat) == 0) {
        name = stat.name;
        out.resize(stat.size);
        zip_file_t* f = zip_fopen_index(z, 0, 0);
        if (f && zip_fread(f, out.data(), out.size()) != zip_int64_t(out.size())) out.clear();
        if (f) zip_fclose(f);
    }
    zip_close(z);
    return out;
}

TEST(DatesContentTest, StateFileRoundTripsAndRefusesWhatIsNoState) {
    const std::string snapshot = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict/>\n</plist>";
    int version = -1;
    std::string read, problem;
    ASSERT_TRUE(local_server::decodeDatesState(local_server::encodeDatesState(7, snapshot), version, read, problem));
    EXPECT_EQ(version, 7);
    EXPECT_EQ(read, snapshot);
    ASSERT_TRUE(local_server::decodeDatesState(local_server::encodeDatesState(0, ""), version, read, problem));
    EXPECT_EQ(version, 0);
    EXPECT_EQ(read, "");
    for (const char* bad : {"", "korvessa-dates-state 1 3", "korvessa-dates-state 1 x\n", "korvessa-dates-state 1 -2\n",
                            "korvessa-dates-state 1 99999999999\n", "korvessa-kept-base 1 3\n", "korvessa-dates-state 1 \n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(local_server::decodeDatesState(bad, version, read, problem));
        EXPECT_FALSE(problem.empty());
    }
}

class DatesServeTest : public ::testing::Test {
protected:
    void SetUp() override {
        mFolder = test::scratchFolder();
        fs::create_directories(mFolder / "stories");
        for (const char* story : {"scene_1", "scene_2"})
            writeFile(mFolder / "stories" / (std::string(story) + ".json"), std::string("{\"story\":\"") + story + "\"}");
        ASSERT_TRUE(mServer.ok());
    }
    bool serve(const std::string& stateFile) {
        return local_server::answerDates(mDates, (mFolder / "stories").string(), stateFile,
                                         [this](const std::string& p) { mReports.push_back(p); });
    }
    fs::path mFolder;
    test::GsTestServer mServer;
    test::VelloriaServer mDates{mServer};
    std::vector<std::string> mReports;
};

TEST_F(DatesServeTest, ServesTwoScenesOfOurStoriesWithTheirPictureAndMusic) {
    ASSERT_TRUE(serve(""));
    EXPECT_TRUE(mReports.empty());
    EXPECT_EQ(mDates.version(), 0);
    // The catalogue as get_player_state carries it: one girl, two scenes, each with its
    // story, the music and its picture, zipped and at the server's file addresses.
    proto_zr7::velloria::VelPlayerState content;
    ASSERT_TRUE(content.ParseFromString(mDates.content()));
    ASSERT_EQ(content.girls_size(), 1);
    const auto& girl = content.girls(0);
    EXPECT_EQ(girl.name(), "mira");
    ASSERT_EQ(girl.scenes_size(), 2);
    const std::string stories[] = {"mira_scene_1.json.zip", "mira_scene_2.json.zip"};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const auto& scene = girl.scenes(s);
        EXPECT_EQ(scene.dialog_url().url(), mDates.url(stories[s]));
        EXPECT_GT(scene.dialog_url().size(), 0u);
        EXPECT_EQ(scene.dialog_audio().audio_url().url(), mDates.url("mira_theme.wav.zip"));
        ASSERT_EQ(scene.images_size(), 1);
        EXPECT_NE(scene.images(0).image_url().url().find(".png.zip"), std::string::npos);
    }
    EXPECT_NE(girl.scenes(0).images(0).image_url().url(), girl.scenes(1).images(0).image_url().url());

    // What the files hold.
    const std::string png = local_server::makePicture(320, 200, 0x2E6B4F);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_GT(png.size(), 500u) << "a download of 500 bytes or fewer counts as failed";
    const std::string tone = local_server::makeTone(2.0, 392.0);
    EXPECT_EQ(tone.substr(0, 4), "RIFF");
    EXPECT_EQ(tone.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(tone.size(), 44u + 2u * 22050u * 2u);
    std::string name;
    EXPECT_EQ(unzipped(local_server::zipOf("mira_theme.wav", tone), name), tone);
    EXPECT_EQ(name, "mira_theme.wav");
}

TEST_F(DatesServeTest, TheKeptStateIsAnsweredAndABrokenOneIsSetAside) {
    const fs::path kept = mFolder / "dates_state";
    writeFile(kept, local_server::encodeDatesState(4, "<plist/>"));
    ASSERT_TRUE(serve(kept.string()));
    EXPECT_EQ(mDates.version(), 4);
    EXPECT_EQ(mDates.snapshot(), "<plist/>");
    EXPECT_TRUE(mReports.empty());

    writeFile(kept, "not a dates state");
    ASSERT_TRUE(serve(kept.string()));
    EXPECT_EQ(mDates.version(), 0);
    EXPECT_EQ(mDates.snapshot(), "");
    ASSERT_EQ(mReports.size(), 1u);
    EXPECT_NE(mReports[0].find("set aside"), std::string::npos) << mReports[0];
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(readFile(kept.string() + ".broken"), "not a dates state");
}

TEST_F(DatesServeTest, WithoutTheCompiledStoriesTheCatalogueIsEmpty) {
    fs::remove(mFolder / "stories" / "scene_2.json");
    EXPECT_FALSE(serve(""));
    ASSERT_EQ(mReports.size(), 1u);
    EXPECT_NE(mReports[0].find("scene_2.json"), std::string::npos) << mReports[0];
}

}  // namespace
