#include "sources/developer/texture_test.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/content.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/render/Texture.h"
#include "lua/luaQuvCall.h"
#include "sources/gameplay/perf_manager/perf_manager.h"

namespace texture_test {
namespace {

constexpr const char* kFolder = "downloadable_content";
constexpr const char* kHud = "TestToolsHUD";
constexpr const char* kResultTexts[] = {"OK",
                                        "File not found",
                                        "Error while opening file",
                                        "File has invalid format",
                                        "Invalid file data",
                                        "Not enough memory",
                                        "Size not power of two",
                                        "Size not square",
                                        "Unsupported for current configuration",
                                        "Unknown"};

int32_t gSavedLevel = perf_manager::numLevels;
int32_t gLevel = 0;
int32_t gLastProgress = 0;
std::atomic<int32_t> gTestCounter{0};

const char* resultText(int32_t code) {
    return code >= 0 && code < int32_t(sizeof(kResultTexts) / sizeof(kResultTexts[0])) ? kResultTexts[code]
                                                                                          : "Unknown error code!";
}

std::string levelName(int32_t level) {
    const char* name = perf_manager::getNameByLevel(level);
    return name ? name : "";
}

std::string extensionOf(const char* name) {
    const char* dot = strrchr(name, '.');
    return dot ? dot : "";
}

bool isTexture(const std::string& ext) {
    for (const char* kind : {".png", ".dds", ".webp", ".jpg", ".jpeg"})
        if (ext == kind) return true;
    return false;
}

// One archive entry: false with the error text when it fails.
bool testEntry(const char* name, uint64_t& totalBytes, std::string& error) {
    if (!isTexture(extensionOf(name))) return true;
    const std::string prefix = "(" + levelName(gLevel) + ")";
    TextureLoader* loader = TextureLoader::load(name, file::stData);
    if (!loader || loader->status != TextureLoader::lsOK) {
        error = prefix + "Texture load error:\n " + name;
        if (loader) {
            error += std::string("\n ") + resultText(loader->status);
            loader->release();
        }
        return false;
    }
    char textureName[64];
    snprintf(textureName, sizeof(textureName), "%s%d", "_tex_test_", ++gTestCounter);
    Texture* texture = Texture::createFromImage(loader, textureName);
    loader->release();
    if (!texture) {
        error = prefix + "Texture create error:\n " + name;
        return false;
    }
    if (texture->getStatus() != 0) {
        error = prefix + "Texture create error:\n " + name + "\n " + resultText(texture->getStatus());
        texture->release();
        return false;
    }
    totalBytes += uint64_t(texture->getWidth()) * texture->getHeight() * Texture::getFormatPixelSize(texture->getFormat()) / 8;
    texture->release();
    return true;
}

void testArchive(const std::string& path, uint64_t& totalBytes) {
    zip* archive = file::zipOpen(file::stPersistentStorage, path.c_str());
    if (!archive || !file::validateZip(archive)) {
        if (archive) file::zipClose(archive, false);
        callLuaProc(kHud, "addError", ("(" + levelName(gLevel) + ")Zip load error:\n " + path).c_str());
        return;
    }
    file::DirScanner* entries = file::openDir(file::stPersistentStorage, path.c_str(), -1);
    bool isDirectory = false;
    while (const char* entry = entries ? file::readDir(entries, &isDirectory, nullptr) : nullptr) {
        if (isDirectory) continue;
        const std::string name = entry;
        std::string error = "Unknown Error";
        if (!testEntry(name.c_str(), totalBytes, error)) callLuaProc(kHud, "addError", error.c_str());
    }
    if (entries) file::closeDir(entries);
    file::zipClose(archive, false);
}

void stopDownloads() {
    const int32_t state = perf_manager::getState();
    if (state == perf_manager::csDownloading) content::cancelDownloads();
    if (state == perf_manager::csQuerying || state == perf_manager::csDownloading) perf_manager::requestCancel();
    else perf_manager::setState(perf_manager::csIdle);
    perf_manager::clearZipLists();
}

}  // namespace

void start(int32_t level) {
    gSavedLevel = perf_manager::getMemLevel();
    gLevel = level;
    perf_manager::setMemLevelOverride(level);
    content::closeAll();
    file::removeDirTree(file::stPersistentStorage, kFolder);
    callLuaProc("lua_resource_loader", "queueAllResourcesForDownload");
    EventManager::instance()->registerCallback(EVENT_CONTENT_QUERY_FINISHED, &onEvent, false);
    perf_manager::queryContent();
}

void onEvent(uint8_t id, void* data) {
    EventManager* events = EventManager::instance();
    switch (id) {
        case EVENT_CONTENT_QUERY_FINISHED:
            events->unregisterListener(EVENT_CONTENT_QUERY_FINISHED, nullptr, &onEvent);
            content::startDownload();
            events->registerCallback(EVENT_CONTENT_DOWNLOAD_PROGRESS, &onEvent, false);
            events->registerCallback(EVENT_CONTENT_DOWNLOAD_COMPLETE, &onEvent, false);
            break;
        case EVENT_CONTENT_DOWNLOAD_PROGRESS: {
            const int32_t progress = static_cast<int32_t>(reinterpret_cast<intptr_t>(data)) / 100;
            if (progress == gLastProgress) break;
            gLastProgress = progress;
            callLuaProc(kHud, "updateDownload", perf_manager::getMemLevel(), progress);
            break;
        }
        case EVENT_CONTENT_DOWNLOAD_COMPLETE:
            events->unregisterListener(EVENT_CONTENT_DOWNLOAD_COMPLETE, nullptr, &onEvent);
            events->unregisterListener(EVENT_CONTENT_DOWNLOAD_PROGRESS, nullptr, &onEvent);
            quv_log(elInfo, __FILE__, "texture_test::onEvent", __LINE__, "Downoaded\n");
            run(gLevel);
            break;
        default: break;
    }
}

void run(int32_t level) {
    gLevel = level;
    callLuaProc(kHud, "updateTexturesSize", level, 0.0);
    callLuaProc(kHud, "updateTime", level, 0.0);
    uint64_t totalBytes = 0;
    int64_t totalMs = 0;
    file::DirScanner* dir = file::openDir(file::stPersistentStorage, kFolder, 0);
    bool isDirectory = false;
    while (const char* entry = dir ? file::readDir(dir, &isDirectory, nullptr) : nullptr) {
        if (isDirectory || extensionOf(entry) != ".zip") continue;
        const std::string path = std::string(kFolder) + "/" + entry;
        const int64_t begin = quv_time::getTicks();
        testArchive(path, totalBytes);
        totalMs += (quv_time::getTicks() - begin) * 1000000 / quv_time::getFrequency() / 1000;
        callLuaProc(kHud, "updateTexturesSize", level, double(totalBytes));
        callLuaProc(kHud, "updateTime", level, double(totalMs));
    }
    if (dir) file::closeDir(dir);
    stopDownloads();
    content::closeAll();
    perf_manager::setMemLevelOverride(perf_manager::numLevels);
    callLuaProc(kHud, "onTexturesTestFinished", true);
}

}  // namespace texture_test
