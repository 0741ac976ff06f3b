#include "sources/gameAPI/dates/dates_cms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "common/account.h"
#include "common/localization.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/plist/plist.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "platform/display.h"
#include "proto_zr7/velloria.pb.h"
#include "sources/gameAPI/dates/dates_cms_private.h"
#include "sources/gameAPI/dates/dates_plist.h"
#include "sources/gameAPI/dates/dates_state.h"
#include "tools/encoding/base64.h"
#include "tools/json/json.h"

namespace gameAPI::dates::cms {

namespace {

namespace zr7 = proto_zr7::velloria;
namespace steps = plist_steps;

constexpr const char* kInfoFile = "dates/dates_info.plist";
constexpr const char* kContentPath = "proto_gs_api/velloria/get_player_state";
constexpr int32_t kMaxHDWidth = 1920;
constexpr int32_t kNumCommanderKeys = 41;

State gState;
int32_t (*gDisplayWidth)() = nullptr;

const char* orNull(const char* text) { return text ? text : "(null)"; }

// ---- the catalogue document ----

// A number truncated toward zero into an int32 (0 for anything but a number).
int32_t toInt(const json::Value* v) {
    if (!v || v->type != json::tNumber || std::isnan(v->number)) return 0;
    const double d = std::trunc(v->number);
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);
}

float toFloat(const json::Value* v) { return v && v->type == json::tNumber ? static_cast<float>(v->number) : 0.0f; }
bool toBool(const json::Value* v) { return v && v->type == json::tBool && v->flag; }
bool isObject(const json::Value* v) { return v && v->type == json::tObject; }

void toText(const json::Value* v, Text& out) {
    out.clear();
    if (v && v->type == json::tString) out.assign(v->text.c_str());
}

// The elements of an array member (none for anything but an array).
const std::vector<std::unique_ptr<json::Value>>& itemsOf(const json::Value* object, const char* key) {
    static const std::vector<std::unique_ptr<json::Value>> kNone;
    const json::Value* v = isObject(object) ? object->child(key) : nullptr;
    return v && v->type == json::tArray ? v->items : kNone;
}

// A platform url that begins with "/" takes the main url's text before the place where
// its own first folder appears there.
void completePlatformUrls(AssetUrl& asset) {
    const std::string main = asset.url.c_str();
    if (main.empty()) return;
    for (PlatformUrl& p : asset.platform_urls) {
        const std::string own = p.url.c_str();
        if (own.empty() || own[0] != '/') continue;
        const size_t second = own.find('/', 1);
        const std::string prefix = second == std::string::npos ? own : own.substr(0, second + 1);
        const size_t at = main.find(prefix);
        if (at != std::string::npos && at > 0) p.url.assign((main.substr(0, at) + own).c_str());
    }
}

void readAsset(const json::Value* v, AssetUrl& out) {
    out = AssetUrl();
    if (!isObject(v)) return;
    toText(v->child("url"), out.url);
    out.size = toInt(v->child("size"));
    out.width = toInt(v->child("width"));
    out.height = toInt(v->child("height"));
    out.width_hd = toInt(v->child("width_hd"));
    out.height_hd = toInt(v->child("height_hd"));
    for (const auto& item : itemsOf(v, "platform_urls")) {
        PlatformUrl p;
        if (isObject(item.get())) {
            p.format = toInt(item->child("format"));
            toText(item->child("url"), p.url);
            p.size = toInt(item->child("size"));
        }
        out.platform_urls.push_back(std::move(p));
    }
    completePlatformUrls(out);
}

void readPreview(const json::Value* v, AssetUrl& unlocked, AssetUrl& locked) {
    const bool present = isObject(v);
    readAsset(present ? v->child("unlocked_image_url") : nullptr, unlocked);
    readAsset(present ? v->child("locked_image_url") : nullptr, locked);
}

void readImages(const json::Value* scene, const char* key, std::vector<Image>& out) {
    for (const auto& item : itemsOf(scene, key)) {
        Image image;
        const bool present = isObject(item.get());
        readAsset(present ? item->child("image_url") : nullptr, image.image);
        readPreview(present ? item->child("image_preview") : nullptr, image.preview_unlocked, image.preview_locked);
        out.push_back(std::move(image));
    }
}

VideoOption readOption(const json::Value* v) {
    VideoOption option;
    if (!isObject(v)) return option;
    if (const json::Value* position = v->child("position"); isObject(position)) {
        option.x = toFloat(position->child("x"));
        option.y = toFloat(position->child("y"));
    }
    option.text_align = toInt(v->child("text_align"));
    for (const auto& text : itemsOf(v, "text_localizations")) {
        if (!isObject(text.get()) || !text->hasMember("localization") || !text->hasMember("text")) continue;
        toText(text->child("text"), option.texts[toInt(text->child("localization"))]);
    }
    return option;
}

Video readVideo(const json::Value* v) {
    Video video;
    if (!isObject(v)) return video;
    const json::Value* media = v->child("video");
    readAsset(isObject(media) ? media->child("video_url") : nullptr, video.video);
    video.playback_option = isObject(media) ? toInt(media->child("playback_option")) : 0;
    video.milestone_time = toFloat(v->child("milestone_time"));
    readPreview(v->child("image_preview"), video.preview_unlocked, video.preview_locked);
    const json::Value* mask = v->child("option_mask");
    for (const auto& option : itemsOf(isObject(mask) ? mask : nullptr, "video_options"))
        video.options.push_back(readOption(option.get()));
    return video;
}

Scene readScene(const json::Value* v) {
    Scene scene;
    if (!isObject(v)) return scene;
    scene.is_debug = toBool(v->child("is_debug"));
    readAsset(v->child("dialog_url"), scene.dialog);
    const json::Value* audio = v->child("dialog_audio");
    readAsset(isObject(audio) ? audio->child("audio_url") : nullptr, scene.dialog_audio);
    readImages(v, "images", scene.images);
    readImages(v, "finish_images", scene.finish_images);
    for (const auto& video : itemsOf(v, "videos")) scene.videos.push_back(readVideo(video.get()));
    return scene;
}

Girl readGirl(const json::Value* v) {
    Girl girl;
    toText(v->child("name"), girl.name);
    girl.commander_type = toInt(v->child("commander_type"));
    toText(v->child("commander_type_str"), girl.commander_type_str);
    readAsset(v->child("avatar_url"), girl.avatar);
    for (const auto& item : itemsOf(v, "scenes")) {
        Scene scene = readScene(item.get());
        if (gState.contentInBuild && scene.is_debug) continue;
        girl.scenes.push_back(std::move(scene));
    }
    return girl;
}

// ---- the server content ----

AssetUrl fromResource(const proto_zr7::ResourceUrl& r) {
    AssetUrl out;
    out.url.assign(r.url().c_str());
    out.size = static_cast<int32_t>(r.size());
    out.width = static_cast<int32_t>(r.width());
    out.height = static_cast<int32_t>(r.height());
    out.width_hd = static_cast<int32_t>(r.width_hd());
    out.height_hd = static_cast<int32_t>(r.height_hd());
    for (const proto_zr7::PlatformResourceUrl& p : r.platform_urls()) {
        PlatformUrl platform;
        platform.format = p.format();
        platform.url.assign(p.url().c_str());
        platform.size = static_cast<int32_t>(p.size());
        out.platform_urls.push_back(std::move(platform));
    }
    completePlatformUrls(out);
    return out;
}

Image fromSceneImage(const zr7::SceneImage& image) {
    return {fromResource(image.image_url()), fromResource(image.image_preview().unlocked_image_url()),
            fromResource(image.image_preview().locked_image_url())};
}

Video fromSceneVideo(const zr7::SceneVideo& v) {
    Video video;
    video.video = fromResource(v.video().video_url());
    video.playback_option = v.video().playback_option();
    video.milestone_time = static_cast<float>(v.milestone_time());
    video.preview_unlocked = fromResource(v.image_preview().unlocked_image_url());
    video.preview_locked = fromResource(v.image_preview().locked_image_url());
    for (const zr7::VideoOption& o : v.option_mask().video_options()) {
        VideoOption option;
        option.x = static_cast<float>(o.position().x());
        option.y = static_cast<float>(o.position().y());
        option.text_align = o.text_align();
        for (const proto_zr7::LocalizedText& t : o.text_localizations()) option.texts[t.localization()].assign(t.text().c_str());
        video.options.push_back(std::move(option));
    }
    return video;
}

Girl fromServerGirl(const zr7::Girl& g) {
    Girl girl;
    girl.name.assign(g.name().c_str());
    girl.commander_type = g.commander_type();
    girl.commander_type_str.assign(commanderKey(g.commander_type()));
    for (const zr7::Scene& s : g.scenes()) {
        if (gState.contentInBuild && s.is_debug()) continue;
        Scene scene;
        scene.is_debug = s.is_debug();
        scene.dialog = fromResource(s.dialog_url());
        scene.dialog_audio = fromResource(s.dialog_audio().audio_url());
        for (const zr7::SceneImage& image : s.images()) scene.images.push_back(fromSceneImage(image));
        for (const zr7::SceneVideo& video : s.videos()) scene.videos.push_back(fromSceneVideo(video));
        for (const zr7::SceneImage& image : s.finish_images()) scene.finish_images.push_back(fromSceneImage(image));
        girl.scenes.push_back(std::move(scene));
    }
    return girl;
}

// ---- catalogue ----

bool sameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char ca = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        const char cb = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

void _addGirl(std::vector<Girl>& girls, Girl girl) {
    if (girl.name.empty()) return;
    // The name is a folder of the documents storage.
    if (!file::isConfinedName(girl.name.c_str())) return;
    for (const Girl& other : girls) {
        if (sameNameIgnoringCase(other.name.c_str(), girl.name.c_str())) {
            QUV_LOG_ERROR("Girl '%s' is in the catalog twice, the second one is skipped\n", girl.name.c_str());
            return;
        }
    }
    girls.push_back(std::move(girl));
}

void _applyCatalog(std::vector<Girl> girls, const char* source) {
    cancelDownloads();
    gState.sceneStates.clear();
    gState.girls = std::move(girls);
    gState.catalogueApplied = true;
    _synchronizeAssetStates();
    QUV_LOG_INFO("Catalog of '%s' loaded: %d girls\n", source, static_cast<int>(gState.girls.size()));
}

void _addAsset(std::vector<AssetFile>& list, const AssetUrl& address) {
    if (address.url.empty()) return;
    const Text name = getFileName(address.url.c_str(), true);
    if (name.empty()) {
        QUV_LOG_ERROR("Invalid asset url '%s'\n", address.url.c_str());
        return;
    }
    for (const AssetFile& f : list)
        if (f.name == name) return;
    list.push_back({name, address.url, static_cast<uint32_t>(address.size)});
}

std::vector<AssetFile> sceneFiles(const Scene& scene) {
    std::vector<AssetFile> files;
    _addAsset(files, scene.dialog);
    _addAsset(files, scene.dialog_audio);
    for (const Image& image : scene.images) {
        _addAsset(files, image.image);
        _addAsset(files, image.preview_unlocked);
        _addAsset(files, image.preview_locked);
    }
    if (!scene.finish_images.empty()) _addAsset(files, scene.finish_images[0].image);
    for (size_t v = 0; v < scene.videos.size(); ++v) {
        _addAsset(files, scene.videos[v].video);
        if (v > 0) continue;
        _addAsset(files, scene.videos[v].preview_unlocked);
        _addAsset(files, scene.videos[v].preview_locked);
    }
    return files;
}

void _loadCache() {
    delete gState.assetStates;
    gState.assetStates = steps::loadFile(file::stDocuments, kCacheFile);
    const bool folderExists = file::isDirectory(file::stDocuments, kDocumentsFolder);
    // A cache without its "girls" record cannot tell which files are there.
    if (gState.assetStates && !steps::isDict(plist::Elem(gState.assetStates).get("girls"))) {
        delete gState.assetStates;
        gState.assetStates = nullptr;
    }
    if (!gState.assetStates) {
        if (folderExists) {
            QUV_LOG_ERROR("No cache file, but the download directory exists! Clear files...\n");
            file::removeDirTree(file::stDocuments, kDocumentsFolder);
        }
        gState.assetStates = plist::createDict(nullptr, nullptr);
        plist::Elem(gState.assetStates).addDict("girls");
        _saveCache();
        file::createDirectotyAtPath(file::stDocuments, kGirlsFolder);
    } else if (!folderExists) {
        file::createDirectotyAtPath(file::stDocuments, kGirlsFolder);
    }
}

const Image* imageAt(const std::vector<Image>& images, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < images.size() ? &images[static_cast<size_t>(index)] : nullptr;
}

// ---- the server ----

void _onEvent(uint8_t id, void* data) {
    const auto* info = static_cast<const GSResponseInfo*>(data);
    if (id != EVENT_GS_REQUEST_FINISHED || !info || !gState.contentRequest || info->request != gState.contentRequest)
        return;
    gState.contentRequest = nullptr;
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &_onEvent);
    if (info->status != sCompleted) {
        QUV_LOG_ERROR("Fail to get the content from the server: status %d, error %d '%s'\n", info->status,
                      info->errorCode, info->errorMessage ? info->errorMessage : "");
        return;
    }
    const plist::Elem answer(info->info);
    const std::string current = account::getId() ? account::getId() : "";
    if (!gState.requestAccount.empty() && gState.requestAccount == current) {
        gState.contentAccount = gState.requestAccount;
        const plist::Elem version = answer.get("state_version");
        const int32_t stateVersion = version.getType() == plist::tInt ? version.getInt(0) : 0;
        const std::string snapshot = answer.get("state_snapshot").getType() == plist::tString
                                         ? answer.get("state_snapshot").getString("")
                                         : "";
        if (state::hasAccount()) {
            if (state::isSaveInFlight()) state::keepPendingServerState(snapshot, stateVersion);
            else state::_applyServerState(snapshot, stateVersion);
        }
    }
    if (gState.contentInBuild || gState.catalogueApplied) return;
    const plist::Elem content = answer.get("content");
    gState.pendingContent = content.getType() == plist::tString ? content.getString("") : "";
    if (gState.pendingContent.empty()) QUV_LOG_ERROR("No content in the answer of the server\n");
}

}  // namespace

State& moduleState() { return gState; }

const char* commanderKey(int32_t commanderType) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k(kNumCommanderKeys);
        for (int32_t i = 1; i < kNumCommanderKeys; ++i) k[static_cast<size_t>(i)] = "commander_" + std::to_string(i);
        return k;
    }();
    return commanderType >= 0 && commanderType < kNumCommanderKeys ? keys[static_cast<size_t>(commanderType)].c_str()
                                                                    : "";
}

void _setDisplayWidthQuery(int32_t (*query)()) { gDisplayWidth = query; }

void init() {
    if (gState.initialised) return;
    gState = State();
    const int32_t width = gDisplayWidth ? gDisplayWidth() : quv_platform::getPrimaryDisplayWidth();
    gState.forceHD = width <= kMaxHDWidth;
    QUV_LOG_INFO("Use %s assets, display width is %d\n", gState.forceHD ? "HD" : "4K", width);

    gState.assetStates = steps::loadFile(file::stData, kInfoFile);
    const plist::Elem info(gState.assetStates);
    if (steps::isDict(info) && !info.get("girls").isNull()) {
        gState.contentInBuild = true;
        QUV_LOG_INFO("The content is in the build ('%s')\n", kInfoFile);
    } else {
        gState.contentInBuild = false;
        _loadCache();
    }
    gState.requestQueue = GSProtocol::createQueue(1, 60, 1);
    if (!state::isInitialised()) state::init();
    if (gDefaultManager) gDefaultManager->addHandler(&_update, 0);
    gState.initialised = true;
}

void shutdown() {
    if (!gState.initialised) return;
    vary::removeHandler(&_update);
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &_onEvent);
    if (gState.contentRequest) GSProtocol::cancelRequest(gState.contentRequest);
    gState.contentRequest = nullptr;
    if (gState.requestQueue) GSProtocol::removeQueue(gState.requestQueue);
    if (state::isInitialised()) state::shutdown();
    _dropDownloads();
    if (gState.cacheDirty) _saveCache();
    delete gState.assetStates;
    gState = State();
}

bool loadCatalog(const char* path, int storage) {
    if (!gState.initialised) return false;
    if (gState.downloading) {
        QUV_LOG_WARNING("Catalog '%s' is not loaded, a download is in progress\n", orNull(path));
        return false;
    }
    uint32_t size = 0;
    // The name may come from a script: it stays inside its storage.
    char* text = path && *path && file::isConfinedName(path) ? file::readData(storage, path, &size) : nullptr;
    if (!text || size == 0) {
        std::free(text);
        QUV_LOG_ERROR("Fail to load catalog, no file '%s'\n", orNull(path));
        return false;
    }
    std::vector<Girl> girls;
    const bool parsed = parseCatalog(text, girls);
    std::free(text);
    if (!parsed) {
        QUV_LOG_ERROR("Fail to parse catalog '%s'\n", path);
        return false;
    }
    // A content request in flight goes on: its answer still brings the server's state of
    // the account (its content is not used once a catalogue is applied).
    gState.pendingContent.clear();
    _applyCatalog(std::move(girls), path);
    return true;
}

bool parseCatalog(const char* text, std::vector<Girl>& out) {
    out.clear();
    const std::unique_ptr<json::Value> root(text ? json::parse(text) : nullptr);
    const json::Value* girls = isObject(root.get()) ? root->child("girls") : nullptr;
    if (!girls || girls->type != json::tArray) return false;
    for (const auto& item : girls->items)
        if (isObject(item.get())) _addGirl(out, readGirl(item.get()));
    return true;
}

bool parseContent(const std::string& base64, std::vector<Girl>& out) {
    out.clear();
    if (base64.size() % 4 != 0 || base64.size() > UINT32_MAX) return false;
    std::string bytes(base64_decoded_len(static_cast<uint32_t>(base64.size())), '\0');
    const uint32_t n = base64_decode(base64.data(), static_cast<uint32_t>(base64.size()), bytes.data(),
                                     static_cast<uint32_t>(bytes.size()));
    zr7::VelPlayerState content;
    if (n == 0 || !content.ParseFromArray(bytes.data(), static_cast<int>(n))) return false;
    for (const zr7::Girl& girl : content.girls()) _addGirl(out, fromServerGirl(girl));
    return true;
}

bool _loadContent(const std::string& text) {
    std::vector<Girl> girls;
    if (!parseContent(text, girls)) {
        QUV_LOG_ERROR("Fail to parse the content of the server (%u bytes of base64)\n",
                      static_cast<unsigned>(text.size()));
        return false;
    }
    _applyCatalog(std::move(girls), "the server");
    return true;
}

bool loadCatalogByName(const char* name) {
    const std::string current = account::getId() ? account::getId() : "";
    if (gState.contentInBuild) {
        if (current != gState.contentAccount) requestContent();
        simple_string<256> path;
        path.format("dates/%s", orNull(name));
        return loadCatalog(path.c_str(), kResources);
    }
    if (name && *name && file::isConfinedName(name) && file::exists(file::stDocuments, name)) {
        if (current != gState.contentAccount) requestContent();
        return loadCatalog(name, kDocuments);
    }
    requestContent();
    return false;
}

bool requestContent() {
    if (!gState.initialised || !gState.requestQueue || gState.contentRequest) return false;
    gState.requestAccount = account::getId() ? account::getId() : "";
    gState.contentRequest = GSProtocol::makeRequestImpl(kContentPath, gs_protocol::KeyValues(), gState.requestQueue);
    if (!gState.contentRequest) {
        QUV_LOG_ERROR("Fail to request the content ('%s')\n", kContentPath);
        return false;
    }
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &_onEvent);
    QUV_LOG_INFO("Content requested from the server ('%s')\n", kContentPath);
    return true;
}

bool isCatalogLoaded() { return gState.catalogueApplied; }
bool isBundled() { return gState.contentInBuild; }
bool isForceHD() { return gState.forceHD; }
int getStorage() { return gState.contentInBuild ? file::stData : file::stDocuments; }

const std::vector<Girl>& getGirls() { return gState.girls; }

const Girl* getGirl(int32_t girl) {
    return girl >= 0 && static_cast<size_t>(girl) < gState.girls.size() ? &gState.girls[static_cast<size_t>(girl)]
                                                                        : nullptr;
}

const Scene* getScene(int32_t girl, int32_t scene) {
    const Girl* g = getGirl(girl);
    if (!g || scene < 0 || static_cast<size_t>(scene) >= g->scenes.size()) return nullptr;
    return &g->scenes[static_cast<size_t>(scene)];
}

Text getVideoOptionText(const VideoOption& option) {
    const int language = localization::getCurrentLanguage();
    int32_t number = 1;
    if (language >= 0 && language <= 13) number = language + 1;
    else if (language == 14) number = 16;
    else if (language == 15) number = 15;
    else if (language == 16) number = 17;
    else if (language == 17) number = 18;
    for (int32_t wanted : {number, 1})
        if (auto it = option.texts.find(wanted); it != option.texts.end()) return it->second;
    return option.texts.empty() ? Text() : option.texts.begin()->second;
}

Text getExtension(const char* fileName) {
    Text ext;
    const char* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
    if (dot && dot != fileName) ext.append(dot, static_cast<unsigned>(std::min<size_t>(std::strlen(dot), 15)));
    return ext;
}

Text getFileName(const char* address, bool stripZip) {
    Text name;
    if (!address) return name;
    const char* slash = std::strrchr(address, '/');
    name.assign(slash ? slash + 1 : address);
    if (stripZip && getExtension(name.c_str()) == ".zip") name.replace(".zip", "");
    // The name comes from the server: it must stay inside the girl's folder.
    if (!name.empty() && !file::isConfinedName(name.c_str())) name.clear();
    return name;
}

Text girlFolder(int32_t girl) {
    const Girl* g = getGirl(girl);
    Text folder;
    folder.format("%s/%s", kGirlsFolder, g ? g->name.c_str() : "");
    return folder;
}

Text getAssetPath(int32_t girl, const char* address, bool stripZip) {
    Text path;
    path.format("%s/%s", girlFolder(girl).c_str(), getFileName(address, stripZip).c_str());
    return path;
}

Text getAvatarPath(int32_t girl) {
    const Girl* g = getGirl(girl);
    if (!g || g->avatar.url.empty()) return Text();
    return getAssetPath(girl, g->avatar.url.c_str(), true);
}

Text getSceneImagePath(int32_t girl, int32_t scene, int32_t image) {
    const Scene* s = getScene(girl, scene);
    const Image* i = s ? imageAt(s->images, image) : nullptr;
    return i ? getAssetPath(girl, i->image.url.c_str(), true) : Text();
}

Text getImagePreviewPath(int32_t girl, int32_t scene, int32_t image, bool locked) {
    const Scene* s = getScene(girl, scene);
    const Image* i = s ? imageAt(s->images, image) : nullptr;
    const AssetUrl* preview = i ? (locked ? &i->preview_locked : &i->preview_unlocked) : nullptr;
    if (!preview || preview->url.empty()) return Text();
    return getAssetPath(girl, preview->url.c_str(), true);
}

Text getFinishImagePath(int32_t girl, int32_t scene, int32_t image) {
    const Scene* s = getScene(girl, scene);
    const Image* i = s ? imageAt(s->finish_images, image) : nullptr;
    return i ? getAssetPath(girl, i->image.url.c_str(), true) : Text();
}

const std::vector<AssetFile>* getMissingAssets(int32_t girl, int32_t scene) {
    if (girl < 0 || static_cast<size_t>(girl) >= gState.girlAssets.size()) return nullptr;
    GirlAssets& assets = gState.girlAssets[static_cast<size_t>(girl)];
    if (scene == -1) return &assets.own;
    if (scene < 0 || static_cast<size_t>(scene) >= assets.scenes.size()) return nullptr;
    return &assets.scenes[static_cast<size_t>(scene)];
}

void _synchronizeAssetStates() {
    gState.girlAssets.assign(gState.girls.size(), GirlAssets());
    const plist::Elem girlsEntry = plist::Elem(gState.assetStates).get("girls");
    const bool haveEntry = steps::isDict(girlsEntry);
    for (size_t g = 0; g < gState.girls.size(); ++g) {
        const Girl& girl = gState.girls[g];
        GirlAssets& assets = gState.girlAssets[g];
        assets.scenes.resize(girl.scenes.size());
        const plist::Elem entry = haveEntry ? steps::dictOf(girlsEntry, girl.name.c_str()) : plist::Elem();
        std::set<std::string> present;
        for (int i = 0; i < entry.getNumElems(); ++i)
            if (const char* name = entry.getAt(i).element()->getName()) present.insert(name);
        std::set<std::string> named;
        auto collect = [&](const std::vector<AssetFile>& files, std::vector<AssetFile>& missing) {
            for (const AssetFile& f : files) {
                named.insert(f.name.c_str());
                if (!present.count(f.name.c_str())) missing.push_back(f);
            }
        };
        std::vector<AssetFile> own;
        _addAsset(own, girl.avatar);
        collect(own, assets.own);
        for (size_t s = 0; s < girl.scenes.size(); ++s) collect(sceneFiles(girl.scenes[s]), assets.scenes[s]);
        if (gState.contentInBuild) continue;
        for (const std::string& name : present) {
            if (named.count(name)) continue;
            Text path;
            path.format("%s/%s", girlFolder(static_cast<int32_t>(g)).c_str(), name.c_str());
            if (file::isConfinedName(name.c_str())) file::remove(file::stDocuments, path.c_str());
            steps::remove(entry, name.c_str());
            gState.cacheDirty = true;
            QUV_LOG_INFO("Deprecated asset '%s' of girl '%s' removed\n", name.c_str(), girl.name.c_str());
        }
    }
}

bool _saveCache() {
    if (gState.contentInBuild) return false;
    const bool saved = tools::savePlistToFile(kCacheFile, file::stDocuments, gState.assetStates, true);
    gState.cacheDirty = false;
    return saved;
}

void dev_removeAllContent() {
    if (gState.contentInBuild) {
        QUV_LOG_WARNING("The content is in the build, nothing to remove\n");
        return;
    }
    cancelDownloads();
    file::removeDirTree(file::stDocuments, kDocumentsFolder);
    file::remove(file::stDocuments, kCacheFile);
    delete gState.assetStates;
    gState.assetStates = nullptr;
    gState.cacheDirty = false;
    _loadCache();
    gState.sceneStates.clear();
    if (gState.catalogueApplied) _synchronizeAssetStates();
}

void _update(float elapsed) {
    if (!gState.pendingContent.empty() && !gState.downloading) {
        const std::string content = std::move(gState.pendingContent);
        gState.pendingContent.clear();
        _loadContent(content);
    }
    _startDownloadIfCan();
    if (state::isInitialised()) state::_update();
    if (gState.cacheDirty) {
        gState.cacheSaveDelay -= elapsed;
        if (gState.cacheSaveDelay <= 0.0f) _saveCache();
    }
}

bool _isDownloading() { return gState.downloading; }
int _numDownloadRequests() { return static_cast<int>(gState.downloads.size()); }
uint32_t _downloadStream() { return gState.stream; }
bool _isCacheDirty() { return gState.cacheDirty; }
bool _hasContentRequest() { return gState.contentRequest != nullptr; }
const std::string& _getContentAccount() { return gState.contentAccount; }

}  // namespace gameAPI::dates::cms
