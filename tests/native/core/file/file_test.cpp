#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "core/file/file.h"
#include "tests/native/core/file/file_fixture.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;
using test::FileTest;

namespace {

struct FreeDeleter {
    void operator()(char* p) const { free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

const char* russian() { return "_rus"; }
const char* noLanguage() { return ""; }

std::string fullPath(int storage, const char* path) {
    file::Path out;
    return file::getFullPath(storage, path, out) ? out.c_str() : "<false>";
}

std::set<std::string> scan(int storage, const char* path, int maxDepth) {
    std::set<std::string> seen;
    file::DirScanner* sc = file::openDir(storage, path, maxDepth);
    if (!sc) return seen;
    bool isDir = false;
    file::Path rel;
    while (const char* name = file::readDir(sc, &isDir, &rel)) {
        EXPECT_TRUE(rel.endsWith(name)) << rel.c_str() << " / " << name;
        seen.insert(std::string(isDir ? "D:" : "") + rel.c_str());
    }
    file::closeDir(sc);
    EXPECT_EQ(sc, nullptr);
    return seen;
}

}  // namespace

TEST(FilePaths, FullPathsOfThePlatformRoots) {
    file::init();
    const struct {
        int storage;
        const char* path;
        const char* expected;
    } cases[] = {
        {file::stDocuments, "x//y", "documents/x/y"},
        {file::stDocuments, "a///b", "documents/a//b"},
        {file::stNone, "a//b", "a//b"},
        {file::stNone, "x_lng", "x_lng"},
        {file::stData, "strings/strings_lng.txt", "../data/strings/strings_eng.txt"},
        {file::stPersistentStorage, "s", "storage/s"},
        {file::stCache, "c", "cache/c"},
        {file::stLocal, "l", "/l"},
        {file::stPublicDocuments, "p", "public_documents/p"},
        {file::numStorageTypes, "a", "<false>"},
        {-1, "a", "<false>"},
        {file::stData, nullptr, "<false>"},
    };
    for (const auto& c : cases) EXPECT_EQ(fullPath(c.storage, c.path), c.expected) << c.storage << " " << (c.path ? c.path : "null");

    file::setLanguageSuffixProvider(russian);
    EXPECT_EQ(fullPath(file::stData, "strings/strings_lng.txt"), "../data/strings/strings_rus.txt");
    EXPECT_EQ(fullPath(file::stData, "a_lng/b_lng_lng"), "../data/a_rus/b_rus_rus");
    file::setLanguageSuffixProvider(noLanguage);
    EXPECT_EQ(fullPath(file::stData, "strings/strings_lng.txt"), "../data/strings/strings_lng.txt");
    file::setLanguageSuffixProvider(nullptr);
    file::shutdown();
}

TEST(FilePaths, OverlongPathIsCutWithAnAssertion) {
    test::LogCapture cap;
    const std::string longName(600, 'n');
    file::Path out;
    EXPECT_TRUE(file::getFullPath(file::stNone, longName.c_str(), out));
    EXPECT_EQ(out.length(), 511u);
    EXPECT_FALSE(cap.assertions().empty());
}

TEST(FilePaths, OutsideNamesAreConfinedToTheirRoot) {
    file::init();  // the platform roots, whatever an earlier test left
    const struct {
        const char* name;
        bool allowed;
    } cases[] = {
        {"a/b.txt", true},   {"a..b/c", true},   {"..a", true},         {"./x", true},
        {"/etc/passwd", false}, {"../x", false}, {"a/../../x", false}, {"a/..", false},
        {"a\\b", false},     {"C:x", false},     {"z:/x", false},       {"", false},
    };
    for (const auto& c : cases) {
        test::LogCapture cap;
        EXPECT_EQ(file::isConfinedName(c.name), c.allowed) << c.name;
        EXPECT_EQ(cap.contains("Refused path"), !c.allowed) << c.name;
    }
    file::Path out;
    test::LogCapture cap;
    EXPECT_FALSE(file::getConfinedFullPath(file::stNone, "a", out));
    EXPECT_FALSE(file::getConfinedFullPath(file::stCache, "../a", out));
    EXPECT_EQ(cap.count("Refused path"), 2);
    EXPECT_TRUE(file::getConfinedFullPath(file::stCache, "a//b", out));
    EXPECT_STREQ(out.c_str(), "cache/a/b");
}

TEST_F(FileTest, ReadsWholeFilesWithATrailingNul) {
    put(file::stDocuments, "empty", "");
    put(file::stDocuments, "bin", std::string("a\0b", 3));
    uint32_t size = 99;
    Buffer empty(file::readData(file::stDocuments, "empty", &size));
    ASSERT_TRUE(empty);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(empty.get()[0], 0);

    Buffer bin(file::readData(file::stDocuments, "bin", &size));
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::string(bin.get(), 4), std::string("a\0b\0", 4));

    EXPECT_EQ(file::readData(file::stDocuments, "missing", &size), nullptr);
    EXPECT_EQ(size, 0u);
    fs::create_directories(pathIn(file::stDocuments, "folder"));
    EXPECT_EQ(file::readData(file::stDocuments, "folder", nullptr), nullptr);
}

TEST_F(FileTest, WritesOnlyToWritableStorages) {
    for (int storage : {int(file::stData), int(file::stLocal), int(file::stPublicDocuments), 9}) {
        test::LogCapture cap;
        EXPECT_FALSE(file::writeData(storage, "w.txt", "x", 1, true, false)) << storage;
        EXPECT_TRUE(cap.text().empty());
    }
    EXPECT_FALSE(onDisk(pathIn(file::stData, "w.txt")));
    EXPECT_FALSE(onDisk(pathIn(file::stPublicDocuments, "w.txt")));

    EXPECT_TRUE(file::writeData(file::stCache, "w.txt", "one", 3, false, false));
    EXPECT_TRUE(file::writeData(file::stCache, "w.txt", "two", 3, true, true));
    EXPECT_EQ(contents(pathIn(file::stCache, "w.txt")), "onetwo");
    EXPECT_TRUE(file::writeData(file::stCache, "w.txt", "new", 3, true, false));
    EXPECT_EQ(contents(pathIn(file::stCache, "w.txt")), "new");
    EXPECT_TRUE(file::writeData(file::stNone, pathIn(file::stCache, "n.txt").c_str(), "", 0, true, false));
    EXPECT_TRUE(onDisk(pathIn(file::stCache, "n.txt")));
    // The temporary file is gone once the data is in place.
    int files = 0;
    for (const auto& e : fs::directory_iterator(pathIn(file::stCache, ""))) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(FileTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    test::LogCapture cap;
    EXPECT_FALSE(file::writeData(file::stDocuments, "no/such/folder/f", "x", 1, true, false));
    EXPECT_TRUE(cap.contains("Couldn't open file for write (wb): sandbox/documents/no/such/folder/f"));
    EXPECT_FALSE(file::writeData(file::stDocuments, "no/such/folder/f", "x", 1, false, true));
    EXPECT_TRUE(cap.contains("Couldn't open file for write (a): "));

    // A target that cannot be replaced (a non-empty folder) fails at the rename.
    put(file::stDocuments, "busy/inside", "keep");
    cap.clear();
    EXPECT_FALSE(file::writeData(file::stDocuments, "busy", "data", 4, true, false));
    EXPECT_TRUE(cap.contains("Error has occurred while writing data with size 4 to file: sandbox/documents/busy"));
    EXPECT_EQ(contents(pathIn(file::stDocuments, "busy/inside")), "keep");
    const auto entries = std::distance(fs::directory_iterator(pathIn(file::stDocuments, "")), fs::directory_iterator());
    EXPECT_EQ(entries, 1);
}

TEST_F(FileTest, FoldersRemovalAndRenaming) {
    test::LogCapture cap;
    EXPECT_TRUE(file::createDirectotyAtPath(file::stDocuments, ""));
    EXPECT_TRUE(file::createDirectotyAtPath(file::stDocuments, nullptr));
    EXPECT_TRUE(file::createDirectotyAtPath(file::stDocuments, "a/b/"));
    EXPECT_TRUE(file::isDirectory(file::stDocuments, "a"));
    EXPECT_TRUE(file::isDirectory(file::stDocuments, "a/b"));
    EXPECT_TRUE(file::createDirectotyAtPath(file::stNone, (fs::absolute(pathIn(file::stCache, "abs/x"))).c_str()));
    EXPECT_TRUE(file::isDirectory(file::stCache, "abs/x"));
    EXPECT_TRUE(cap.text().empty()) << cap.text();

    EXPECT_FALSE(file::createDirectory(file::stDocuments, "a"));
    EXPECT_TRUE(cap.contains("Error (-1) was occurred while creating directory at path\nsandbox/documents/a\n"));
    EXPECT_FALSE(file::createDirectory(file::stData, "x"));
    EXPECT_FALSE(file::createDirectotyAtPath(file::stData, "x/y"));
    EXPECT_TRUE(cap.contains("Couldn't create 'x' dir for path 'x/y'"));

    put(file::stDocuments, "a/f.txt", "12345");
    EXPECT_TRUE(file::exists(file::stDocuments, "a/f.txt"));
    EXPECT_FALSE(file::exists(file::stDocuments, "a"));  // a folder is not a file
    EXPECT_EQ(file::getSize(file::stDocuments, "a/f.txt"), 5);
    EXPECT_EQ(file::getSize(file::stDocuments, "a/none"), -1);
    EXPECT_EQ(file::getSize(file::stDocuments, "a"), -1);

    put(file::stDocuments, "a/g.txt", "old");
    EXPECT_TRUE(file::rename(file::stDocuments, "a/f.txt", "a/g.txt"));
    EXPECT_EQ(contents(pathIn(file::stDocuments, "a/g.txt")), "12345");
    EXPECT_TRUE(file::rename(file::stDocuments, "a//g.txt", "a/g.txt"));
    cap.clear();
    EXPECT_FALSE(file::rename(file::stDocuments, "a/none", "a/x"));
    EXPECT_TRUE(cap.contains("was occurred while renaming file from\nsandbox/documents/a/none\nto\n"));
    EXPECT_FALSE(file::rename(file::stData, "a", "b"));

    EXPECT_TRUE(file::remove(file::stDocuments, "a/g.txt"));
    EXPECT_FALSE(file::remove(file::stDocuments, ""));
    EXPECT_FALSE(file::remove(file::stData, "a"));
    // Every failed removal is an error line: a file already gone, one under a missing folder,
    // a folder.
    const struct {
        const char* path;
        int err;
    } failures[] = {{"a/g.txt", ENOENT}, {"none/g.txt", ENOENT}, {"a", EISDIR}};
    for (const auto& f : failures) {
        cap.clear();
        EXPECT_FALSE(file::remove(file::stDocuments, f.path)) << f.path;
        const std::string line = "## file.cpp > file::remove() [";
        const std::string text = std::string("Error (-1) was occurred while removing file at path\nsandbox/documents/") +
                                 f.path + "\nerrno: " + std::to_string(f.err) + ", '" + strerror(f.err) + "'\n";
        EXPECT_EQ(cap.text().find(line), 0u) << cap.text();
        EXPECT_TRUE(cap.contains(text)) << cap.text();
        EXPECT_EQ(cap.count("was occurred while removing"), 1) << cap.text();
    }
}

TEST_F(FileTest, RemovesFolderTreesWithoutFollowingLinks) {
    put(file::stCache, "t/a.txt", "a");
    put(file::stCache, "t/s/b.txt", "b");
    put(file::stCache, "t/s/deep/c.txt", "c");
    put(file::stDocuments, "outside/keep.txt", "keep");
    fs::create_directory_symlink(fs::absolute(pathIn(file::stDocuments, "outside")), pathIn(file::stCache, "t/link"));
    test::LogCapture cap;
    file::removeDirTree(file::stCache, "t");
    EXPECT_FALSE(onDisk(pathIn(file::stCache, "t")));
    EXPECT_EQ(contents(pathIn(file::stDocuments, "outside/keep.txt")), "keep");
    EXPECT_TRUE(cap.text().empty()) << cap.text();

    file::removeDirTree(file::stCache, "t");
    EXPECT_TRUE(cap.contains("Fail to open dir 'sandbox/cache/t' to scan!"));
    EXPECT_TRUE(cap.contains("was occurred while removing directory at path\nsandbox/cache/t\n"));
}

TEST_F(FileTest, ScansFoldersDepthFirstToTheGivenDepth) {
    put(file::stData, "d/x.txt", "");
    put(file::stData, "d/a/y.txt", "");
    put(file::stData, "d/a/b/z.txt", "");
    EXPECT_EQ(scan(file::stData, "d", 0), (std::set<std::string>{"D:a", "x.txt"}));
    EXPECT_EQ(scan(file::stData, "d", 1), (std::set<std::string>{"D:a", "D:a/b", "a/y.txt", "x.txt"}));
    EXPECT_EQ(scan(file::stData, "d", -1), (std::set<std::string>{"D:a", "D:a/b", "a/b/z.txt", "a/y.txt", "x.txt"}));

    // Depth first: a folder's contents follow it directly.
    file::DirScanner* sc = file::openDir(file::stData, "d", -1);
    ASSERT_TRUE(sc);
    std::vector<std::string> order;
    file::Path rel;
    while (file::readDir(sc, nullptr, &rel)) order.push_back(rel.c_str());
    EXPECT_EQ(file::readDir(sc, nullptr, nullptr), nullptr);
    file::closeDir(sc);
    const auto at = [&](const std::string& s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
    EXPECT_EQ(at("a/b") + 1, at("a/b/z.txt"));

    test::LogCapture cap;
    EXPECT_EQ(file::openDir(file::stData, "missing", 0), nullptr);
    EXPECT_EQ(file::openDir(file::stData, "", 0), nullptr);
    EXPECT_EQ(cap.count("to scan!"), 2);
    file::DirScanner* none = nullptr;
    file::closeDir(none);
}

TEST_F(FileTest, ScansArchivesReportingImpliedFoldersFirst) {
    test::makeZip(pathIn(file::stData, "pack.zip"),
                  {{"a/b/z.txt", "z"}, {"a/y.txt", "y"}, {"x.txt", "x"}, {"e/", "", false, true}});
    auto ordered = [&](int depth) {
        std::vector<std::string> out;
        file::DirScanner* sc = file::openDir(file::stData, "pack.zip", depth);
        bool isDir = false;
        file::Path rel;
        while (file::readDir(sc, &isDir, &rel)) out.push_back(std::string(isDir ? "D:" : "") + rel.c_str());
        file::closeDir(sc);
        return out;
    };
    EXPECT_EQ(ordered(0), (std::vector<std::string>{"D:a", "x.txt", "D:e"}));
    EXPECT_EQ(ordered(1), (std::vector<std::string>{"D:a", "D:a/b", "a/y.txt", "x.txt", "D:e"}));
    EXPECT_EQ(ordered(-1), (std::vector<std::string>{"D:a", "D:a/b", "a/b/z.txt", "a/y.txt", "x.txt", "D:e"}));
    // The scanner's hold on the archive ends with it.
    EXPECT_FALSE(file::exists(file::stData, "x.txt"));
}

TEST_F(FileTest, FindsTheFolderOfATexture) {
    put(file::stData, "textures/top.png", "");
    put(file::stData, "textures/ui/buttons/ok.dds", "");
    put(file::stData, "textures/ui/panel.png", "");
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"top.png", "textures/"},         {"top", "textures/"},         {"ok", "textures/ui/buttons"},
        {"ok.dds", "textures/ui/buttons"}, {"ok.png", nullptr},         {"panel", "textures/ui"},
        {"missing", nullptr},             {"", nullptr},
    };
    for (const auto& c : cases) {
        file::Path folder;
        EXPECT_EQ(file::findTextureFolder(c.name, folder), c.folder != nullptr) << c.name;
        if (c.folder) EXPECT_STREQ(folder.c_str(), c.folder) << c.name;
    }
}
