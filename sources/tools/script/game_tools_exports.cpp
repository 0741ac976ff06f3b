// Binding file of the game tools: the tool functions and constants, and RenderHelper.

#include "sources/tools/script/game_tools_exports.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/config.h"
#include "core/file/file.h"
#include "core/plist/script/elem_exports.h"
#include "core/quv_log.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "graphics/2d/sprite_tools.h"
#include "graphics/Render.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/text/text_material.h"
#include "lua/luaBind.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/tools/game_tools.h"
#include "sources/tools/script/game_random_exports.h"
#include "ui/UIElement.h"
#include "ui/elems/props/UIPText.h"

QUV_LUA_DECLARE_CLASS(Sprite);
QUV_LUA_DECLARE_CLASS(AnimSprite);
QUV_LUA_DECLARE_CLASS(UIElement);
QUV_LUA_DECLARE_CLASS(plist_lua::ScriptElem);

// Restricts drawing to a window of render layers; scripts call it on the class table.
struct RenderHelper {
    static void setLayerThresholds(int32_t lowest, int32_t highest);
};
QUV_LUA_DECLARE_CLASS(RenderHelper);

namespace {

constexpr int32_t kGameLayerBase = 1000;
constexpr int32_t kMaxGameLayer = 6000;
constexpr int32_t kTextLimit = 2048;

constexpr lua::Constant kConfigs[] = {
    QUV_LUA_CONSTANT_OF(config, ctConfig),
    QUV_LUA_CONSTANT_OF(config, ctPurchases),
    QUV_LUA_CONSTANT_OF(config, ctModules),
    QUV_LUA_CONSTANT_OF(config, ctCorporations),
    QUV_LUA_CONSTANT_OF(config, ctCorporationBonuses),
    QUV_LUA_CONSTANT_OF(config, ctPlayerSettings),
    QUV_LUA_CONSTANT_OF(config, ctAd),
    QUV_LUA_CONSTANT_OF(config, ctAttack),
    QUV_LUA_CONSTANT_OF(config, ctRatings),
    QUV_LUA_CONSTANT_OF(config, ctRevenge),
    QUV_LUA_CONSTANT_OF(config, ctCorporateWars),
    QUV_LUA_CONSTANT_OF(config, ctResources),
    QUV_LUA_CONSTANT_OF(config, ctHeroes),
    QUV_LUA_CONSTANT_OF(config, ctBuildingLevelLimits),
    QUV_LUA_CONSTANT_OF(config, ctSupplyPacks),
    QUV_LUA_CONSTANT_OF(config, ctSpaceStarBase),
    QUV_LUA_CONSTANT_OF(config, ctSpecialOffers),
    QUV_LUA_CONSTANT_OF(config, ctResourcesWSShop),
    QUV_LUA_CONSTANT_OF(config, ctCorpMassacre),
    QUV_LUA_CONSTANT_OF(config, ctLeagueTournament),
    QUV_LUA_CONSTANT_OF(config, ctCorporationLeague),
    QUV_LUA_CONSTANT_OF(config, ctDates),
};

// ---- time and numbers ----

double getServerTime() {
    if (GSProtocol::getServerTime() > 0) return static_cast<double>(GSProtocol::getServerTimeCurrent());
    return static_cast<double>(time(nullptr));
}

bool localTime(tm& out) {
    const time_t now = time(nullptr);
    return localtime_r(&now, &out) != nullptr;
}

int32_t getLocalTimeOfDaySeconds() {
    tm t{};
    return localTime(t) ? t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec : 0;
}

int32_t getDayOfWeek() {
    tm t{};
    return localTime(t) ? t.tm_wday + 1 : 1;
}

// ---- layers, sprites and animations ----

int32_t toGameLayer(int32_t n) { return n + kGameLayerBase; }
int32_t maxGameLayer() { return kMaxGameLayer; }

Sprite* createSprite(const char* material, int32_t layer, glm::vec2 pos) {
    Sprite* sp = tools::createSprite(material, layer, pos, true);
    if (sp) return sp;
    QUV_ASSERT_AT(__FILE__, __LINE__, "sp");
    std::string text = "createSprite failed: ";
    text += material ? material : "";
    if (lua_State* L = gLuaState) {
        luaQuv::traceback(L, L);
        if (const char* stack = lua_tostring(L, -1)) (text += ' ') += stack;
        lua_pop(L, 1);
    }
    if (text.size() > 2047) text.resize(2047);
    if (game_tools::getHooks().reportError) game_tools::getHooks().reportError("Lua Error", text.c_str());
    return nullptr;
}

// The integer before the height limit has no effect; the last flag reaches the renderer
// negated, as its alignment (0 centres the lines).
Sprite* createTextSprite(const char* text, int32_t width, int32_t layer, glm::vec2 pos, unsigned flags,
                         const char* fontName, int32_t fontSize, unsigned colour, int32_t, int32_t height,
                         bool flag) {
    return _createTextImpl(text ? text : "", width ? width : kTextLimit, layer, pos.x, pos.y, flags, fontName, fontSize,
                           colour, 0, height ? height : kTextLimit, flag ? 0 : 1);
}

void destroySprite(Sprite* sprite) {
    if (sprite) Sprite::destroy(sprite);
}

// The diagnostics of the last createAnimFramesGroup call.
game_tools::ErrorText gFramesError;

int32_t createAnimFramesGroup(const char* pattern, int32_t first, int32_t last, bool pingPong) {
    gFramesError.clear();
    return game_tools::_loadAnimFrames(pattern, first, last, pingPong, &gFramesError);
}

const char* framesError() { return gFramesError.c_str(); }

AnimSprite* createAnimSprite(int32_t frames, int32_t layer, glm::vec2 pos) {
    return tools::createAnimSprite(frames, layer, pos);
}

void adjustSpriteColor(Sprite* sprite, float hue, float saturation, float brightness) {
    if (!sprite) return;
    if (SSISpriteColorMatrix* info = SSISpriteColorMatrix::obtain(sprite))
        info->setHueSaturationBrightness(hue, saturation, brightness);
}

// ---- text ----

void setText(UIPText* text, const std::u16string& value) { text->createText(value.c_str(), true); }

float textHeight(UIElement* element, UIPText* text) {
    if (const Sprite* sprite = text->getTextSprite()) return sprite->getSize()[1];
    return element->getSize().y;
}

void fillTextString(UIElement* element, const char* utf8, float progress, int32_t total) {
    if (!utf8 || !*utf8 || !(progress > 0.f) || !element) return;
    UIPText* text = element->findProp<UIPText>();
    if (!text) {
        QUV_LOG_ERROR("tools_fillTextString: the element has no text\n");
        return;
    }
    const std::u16string full = game_tools::toMeasuredText(utf8);
    const double share = progress > 1.f ? 1.0 : static_cast<double>(progress);
    double visible = static_cast<double>(total) * share;
    if (visible > game_tools::kMaxTextUnits) visible = game_tools::kMaxTextUnits;
    // The cut may reach the whole text, so that the last step shows every character.
    const int32_t cut = game_tools::typewriterCut(full, static_cast<int32_t>(visible));
    if (cut < 1) return;
    std::u16string shown = full.substr(0, static_cast<size_t>(cut));
    if (shown.back() == u' ' || shown.back() == u'\n') {
        setText(text, shown);
        return;
    }
    // A word that will wrap starts on its final line already.
    size_t wordEnd = full.find_first_of(u" \n", static_cast<size_t>(cut));
    if (wordEnd == std::u16string::npos) wordEnd = full.size();
    setText(text, full.substr(0, wordEnd));
    const float completed = textHeight(element, text);
    setText(text, shown);
    const float typed = textHeight(element, text);
    if (completed > typed) {
        const size_t space = shown.rfind(u' ');
        if (space != std::u16string::npos && space != 0) {
            shown[space] = u'\n';
            setText(text, shown);
        }
    }
}

// ---- files and folders ----

const char* getDataDir() {
    static std::string root;
    file::Path full;
    file::getFullPath(file::stData, "", full);
    root = full.c_str();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root.c_str();
}

bool removeFile(int32_t storage, const char* path) {
    if (!path || !*path) return false;
    // Scripts remove only from their own writable storages, and only inside their roots.
    if (storage != file::stDocuments && storage != file::stPersistentStorage && storage != file::stCache) {
        QUV_LOG_ERROR("tools_removeFile: storage %d is not removable by scripts\n", storage);
        return false;
    }
    file::Path full;
    return file::getConfinedFullPath(storage, path, full) && file::remove(storage, path);
}

bool isIconFileExists(const char* name) {
    if (!name || !*name || !file::isConfinedName(name)) return false;
    simple_string<256> base;
    base.append(name, static_cast<unsigned>(strnlen(name, 255)));
    const bool need2x = TextureLoader::isNeed2x();
    const char* const kExtensions[] = {".dds", ".webp", need2x ? "@2x.pvrtc" : nullptr, need2x ? "@2x.webp" : nullptr,
                                       ".png", need2x ? "@2x.png" : nullptr};
    for (const char* ext : kExtensions) {
        if (!ext) continue;
        file::Path path;
        path.format("%s%s", base.c_str(), ext);
        if (file::exists(file::stData, path.c_str())) return true;
    }
    return false;
}

file::DirScanner* gListing = nullptr;

void closeDir() {
    if (gListing) file::closeDir(gListing);
}

bool openDir(int32_t storage, const char* path) {
    closeDir();
    file::Path full;
    if (!path || !file::getConfinedFullPath(storage, path, full)) return false;
    gListing = file::openDir(storage, path, -1);
    return gListing != nullptr;
}

const char* getNextNameInDir() { return gListing ? file::readDir(gListing, nullptr, nullptr) : nullptr; }

// ---- configuration and platform ----

// One owner per document handed out; a replaced document gets a new one, so that handles
// into the old tree answer as missing elements.
std::vector<plist_lua::TreeOwner*> gConfigOwners;
uint64_t gConfigRevision = 0;

plist_lua::ScriptElem configGet(int32_t index) {
    if (!QUV_CHECK_AS(index >= 0 && static_cast<uint32_t>(index) < config::getNum(), "index < gNumConfigs"))
        return plist_lua::missingElem();
    if (gConfigRevision != config::getRevision() || gConfigOwners.size() != config::getNum()) {
        for (plist_lua::TreeOwner* owner : gConfigOwners) delete owner;
        gConfigOwners.assign(config::getNum(), nullptr);
        gConfigRevision = config::getRevision();
    }
    const plist::Elem root = config::get(static_cast<uint32_t>(index));
    plist_lua::TreeOwner*& owner = gConfigOwners[static_cast<size_t>(index)];
    if (!owner || owner->root() != root.element()) {
        delete owner;
        owner = new plist_lua::TreeOwner(root.element());
    }
    return plist_lua::makeElem(root, *owner);
}

const char* getPlatform() { return "win32"; }

bool isIphoneX() { return game_tools::getHooks().isIphoneX && game_tools::getHooks().isIphoneX(); }

glm::vec2 getScreenSize() {
    const Render* render = Render::get();
    if (!render) return glm::vec2(0.f, 0.f);
    return glm::vec2(static_cast<float>(render->getScreenWidth()), static_cast<float>(render->getScreenHeight()));
}

void openSubscriptionSettings() {
    if (game_tools::getHooks().openSubscriptionSettings) game_tools::getHooks().openSubscriptionSettings();
}

// The native object behind argument `idx`: null for nil; any bound userdata, whatever its
// class.
bool objectAt(lua_State* L, int idx, void** out) {
    *out = nullptr;
    if (lua_isnoneornil(L, idx)) return true;
    if (!lua::classOf(L, idx)) {
        QUV_LOG_WARNING("function must return a userdata [%s], index: %d\n", luaL_typename(L, idx), idx);
        return false;
    }
    *out = static_cast<LuaPtrContainer*>(lua_touserdata(L, idx))->ptr;
    return true;
}

int arePointersEqual(lua_State* L) {
    void* a = nullptr;
    void* b = nullptr;
    objectAt(L, 1, &a);
    objectAt(L, 2, &b);
    lua_pushboolean(L, a == b);
    return 1;
}

// ---- RenderHelper ----

void describeRenderHelper(LuaMethodTable& t) {
    t.add("setLayerThresholds", lua::method<RenderHelper, lua::classFunction<&RenderHelper::setLayerThresholds>>);
}

}  // namespace

void RenderHelper::setLayerThresholds(int32_t lowest, int32_t highest) {
    static int32_t ranges[2] = {-1, -1};
    Render* render = Render::get();
    if (!render) {
        QUV_LOG_ERROR("RenderHelper.setLayerThresholds: no renderer\n");
        return;
    }
    for (int32_t& key : ranges) {
        if (key >= 0) render->removeSkipLayerRange(key);
        key = -1;
    }
    if (lowest != INT32_MIN) ranges[0] = render->addSkipLayerRange(INT32_MIN, lowest - 1);
    if (highest != INT32_MAX) ranges[1] = render->addSkipLayerRange(highest + 1, INT32_MAX);
}

QUV_LUA_CLASS(RenderHelper, "RenderHelper", void, describeRenderHelper)

void registerToolFunctionExports() {
    lua::addFunction<"rotationToIntRange", &game_tools::rotationToIntRange>();
    lua::addFunction<"tools_getServerTime", &getServerTime>();
    lua::addFunction<"tools_parseConfigTimeStr", &game_tools::parseDuration>();
    lua::addFunction<"toGameLayer", &toGameLayer>();
    lua::addFunction<"maxGameLayer", &maxGameLayer>();
    lua::addFunction<"tools_createSprite", &createSprite>();
    lua::addFunction<"tools_createTextSprite", &createTextSprite>();
    lua::addFunction<"tools_destroySprite", &destroySprite>();
    lua::addFunction<"tools_getDataDir", &getDataDir>();
    lua::addFunction<"tools_getScreenSize", &getScreenSize>();
    lua::addFunction<"tools_removeFile", &removeFile>();
    lua::addFunction<"getCreateAnimFramesGroupError", &framesError>();
    lua::addFunction<"createAnimFramesGroup", &createAnimFramesGroup>();
    lua::addFunction<"createAnimSprite", &createAnimSprite>();
    lua::addFunction<"adjustSpriteColor", &adjustSpriteColor>();
    lua::addFunction<"config_get", &configGet>();
    lua::addFunction<"tools_getPlatform", &getPlatform>();
    lua::addFunction<"tools_getBuildName", &getPlatform>();
    lua::addFunction<"platform_isIphoneX", &isIphoneX>();
    lua::addFunction<"tools_getLocalTimeOfDaySeconds", &getLocalTimeOfDaySeconds>();
    lua::addFunction<"tools_getDayOfWeek", &getDayOfWeek>();
    lua::addFunction<"textLengthWithoutTags", &game_tools::textLengthWithoutTags>();
    lua::addFunction<"tools_fillTextString", &fillTextString>();
    lua::addFunction<"tools_arePointersEaqual", &arePointersEqual>();
    lua::addFunction<"tools_emailIsValid", &game_tools::emailIsValid>();
    lua::addFunction<"tools_isIconFileExists", &isIconFileExists>();
    lua::addFunction<"tools_openSubscriptionSettings", &openSubscriptionSettings>();
    registerGameRandomExports();  // createGameRandom has its place here
    lua::addFunction<"file_openDir", &openDir>();
    lua::addFunction<"file_getNextNameInDir", &getNextNameInDir>();
    lua::addFunction<"file_closeDir", &closeDir>();
    lua::addClass<RenderHelper>();
    lua::addConstants<"_G", kConfigs>();
}

void registerGameToolsExports() {
    lua::addFunction<"game_tools_setWantToOpenAttackSpaceMapPopup", &game_tools::setWantToOpenAttackSpaceMapPopup>();
    lua::addFunction<"game_tools_getWantToOpenAttackSpaceMapPopup", &game_tools::getWantToOpenAttackSpaceMapPopup>();
}
