#pragma once
// The user-interface language, the languages the game offers, and the table of
// localized texts read from the strings files ("id;text" per line). "_lng" in file
// and resource names stands for the current language's suffix.

#include <cstdint>

namespace localization {

enum Language : int {
    lEnglish = 0,
    lRussian,
    lGerman,
    lFrench,
    lItalian,
    lSpanish,
    lPortuguese,
    lJapanese,
    lKorean,
    lChineseSimplified,
    lMalaysian,
    lIndonesian,
    lCzech,
    lIran,
    lPolish,
    lThailand,
    lDutch,
    lTurkish,
};
// Also the value of "no language".
constexpr int numLanguages = 18;
constexpr uint32_t kMaxIdLength = 128;

// Application start and shutdown: the lock, the initial state (no language, English
// offered, following the platform), the handler of event 31 and the file module's
// "_lng" suffix provider.
void init();
void shutdown();

int getCurrentLanguage();
bool _setLanguageImpl(int language, bool reload);
// A language chosen by the player: from now on the platform's language is not followed.
bool setLanguage(int language, bool reload);
bool reloadStrings();
// The table from the bytes of the four strings files in reading order (English, the
// language's, then their patch overlays; null for a missing file), as reloadStrings reads
// them; for the checks of outside bytes.
void _reloadStringsFrom(const char* const files[4], const uint32_t sizes[4]);
void setLanguageSupported(int language, bool supported);
bool isLanguageSupported(int language);
// The text of `id`; the id itself while no language is set; `fallback` on a miss.
// Valid until the next reload.
const char* getString(const char* id, const char* fallback);
bool hasString(const char* id);
// "_lng" replaced by the current suffix, in one shared string valid until the next call.
const char* resolveName(const char* name);
const char* getLanguageName(int language);
int getLanguageByName(const char* name);
const char* getLanguageSuffix();
void onEvent(uint8_t id, void* param);

}  // namespace localization
