#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "common/config.h"
#include "common/localization.h"
#include "core/platform_callbacks.h"
#include "tests/native/common/config_fixture.h"
#include "tests/support/LogCapture.h"

namespace {

using test::posted;
namespace loc = localization;

constexpr const char* kRoot = "locdata";

void writeStrings(const char* name, const std::string& text) {
    test::writeFile(std::string(kRoot) + "/strings/" + name, text);
}

std::string str(const char* id) {
    const char* s = loc::getString(id, nullptr);
    return s ? s : "<null>";
}

int gPlatformLanguage = loc::numLanguages;

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventManager::instance()->setEnabled(true);
        std::filesystem::create_directories(test::freshFolder(kRoot) / "strings");
        test::initStorages(kRoot);
        loc::init();
        test::startRecording();
        gPlatformLanguage = loc::numLanguages;
    }
    void TearDown() override {
        test::stopRecording();
        config::shutdown();
        loc::shutdown();
        file::shutdown();
        gPlatformCallbacks.getLanguage = nullptr;
        EventManager::instance()->setEnabled(false);
    }
};

TEST_F(LocalizationTest, WithoutALanguageIdsComeBackAsTheyAre) {
    test::LogCapture cap;
    EXPECT_EQ(loc::getCurrentLanguage(), loc::numLanguages);
    EXPECT_STREQ(loc::getString("IDS_X", "fallback"), "IDS_X");
    EXPECT_STREQ(loc::getLanguageSuffix(), "");
    EXPECT_STREQ(loc::resolveName("fonts/title_lng.png"), "fonts/title_lng.png");
    EXPECT_TRUE(cap.text().empty());
}

TEST_F(LocalizationTest, StringsFilesParseOverrideAndReportBadLines) {
    const std::string longId(129, 'L');
    writeStrings("strings_eng.txt",
                 "IDS_A;Hello\\nWorld;!\r\n"
                 "\n\r\n\n"
                 "IDS_DUP;first\n"
                 "IDS_DUP;second\n" +
                     longId + ";too long\n"
                     "IDS_B;english b\n"
                     "a line without separator\n"
                     "IDS_EMPTY;\n"
                     "IDS_LAST;no line feed");
    writeStrings("strings_rus.txt", "IDS_DUP;russian\nIDS_RU;only russian\n");
    writeStrings("strings_patch_eng.txt", "IDS_B;patched b\n");
    loc::setLanguageSupported(loc::lRussian, true);

    test::LogCapture cap;
    ASSERT_TRUE(loc::_setLanguageImpl(loc::lRussian, true));
    EXPECT_TRUE(cap.contains("String with ids 'IDS_DUP' already exists!"));
    EXPECT_EQ(cap.count("already exists"), 1);  // the language file overrides silently
    EXPECT_TRUE(cap.contains("String ids length is too long (129)!"));
    EXPECT_TRUE(cap.asserted("ids length > 128"));

    EXPECT_EQ(str("IDS_A"), "Hello\nWorld;!");
    EXPECT_EQ(str("IDS_DUP"), "russian");
    EXPECT_EQ(str("IDS_RU"), "only russian");
    EXPECT_EQ(str("IDS_B"), "patched b");
    EXPECT_EQ(str("IDS_EMPTY"), "");
    EXPECT_EQ(str("IDS_LAST"), "no line feed");
    EXPECT_FALSE(loc::hasString(longId.c_str()));
    EXPECT_FALSE(loc::hasString("a line without separator"));

    cap.clear();
    EXPECT_STREQ(loc::getString("IDS_MISSING", "fb"), "fb");
    EXPECT_TRUE(cap.contains("Couldn't get localization string 'IDS_MISSING'!!!"));
    EXPECT_STREQ(loc::getString("", "fb"), "fb");

    // English alone keeps the first text of a duplicate.
    ASSERT_TRUE(loc::_setLanguageImpl(loc::lEnglish, true));
    EXPECT_EQ(str("IDS_DUP"), "first");
    EXPECT_FALSE(loc::hasString("IDS_RU"));
}

TEST_F(LocalizationTest, MissingEnglishFileIsReportedAndTheLanguageFileStillLoads) {
    writeStrings("strings_rus.txt", "IDS_RU;only russian\n");
    loc::setLanguageSupported(loc::lRussian, true);
    test::LogCapture cap;
    ASSERT_TRUE(loc::_setLanguageImpl(loc::lRussian, true));
    EXPECT_TRUE(cap.contains("Couldn't load strings table!"));
    EXPECT_EQ(str("IDS_RU"), "only russian");
}

TEST_F(LocalizationTest, LanguageChangesPostEvent120OnlyWhenTheyChangeSomething) {
    writeStrings("strings_eng.txt", "IDS_A;a\n");
    ASSERT_TRUE(loc::_setLanguageImpl(loc::lEnglish, true));
    EXPECT_EQ(posted(120).size(), 1u);
    EXPECT_TRUE(loc::_setLanguageImpl(loc::lEnglish, true));
    EXPECT_EQ(posted(120).size(), 1u);

    test::LogCapture cap;
    EXPECT_FALSE(loc::_setLanguageImpl(loc::lGerman, true));
    EXPECT_TRUE(cap.contains("Language 'german' is not supported!"));
    EXPECT_EQ(loc::getCurrentLanguage(), loc::lEnglish);

    loc::setLanguageSupported(loc::lEnglish, false);
    EXPECT_TRUE(cap.contains("Trying to turn off default localization language!!!"));
    EXPECT_TRUE(loc::isLanguageSupported(loc::lEnglish));
    EXPECT_FALSE(loc::isLanguageSupported(loc::numLanguages));
    loc::setLanguageSupported(40, true);

    EXPECT_TRUE(loc::_setLanguageImpl(loc::numLanguages, true));
    EXPECT_EQ(posted(120).size(), 2u);
    EXPECT_EQ(str("IDS_A"), "IDS_A");
}

TEST_F(LocalizationTest, NamesAndSuffixesResolveThroughLocalizationAndTheFileModule) {
    loc::setLanguageSupported(loc::lFrench, true);
    ASSERT_TRUE(loc::_setLanguageImpl(loc::lFrench, false));
    EXPECT_STREQ(loc::resolveName("fonts/title_lng.png"), "fonts/title_fra.png");
    EXPECT_STREQ(loc::resolveName("a_lng/b_lng.txt"), "a_fra/b_fra.txt");
    {
        // A name longer than 63 characters is cut with the fixed-string assertion.
        test::LogCapture cap;
        const std::string longName = std::string(70, 'x') + "_lng";
        EXPECT_EQ(std::string(loc::resolveName(longName.c_str())), std::string(63, 'x'));
        EXPECT_FALSE(cap.assertions().empty());
    }

    file::Path full;
    ASSERT_TRUE(file::getFullPath(file::stData, "strings/strings_lng.txt", full));
    EXPECT_STREQ(full.c_str(), "locdata/strings/strings_fra.txt");

    struct Case {
        const char* name;
        int index;
    };
    for (const Case& c : {Case{"english", 0}, Case{"chinese_simplified", 9}, Case{"turkish", 17}, Case{"English", 18},
                          Case{"", 18}, Case{nullptr, 18}}) {
        EXPECT_EQ(loc::getLanguageByName(c.name), c.index) << (c.name ? c.name : "null");
        if (c.index < loc::numLanguages) EXPECT_STREQ(loc::getLanguageName(c.index), c.name);
    }
    EXPECT_STREQ(loc::getLanguageName(18), "");
}

TEST_F(LocalizationTest, ConfigurationUpdateOffersItsLanguagesAndFollowsThePlatform) {
    // The shipped "config" offers English and Russian.
    test::writeFile(std::string(kRoot) + "/configs/config.plist",
                    test::readFile(std::string(KORVESSA_DATA_DIR) + "/configs/config.plist"));
    writeStrings("strings_eng.txt", "IDS_A;english\n");
    writeStrings("strings_rus.txt", "IDS_A;russian\n");
    gPlatformCallbacks.getLanguage = [] { return gPlatformLanguage; };

    gPlatformLanguage = loc::lGerman;
    config::init();
    EXPECT_TRUE(loc::isLanguageSupported(loc::lRussian));
    EXPECT_FALSE(loc::isLanguageSupported(loc::lGerman));
    EXPECT_EQ(loc::getCurrentLanguage(), loc::lEnglish);
    EXPECT_EQ(str("IDS_A"), "english");

    // Still following the platform: its new language is taken with the next update.
    gPlatformLanguage = loc::lRussian;
    uint64_t mask = 1;
    EventManager::instance()->sendEvent(EVENT_CONFIGS_UPDATED, &mask);
    EXPECT_EQ(loc::getCurrentLanguage(), loc::lRussian);
    EXPECT_EQ(str("IDS_A"), "russian");

    // Updates of other documents change nothing; a chosen language stops following.
    ASSERT_TRUE(loc::setLanguage(loc::lEnglish, true));
    mask = 2;
    EventManager::instance()->sendEvent(EVENT_CONFIGS_UPDATED, &mask);
    EventManager::instance()->sendEvent(EVENT_CONFIGS_UPDATED, nullptr);
    EXPECT_EQ(loc::getCurrentLanguage(), loc::lEnglish);
}

TEST_F(LocalizationTest, ShippedStringsHoldTheClientTexts) {
    file::shutdown();
    test::initStorages();
    ASSERT_TRUE(loc::_setLanguageImpl(loc::lEnglish, true));
    EXPECT_EQ(str("IDS_NO_STORAGE_SPACE_TITLE"), "Storage space is not enough");
    loc::setLanguageSupported(loc::lRussian, true);
    ASSERT_TRUE(loc::_setLanguageImpl(loc::lRussian, true));
    EXPECT_TRUE(loc::hasString("IDS_NO_STORAGE_SPACE_TEXT"));
    EXPECT_NE(str("IDS_NO_STORAGE_SPACE_TITLE"), "Storage space is not enough");
}

// Every key a shipped script or the engine hands to the localization: quoted whole
// (a key built from a format, like "IDS_..._%s", or from a prefix ending in "_", is left
// to its content).
TEST_F(LocalizationTest, EveryKeyTheScriptsAndTheEngineShowHasAnEnglishText) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KORVESSA_DATA_DIR).parent_path();
    const std::regex key("[\"'](IDS_[A-Z0-9_]*[A-Z0-9])[\"']");
    std::set<std::string> keys;
    auto walk = [&](const fs::path& folder, std::initializer_list<const char*> extensions) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string body = text.str();
            for (std::sregex_iterator m(body.begin(), body.end(), key), end; m != end; ++m) keys.insert((*m)[1]);
        }
    };
    walk(source / "data" / "scripts", {".lua"});
    for (const char* folder : {"native", "platform", "sources", "app"}) walk(source / folder, {".cpp", ".h"});
    ASSERT_TRUE(keys.count("IDS_TRY_AGAIN_LATER"));  // the walk reaches the root's network alert

    file::shutdown();
    test::initStorages();
    ASSERT_TRUE(loc::_setLanguageImpl(loc::lEnglish, true));
    for (const std::string& k : keys) EXPECT_TRUE(loc::hasString(k.c_str())) << k;
}

}  // namespace
