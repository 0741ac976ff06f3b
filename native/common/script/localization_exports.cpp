// Binding file of localization.

#include "common/script/localization_exports.h"

#include "common/localization.h"
#include "lua/luaBind.h"

namespace {

using namespace localization;

// Languages 15 to 17 have no script name.
constexpr lua::Constant kLanguages[] = {
    QUV_LUA_CONSTANT(lEnglish),    QUV_LUA_CONSTANT(lRussian),    QUV_LUA_CONSTANT(lGerman),
    QUV_LUA_CONSTANT(lFrench),     QUV_LUA_CONSTANT(lItalian),    QUV_LUA_CONSTANT(lSpanish),
    QUV_LUA_CONSTANT(lPortuguese), QUV_LUA_CONSTANT(lJapanese),   QUV_LUA_CONSTANT(lKorean),
    QUV_LUA_CONSTANT(lChineseSimplified), QUV_LUA_CONSTANT(lMalaysian), QUV_LUA_CONSTANT(lIndonesian),
    QUV_LUA_CONSTANT(lCzech),      QUV_LUA_CONSTANT(lIran),       QUV_LUA_CONSTANT(lPolish),
    QUV_LUA_CONSTANT(numLanguages),
};

}  // namespace

void registerLocalizationExports() {
    lua::addConstants<"_G", kLanguages>();
    lua::addFunction<"localization_getLanguage", &getCurrentLanguage>();
    // A language a script sets stops the following of the platform's language.
    lua::addFunction<"localization_setLanguage", &setLanguage>();
    lua::addFunction<"localization_reloadStrings", &reloadStrings>();
    lua::addFunction<"localization_setLanguageSupported", &setLanguageSupported>();
    lua::addFunction<"localization_isLanguageSupported", &isLanguageSupported>();
    lua::addFunction<"localization_getString", &getString>();
    lua::addFunction<"localization_hasString", &hasString>();
    lua::addFunction<"localization_resolveName", &resolveName>();
    lua::addFunction<"localization_getLanguageName", &getLanguageName>();
    lua::addFunction<"localization_getLanguageByName", &getLanguageByName>();
}
