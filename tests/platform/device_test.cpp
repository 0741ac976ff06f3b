// Device id file, language and time-zone answers, device parameters, URLs and mail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "platform/quv_platform.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tools/tools.h"

namespace {

class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The id file's place is fixed under the working folder, whatever the documents root.
        test::freshFolder("documents");
        file::init();
    }
    void TearDown() override { file::shutdown(); }
};

TEST_F(DeviceIdTest, NewIdIsStoredScrambledAndReadBack) {
    test::LogCapture cap;
    const simple_string<64> first = quv_platform::obtainDeviceId();
    ASSERT_EQ(first.length(), 36u);
    EXPECT_TRUE(cap.contains("No device ID found, generate new..."));
    // The log shows the first 4 characters only.
    EXPECT_FALSE(cap.contains(first.c_str()));
    EXPECT_TRUE(cap.contains(std::string("DeviceID is '") + std::string(first.c_str(), 4) + "\xE2\x80\xA6'"));

    uint32_t size = 0;
    char* raw = file::readData(file::stNone, "documents/x", &size);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(size, 32u + 1u + 36u);
    EXPECT_EQ(std::string(raw, size).find(first.c_str()), std::string::npos) << "stored in the clear";
    free(raw);

    cap.clear();
    EXPECT_STREQ(quv_platform::obtainDeviceId().c_str(), first.c_str());
    EXPECT_FALSE(cap.contains("generate new"));
}

TEST_F(DeviceIdTest, DamagedOrShortFileIsReplaced) {
    const simple_string<64> first = quv_platform::obtainDeviceId();
    uint32_t size = 0;
    char* raw = file::readData(file::stNone, "documents/x", &size);
    ASSERT_NE(raw, nullptr);
    raw[40] ^= 0x01;
    ASSERT_TRUE(file::writeData(file::stNone, "documents/x", raw, size, true, false));
    free(raw);

    test::LogCapture cap;
    const simple_string<64> second = quv_platform::obtainDeviceId();
    EXPECT_TRUE(cap.contains("Fail to decrypt buffer! Data is not valid!"));
    EXPECT_TRUE(cap.contains("Fail to read device ID from file... Wrong data!"));
    EXPECT_EQ(second.length(), 36u);
    EXPECT_STRNE(second.c_str(), first.c_str());
    EXPECT_STREQ(quv_platform::obtainDeviceId().c_str(), second.c_str());

    ASSERT_TRUE(file::writeData(file::stNone, "documents/x", "short", 5, true, false));
    cap.clear();
    EXPECT_EQ(quv_platform::obtainDeviceId().length(), 36u);
    EXPECT_TRUE(cap.contains("Wrong data!"));
    EXPECT_FALSE(cap.contains("Fail to decrypt"));
}

TEST_F(DeviceIdTest, StoredIdWithControlCharactersIsReplaced) {
    // A well-formed file (digest and key match) whose id would change a request's text.
    const std::string id = "1234abcd\r\nX-Injected: 1";
    simple_string<33> digest;
    tools::md5Hex(id.data(), int(id.size()), digest);
    std::string content = std::string(digest.c_str(), 32) + '\0' + id;
    const uint32_t key = quv_platform::getDeviceIdKey();
    const uint8_t k[4] = {uint8_t(key >> 24), uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
    for (size_t i = 0; i < content.size(); ++i) content[i] = char(uint8_t(content[i]) ^ k[i % 4]);
    ASSERT_TRUE(file::writeData(file::stNone, "documents/x", content.data(), uint32_t(content.size()), true, false));

    test::LogCapture cap;
    const simple_string<64> replaced = quv_platform::obtainDeviceId();
    EXPECT_TRUE(cap.contains("Fail to read device ID from file... Wrong data!"));
    EXPECT_EQ(replaced.length(), 36u);
    EXPECT_STREQ(quv_platform::obtainDeviceId().c_str(), replaced.c_str());
}

TEST_F(DeviceIdTest, KeySettingChangesTheScrambling) {
    const simple_string<64> first = quv_platform::obtainDeviceId();
    const uint32_t key = quv_platform::getDeviceIdKey();
    quv_platform::setDeviceIdKey(key ^ 0x01020304u);
    EXPECT_STRNE(quv_platform::obtainDeviceId().c_str(), first.c_str());
    quv_platform::setDeviceIdKey(key);
}

TEST(PlatformLanguage, LocaleNamesMapToLanguages) {
    const struct {
        const char* locale;
        int32_t language;
    } cases[] = {{"en-US", 0}, {"ru-RU", 1}, {"zh-Hant-TW", 9}, {"ar-SA", 13}, {"fa-IR", 13},
                 {"tr-TR", 17}, {"sv-SE", 18}, {"e", 18}, {"", 18}};
    for (const auto& c : cases) EXPECT_EQ(quv_platform::languageFromLocale(c.locale), c.language) << c.locale;
    test::LogCapture cap;
    quv_platform::languageFromLocale("xx-YY");
    EXPECT_TRUE(cap.contains("Unknown language: xx-YY"));
}

// The log lines holding `needle`, whole.
std::vector<std::string> linesWith(const std::string& text, const std::string& needle) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(needle) != std::string::npos) found.push_back(line);
        start = end + 1;
    }
    return found;
}

// Sets the three locale variables for one case and puts the process's back afterwards.
class LocaleEnv {
public:
    LocaleEnv() {
        for (size_t i = 0; i < 3; ++i) {
            const char* v = getenv(kNames[i]);
            mSaved[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
    }
    ~LocaleEnv() {
        for (size_t i = 0; i < 3; ++i) set(kNames[i], mSaved[i] ? mSaved[i]->c_str() : nullptr);
    }
    LocaleEnv(const LocaleEnv&) = delete;
    LocaleEnv& operator=(const LocaleEnv&) = delete;
    void use(const char* lcAll, const char* lcMessages, const char* lang) {
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", lcMessages);
        set("LANG", lang);
    }

private:
    static void set(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> mSaved[3];
};

TEST(PlatformLanguage, SystemLocaleGivesLanguageNameAndCountry) {
    // `name` null: no variable was set, the locale could not be read.
    const struct {
        const char *lcAll, *lcMessages, *lang;
        const char* name;
        int32_t language;
        const char* country;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 18, ""},
        {"", "", "", nullptr, 18, ""},
        {nullptr, nullptr, "C.UTF-8", "C", 18, "C"},
        {"C", nullptr, "en_US.UTF-8", "C", 18, "C"},
        {"POSIX", nullptr, nullptr, "POSIX", 18, "POSIX"},
        {".UTF-8", nullptr, nullptr, "", 18, ""},
        {"", nullptr, "en_US", "en-US", 0, "US"},
        {nullptr, "pt_BR.UTF-8", "de_DE.UTF-8", "pt-BR", 6, "BR"},
        {"sr_RS@latin", nullptr, nullptr, "sr-RS", 18, "RS"},
    };
    LocaleEnv env;
    for (const auto& c : cases) {
        env.use(c.lcAll, c.lcMessages, c.lang);
        const std::string where = std::string(c.lcAll ? c.lcAll : "-") + " / " + (c.lcMessages ? c.lcMessages : "-") +
                                  " / " + (c.lang ? c.lang : "-");
        simple_string<171> name;
        EXPECT_EQ(quv_platform::getLocaleName(name), c.name != nullptr) << where;
        EXPECT_STREQ(name.c_str(), c.name ? c.name : "") << where;

        // Each call says it again: the configuration asks on every update.
        test::LogCapture cap;
        EXPECT_EQ(quv_platform::getLanguage(), c.language) << where;
        EXPECT_EQ(quv_platform::getLanguage(), c.language) << where;
        const std::vector<std::string> unread = linesWith(cap.text(), "Fail to get system default language locale name!");
        const std::vector<std::string> unknown = linesWith(cap.text(), "Unknown language: ");
        if (!c.name) {
            ASSERT_EQ(unread.size(), 2u) << where << ": " << cap.text();
            for (const std::string& line : unread)
                EXPECT_EQ(line.rfind("## quv_platform.cpp > ", 0), 0u) << "not an error line: " << line;
            EXPECT_TRUE(unknown.empty()) << where << ": " << cap.text();
        } else {
            EXPECT_TRUE(unread.empty()) << where << ": " << cap.text();
            EXPECT_FALSE(cap.contains("## ")) << where << ": " << cap.text();
            if (c.language == 18) {
                ASSERT_EQ(unknown.size(), 2u) << where << ": " << cap.text();
                for (const std::string& line : unknown) {
                    EXPECT_EQ(line.rfind(" * quv_platform.cpp > ", 0), 0u) << "not an information line: " << line;
                    EXPECT_TRUE(line.ends_with(":  Unknown language: " + std::string(c.name))) << line;
                }
            } else {
                EXPECT_TRUE(unknown.empty()) << where << ": " << cap.text();
            }
        }

        char locale[16] = "x", country[16] = "x";
        EXPECT_TRUE(quv_platform::getDeviceParam(5, locale, sizeof(locale)));
        EXPECT_TRUE(quv_platform::getDeviceParam(8, country, sizeof(country)));
        EXPECT_STREQ(locale, c.name ? c.name : "") << where;
        EXPECT_STREQ(country, c.country) << where;
    }
}

TEST(PlatformTimeZone, OffsetAndName) {
    EXPECT_STREQ(quv_platform::formatTimeZoneOffset(-180).c_str(), "-3");
    EXPECT_STREQ(quv_platform::formatTimeZoneOffset(300).c_str(), "+5");
    EXPECT_STREQ(quv_platform::formatTimeZoneOffset(0).c_str(), "+0");
    EXPECT_STREQ(quv_platform::shortenTimeZoneName("Pacific Standard Time (Mexico)").c_str(), "Pacific Standard Time");
    EXPECT_STREQ(quv_platform::shortenTimeZoneName("Europe/Berlin").c_str(), "Europe/Berlin");
}

TEST(PlatformParams, HookAnswersAndUnknownKinds) {
    simple_string<256> out;
    gPlatformCallbacks.getParam = nullptr;
    EXPECT_FALSE(platform::getParam(0, out));
    quv_platform::installHooks();
    EXPECT_TRUE(platform::getParam(0, out));
    EXPECT_STREQ(out.c_str(), "PC");
    EXPECT_TRUE(platform::getParam(6, out));
    EXPECT_STREQ(out.c_str(), "no_bundle");
    out = "stale";
    EXPECT_TRUE(platform::getParam(99, out));
    EXPECT_STREQ(out.c_str(), "");
    EXPECT_FALSE(platform::getLaunchParam("user_id", out));
    EXPECT_GT(quv_platform::getTotalMemoryKB(), 0u);
    EXPECT_GT(quv_platform::getFreeDiskSpace("."), 0u);
    EXPECT_EQ(quv_platform::getFreeDiskSpace("/no/such/folder"), 0u);
    clearPlatformCallbacks();
}

std::vector<std::string> gSpawned;
bool gSpawnResult = true;
bool fakeSpawn(const char* const* argv) {
    gSpawned.clear();
    for (const char* const* a = argv; *a; ++a) gSpawned.push_back(*a);
    return gSpawnResult;
}

class UrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSpawned.clear();
        gSpawnResult = true;
        quv_platform::setSpawner(&fakeSpawn);
    }
    void TearDown() override { quv_platform::setSpawner(nullptr); }
};

TEST_F(UrlTest, OnlyHttpHttpsAndMailtoAreOpened) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {{"https://example.com/a?b=c", true}, {"HTTP://example.com", true}, {"mailto:a@b.c", true},
                 {"file:///etc/passwd", false},      {"javascript:alert(1)", false}, {"-oProxy=x", false},
                 {"https:/x", false},                {"https://a\nb", false},        {"mailto:", false}};
    for (const auto& c : cases) {
        gSpawned.clear();
        test::LogCapture cap;
        EXPECT_EQ(quv_platform::openURL(c.url), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(gSpawned.size(), 2u);
            EXPECT_EQ(gSpawned[0], "xdg-open");
            EXPECT_EQ(gSpawned[1], c.url);
        } else {
            EXPECT_TRUE(gSpawned.empty()) << c.url;
            EXPECT_TRUE(cap.contains("Refused to open")) << c.url;
        }
    }
    EXPECT_FALSE(quv_platform::openURL(""));
    EXPECT_TRUE(gSpawned.empty());
}

TEST_F(UrlTest, MailFieldsArePercentEncoded) {
    ASSERT_TRUE(quv_platform::sendMail("support@example.com", "Hi & bye?", "line1\nline2 100%&to=evil@x"));
    ASSERT_EQ(gSpawned.size(), 2u);
    EXPECT_EQ(gSpawned[1],
              "mailto:support@example.com?Subject=Hi%20%26%20bye%3F&body=line1%0Aline2%20100%25%26to%3Devil%40x");
    EXPECT_EQ(quv_platform::buildMailURL("a?cc=b@c", "", ""), "mailto:a%3Fcc%3Db@c?Subject=&body=");

    gSpawnResult = false;
    test::LogCapture cap;
    EXPECT_FALSE(quv_platform::sendMail("a@b", "s", "b"));
    EXPECT_TRUE(cap.contains("Fail to send email, error code is"));
}

}  // namespace
