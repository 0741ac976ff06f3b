// The dates as a player meets them: the HUD's "Dates" on the own base lists the stand-in
// server's scenes, "Open" downloads one and plays its dialogue with its picture and music, an
// answer leads to the next line, and the progress goes to the server. After both stop
// and the client's own copy of the progress is gone, the next session takes it back from
// the server (its state file) and the scene goes on at the same line, to the date's end;
// back in the list, the other date tells what is left of it to download.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

using test::countOf;

constexpr const char* kOnScreen = "GameLogic: the star base is on screen";
constexpr const char* kFirstLine = "DatesView: line Mira: You made it! I was starting to think the shuttle had lost you.\n";
constexpr const char* kSecondLine =
    "DatesView: line Mira: The gardens are quiet at this hour. Shall we walk up to the viewing deck?\n";

// The kilobytes the last listing of date 2 says are left to download; -1 when it gives no
// such size.
int date2KilobytesToDownload(const std::string& log) {
    const std::string mark = "DatesView: Mira, date 2: new, ";
    const size_t at = log.rfind(mark);
    int kilobytes = -1, end = 0;
    if (at == std::string::npos || sscanf(log.c_str() + at + mark.size(), "%d KB to download%n", &kilobytes, &end) != 1 ||
        end == 0)
        return -1;
    return kilobytes;
}

// The first removal error of `log` with the path and errno lines after it; empty when none.
std::string firstRemovalError(const std::string& log) {
    const size_t at = log.find("was occurred while removing");
    if (at == std::string::npos) return "";
    const size_t start = log.rfind('\n', at);
    return log.substr(start == std::string::npos ? 0 : start + 1, 400);
}

class DatesRunTest : public test::ProgramRunTest {
protected:
    // The stand-in server and then the program, which has the test world's silent OpenAL
    // output as its speakers: Xvfb has no sound device, and the scene's music needs one.
    bool start(const std::string& datesFile) {
        if (!startServer({"--dates-file", datesFile})) return false;
        return startProgram({});
    }
    bool clickButton(const std::string& name) {
        int x = 0, y = 0;
        return test::buttonCentre(log(), name, x, y) && test::click(x, y);
    }
    // A button of the dates view, from its last line "DatesView: button NAME x0-x1 at y
    // y0-y1".
    bool clickViewButton(const std::string& name) {
        const std::string text = log();
        const std::string mark = "DatesView: button " + name + " ";
        const size_t at = text.rfind(mark);
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        return at != std::string::npos &&
               sscanf(text.c_str() + at + mark.size(), "%d-%d at y %d-%d", &x0, &x1, &y0, &y1) == 4 &&
               test::click((x0 + x1) / 2, (y0 + y1) / 2);
    }
    // Removes the client's dates progress file wherever its documents are; answers how
    // many there were.
    int removeClientProgress() {
        std::vector<fs::path> roots = {mBase};
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            if (const char* dir = std::getenv(name)) roots.emplace_back(dir);
        int removed = 0;
        for (const fs::path& root : roots) {
            std::error_code error;
            std::vector<fs::path> found;
            for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
                 !error && it != fs::recursive_directory_iterator(); it.increment(error))
                if (it->path().filename() == "dates_progress") found.push_back(it->path());
            for (const fs::path& p : found) removed += fs::remove(p, error) ? 1 : 0;
        }
        return removed;
    }
};

TEST_F(DatesRunTest, APlayerPlaysADateToAnAnswerAndGoesOnAfterARestart) {
    const std::string datesFile = (mBase / "dates_state").string();
    ASSERT_TRUE(start(datesFile)) << "the local game server did not hand out its settings";
    ASSERT_TRUE(logged(kOnScreen, 180)) << log();

    ASSERT_TRUE(clickButton("dates")) << log();
    ASSERT_TRUE(logged("DatesView: open", 60)) << log();
    // Both scenes of the server's catalogue, new and still to download.
    ASSERT_TRUE(logged("DatesView: Mira, date 2: new, ", 120)) << log();
    EXPECT_NE(log().find("DatesView: Mira, date 1: new, "), std::string::npos) << log();
    const int date2Whole = date2KilobytesToDownload(log());
    EXPECT_GT(date2Whole, 0) << log();
    ASSERT_TRUE(clickViewButton("scene_0_0")) << log();
    ASSERT_TRUE(logged(kFirstLine, 120)) << log();
    ASSERT_TRUE(logged("DatesView: choice 1 I would never miss this.\n", 10)) << log();
    EXPECT_NE(log().find("DatesView: picture 1\n"), std::string::npos) << log();
    EXPECT_NE(log().find("DatesView: date 1 of Mira open\n"), std::string::npos) << log();
    EXPECT_TRUE(logged("DatesView: music playing\n", 10)) << log();

    ASSERT_TRUE(clickViewButton("choice_0")) << log();
    ASSERT_TRUE(logged(kSecondLine, 60)) << log();
    ASSERT_TRUE(logged("DatesView: choice 1 Only if you tell me a secret first.\n", 10)) << log();
    // The opening and the answer are saved with the server, none is left to send.
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string text = log();
            const size_t saved = countOf(text, "The state is saved, version ");
            return saved >= 2 && saved == countOf(text, "Save the state, version ");
        },
        60))
        << log();
    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);
    const std::string first = log();
    EXPECT_EQ(test::scriptErrors(first), "") << first;
    // Downloading the scene clears its part files first, which are not there yet: no error.
    EXPECT_EQ(firstRemovalError(first), "");
    EXPECT_EQ(countOf(first, kSecondLine), 1u) << first;

    // Only the server has the progress now.
    EXPECT_EQ(removeClientProgress(), 1);
    fs::rename(mBase / "build" / "log.txt", mBase / "first_log.txt");
    ASSERT_TRUE(start(datesFile));
    ASSERT_TRUE(logged(kOnScreen, 180)) << log();
    ASSERT_TRUE(clickButton("dates")) << log();
    ASSERT_TRUE(logged("DatesView: Mira, date 1: 40% done\n", 120)) << log();
    // The view lists date 1, its button and then date 2: wait for the last before reading
    // the button.
    ASSERT_TRUE(logged("DatesView: Mira, date 2: new, ", 10)) << log();
    ASSERT_TRUE(clickViewButton("scene_0_0")) << log();
    ASSERT_TRUE(logged(kSecondLine, 60)) << log();
    ASSERT_TRUE(logged("DatesView: choice 0 Lead the way.\n", 10)) << log();
    EXPECT_TRUE(logged("DatesView: music playing\n", 10)) << log();
    EXPECT_EQ(log().find(kFirstLine), std::string::npos) << log();

    // The last answer ends the story without a word: the panel says the date is over.
    ASSERT_TRUE(clickViewButton("choice_0")) << log();
    ASSERT_TRUE(logged("DatesView: choice 0 Goodnight, Mira.\n", 60)) << log();
    ASSERT_TRUE(clickViewButton("choice_0")) << log();
    ASSERT_TRUE(logged("DatesView: end The date is over\n", 60)) << log();
    // Back in the list, date 2 still needs its own files, though no longer the music date 1
    // brought: a few kilobytes, said as such.
    ASSERT_TRUE(clickViewButton("back")) << log();
    ASSERT_TRUE(logged("DatesView: Mira, date 1: finished\n", 60)) << log();
    ASSERT_TRUE(logged("DatesView: Mira, date 2: new, ", 10, 2)) << log();
    const int date2Left = date2KilobytesToDownload(log());
    EXPECT_GT(date2Left, 0) << log();
    EXPECT_LT(date2Left, date2Whole) << log();
    ASSERT_TRUE(clickViewButton("close")) << log();
    ASSERT_TRUE(logged("DatesView: closed", 60)) << log();

    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);
    const std::string second = log();
    EXPECT_EQ(test::scriptErrors(second), "") << second;
    EXPECT_EQ(firstRemovalError(second), "");
}

}  // namespace
