// Binding file of the dates feature: the catalogue, downloads, dialogue, progress, hearts, pictures and music.

#include "sources/gameAPI/dates/script/dates_exports.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/dates/dates_cms.h"
#include "sources/gameAPI/dates/dates_dialog.h"
#include "sources/gameAPI/dates/dates_state.h"

QUV_LUA_DECLARE_CLASS(Material);

namespace {

namespace cms = gameAPI::dates::cms;
namespace dialog = gameAPI::dates::dialog;
namespace state = gameAPI::dates::state;

constexpr char kNoText[] = "";

// Texts made for one result: pushed before the next call can replace them.
const char* keep(std::string text) {
    static std::string sLast;
    sLast = std::move(text);
    return sLast.c_str();
}
const char* keep(const cms::Text& text) { return keep(std::string(text.c_str())); }

template <auto F, class Args = typename lua::detail::Sig<decltype(F)>::Args>
struct Kept;
template <auto F, class... A>
struct Kept<F, std::tuple<A...>> {
    static const char* call(A... a) { return keep(F(a...)); }
};
// The text F makes, kept for the push.
template <auto F>
constexpr auto kept = &Kept<F>::call;

template <auto Find, auto List, class Args = typename lua::detail::Sig<decltype(Find)>::Args>
struct CountOf;
template <auto Find, auto List, class... A>
struct CountOf<Find, List, std::tuple<A...>> {
    static int32_t call(A... a) {
        const auto* found = Find(a...);
        return found ? static_cast<int32_t>((found->*List).size()) : 0;
    }
};
// The length of a list of what Find finds; 0 when it finds nothing.
template <auto Find, auto List>
constexpr auto countOf = &CountOf<Find, List>::call;

template <class T>
const T* at(const std::vector<T>& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

const cms::Video* video(int32_t g, int32_t s, int32_t v) {
    const cms::Scene* scene = cms::getScene(g, s);
    return scene ? at(scene->videos, v) : nullptr;
}

const cms::VideoOption* option(int32_t g, int32_t s, int32_t v, int32_t o) {
    const cms::Video* vid = video(g, s, v);
    return vid ? at(vid->options, o) : nullptr;
}

int32_t getGirlsCount() { return static_cast<int32_t>(cms::getGirls().size()); }
const char* getSceneVideoOptionText(int32_t g, int32_t s, int32_t v, int32_t o) {
    const cms::VideoOption* opt = option(g, s, v, o);
    return opt ? keep(cms::getVideoOptionText(*opt)) : "";
}
bool downloadScene(int32_t g, int32_t s) { return s >= 0 && cms::_addRequest(g, s); }
int32_t getSceneDownloadState(int32_t g, int32_t s) { return cms::getDownloadState(g, s); }
bool downloadAvatar(int32_t g) { return cms::_addRequest(g, -1); }

// A file's path in the girl's folder; empty for an item without an address.
const char* pathOrEmpty(int32_t g, const cms::AssetUrl* asset) {
    if (!asset || asset->url.empty()) return "";
    return keep(cms::getAssetPath(g, asset->url.c_str(), true));
}

// The path of one of the scene's own files.
template <cms::AssetUrl cms::Scene::*Asset>
const char* scenePath(int32_t g, int32_t s) {
    const cms::Scene* scene = cms::getScene(g, s);
    return pathOrEmpty(g, scene ? &(scene->*Asset) : nullptr);
}
const char* getSceneVideoPath(int32_t g, int32_t s, int32_t v) {
    const cms::Video* vid = video(g, s, v);
    return vid ? keep(cms::getAssetPath(g, vid->video.url.c_str(), true)) : "";
}
const char* getSceneVideoPreviewPath(int32_t g, int32_t s, bool locked) {
    const cms::Video* first = video(g, s, 0);
    return pathOrEmpty(g, first ? (locked ? &first->preview_locked : &first->preview_unlocked) : nullptr);
}

template <float dialog::DialogZoom::*Field>
float zoom() {
    return dialog::getZoom().*Field;
}

void addHearts(int32_t n) {
    if (n > 0) state::addCounter(state::kAddedHearts, n);
    state::markChanged();
}

// A call on an image's path; without a path nothing is read or released.
template <auto F>
auto onImage(const char* path) -> decltype(F(path)) {
    if (!path) return decltype(F(path))();
    return F(path);
}

// A procedure: the scripts get no value back from it.
template <auto F>
int procedure(lua_State* L) {
    lua::function<F>(L);
    return 0;
}

constexpr lua::Constant kDatesConstants[] = {
    {"dsNone", cms::dsNone},
    {"dsQueued", cms::dsQueued},
    {"dsDownloading", cms::dsDownloading},
    {"dsDone", cms::dsDone},
    {"dsFailed", cms::dsFailed},
    {"vpNotSet", cms::vpNotSet},
    {"vpLoop", cms::vpLoop},
    {"vpOneTimeCumtinue", cms::vpOneTimeCumtinue},
    {"vpOneTime", cms::vpOneTime},
    {"vpPlayNext", cms::vpPlayNext},
    {"atFree", dialog::atFree},
    {"atNormal", dialog::atNormal},
    {"atLast", dialog::atLast},
};

}  // namespace

void registerDatesExports() {
    lua::addConstants<"dates", kDatesConstants>();

    lua::addFunction<"dates_loadCatalog", &cms::loadCatalogByName>();
    lua::addFunction<"dates_isCatalogLoaded", &cms::isCatalogLoaded>();
    lua::addFunction<"dates_getGirlsCount", &getGirlsCount>();
    lua::addFunction<"dates_getGirlName", lua::foundField<&cms::getGirl, &cms::Girl::name, kNoText>>();
    lua::addFunction<"dates_getGirlCommanderType", lua::foundField<&cms::getGirl, &cms::Girl::commander_type, 0>>();
    lua::addFunction<"dates_getGirlCommanderName",
                     lua::foundField<&cms::getGirl, &cms::Girl::commander_type_str, kNoText>>();
    lua::addFunction<"dates_getScenesCount", countOf<&cms::getGirl, &cms::Girl::scenes>>();
    lua::addFunction<"dates_isSceneDebug", lua::foundField<&cms::getScene, &cms::Scene::is_debug, false>>();
    lua::addFunction<"dates_getSceneImagesCount", countOf<&cms::getScene, &cms::Scene::images>>();
    lua::addFunction<"dates_getSceneVideosCount", countOf<&cms::getScene, &cms::Scene::videos>>();
    lua::addFunction<"dates_getSceneFinishImagesCount", countOf<&cms::getScene, &cms::Scene::finish_images>>();
    lua::addFunction<"dates_getSceneVideoPlayback", lua::foundField<&video, &cms::Video::playback_option, 0>>();
    lua::addFunction<"dates_getSceneVideoMilestone", lua::foundField<&video, &cms::Video::milestone_time, 0>>();
    lua::addFunction<"dates_getSceneVideoOptionsCount", countOf<&video, &cms::Video::options>>();
    lua::addFunction<"dates_getSceneVideoOptionX", lua::foundField<&option, &cms::VideoOption::x, 0>>();
    lua::addFunction<"dates_getSceneVideoOptionY", lua::foundField<&option, &cms::VideoOption::y, 0>>();
    lua::addFunction<"dates_getSceneVideoOptionAlign", lua::foundField<&option, &cms::VideoOption::text_align, 0>>();
    lua::addFunction<"dates_getSceneVideoOptionText", &getSceneVideoOptionText>();
    lua::addFunction<"dates_isSceneDownloaded", &cms::isSceneDownloaded>();
    lua::addFunction<"dates_downloadScene", &downloadScene>();
    lua::addFunction<"dates_getSceneDownloadState", &getSceneDownloadState>();
    lua::addFunction<"dates_getSceneDownloadProgress", &cms::getDownloadProgress>();
    lua::addFunction<"dates_getSceneSizeToDownloadMB", &cms::getSizeToDownloadMB>();
    lua::addFunction<"dates_isAvatarDownloaded", &cms::isAvatarDownloaded>();
    lua::addFunction<"dates_downloadAvatar", &downloadAvatar>();
    lua::addFunction<"dates_cancelDownloads", &procedure<&cms::cancelDownloads>>();
    lua::addFunction<"dates_getStorage", &cms::getStorage>();
    lua::addFunction<"dates_isBundled", &cms::isBundled>();
    lua::addFunction<"dates_getAvatarPath", kept<&cms::getAvatarPath>>();
    lua::addFunction<"dates_getSceneDialogPath", &scenePath<&cms::Scene::dialog>>();
    lua::addFunction<"dates_getSceneDialogAudioPath", &scenePath<&cms::Scene::dialog_audio>>();
    lua::addFunction<"dates_getSceneImagePath", kept<&cms::getSceneImagePath>>();
    lua::addFunction<"dates_getSceneVideoPath", &getSceneVideoPath>();
    lua::addFunction<"dates_getSceneFinishImagePath", kept<&cms::getFinishImagePath>>();
    lua::addFunction<"dates_getSceneImagePreviewPath", kept<&cms::getImagePreviewPath>>();
    lua::addFunction<"dates_getSceneVideoPreviewPath", &getSceneVideoPreviewPath>();
    lua::addFunction<"dates_isForceUseHD", &cms::isForceHD>();
    lua::addFunction<"dates_devRemoveAllContent", &procedure<&cms::dev_removeAllContent>>();
    lua::addFunction<"dates_dialogOpen", &dialog::open>();
    lua::addFunction<"dates_dialogClose", &procedure<&dialog::close>>();
    lua::addFunction<"dates_dialogIsOpened", &dialog::isOpened>();
    lua::addFunction<"dates_dialogGetTextsCount", &dialog::getTextsCount>();
    lua::addFunction<"dates_dialogGetText", kept<&dialog::getText>>();
    lua::addFunction<"dates_dialogRemoveOneText", &procedure<&dialog::removeFirstText>>();
    lua::addFunction<"dates_dialogGetChoicesCount", &dialog::getChoicesCount>();
    lua::addFunction<"dates_dialogGetChoice", kept<&dialog::getChoiceText>>();
    lua::addFunction<"dates_dialogGetAnswerType", &dialog::getAnswerType>();
    lua::addFunction<"dates_dialogGetAnswerPrice", &dialog::getAnswerPrice>();
    lua::addFunction<"dates_dialogCanAfford", &dialog::canAfford>();
    lua::addFunction<"dates_dialogChoose", &dialog::choose>();
    lua::addFunction<"dates_dialogIsFinished", &dialog::isFinished>();
    lua::addFunction<"dates_dialogIsReplay", &dialog::isReplay>();
    lua::addFunction<"dates_dialogGetProgress", &dialog::getProgress>();
    lua::addFunction<"dates_dialogGetBackgroundNumber", &dialog::getBackgroundNumber>();
    lua::addFunction<"dates_dialogGetZoomX", &zoom<&dialog::DialogZoom::x>>();
    lua::addFunction<"dates_dialogGetZoomY", &zoom<&dialog::DialogZoom::y>>();
    lua::addFunction<"dates_dialogGetZoomScale", &zoom<&dialog::DialogZoom::scale>>();
    lua::addFunction<"dates_dialogGetZoomTime", &zoom<&dialog::DialogZoom::time>>();
    lua::addFunction<"dates_dialogIsAnswersOnRightSide", &dialog::isAnswersOnRightSide>();
    lua::addFunction<"dates_dialogGetTalkingPerson", kept<&dialog::getTalkingCharacter>>();
    lua::addFunction<"dates_dialogGetTalkingPersonName", kept<&dialog::getTalkingPersonName>>();
    lua::addFunction<"dates_dialogGetGirlName", kept<&dialog::getGirlName>>();
    lua::addFunction<"dates_dialogGetBackgroundMaterial", &dialog::getBackgroundMaterial>();
    lua::addFunction<"dates_dialogHasProgress", &dialog::hasProgress>();
    lua::addFunction<"dates_dialogIsDialogFinished", &dialog::isDialogFinished>();
    lua::addFunction<"dates_dialogDevResetProgress", &procedure<&dialog::devResetProgress>>();
    lua::addFunction<"dates_dialogDevResetSceneProgress", &procedure<&dialog::devResetSceneProgress>>();
    lua::addFunction<"dates_getHearts", &state::getHearts>();
    lua::addFunction<"dates_addHearts", &procedure<&addHearts>>();
    lua::addFunction<"dates_isGirlOpened", &dialog::isGirlOpened>();
    lua::addFunction<"dates_setGirlOpened", &procedure<&dialog::setGirlOpened>>();
    lua::addFunction<"dates_setSceneShown", &procedure<&dialog::setSceneShown>>();
    lua::addFunction<"dates_isSceneShown", &dialog::isSceneShown>();
    lua::addFunction<"dates_getPhotoMaterial", &dialog::getPhotoMaterial>();
    lua::addFunction<"dates_releasePhoto", &procedure<&dialog::releasePhoto>>();
    lua::addFunction<"dates_getAvatarMaterial", &dialog::getAvatarMaterial>();
    lua::addFunction<"dates_getAvatarWidth", &dialog::getAvatarWidth>();
    lua::addFunction<"dates_getAvatarHeight", &dialog::getAvatarHeight>();
    lua::addFunction<"dates_releaseAvatars", &procedure<&dialog::releaseAvatars>>();
    lua::addFunction<"dates_getSavedProgress", &dialog::getSavedProgress>();
    lua::addFunction<"dates_getSavedBackgroundNumber", &dialog::getSavedBackgroundNumber>();
    lua::addFunction<"dates_getImageMaterial", &onImage<&dialog::getImageMaterial>>();
    lua::addFunction<"dates_getImageWidth", &onImage<&dialog::getImageWidth>>();
    lua::addFunction<"dates_getImageHeight", &onImage<&dialog::getImageHeight>>();
    lua::addFunction<"dates_releaseImage", &procedure<&onImage<&dialog::releaseImage>>>();
    lua::addFunction<"dates_releaseImages", &procedure<&dialog::releaseImages>>();
    lua::addFunction<"dates_playMusic", &dialog::playMusic>();
    lua::addFunction<"dates_setMusicVolume", &procedure<&dialog::setMusicVolume>>();
    lua::addFunction<"dates_stopMusic", &procedure<&dialog::stopMusic>>();
    lua::addFunction<"dates_endMusic", &procedure<&dialog::endMusic>>();
    lua::addFunction<"dates_isMusicPlaying", &dialog::isMusicPlaying>();
}
