// Scripts drive the exports of property lists, files, local dates and the resource loader
// in a real script state over scratch storages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/resource_loader.h"
#include "common/script/resource_loader_exports.h"
#include "core/file/file.h"
#include "core/file/script/file_exports.h"
#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"
#include "core/script/time_date_exports.h"
#include "core/task.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace {

std::vector<std::string> gLoads;

bool loadThing(const char* name, const char* directory, int, void**) {
    gLoads.push_back(std::string(directory) + "/" + name);
    return true;
}
bool unloadThing(const char*, void*) { return true; }

class DataExports : public ::testing::Test {
protected:
    void SetUp() override {
        // Dates are checked in UTC.
        setenv("TZ", "UTC", 1);
        tzset();
        mRoot = test::startTestFiles(nullptr, test::tfData | test::tfStorage | test::tfCache).folder;
        task::init();
        resource_loader::init();
        resource_loader::setKind(resource_loader::rtMaterial, {&loadThing, &unloadThing, nullptr});
        gLoads.clear();
        registerElemExports();
        registerFileExports();
        registerTimeDateExports();
        registerResourceLoaderExports();
        ASSERT_TRUE(script.start());
    }
    void TearDown() override {
        script.stop();
        resource_loader::shutdown();
        task::shutdown();
        file::shutdown();
    }

    bool run(const std::string& code) {
        std::string error;
        const bool ok = script.run(code, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    std::string eval(const std::string& expr) { return script.eval(expr); }

    std::filesystem::path mRoot;
    test::ScriptRunner script;
};

TEST_F(DataExports, ScriptsBuildAndReadPropertyLists) {
    ASSERT_TRUE(run(R"(
        d = plist_createNewDict()
        n = d:addInt('n', 5)
        f = d:addFloat('f', 1.5)
        s = d:addString('s', 'text')
        b = d:addBool('b', true)
        a = d:addArray('a')
        a:addInt('', 1)
        a:addString('', 'two')
        inner = d:addDict('inner')
        inner:addInt('deep', 7)
    )"));
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"d:getType()", "6"},
        {"d:getName()", "nil"},  // a root has no name
        {"plist.tDict", "6"},
        {"plist.tNum", "7"},
        {"d:getElem('n'):getInt()", "5"},
        {"d:getElem('n'):getFloat()", "5"},
        {"d:getElem('n'):getName()", "n"},
        {"plist_elemToString(f)", "1.500000"},
        {"plist_elemToString(d)", "[dict]"},
        {"plist_elemToString(a)", "[array]"},
        {"plist_elemToString(b)", "true"},
        {"plist_elemToString(d:getElem('none'))", ""},
        {"d:getElem('s'):getString()", "text"},
        {"d:getElem('b'):getBool()", "true"},
        {"d:getNumElems()", "6"},
        {"a:getNumElems()", "2"},
        {"plist_getElemByIndex(a, 1):getString()", "two"},
        {"plist_getElemByIndex(a, 2):isValid()", "false"},
        {"d:getElemByPath('inner.deep'):getInt()", "7"},
        {"d:getElemByPath('inner.none'):isValid()", "false"},
        {"d:getElem('none'):isValid()", "false"},
        {"d:getElem('none'):getType()", "7"},
        {"d:getElem('none'):getName()", ""},
        {"d:getElem('none'):getInt()", "0"},
        {"d:getElem('none'):getString()", ""},
        // A Bool is added only to a container.
        {"n:addBool('x', true):isValid()", "false"},
        {"d:getElem('n'):addInt('x', 1):isValid()", "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
}

TEST_F(DataExports, ListsSaveAndLoadOnlyInsideTheWritableStorages) {
    ASSERT_TRUE(run(R"(
        d = plist_createNewDict()
        d:addInt('level', 12)
        d:addDict('sub'):addString('name', 'Ana')
        savedBinary = plist_saveToFile('p.plist', file.stDocuments, d, true)
        savedText = plist_saveToFile('p.txt', file.stCache, d, false)
        savedStorage = plist_saveToFile('p.bin', file.stPersistentStorage, d, true)
    )"));
    EXPECT_EQ(eval("savedBinary and savedText and savedStorage"), "true");
    EXPECT_EQ(eval("plist_loadFromFile('p.plist', file.stDocuments):getElem('level'):getInt()"), "12");
    EXPECT_EQ(eval("plist_loadFromFile('p.txt', file.stCache):getElemByPath('sub.name'):getString()"), "Ana");
    EXPECT_EQ(eval("file_isExists(file.stPersistentStorage, 'p.bin')"), "true");
    EXPECT_EQ(eval("file_isExists(file.stDocuments, 'missing')"), "false");
    {
        test::LogCapture cap;
        EXPECT_EQ(eval("plist_loadFromFile('missing.plist', file.stDocuments):isValid()"), "false");
        EXPECT_EQ(cap.text(), "") << "a missing file is no error of its own";
    }

    // Writes go only to documents, storage and cache, under names inside them.
    struct Refused {
        const char* call;
        const char* message;
    } refused[] = {
        {"plist_saveToFile('x.plist', file.stData, d, true)", "may not write property lists to storage 0"},
        {"plist_saveToFile('x.plist', file.stNone, d, true)", "may not write property lists to storage 4"},
        {"plist_saveToFile('x.plist', file.stLocal, d, true)", "may not write property lists to storage 5"},
        {"plist_saveToFile('../x.plist', file.stDocuments, d, true)", "Refused path '../x.plist'"},
        {"plist_saveToFile('/tmp/x.plist', file.stCache, d, true)", "Refused path '/tmp/x.plist'"},
        {"plist_saveToFile('a\\\\b', file.stCache, d, true)", "it holds a backslash"},
        {"plist_loadFromFile('../documents/p.plist', file.stCache):isValid()", "it leaves its folder"},
        {"plist_loadFromFile('/etc/passwd', file.stNone):isValid()", "the storage has no root"},
        {"file_isExists(file.stDocuments, '../data')", "it leaves its folder"},
    };
    for (const Refused& r : refused) {
        test::LogCapture cap;
        EXPECT_EQ(eval(r.call), "false") << r.call;
        EXPECT_TRUE(cap.contains(r.message)) << r.call << "\n" << cap.text();
    }
    EXPECT_FALSE(std::filesystem::exists(mRoot / "x.plist"));
    // Saving a missing element writes nothing.
    EXPECT_EQ(eval("plist_saveToFile('none.plist', file.stCache, d:getElem('none'), true)"), "false");
    EXPECT_FALSE(std::filesystem::exists(mRoot / "cache" / "none.plist"));
}

TEST_F(DataExports, HandlesIntoFreedTreesAreRefusedWithALoggedError) {
    ASSERT_TRUE(run(R"(
        d = plist_createNewDict()
        c = d:addDict('c')
        v = c:addInt('v', 3)
    )"));
    {
        // A child is not the script's to free: its parent would keep the link.
        test::LogCapture cap;
        ASSERT_TRUE(run("c:clear()"));
        EXPECT_TRUE(cap.contains("frees only a root made or loaded by scripts"));
        EXPECT_EQ(eval("d:getElemByPath('c.v'):getInt()"), "3");
    }
    ASSERT_TRUE(run("d:clear()"));
    EXPECT_EQ(eval("d:isValid()"), "false");
    test::LogCapture cap;
    for (const char* expr : {"c:getType()", "v:getInt()", "c:getNumElems()", "plist_elemToString(v)"}) {
        cap.clear();
        const std::string r = eval(expr);
        EXPECT_TRUE(r == "7" || r == "0" || r == "") << expr << " gave " << r;
        EXPECT_TRUE(cap.contains("Elem used after its property list was freed")) << expr;
    }
    // Clearing again does nothing more.
    ASSERT_TRUE(run("d:clear() c:clear()"));
}

TEST_F(DataExports, AChildReplacedByNameIsNoLongerRead) {
    ASSERT_TRUE(run(R"(
        d = plist_createNewDict()
        keep = d:addInt('keep', 1)
        old = d:addInt('a', 1)
        new = d:addInt('a', 2)
    )"));
    test::LogCapture cap;
    EXPECT_EQ(eval("old:getInt()"), "0");
    EXPECT_TRUE(cap.contains("Elem used after its property list was freed"));
    cap.clear();
    EXPECT_EQ(eval("new:getInt() + keep:getInt() + d:getNumElems()"), "5");
    EXPECT_FALSE(cap.contains("freed"));
}

TEST_F(DataExports, WrongArgumentsAreWarningsWithFallbacks) {
    test::LogCapture cap;
    EXPECT_EQ(eval("plist_getElemByIndex(5, 0):isValid()"), "false");
    EXPECT_TRUE(cap.contains("function must return a userdata"));
    EXPECT_EQ(eval("plist_createNewDict():getElem(5):isValid()"), "false");
    EXPECT_EQ(eval("plist_createNewDict():addString('s', nil):getString()"), "");
    EXPECT_EQ(eval("plist_elemToString(quv_time_getTimeDate())"), "");
}

TEST_F(DataExports, LocalDatesAndConstants) {
    EXPECT_EQ(eval("quv_time_convertUtcSecondsToTimeDate(0):getYear()"), "1970");
    // 4 January 1970 was a Sunday.
    ASSERT_TRUE(run("t = quv_time_convertUtcSecondsToTimeDate(3 * 86400 + 3723)"));
    EXPECT_EQ(eval("t:getWDay()"), "1");
    EXPECT_EQ(eval("t:getMonth() .. '-' .. t:getMDay() .. '-' .. t:getYDay()"), "1-4-4");
    EXPECT_EQ(eval("t:getHour() .. ':' .. t:getMinute() .. ':' .. t:getSecond()"), "1:2:3");
    EXPECT_GE(std::atof(eval("quv_time_getTimeDate():getYear()").c_str()), 2024);
    EXPECT_GT(std::atof(eval("quv_time_getSecondsSince1970()").c_str()), 1.7e9);

    // stCache is registered before stPersistentStorage; kind 6 and type 4 have no names.
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {{"file.stData", "0"},         {"file.stDocuments", "1"},
                 {"file.stCache", "3"},        {"file.stPersistentStorage", "2"},
                 {"file.stNone", "4"},         {"file.stLocal", "5"},
                 {"file.numStorageTypes", "7"}, {"resource_loader.rtAtlas", "0"},
                 {"resource_loader.rtAnimation", "5"}, {"resource_loader.numResourceTypes", "6"},
                 {"resource_loader.rsUnloaded", "1"},  {"resource_loader.rsNumStates", "2"}};
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
    ASSERT_TRUE(run("names = {} for k in pairs(file) do names[#names + 1] = k end"));
    EXPECT_EQ(eval("#names"), "7");
}

TEST_F(DataExports, ScriptsDriveTheResourceLoader) {
    const char* mat = "resource_loader.rtMaterial, 'hero', 'textures/ui', file.stData";
    EXPECT_EQ(eval(std::string("resource_loader_getResourceState(") + mat + ")"), "2") << "never declared";
    EXPECT_EQ(eval(std::string("resource_loader_loadInstantly(") + mat + ")"), "true");
    EXPECT_EQ(eval(std::string("resource_loader_getResourceState(") + mat + ")"), "0");
    EXPECT_EQ(eval(std::string("resource_loader_unloadInstantly(") + mat + ")"), "true");
    EXPECT_EQ(eval(std::string("resource_loader_getResourceState(") + mat + ")"), "1");
    ASSERT_TRUE(run(std::string("resource_loader_wantLoaded(") + mat + ") resource_loader_processResourcesBlocking()"));
    EXPECT_EQ(eval(std::string("resource_loader_getResourceState(") + mat + ")"), "0");
    ASSERT_TRUE(run("resource_loader_wantAllUnloaded() resource_loader_processResourcesBlocking()"));
    EXPECT_EQ(eval(std::string("resource_loader_getResourceState(") + mat + ")"), "1");
    EXPECT_EQ(gLoads, (std::vector<std::string>{"textures/ui/hero", "textures/ui/hero"}));

    // Names from scripts stay inside their storage.
    test::LogCapture cap;
    EXPECT_EQ(eval("resource_loader_loadInstantly(resource_loader.rtMaterial, 'x', '../../etc', file.stData)"),
              "false");
    ASSERT_TRUE(run("resource_loader_wantLoaded(resource_loader.rtMaterial, '/etc/x', '', file.stData)"));
    EXPECT_EQ(eval("resource_loader_loadInstantly(resource_loader.rtMaterial, 'x', '', file.stNone)"), "false");
    EXPECT_EQ(cap.count("Refused path"), 3);
    ASSERT_TRUE(run("resource_loader_processResourcesBlocking()"));
    EXPECT_EQ(gLoads.size(), 2u);
}

}  // namespace
