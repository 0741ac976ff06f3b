#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "core/file/file.h"
#include "core/prerequisites.h"
#include "tests/native/core/file/file_fixture.h"
#include "tests/support/LogCapture.h"
#include "tools/tools.h"

using test::FileTest;
using test::makeZip;
using test::zipContents;
using Contents = std::vector<std::pair<std::string, std::string>>;

namespace {

struct ZipFreeDeleter {
    void operator()(char* p) const { free(p); }
};
using ZipBuffer = std::unique_ptr<char, ZipFreeDeleter>;

std::string readAll(int storage, const char* path) {
    uint32_t size = 0;
    ZipBuffer data(file::readData(storage, path, &size));
    return data ? std::string(data.get(), size) : "<null>";
}

char* copyOf(const std::string& s) {
    char* p = static_cast<char*>(malloc(s.size() + 1));
    memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

void flipByteOf(const std::string& fullPath, const std::string& needle) {
    std::string bytes = FileTest::contents(fullPath);
    const size_t at = bytes.find(needle);
    ASSERT_NE(at, std::string::npos);
    bytes[at] ^= 0x20;
    std::ofstream(fullPath, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST_F(FileTest, OpenArchivesOverlayTheDataStorage) {
    put(file::stData, "strings/a.txt", "from folder");
    put(file::stData, "empty.txt", "folder wins");
    makeZip(pathIn(file::stDocuments, "pack.zip"),
            {{"Strings/A.txt", "from archive", true}, {"empty.txt", ""}, {"only.txt", "only"}});
    zip* pack = file::zipOpen(file::stDocuments, "pack.zip");
    ASSERT_TRUE(pack);

    EXPECT_EQ(readAll(file::stData, "strings//a.txt"), "from archive");
    EXPECT_EQ(readAll(file::stData, "empty.txt"), "folder wins");  // an empty entry hides nothing
    EXPECT_TRUE(file::exists(file::stData, "ONLY.txt"));
    EXPECT_EQ(file::getSize(file::stData, "strings/a.txt"), 12);
    EXPECT_FALSE(file::exists(file::stDocuments, "only.txt"));  // other storages are not overlaid

    EXPECT_TRUE(file::zipClose(pack, false));
    EXPECT_EQ(readAll(file::stData, "strings/a.txt"), "from folder");
    EXPECT_FALSE(file::exists(file::stData, "only.txt"));
}

TEST_F(FileTest, SharedOpenCountsAndNewestArchiveSearchedFirst) {
    makeZip(pathIn(file::stCache, "one.zip"), {{"same.txt", "one"}});
    makeZip(pathIn(file::stCache, "two.zip"), {{"same.txt", "two"}});
    zip* one = file::zipOpen(file::stCache, "one.zip");
    ASSERT_TRUE(one);
    EXPECT_EQ(file::zipOpen(file::stCache, "one.zip"), one);
    EXPECT_EQ(readAll(file::stData, "same.txt"), "one");
    zip* two = file::zipOpen(file::stCache, "two.zip");
    EXPECT_EQ(readAll(file::stData, "same.txt"), "two");
    EXPECT_TRUE(file::zipClose(two, false));

    EXPECT_TRUE(file::zipClose(one, false));
    EXPECT_EQ(readAll(file::stData, "same.txt"), "one");  // still held once
    EXPECT_TRUE(file::zipClose(one, false));
    EXPECT_FALSE(file::exists(file::stData, "same.txt"));

    test::LogCapture cap;
    EXPECT_FALSE(file::zipClose(one, false));
    EXPECT_TRUE(cap.contains("Couldn't close zip archive, because it does not exist!"));
    EXPECT_EQ(file::zipOpen(file::stCache, "missing.zip"), nullptr);
    EXPECT_TRUE(cap.contains("Couldn't open zip at path 'sandbox/cache/missing.zip'"));
}

TEST_F(FileTest, EmptyFileOpensAsAnEmptyArchive) {
    put(file::stCache, "empty.zip", "");
    zip* z = file::zipOpen(file::stCache, "empty.zip");
    ASSERT_TRUE(z);
    EXPECT_TRUE(file::zipAddFile(z, "a.txt", copyOf("a"), 1));
    EXPECT_TRUE(file::zipClose(z, true));
    EXPECT_EQ(zipContents(pathIn(file::stCache, "empty.zip")), (Contents{{"a.txt", "a"}}));
}

TEST_F(FileTest, ChangesAreWrittenOnCommitAndDroppedOnRevert) {
    const std::string path = pathIn(file::stCache, "c.zip");
    makeZip(path, {{"keep.txt", "keep"}, {"gone.txt", "gone"}});
    const std::string before = contents(path);

    zip* z = file::zipOpen(file::stCache, "c.zip");
    EXPECT_TRUE(file::zipAddFile(z, "new.txt", copyOf("new"), 3));
    EXPECT_TRUE(file::zipAddFile(z, "KEEP.txt", copyOf("replaced"), 8));
    EXPECT_TRUE(file::zipRemoveFile(z, "gone.txt"));
    EXPECT_TRUE(file::zipClose(z, false));
    EXPECT_EQ(contents(path), before);

    z = file::zipOpen(file::stCache, "c.zip");
    EXPECT_TRUE(file::zipAddFile(z, "new.txt", copyOf("new"), 3));
    EXPECT_TRUE(file::zipAddFile(z, "keep.txt", copyOf("replaced"), 8));
    EXPECT_TRUE(file::zipAddFile(z, "tmp.txt", copyOf("t"), 1));
    EXPECT_TRUE(file::zipRemoveFile(z, "tmp.txt"));  // a pending addition is simply undone
    EXPECT_TRUE(file::zipRemoveFile(z, "gone.txt"));
    EXPECT_TRUE(file::zipClose(z, true));
    EXPECT_EQ(zipContents(path), (Contents{{"keep.txt", "replaced"}, {"new.txt", "new"}}));
}

TEST_F(FileTest, InvalidArchiveChangesAreRefusedAndFreeTheData) {
    makeZip(pathIn(file::stCache, "c.zip"), {{"a.txt", "a"}});
    zip* z = file::zipOpen(file::stCache, "c.zip");
    test::LogCapture cap;
    EXPECT_FALSE(file::zipAddFile(z, "", copyOf("x"), 1));
    EXPECT_FALSE(file::zipAddFile(z, "x", copyOf("x"), 0));
    EXPECT_FALSE(file::zipAddFile(nullptr, "x", copyOf("x"), 1));
    EXPECT_EQ(cap.count("Couldn't move data to zip archive, param is invalid!"), 3);
    EXPECT_FALSE(file::zipAddFile(reinterpret_cast<zip*>(&cap), "x", copyOf("x"), 1));
    EXPECT_TRUE(cap.contains("Couldn't move data with name 'x' to zip archive, because zip archive does not open!"));

    EXPECT_FALSE(file::zipRemoveFile(z, nullptr));
    EXPECT_TRUE(cap.contains("Couldn't remove file from zip arhive, param is invalid!"));
    EXPECT_FALSE(file::zipRemoveFile(z, "b.txt"));
    EXPECT_TRUE(cap.contains("Couldn't remove file with name 'b.txt' from zip archive, because file does not exist!"));
    EXPECT_FALSE(file::zipRemoveFile(reinterpret_cast<zip*>(&cap), "a.txt"));
    EXPECT_TRUE(cap.contains("because zip archive does not open!"));
    file::zipClose(z, false);
}

// One holder's revert used to throw away what another holder had already committed.
TEST_F(FileTest, RevertKeepsAnotherHoldersCommittedChanges) {
    const std::string path = pathIn(file::stCache, "shared.zip");
    makeZip(path, {{"base.txt", "base"}});
    zip* first = file::zipOpen(file::stCache, "shared.zip");
    zip* second = file::zipOpen(file::stCache, "shared.zip");
    ASSERT_EQ(first, second);

    EXPECT_TRUE(file::zipAddFile(first, "committed.txt", copyOf("c"), 1));
    EXPECT_TRUE(file::zipRemoveFile(first, "base.txt"));
    EXPECT_TRUE(file::zipClose(first, true));

    EXPECT_TRUE(file::zipAddFile(second, "dropped.txt", copyOf("d"), 1));
    EXPECT_TRUE(file::zipClose(second, false));
    EXPECT_EQ(zipContents(path), (Contents{{"committed.txt", "c"}}));
}

TEST_F(FileTest, ScanningAnArchiveKeepsItsHoldersPendingChanges) {
    const std::string path = pathIn(file::stCache, "scan.zip");
    makeZip(path, {{"a.txt", "a"}});
    zip* z = file::zipOpen(file::stCache, "scan.zip");
    EXPECT_TRUE(file::zipAddFile(z, "b.txt", copyOf("b"), 1));
    file::DirScanner* scanner = file::openDir(file::stCache, "scan.zip", -1);
    ASSERT_TRUE(scanner);
    file::closeDir(scanner);
    EXPECT_TRUE(file::zipClose(z, true));
    EXPECT_EQ(zipContents(path), (Contents{{"a.txt", "a"}, {"b.txt", "b"}}));
}

TEST_F(FileTest, ContentFingerprintIsMd5OfSortedNamesAndCrcs) {
    makeZip(pathIn(file::stCache, "f.zip"), {{"b.txt", "bee"}, {"a.txt", "ay", true}, {"dir/", "", false, true}});
    zip* z = file::zipOpen(file::stCache, "f.zip");
    simple_string<36> hex;
    ASSERT_TRUE(file::zipGetContentMD5(z, hex));
    char text[128];
    snprintf(text, sizeof(text), "a.txt_%u b.txt_%u dir/_0", tools::crc32("ay", 2), tools::crc32("bee", 3));
    simple_string<33> expected;
    tools::md5Hex(text, static_cast<int>(strlen(text)), expected);
    EXPECT_STREQ(hex.c_str(), expected.c_str());

    // A pending deletion leaves the fingerprint.
    EXPECT_TRUE(file::zipRemoveFile(z, "dir/"));
    ASSERT_TRUE(file::zipGetContentMD5(z, hex));
    snprintf(text, sizeof(text), "a.txt_%u b.txt_%u", tools::crc32("ay", 2), tools::crc32("bee", 3));
    tools::md5Hex(text, static_cast<int>(strlen(text)), expected);
    EXPECT_STREQ(hex.c_str(), expected.c_str());
    file::zipClose(z, false);

    put(file::stCache, "none.zip", "");
    zip* none = file::zipOpen(file::stCache, "none.zip");
    test::LogCapture cap;
    EXPECT_FALSE(file::zipGetContentMD5(none, hex));
    EXPECT_TRUE(cap.contains("Couldn't get md5 of zip's content, have no files in zip archive!"));
    file::zipClose(none, false);
    EXPECT_FALSE(file::zipGetContentMD5(none, hex));
    EXPECT_TRUE(cap.contains("because zip does not exist!"));
}

TEST_F(FileTest, PatchRemovesListedEntriesAndCopiesTheRest) {
    const std::string target = pathIn(file::stPersistentStorage, "content/pack.zip");
    makeZip(target, {{"x.png", "x"}, {"Y.png", "y"}, {"z.png", "old z"}, {"keep.txt", "keep"}});
    makeZip(pathIn(file::stPersistentStorage, "patch.zip"),
            {{"delete.txt", "x.png\r\ny.png\r\n\r\nnot-there.png"},
             {"z.png", test::sampleBytes(50000), true},
             {"new/", "", false, true},
             {"new/n.txt", "n"}});
    zip* to = file::zipOpen(file::stPersistentStorage, "content/pack.zip");
    zip* patch = file::zipOpen(file::stPersistentStorage, "patch.zip");
    test::LogCapture cap;
    EXPECT_TRUE(file::zipApplyContentPatch(to, patch));
    EXPECT_TRUE(cap.contains("'not-there.png' from zip archive, because file does not exist!"));
    EXPECT_TRUE(file::zipClose(patch, false));
    EXPECT_TRUE(file::zipClose(to, true));

    EXPECT_EQ(zipContents(target), (Contents{{"z.png", test::sampleBytes(50000)},
                                             {"keep.txt", "keep"},
                                             {"new/", ""},
                                             {"new/n.txt", "n"}}));
    EXPECT_TRUE(file::validateZipAtPath(file::stPersistentStorage, "content/pack.zip"));
}

TEST_F(FileTest, PatchCopiesEmptyFiles) {
    makeZip(pathIn(file::stCache, "t.zip"), {{"a.txt", "a"}});
    makeZip(pathIn(file::stCache, "p.zip"), {{"a.txt", ""}});
    zip* t = file::zipOpen(file::stCache, "t.zip");
    zip* p = file::zipOpen(file::stCache, "p.zip");
    EXPECT_TRUE(file::zipApplyContentPatch(t, p));
    file::zipClose(p, false);
    file::zipClose(t, true);
    EXPECT_EQ(zipContents(pathIn(file::stCache, "t.zip")), (Contents{{"a.txt", ""}}));
}

TEST_F(FileTest, PatchFailuresAreReported) {
    makeZip(pathIn(file::stCache, "t.zip"), {{"a.txt", "a"}});
    makeZip(pathIn(file::stCache, "evil.zip"), {{"ok.txt", "ok"}, {"../escape.txt", "bad"}});
    makeZip(pathIn(file::stCache, "evil_delete.zip"), {{"delete.txt", "a.txt\n/etc/passwd\n"}});
    makeZip(pathIn(file::stCache, "broken.zip"), {{"big.txt", std::string(4000, 'q'), false}});
    flipByteOf(pathIn(file::stCache, "broken.zip"), std::string(64, 'q'));
    zip* t = file::zipOpen(file::stCache, "t.zip");
    test::LogCapture cap;

    EXPECT_FALSE(file::zipApplyContentPatch(t, t));
    EXPECT_TRUE(cap.contains("Are you stupid?! :)"));
    EXPECT_FALSE(file::zipApplyContentPatch(nullptr, t));
    EXPECT_TRUE(cap.contains("Couldn't apply zip patch, because zip does not exist!"));
    EXPECT_FALSE(file::zipApplyContentPatch(t, nullptr));
    EXPECT_TRUE(cap.contains("Couldn't apply zip patch, because zip patch does not exist!"));

    for (const char* name : {"evil.zip", "evil_delete.zip", "broken.zip"}) {
        zip* p = file::zipOpen(file::stCache, name);
        cap.clear();
        EXPECT_FALSE(file::zipApplyContentPatch(t, p)) << name;
        EXPECT_FALSE(cap.text().empty()) << name;
        file::zipClose(p, false);
    }
    EXPECT_TRUE(cap.contains("read Error has occurred in file 'big.txt'"));
    file::zipClose(t, false);
    EXPECT_EQ(zipContents(pathIn(file::stCache, "t.zip")), (Contents{{"a.txt", "a"}}));
}

TEST_F(FileTest, ValidationChecksEveryEntrysCrc) {
    makeZip(pathIn(file::stCache, "good.zip"),
            {{"s.txt", test::sampleBytes(3000), false}, {"d.txt", test::sampleBytes(70000), true}, {"f/", "", false, true}});
    EXPECT_TRUE(file::validateZipAtPath(file::stCache, "good.zip"));
    zip* good = file::zipOpen(file::stCache, "good.zip");
    EXPECT_TRUE(file::validateZip(good));
    file::zipClose(good, false);

    const std::string stored = test::sampleBytes(3000, 7);
    makeZip(pathIn(file::stCache, "bad.zip"), {{"ok.txt", "fine"}, {"s.txt", stored, false}, {"e.txt", ""}});
    flipByteOf(pathIn(file::stCache, "bad.zip"), stored.substr(1000, 64));
    test::LogCapture cap;
    EXPECT_FALSE(file::validateZipAtPath(file::stCache, "bad.zip"));
    EXPECT_TRUE(cap.contains("validateZip: incorrect crc for file: 's.txt', expected: "));
    EXPECT_TRUE(cap.contains("validateZip: file has no data! file: 'e.txt'"));
    EXPECT_FALSE(cap.contains("'ok.txt'"));

    EXPECT_FALSE(file::validateZipAtPath(file::stCache, "missing.zip"));
    EXPECT_FALSE(file::validateZip(nullptr));
}

TEST_F(FileTest, ReadsTheFirstRegularEntryOfADocumentsArchive) {
    makeZip(pathIn(file::stDocuments, "x.zip"), {{"dir/", "", false, true}, {"dir/id", "device", true}, {"b", "b"}});
    uint32_t size = 0;
    ZipBuffer data(file::readFirstZipEntry("x.zip", &size));
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data.get(), size), "device");
    EXPECT_EQ(file::readFirstZipEntry("none.zip", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

namespace {
size_t gLargestRequest = 0;
void* recordingAllocator(size_t size) {
    gLargestRequest = std::max(gLargestRequest, size);
    return malloc(size);
}
}  // namespace

// A 101-byte archive whose entry header declares 2,147,483,646 bytes: the readers refuse it
// as a validation failure without ever allocating what the header asks for.
TEST_F(FileTest, LyingEntrySizeIsRefusedWithoutItsAllocation) {
    const std::string lying = contents(KORVESSA_FUZZ_CORPUS "/zip_archive/lying_size_2gib.zip");
    ASSERT_EQ(lying.size(), 101u);
    put(file::stCache, "lying.zip", lying);
    makeZip(pathIn(file::stCache, "t.zip"), {{"b.txt", "b"}});
    // Entries may still be far larger than the first read chunk.
    const std::string big = test::sampleBytes(300000, 3);
    makeZip(pathIn(file::stCache, "big.zip"), {{"s.bin", big, false}, {"d.bin", big, true}});
    gLargestRequest = 0;
    quv_malloc_detail::setAllocator(recordingAllocator);
    test::LogCapture cap;
    EXPECT_FALSE(file::validateZipAtPath(file::stCache, "lying.zip"));
    EXPECT_TRUE(cap.contains("Entry 'a' declares 2147483646 bytes that its 1 stored bytes cannot hold!"));
    zip* lyingZip = file::zipOpen(file::stCache, "lying.zip");
    ASSERT_TRUE(lyingZip);
    EXPECT_FALSE(file::validateZip(lyingZip));
    uint32_t size = 0;
    EXPECT_EQ(file::readData(file::stData, "a", &size), nullptr) << "the archive overlay refuses it too";
    zip* t = file::zipOpen(file::stCache, "t.zip");
    EXPECT_FALSE(file::zipApplyContentPatch(t, lyingZip));
    file::zipClose(t, false);
    file::zipClose(lyingZip, false);
    EXPECT_LT(gLargestRequest, size_t(1) << 20);
    EXPECT_TRUE(file::validateZipAtPath(file::stCache, "big.zip"));
    quv_malloc_detail::setAllocator(nullptr);
    zip* bigZip = file::zipOpen(file::stCache, "big.zip");
    for (const char* name : {"s.bin", "d.bin"}) EXPECT_EQ(readAll(file::stData, name), big) << name;
    file::zipClose(bigZip, false);
    EXPECT_EQ(zipContents(pathIn(file::stCache, "t.zip")), (Contents{{"b.txt", "b"}}));
}

// A deflated entry whose header claims more than its stream gives is a lie the header
// check cannot see; the read finds it.
TEST_F(FileTest, EntryHoldingLessThanItsHeaderIsRefused) {
    makeZip(pathIn(file::stCache, "short.zip"), {{"d.txt", test::sampleBytes(5000), true}});
    std::string bytes = contents(pathIn(file::stCache, "short.zip"));
    // Uncompressed size at offset 22 of the local header and 24 of the central one.
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    for (size_t at : {size_t(22), central + 24}) {
        const uint32_t more = 6000;
        memcpy(&bytes[at], &more, 4);
    }
    put(file::stCache, "short.zip", bytes);
    test::LogCapture cap;
    EXPECT_FALSE(file::validateZipAtPath(file::stCache, "short.zip"));
    EXPECT_TRUE(cap.contains("Entry 'd.txt' declares 6000 bytes but holds 5000!"));
}
