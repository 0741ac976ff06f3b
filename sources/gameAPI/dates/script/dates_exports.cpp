// Binding file of the dates feature: the catalogue and its downloads, the dialogue, the
// progress flags, the hearts and the feature's pictures and music. Out-of-range indexes
// answer 0, false, nil or an empty string; the modules log their own failures.

#include "sources/gameAPI/dates/script/dates_exports.h"

#include <cstdint>
#include <string>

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

// Texts made for one result: pushed before the next call can replace them.
const char* keep(std::string text) {
    static std::string sLast;
    sLast = std::move(text);
    return sLast.c_str();
}
const char* keep(const cms::Text& text) { return keep(std::string(text.c_str())); }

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

// ---- the catalogue ----

bool loadCatalog(const char* name) { return cms::loadCatalogByName(name); }
bool isCatalogLoaded() { return cms::isCatalogLoaded(); }
int32_t getGirlsCount() { return static_cast<int32_t>(cms::getGirls().size()); }

const char* getGirlName(int32_t g) {
    const cms::Girl* girl = cms::getGirl(g);
    return girl ? keep(girl->name) : "";
}
int32_t getGirlCommanderType(int32_t g) {
    const cms::Girl* girl = cms::getGirl(g);
    return girl ? girl->commander_type : 0;
}
const char* getGirlCommanderName(int32_t g) {
    const cms::Girl* girl = cms::getGirl(g);
    return girl ? keep(girl->commander_type_str) : "";
}
int32_t getScenesCount(int32_t g) {
    const cms::Girl* girl = cms::getGirl(g);
    return girl ? static_cast<int32_t>(girl->scenes.size()) : 0;
}
bool isSceneDebug(int32_t g, int32_t s) {
    const cms::Scene* scene = cms::getScene(g, s);
    return scene && scene->is_debug;
}
int32_t getSceneImagesCount(int32_t g, int32_t s) {
    const cms::Scene* scene = cms::getScene(g, s);
    return scene ? static_cast<int32_t>(scene->images.size()) : 0;
}
int32_t getSceneVideosCount(int32_t g, int32_t s) {
    const cms::Scene* scene = cms::getScene(g, s);
    return scene ? static_cast<int32_t>(scene->videos.size()) : 0;
}
int32_t getSceneFinishImagesCount(int32_t g, int32_t s) {
    const cms::Scene* scene = cms::getScene(g, s);
    return scene ? static_cast<int32_t>(scene->finish_images.size()) : 0;
}
int32_t getSceneVideoPlayback(int32_t g, int32_t s, int32_t v) {
    const cms::Video* vid = video(g, s, v);
    return vid ? vid->playback_option : 0;
}
float getSceneVideoMilestone(int32_t g, int32_t s, int32_t v) {
    const cms::Video* vid = video(g, s, v);
    return vid ? vid->milestone_time : 0.0f;
}
int32_t getSceneVideoOptionsCount(int32_t g, int32_t s, int32_t v) {
    const cms::Video* vid = video(g, s, v);
    return vid ? static_cast<int32_t>(vid->options.size()) : 0;
}
float getSceneVideoOptionX(int32_t g, int32_t s, int32_t v, int32_t o) {
    const cms::VideoOption* opt = option(g, s, v, o);
    return opt ? opt->x : 0.0f;
}
float getSceneVideoOptionY(int32_t g, int32_t s, int32_t v, int32_t o) {
    const cms::VideoOption* opt = option(g, s, v, o);
    return opt ? opt->y : 0.0f;
}
int32_t getSceneVideoOptionAlign(int32_t g, int32_t s, int32_t v, int32_t o) {
    const cms::VideoOption* opt = option(g, s, v, o);
    return opt ? opt->text_align : 0;
}
const char* getSceneVideoOptionText(int32_t g, int32_t s, int32_t v, int32_t o) {
    const cms::VideoOption* opt = option(g, s, v, o);
    return opt ? keep(cms::getVideoOptionText(*opt)) : "";
}

// ---- downloads ----

bool isSceneDownloaded(int32_t g, int32_t s) { return cms::isSceneDownloaded(g, s); }
bool downloadScene(int32_t g, int32_t s) { return s >= 0 && cms::_addRequest(g, s); }
int32_t getSceneDownloadState(int32_t g, int32_t s) { return cms::getDownloadState(g, s); }
float getSceneDownloadProgress(int32_t g, int32_t s) { return cms::getDownloadProgress(g, s); }
float getSceneSizeToDownloadMB(int32_t g, int32_t s) { return cms::getSizeToDownloadMB(g, s); }
bool isAvatarDownloaded(int32_t g) { return cms::isAvatarDownloaded(g); }
bool downloadAvatar(int32_t g) { return cms::_addRequest(g, -1); }
void cancelDownloads() { cms::cancelDownloads(); }
int32_t getStorage() { return cms::getStorage(); }
bool isBundled() { return cms::isBundled(); }
bool isForceUseHD() { return cms::isForceHD(); }
void devRemoveAllContent() { cms::dev_removeAllContent(); }

// ---- paths ----

// A file's path in the girl's folder; empty for an item without an address.
const char* pathOrEmpty(int32_t g, const cms::AssetUrl* asset) {
    if (!asset || asset->url.empty()) return "";
    return keep(cms::getAssetPath(g, asset->url.c_str(), true));
}

const char* getAvatarPath(int32_t g) { return keep(cms::getAvatarPath(g)); }
const char* getSceneDialogPath(int32_t g, int32_t s) {
    const cms::Scene* scene = cms::getScene(g, s);
    return pathOrEmpty(g, scene ? &scene->dialog : nullptr);
}
const char* getSceneDialogAudioPath(int32_t g, int32_t s) {
    const cms::Scene* scene = cms::getScene(g, s);
    return pathOrEmpty(g, scene ? &scene->dialog_audio : nullptr);
}
const char* getSceneImagePath(int32_t g, int32_t s, int32_t i) { return keep(cms::getSceneImagePath(g, s, i)); }
const char* getSceneVideoPath(int32_t g, int32_t s, int32_t v) {
    const cms::Video* vid = video(g, s, v);
    return vid ? keep(cms::getAssetPath(g, vid->video.url.c_str(), true)) : "";
}
const char* getSceneFinishImagePath(int32_t g, int32_t s, int32_t i) { return keep(cms::getFinishImagePath(g, s, i)); }
const char* getSceneImagePreviewPath(int32_t g, int32_t s, int32_t i, bool locked) {
    return keep(cms::getImagePreviewPath(g, s, i, locked));
}
const char* getSceneVideoPreviewPath(int32_t g, int32_t s, bool locked) {
    const cms::Video* first = video(g, s, 0);
    return pathOrEmpty(g, first ? (locked ? &first->preview_locked : &first->preview_unlocked) : nullptr);
}

// ---- the dialogue ----

bool dialogOpen(int32_t g, int32_t s) { return dialog::open(g, s); }
void dialogClose() { dialog::close(); }
bool dialogIsOpened() { return dialog::isOpened(); }
int32_t dialogGetTextsCount() { return dialog::getTextsCount(); }
const char* dialogGetText(int32_t i) { return keep(dialog::getText(i)); }
void dialogRemoveOneText() { dialog::removeFirstText(); }
int32_t dialogGetChoicesCount() { return dialog::getChoicesCount(); }
const char* dialogGetChoice(int32_t i) { return keep(dialog::getChoiceText(i)); }
int32_t dialogGetAnswerType(int32_t i) { return dialog::getAnswerType(i); }
int32_t dialogGetAnswerPrice(int32_t i) { return dialog::getAnswerPrice(i); }
bool dialogCanAfford(int32_t i) { return dialog::canAfford(i); }
bool dialogChoose(int32_t i) { return dialog::choose(i); }
bool dialogIsFinished() { return dialog::isFinished(); }
bool dialogIsReplay() { return dialog::isReplay(); }
int32_t dialogGetProgress() { return dialog::getProgress(); }
int32_t dialogGetBackgroundNumber() { return dialog::getBackgroundNumber(); }
float dialogGetZoomX() { return dialog::getZoom().x; }
float dialogGetZoomY() { return dialog::getZoom().y; }
float dialogGetZoomScale() { return dialog::getZoom().scale; }
float dialogGetZoomTime() { return dialog::getZoom().time; }
bool dialogIsAnswersOnRightSide() { return dialog::isAnswersOnRightSide(); }
const char* dialogGetTalkingPerson() { return keep(dialog::getTalkingCharacter()); }
const char* dialogGetTalkingPersonName() { return keep(dialog::getTalkingPersonName()); }
const char* dialogGetGirlName(int32_t g) { return keep(dialog::getGirlName(g)); }
Material* dialogGetBackgroundMaterial() { return dialog::getBackgroundMaterial(); }
bool dialogHasProgress(int32_t g, int32_t s) { return dialog::hasProgress(g, s); }
bool dialogIsDialogFinished(int32_t g, int32_t s) { return dialog::isDialogFinished(g, s); }
void dialogDevResetProgress() { dialog::devResetProgress(); }
void dialogDevResetSceneProgress(int32_t g, int32_t s) { dialog::devResetSceneProgress(g, s); }

// ---- hearts and progress flags ----

int32_t getHearts() { return state::getHearts(); }
void addHearts(int32_t n) {
    if (n > 0) state::addCounter(state::kAddedHearts, n);
    state::markChanged();
}
bool isGirlOpened(int32_t g) { return dialog::isGirlOpened(g); }
void setGirlOpened(int32_t g) { dialog::setGirlOpened(g); }
void setSceneShown(int32_t g, int32_t s) { dialog::setSceneShown(g, s); }
bool isSceneShown(int32_t g, int32_t s) { return dialog::isSceneShown(g, s); }
int32_t getSavedProgress(int32_t g, int32_t s) { return dialog::getSavedProgress(g, s); }
int32_t getSavedBackgroundNumber(int32_t g, int32_t s) { return dialog::getSavedBackgroundNumber(g, s); }

// ---- pictures and music ----

Material* getPhotoMaterial(int32_t g, int32_t s) { return dialog::getPhotoMaterial(g, s); }
void releasePhoto() { dialog::releasePhoto(); }
Material* getAvatarMaterial(int32_t g) { return dialog::getAvatarMaterial(g); }
int32_t getAvatarWidth(int32_t g) { return dialog::getAvatarWidth(g); }
int32_t getAvatarHeight(int32_t g) { return dialog::getAvatarHeight(g); }
void releaseAvatars() { dialog::releaseAvatars(); }
Material* getImageMaterial(const char* path) { return path ? dialog::getImageMaterial(path) : nullptr; }
int32_t getImageWidth(const char* path) { return path ? dialog::getImageWidth(path) : 0; }
int32_t getImageHeight(const char* path) { return path ? dialog::getImageHeight(path) : 0; }
void releaseImage(const char* path) {
    if (path) dialog::releaseImage(path);
}
void releaseImages() { dialog::releaseImages(); }
bool playMusic(int32_t g, int32_t s, float volume) { return dialog::playMusic(g, s, volume); }
void setMusicVolume(float factor) { dialog::setMusicVolume(factor); }
void stopMusic() { dialog::stopMusic(); }
void endMusic() { dialog::endMusic(); }
bool isMusicPlaying() { return dialog::isMusicPlaying(); }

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

    lua::addFunction<"dates_loadCatalog", &loadCatalog>();
    lua::addFunction<"dates_isCatalogLoaded", &isCatalogLoaded>();
    lua::addFunction<"dates_getGirlsCount", &getGirlsCount>();
    lua::addFunction<"dates_getGirlName", &getGirlName>();
    lua::addFunction<"dates_getGirlCommanderType", &getGirlCommanderType>();
    lua::addFunction<"dates_getGirlCommanderName", &getGirlCommanderName>();
    lua::addFunction<"dates_getScenesCount", &getScenesCount>();
    lua::addFunction<"dates_isSceneDebug", &isSceneDebug>();
    lua::addFunction<"dates_getSceneImagesCount", &getSceneImagesCount>();
    lua::addFunction<"dates_getSceneVideosCount", &getSceneVideosCount>();
    lua::addFunction<"dates_getSceneFinishImagesCount", &getSceneFinishImagesCount>();
    lua::addFunction<"dates_getSceneVideoPlayback", &getSceneVideoPlayback>();
    lua::addFunction<"dates_getSceneVideoMilestone", &getSceneVideoMilestone>();
    lua::addFunction<"dates_getSceneVideoOptionsCount", &getSceneVideoOptionsCount>();
    lua::addFunction<"dates_getSceneVideoOptionX", &getSceneVideoOptionX>();
    lua::addFunction<"dates_getSceneVideoOptionY", &getSceneVideoOptionY>();
    lua::addFunction<"dates_getSceneVideoOptionAlign", &getSceneVideoOptionAlign>();
    lua::addFunction<"dates_getSceneVideoOptionText", &getSceneVideoOptionText>();
    lua::addFunction<"dates_isSceneDownloaded", &isSceneDownloaded>();
    lua::addFunction<"dates_downloadScene", &downloadScene>();
    lua::addFunction<"dates_getSceneDownloadState", &getSceneDownloadState>();
    lua::addFunction<"dates_getSceneDownloadProgress", &getSceneDownloadProgress>();
    lua::addFunction<"dates_getSceneSizeToDownloadMB", &getSceneSizeToDownloadMB>();
    lua::addFunction<"dates_isAvatarDownloaded", &isAvatarDownloaded>();
    lua::addFunction<"dates_downloadAvatar", &downloadAvatar>();
    lua::addFunction<"dates_cancelDownloads", &procedure<&cancelDownloads>>();
    lua::addFunction<"dates_getStorage", &getStorage>();
    lua::addFunction<"dates_isBundled", &isBundled>();
    lua::addFunction<"dates_getAvatarPath", &getAvatarPath>();
    lua::addFunction<"dates_getSceneDialogPath", &getSceneDialogPath>();
    lua::addFunction<"dates_getSceneDialogAudioPath", &getSceneDialogAudioPath>();
    lua::addFunction<"dates_getSceneImagePath", &getSceneImagePath>();
    lua::addFunction<"dates_getSceneVideoPath", &getSceneVideoPath>();
    lua::addFunction<"dates_getSceneFinishImagePath", &getSceneFinishImagePath>();
    lua::addFunction<"dates_getSceneImagePreviewPath", &getSceneImagePreviewPath>();
    lua::addFunction<"dates_getSceneVideoPreviewPath", &getSceneVideoPreviewPath>();
    lua::addFunction<"dates_isForceUseHD", &isForceUseHD>();
    lua::addFunction<"dates_devRemoveAllContent", &procedure<&devRemoveAllContent>>();
    lua::addFunction<"dates_dialogOpen", &dialogOpen>();
    lua::addFunction<"dates_dialogClose", &procedure<&dialogClose>>();
    lua::addFunction<"dates_dialogIsOpened", &dialogIsOpened>();
    lua::addFunction<"dates_dialogGetTextsCount", &dialogGetTextsCount>();
    lua::addFunction<"dates_dialogGetText", &dialogGetText>();
    lua::addFunction<"dates_dialogRemoveOneText", &procedure<&dialogRemoveOneText>>();
    lua::addFunction<"dates_dialogGetChoicesCount", &dialogGetChoicesCount>();
    lua::addFunction<"dates_dialogGetChoice", &dialogGetChoice>();
    lua::addFunction<"dates_dialogGetAnswerType", &dialogGetAnswerType>();
    lua::addFunction<"dates_dialogGetAnswerPrice", &dialogGetAnswerPrice>();
    lua::addFunction<"dates_dialogCanAfford", &dialogCanAfford>();
    lua::addFunction<"dates_dialogChoose", &dialogChoose>();
    lua::addFunction<"dates_dialogIsFinished", &dialogIsFinished>();
    lua::addFunction<"dates_dialogIsReplay", &dialogIsReplay>();
    lua::addFunction<"dates_dialogGetProgress", &dialogGetProgress>();
    lua::addFunction<"dates_dialogGetBackgroundNumber", &dialogGetBackgroundNumber>();
    lua::addFunction<"dates_dialogGetZoomX", &dialogGetZoomX>();
    lua::addFunction<"dates_dialogGetZoomY", &dialogGetZoomY>();
    lua::addFunction<"dates_dialogGetZoomScale", &dialogGetZoomScale>();
    lua::addFunction<"dates_dialogGetZoomTime", &dialogGetZoomTime>();
    lua::addFunction<"dates_dialogIsAnswersOnRightSide", &dialogIsAnswersOnRightSide>();
    lua::addFunction<"dates_dialogGetTalkingPerson", &dialogGetTalkingPerson>();
    lua::addFunction<"dates_dialogGetTalkingPersonName", &dialogGetTalkingPersonName>();
    lua::addFunction<"dates_dialogGetGirlName", &dialogGetGirlName>();
    lua::addFunction<"dates_dialogGetBackgroundMaterial", &dialogGetBackgroundMaterial>();
    lua::addFunction<"dates_dialogHasProgress", &dialogHasProgress>();
    lua::addFunction<"dates_dialogIsDialogFinished", &dialogIsDialogFinished>();
    lua::addFunction<"dates_dialogDevResetProgress", &procedure<&dialogDevResetProgress>>();
    lua::addFunction<"dates_dialogDevResetSceneProgress", &procedure<&dialogDevResetSceneProgress>>();
    lua::addFunction<"dates_getHearts", &getHearts>();
    lua::addFunction<"dates_addHearts", &procedure<&addHearts>>();
    lua::addFunction<"dates_isGirlOpened", &isGirlOpened>();
    lua::addFunction<"dates_setGirlOpened", &procedure<&setGirlOpened>>();
    lua::addFunction<"dates_setSceneShown", &procedure<&setSceneShown>>();
    lua::addFunction<"dates_isSceneShown", &isSceneShown>();
    lua::addFunction<"dates_getPhotoMaterial", &getPhotoMaterial>();
    lua::addFunction<"dates_releasePhoto", &procedure<&releasePhoto>>();
    lua::addFunction<"dates_getAvatarMaterial", &getAvatarMaterial>();
    lua::addFunction<"dates_getAvatarWidth", &getAvatarWidth>();
    lua::addFunction<"dates_getAvatarHeight", &getAvatarHeight>();
    lua::addFunction<"dates_releaseAvatars", &procedure<&releaseAvatars>>();
    lua::addFunction<"dates_getSavedProgress", &getSavedProgress>();
    lua::addFunction<"dates_getSavedBackgroundNumber", &getSavedBackgroundNumber>();
    lua::addFunction<"dates_getImageMaterial", &getImageMaterial>();
    lua::addFunction<"dates_getImageWidth", &getImageWidth>();
    lua::addFunction<"dates_getImageHeight", &getImageHeight>();
    lua::addFunction<"dates_releaseImage", &procedure<&releaseImage>>();
    lua::addFunction<"dates_releaseImages", &procedure<&releaseImages>>();
    lua::addFunction<"dates_playMusic", &playMusic>();
    lua::addFunction<"dates_setMusicVolume", &procedure<&setMusicVolume>>();
    lua::addFunction<"dates_stopMusic", &procedure<&stopMusic>>();
    lua::addFunction<"dates_endMusic", &procedure<&endMusic>>();
    lua::addFunction<"dates_isMusicPlaying", &isMusicPlaying>();
}
