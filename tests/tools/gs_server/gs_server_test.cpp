// The test server's working folder (certificates and keys): in TMPDIR, gone with the server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/ScratchFolder.h"
#include "tools/gs_server/GsTestServer.h"

namespace fs = std::filesystem;

namespace {

TEST(GsTestServerFolder, MadeInTmpdirNamedWithTheProcessAndRemovedWithTheServer) {
    const fs::path scratch = test::scratchFolder();
    ASSERT_FALSE(scratch.empty());
    std::optional<std::string> was;
    if (const char* tmpdir = std::getenv("TMPDIR")) was = tmpdir;
    setenv("TMPDIR", scratch.c_str(), 1);
    std::optional<test::GsTestServer> server;
    server.emplace();
    if (was) setenv("TMPDIR", was->c_str(), 1);
    else unsetenv("TMPDIR");

    ASSERT_TRUE(server->ok());
    const fs::path folder = fs::path(server->caFile()).parent_path();
    EXPECT_EQ(folder.parent_path(), scratch);
    EXPECT_TRUE(folder.filename().string().starts_with("korvessa_gs_" + std::to_string(getpid()) + "_")) << folder;
    EXPECT_TRUE(fs::exists(server->caFile()));
    server.reset();
    EXPECT_TRUE(fs::is_empty(scratch));
}

}  // namespace
