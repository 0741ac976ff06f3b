#include "sources/gameAPI/protocol/image_loader/image_loader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "common/config.h"
#include "common/localization.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "graphics/Material.h"
#include "graphics/TextureLoaders/texture_cache.h"
#include "graphics/render/Texture.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/stream/network_stream.h"
#include "sources/gameAPI/protocol/image_loader/image_loader_async_worker.h"

namespace image_loader {

void setOptimisation(bool on);
bool getOptimisation();

namespace {

struct CachedImage {
    CachedImage(int64_t lastUse, const ImageInfos::ImageInfo& i)
        : lastUse(lastUse), info(i), state(file::exists(file::stDocuments, i.picturePath()) ? sReady : sNone) {}

    // Drops a file that was stored (or was being stored) for this picture.
    void reset() {
        if ((state == sProcessing || state == sReady) && file::exists(file::stDocuments, info.picturePath())) {
            file::remove(file::stDocuments, info.picturePath());
            texture_cache::remove(info.picturePath());
        }
        state = sNone;
    }

    int64_t lastUse;
    ImageInfos::ImageInfo info;
    std::vector<std::weak_ptr<Callback>> callbacks;
    int32_t state;
};

std::vector<std::unique_ptr<CachedImage>> gCache;
bool gIndexChanged = false;
AsyncWorker* gWorker = nullptr;
int64_t (*gClock)() = nullptr;

int64_t now() { return gClock ? gClock() : GSProtocol::getServerTimeCurrent(); }

CachedImage* findByUrl(const char* url) {
    for (auto& c : gCache)
        if (c->info.url == url) return c.get();
    return nullptr;
}

void readOptimisation() {
    setOptimisation(config::get(config::ctConfig).getByPath("image_optimization.platforms").get("win32").getBool(true));
}

void onTaskFinished(Task* task);

void startStreamIfCan();

void onStreamFinished(bool success, const char* url, void* data, unsigned size, bool* keep) {
    simple_string<512> copy(url ? url : "");
    CachedImage* image = findByUrl(copy.c_str());
    if (!image) return;
    auto t = std::make_unique<Task>();
    t->info = image->info;
    if (success && data && size > 0 && gWorker) {
        *keep = true;
        t->data = static_cast<char*>(data);
        t->size = size;
        image->state = sProcessing;
        gWorker->addTask(std::move(t));
    } else {
        onTaskFinished(t.get());
    }
    startStreamIfCan();
}

void startStreamIfCan() {
    int running = 0;
    for (auto& c : gCache)
        if (c->state == sDownloading) ++running;
    if (running >= 2) return;
    for (auto& c : gCache) {
        if (c->state != sQueued) continue;
        QUV_LOG_INFO("Start download image with url '%s' (format - '%s').\n",
                     network_stream::urlForLog(c->info.url.c_str()).c_str(),
                     c->info.format.empty() ? "png" : c->info.format.c_str());
        if (!network_stream::startRequestImpl(c->info.url.c_str(), nullptr, nullptr, nullptr, 0, onStreamFinished))
            continue;
        c->state = sDownloading;
        if (++running >= 2) return;
    }
}

void onTaskFinished(Task* task) {
    CachedImage* image = nullptr;
    for (auto& c : gCache)
        if (c->info.filePath == task->info.filePath) image = c.get();
    if (!image) {
        QUV_ASSERT_MSG(image, "WTF!?");
        return;
    }
    if (task->result) image->state = sReady;
    else image->reset();
    // A callback may ask again: it then waits in the fresh list.
    std::vector<std::weak_ptr<Callback>> callbacks;
    callbacks.swap(image->callbacks);
    for (auto& weak : callbacks)
        if (auto cb = weak.lock(); cb && *cb) (*cb)(task->result);
    image = findByUrl(task->info.url.c_str());
    if (image && image->state == sNone && gPlatformCallbacks.analyticsEvent) {
        simple_string<600> param;
        param.format("url|%s", task->info.url.c_str());
        gPlatformCallbacks.analyticsEvent(0, task->data ? "image_loader_invalid_image" : "image_loader_error",
                                          param.c_str());
    }
}

void loadIndex() {
    uint32_t size = 0;
    char* data = file::readData(file::stDocuments, kIndexPath, &size);
    std::vector<IndexEntry> entries;
    if (data) parseIndex(data, size, entries);
    free(data);
    const int64_t current = now();
    for (auto& e : entries) {
        auto image = std::make_unique<CachedImage>(e.lastUse, e.info);
        const int64_t age = current >= e.lastUse ? current - e.lastUse : 0;
        if (age >= kMaxUnusedSeconds || (!getOptimisation() && !e.info.format.empty())) {
            image->reset();
            gIndexChanged = true;
            continue;
        }
        gCache.push_back(std::move(image));
    }
    saveIndex();
}

void onEvent(uint8_t id, void* data) {
    if (id == EVENT_APP_DEACTIVATED) saveIndex();
    else if (id == EVENT_CONFIGS_UPDATED && (!data || (*static_cast<uint64_t*>(data) & 1u))) readOptimisation();
}

}  // namespace

bool parseIndex(const char* data, uint32_t size, std::vector<IndexEntry>& out) {
    plist::Element* root = plist::load(data, size, nullptr);
    if (!root) return false;
    const plist::Elem list(root);
    const bool isArray = list.getType() == plist::tArray;
    for (int i = 0; isArray && i < list.getNumElems(); ++i) {
        const plist::Elem dict = list.getAt(i);
        if (dict.getType() != plist::tDict) continue;
        const char* url = dict.get("url").getString("");
        if (!*url) {
            QUV_ASSERT_MSG(false, "Base stored url!");
            continue;
        }
        IndexEntry entry;
        if (!makeImageInfo(url, dict.get("lang").getInt(0), static_cast<uint32_t>(dict.get("w").getInt(0)),
                           static_cast<uint32_t>(dict.get("h").getInt(0)), dict.get("ext").getString(""), entry.info))
            continue;
        entry.lastUse = dict.get("last_use").getInt(0);
        out.push_back(std::move(entry));
    }
    delete root;
    return isArray;
}

void init() {
    gCache.clear();
    gIndexChanged = false;
    setOptimisation(true);
    delete gWorker;
    gWorker = new AsyncWorker(onTaskFinished);
    readOptimisation();
    if (!file::isDirectory(file::stDocuments, "ild")) file::createDirectory(file::stDocuments, "ild");
    loadIndex();
    EventManager::instance()->registerCallback(EVENT_APP_DEACTIVATED, onEvent);
    EventManager::instance()->registerCallback(EVENT_CONFIGS_UPDATED, onEvent);
}

void shutdown() {
    EventManager::instance()->unregisterListener(EVENT_CONFIGS_UPDATED, nullptr, onEvent);
    EventManager::instance()->unregisterListener(EVENT_APP_DEACTIVATED, nullptr, onEvent);
    if (gWorker && !gWorker->detach()) delete gWorker;
    gWorker = nullptr;
    saveIndex();
    gCache.clear();
}

bool loadImage(const ImageInfos& infos, const CallbackPtr& callback) {
    if (infos.empty() || !callback) {
        QUV_ASSERT_MSG(false, "Invalid params! Ignore it...");
        return false;
    }
    const int32_t language = localization::getCurrentLanguage();
    const ImageInfos::ImageInfo* chosen = &infos.at(0);
    for (size_t i = 0; i < infos.size(); ++i)
        if (infos.at(i).lang == language) {
            chosen = &infos.at(i);
            break;
        }
    CachedImage* image = findByUrl(chosen->url.c_str());
    if (image) {
        image->lastUse = now();
    } else {
        gCache.push_back(std::make_unique<CachedImage>(now(), *chosen));
        image = gCache.back().get();
    }
    image->callbacks.push_back(callback);
    if (image->state == sReady && gWorker) {
        // Through the worker, so that the callback comes from the hand-back.
        image->state = sProcessing;
        auto t = std::make_unique<Task>();
        t->info = image->info;
        gWorker->addTask(std::move(t));
    } else if (image->state == sNone) {
        image->state = sQueued;
        startStreamIfCan();
    }
    gIndexChanged = true;
    return true;
}

Material* createMaterial(const ImageInfos::ImageInfo* info) {
    if (!info) return nullptr;
    const char* path = info->picturePath();
    if (!*path) return nullptr;
    if (Material* found = Material::find(path)) {
        found->addRef();
        return found;
    }
    Material* material = Material::createFromFile(path, "", file::stDocuments);
    if (!material) {
        // A stored file that does not load is no picture: forget it, so that the next
        // request downloads it again instead of keeping it alive by its last use.
        CachedImage* image = findByUrl(info->url.c_str());
        if (image && image->state == sReady) {
            QUV_LOG_ERROR("The stored picture of '%s' does not load; it is dropped\n",
                          network_stream::urlForLog(info->url.c_str()).c_str());
            image->reset();
            gIndexChanged = true;
        }
        return nullptr;
    }
    if (info->zipped) {
        const ImageInfos::ImageInfo* imageInfo = info;
        if (!QUV_CHECK(imageInfo->width != 0 && imageInfo->height != 0)) return material;
        Texture* texture = material->getTexture();
        if (!texture) return material;
        const auto spanX = static_cast<uint32_t>((material->getTexCoordX2() - material->getTexCoordX1()) *
                                                 static_cast<float>(texture->getWidth()));
        const auto spanY = static_cast<uint32_t>((material->getTexCoordY2() - material->getTexCoordY1()) *
                                                 static_cast<float>(texture->getHeight()));
        if (spanX) material->setTexCoordX2(static_cast<float>(info->width) / static_cast<float>(spanX));
        if (spanY) material->setTexCoordY2(static_cast<float>(info->height) / static_cast<float>(spanY));
    }
    return material;
}

void saveIndex() {
    if (!gIndexChanged) return;
    gIndexChanged = false;
    plist::Element* root = plist::createArray("", nullptr);
    const plist::Elem list(root);
    for (auto& c : gCache) {
        const plist::Elem dict = list.addDict("");
        dict.addString("url", c->info.url.c_str());
        dict.addString("ext", c->info.format.c_str());
        dict.addInt("w", static_cast<int>(c->info.width));
        dict.addInt("h", static_cast<int>(c->info.height));
        dict.addInt("lang", c->info.lang);
        dict.addInt("last_use", static_cast<int>(c->lastUse));
    }
    if (!file::isDirectory(file::stDocuments, "ild")) file::createDirectory(file::stDocuments, "ild");
    tools::savePlistToFile(kIndexPath, file::stDocuments, root, true);
    delete root;
}

int32_t getState(const char* url) {
    const CachedImage* image = url ? findByUrl(url) : nullptr;
    return image ? image->state : -1;
}

int64_t getLastUse(const char* url) {
    const CachedImage* image = url ? findByUrl(url) : nullptr;
    return image ? image->lastUse : -1;
}

int getNumCached() { return static_cast<int>(gCache.size()); }

bool isWorkerRunning() { return gWorker && gWorker->isRunning(); }

void setClock(int64_t (*clock)()) { gClock = clock; }

}  // namespace image_loader
