#include "sources/gameAPI/protocol/video_request_loader/video_request_loader.h"

#include <cstring>
#include <vector>

#include "common/config.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "graphics/TextureLoaders/texture_cache.h"
#include "media/sound/SoundManager.h"
#include "media/video/video_ffmpeg.h"
#include "network/stream/network_stream.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/profile/profile.h"

namespace gameAPI::video_request_loader {

namespace {

std::vector<VideoPack> gPacks;

const char* orNull(const char* text) { return text ? text : "(null)"; }

// A pack's name or folder comes from the server: it stays inside the documents storage,
// and a folder never is the storage itself.
bool isSafeName(const char* name, const char* what) {
    if (file::isConfinedName(name) && strcmp(name, ".") != 0 && strncmp(name, "./", 2) != 0) return true;
    QUV_LOG_ERROR("Refused video pack %s '%s': it would leave the documents folder\n", what, name);
    return false;
}

void closeParts(VideoPack& pack) {
    if (pack.video) video::close(pack.video);
    pack.video = nullptr;
    if (pack.sound) {
        pack.sound->setState(SoundSource::sStopped);
        pack.sound->release();
        pack.sound = nullptr;
    }
    if (pack.archive) file::zipClose(pack.archive, false);
    pack.archive = nullptr;
}

VideoPack* findByUrl(const char* url) {
    if (!url || !*url) return nullptr;
    for (auto& p : gPacks)
        if (strcmp(p.url.c_str(), url) == 0) return &p;
    return nullptr;
}

void createFolder(const char* folder) {
    if (!file::isDirectory(file::stDocuments, folder)) file::createDirectory(file::stDocuments, folder);
}

}  // namespace

VideoPack* findVideoPack(const char* name) {
    if (!name || !*name) return nullptr;
    for (auto& p : gPacks)
        if (strcmp(p.name.c_str(), name) == 0) return &p;
    return nullptr;
}

int getNumVideoPacks() { return static_cast<int>(gPacks.size()); }

bool addVideoPack(const char* folder, const char* name, const char* url) {
    if (!folder || !*folder) {
        QUV_LOG_ERROR("Fail to add video pack, because path is invalid!\n");
        return false;
    }
    if (!name || !*name) {
        QUV_LOG_ERROR("Fail to add video pack, because name is invalid!\n");
        return false;
    }
    if (!isSafeName(folder, "folder") || !isSafeName(name, "name")) return false;
    createFolder(folder);
    if (!findVideoPack(name)) {
        VideoPack pack;
        pack.name = name;
        pack.url = url ? url : "";
        pack.folder = folder;
        gPacks.push_back(pack);
    }
    if (const StarBase* base = profile::getStarBase(); base && base->isStarted()) downloadVideoPack(name);
    return true;
}

bool downloadVideoPack(const char* name) {
    if (!name || !*name) {
        QUV_LOG_ERROR("Fail to download video pack, because name is invalid!\n");
        return false;
    }
    VideoPack* pack = findVideoPack(name);
    if (!pack) return false;
    // Before the configuration is loaded the default holds.
    const plist::Elem game = config::getNum() > 0 ? config::get(config::ctConfig) : plist::Elem();
    const bool wifiOnly = game.getByPath("game.download_video_over_wifi_only").getBool(true);
    if (wifiOnly && (!gPlatformCallbacks.getNetworkType || gPlatformCallbacks.getNetworkType() != 1)) {
        QUV_LOG_INFO("Video pack with name '%s' cannot be downloaded, because network type is not WiFi!\n", name);
        quv_sendEvent(EVENT_VIDEO_PACK_REFUSED);
        return false;
    }
    network_stream::startRequestImpl(pack->url.c_str(), nullptr, nullptr, nullptr, 0, onLoadComplete);
    return true;
}

void onLoadComplete(bool success, const char* url, void* data, unsigned size, bool*) {
    VideoPack* pack = findByUrl(url);
    if (!pack) return;
    if (!success || !data || size == 0) {
        QUV_LOG_ERROR("Fail to download video pack with name '%s', request failed!\n", pack->name.c_str());
        return;
    }
    createFolder(pack->folder.c_str());
    // The bytes go to a file beside the pack and replace it only as a whole, valid archive:
    // an error page or a cut download never becomes the pack, and the next try starts over.
    simple_string<300> part;
    part.format("%s.part", pack->name.c_str());
    bool ok = file::writeData(file::stDocuments, part.c_str(), data, size, true, false);
    if (ok && !file::validateZipAtPath(file::stDocuments, part.c_str())) {
        QUV_LOG_ERROR("Fail to download video pack with name '%s', the archive is broken!\n", pack->name.c_str());
        ok = false;
    }
    ok = ok && file::rename(file::stDocuments, part.c_str(), pack->name.c_str());
    if (file::exists(file::stDocuments, part.c_str())) file::remove(file::stDocuments, part.c_str());
    if (!ok) return;
    pack->url.clear();
    pack->downloaded = true;
    quv_sendEvent(EVENT_VIDEO_PACK_DOWNLOADED);
}

void onEvent(uint8_t id, void* data) {
    if (id == EVENT_RESOURCE_LOADING_FINISHED) {
        std::vector<simple_string<256>> names;
        for (auto& p : gPacks)
            if (!p.downloaded) names.push_back(p.name);
        for (auto& n : names) downloadVideoPack(n.c_str());
    } else if (id == EVENT_VIDEO_STATUS_CHANGED && data) {
        auto* instance = video::_getInstance(static_cast<video::Instance*>(data), nullptr);
        if (!instance || video::getStatus(instance) != static_cast<int32_t>(video::Status::Stopped)) return;
        for (auto& p : gPacks) {
            if (p.video != instance) continue;
            if (StarBase* base = profile::getStarBase()) {
                const simple_string<256> name = p.name;  // the handler may remove the pack
                base->callScript("onVideoPackFinished", {ScriptArg::t(name.c_str())});
            }
            return;
        }
    }
}

Material* openAndPlayVideoPack(const char* name, const char* videoFile, const char* soundFile) {
    VideoPack* pack = findVideoPack(name);
    if (!pack) {
        QUV_LOG_ERROR("Fail to open video pack with name '%s', because it not exists!\n", orNull(name));
        return nullptr;
    }
    if (!pack->archive) {
        pack->archive = file::zipOpen(file::stDocuments, pack->name.c_str());
        if (!pack->archive) return nullptr;
    }
    if (!pack->video) {
        pack->video = video::open(videoFile, file::stData, true);
        if (!pack->video) {
            file::zipClose(pack->archive, false);
            pack->archive = nullptr;
            return nullptr;
        }
    }
    video::play(pack->video);
    if (!pack->sound && soundFile && *soundFile && SoundManager::instance())
        pack->sound = SoundManager::instance()->createSource(soundFile, false, true);
    if (pack->sound) pack->sound->setState(SoundSource::sPlaying);
    if (!video::_getInstance(pack->video, "Fail to get video material")) return nullptr;
    return video::getMaterial(pack->video);
}

bool stopAndCloseVideoPack(const char* name, bool remove) {
    VideoPack* pack = findVideoPack(name);
    if (!pack) {
        QUV_LOG_WARNING("Fail to close video pack with name '%s', because is not opened!\n", orNull(name));
        return false;
    }
    if (pack->video && !video::_getInstance(pack->video, "Fail to close video instance")) pack->video = nullptr;
    closeParts(*pack);
    if (remove) removeVideoPack(name);
    return true;
}

bool removeVideoPack(const char* name) {
    VideoPack* pack = findVideoPack(name);
    if (pack && pack->archive) {
        QUV_LOG_ERROR("Fail to remove video pack '%s'. because it is opened now!\n", name);
        return false;
    }
    if (pack) pack->downloaded = false;
    if (name && *name && isSafeName(name, "name") && file::exists(file::stDocuments, name))
        file::remove(file::stDocuments, name);
    if (!pack) {
        QUV_LOG_ERROR("Fail to find video pack for remove! Name is '%s'\n", orNull(name));
        return false;
    }
    closeParts(*pack);
    gPacks.erase(gPacks.begin() + (pack - gPacks.data()));
    return true;
}

void removeFolder(const char* folder) {
    if (!folder || !*folder) return;
    for (size_t i = 0; i < gPacks.size();) {
        if (strcmp(gPacks[i].folder.c_str(), folder) == 0) {
            closeParts(gPacks[i]);
            gPacks.erase(gPacks.begin() + static_cast<ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Deleting a tree is only ever done inside the documents storage, never on the
    // storage itself.
    if (!isSafeName(folder, "folder") || !file::isDirectory(file::stDocuments, folder)) return;
    file::DirScanner* scanner = file::openDir(file::stDocuments, folder, 0);
    bool isDir = false;
    while (const char* entry = scanner ? file::readDir(scanner, &isDir, nullptr) : nullptr) {
        if (entry[0] == '.') continue;
        simple_string<512> path;
        path.format("%s/%s", folder, entry);
        texture_cache::remove(path.c_str());
    }
    if (scanner) file::closeDir(scanner);
    file::removeDirTree(file::stDocuments, folder);
}

void clear() {
    for (auto& p : gPacks) closeParts(p);
    gPacks.clear();
}

}  // namespace gameAPI::video_request_loader
