// Features absent from this build are reported in one form, under the caller's name.
#include <gtest/gtest.h>

#include "core/not_in_build.h"
#include "tests/support/LogCapture.h"

namespace gaps {
void startVideoAds() { QUV_LOG_NOT_IN_BUILD("Video ads"); }
}  // namespace gaps

namespace {

TEST(NotInBuild, OneWarningFormUnderTheCallersName) {
    test::LogCapture cap;
    gaps::startVideoAds();
    EXPECT_TRUE(cap.contains("not_in_build_test.cpp > gaps::startVideoAds() [")) << cap.text();
    EXPECT_TRUE(cap.contains("Video ads: not available in this build, skipped\n")) << cap.text();

    cap.clear();
    QUV_LOG_NOT_IN_BUILD(nullptr);
    QUV_LOG_NOT_IN_BUILD("");
    EXPECT_EQ(cap.count("(unnamed feature): not available in this build, skipped\n"), 2) << cap.text();
}

}  // namespace
