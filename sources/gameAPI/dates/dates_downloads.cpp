// The downloads of the dates catalogue: one first-in-first-out queue of per-scene
// requests; the front one fetches its files one at a time into the documents storage,
// each checked, unpacked when it is a zip and recorded in the asset-state list.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/file/file.h"
#include "core/plist/plist.h"
#include "core/quv_log.h"
#include "sources/gameAPI/dates/dates_cms.h"
#include "sources/gameAPI/dates/dates_cms_private.h"
#include "sources/gameAPI/dates/dates_plist.h"
#include "tools/json/json.h"

namespace gameAPI::dates::cms {

namespace {

constexpr double kMegabyte = 1048576.0;
constexpr size_t kHeadBytes = 12;
constexpr int32_t kMaxAttempts = 3;
constexpr int32_t kMinPlainFileBytes = 501;

const char* girlName(int32_t girl) {
    const Girl* g = getGirl(girl);
    return g ? g->name.c_str() : "";
}

DownloadStarter gStarter = nullptr;

bool isHttps(const char* url) { return std::strncmp(url, "https://", 8) == 0; }

// A download's part file or unpacked file, which a failure or a new start may find absent:
// only one that is there is removed, so the log keeps removal errors for real faults.
void removeIfThere(const Text& path) {
    if (file::exists(file::stDocuments, path.c_str())) file::remove(file::stDocuments, path.c_str());
}

DownloadRequest* front() {
    State& st = moduleState();
    return st.downloads.empty() ? nullptr : st.downloads.front().get();
}

// The front request's first file has this address.
bool isCurrentFile(const char* address) {
    const DownloadRequest* r = front();
    return address && r && !r->files.empty() && r->files.front().url == address;
}

void _onDownloadFinished(bool success, DownloadRequest* request, const char* address) {
    State& st = moduleState();
    if (!request || request != front()) return;
    st.downloading = false;
    st.stream = 0;
    if (!success && address && *address) {
        const Text target = getAssetPath(request->girl, address, false);
        const Text final = getAssetPath(request->girl, address, true);
        removeIfThere(target);
        removeIfThere(final);
    }
    if (isCurrentFile(address)) {
        if (success) {
            request->files.erase(request->files.begin());
            st.retryCount = 1;
        } else {
            const int32_t attempt = st.retryCount++;
            if (attempt >= kMaxAttempts) {
                request->files.clear();  // the request gives up
                st.retryCount = 1;
            } else if (!request->cancelled) {
                QUV_LOG_WARNING("Retry to download '%s' after fail\n", address);
            }
        }
    }
    if (!request->files.empty() && !request->cancelled) return;

    const std::vector<AssetFile>* missing = getMissingAssets(request->girl, request->scene);
    const bool all = missing && missing->empty();
    const DownloadState result = all ? dsDone : (request->cancelled ? dsNone : dsFailed);
    st.sceneStates[sceneKey(request->girl, request->scene)] = result;
    QUV_LOG_INFO("Download of girl '%s', scene #%d finished: %s\n", girlName(request->girl), request->scene,
                 all ? "done" : (request->cancelled ? "cancelled" : "failed"));
    st.downloads.erase(st.downloads.begin());
    st.retryCount = 1;
}

void _onDownloadStreamData(network_stream::DownloadId id, const char* address, const void* data, unsigned length,
                           bool* stop) {
    State& st = moduleState();
    if (id != st.stream || !isCurrentFile(address)) return;
    DownloadRequest* request = front();
    if (request->cancelled) {
        *stop = true;
        _onDownloadFinished(false, request, address);
        QUV_LOG_INFO("Download cancelled for url '%s'\n", address);
        return;
    }
    if (!data || length == 0) return;
    const Text target = getAssetPath(request->girl, address, false);
    if (!file::writeData(file::stDocuments, target.c_str(), data, length, true, true)) {
        QUV_LOG_ERROR("Fail to write downloaded data to '%s'\n", target.c_str());
        *stop = true;
        _onDownloadFinished(false, request, address);
        return;
    }
    if (request->head.size() < kHeadBytes)
        request->head.append(static_cast<const char*>(data), std::min<size_t>(kHeadBytes - request->head.size(), length));
    request->currentBytes += length;
}

// A downloaded zip: its first entry stored under the name without ".zip".
bool unpack(const DownloadRequest& request, const char* address) {
    const Text target = getAssetPath(request.girl, address, false);
    const Text final = getAssetPath(request.girl, address, true);
    if (!file::validateZipAtPath(file::stDocuments, target.c_str())) {
        removeIfThere(target);
        return false;
    }
    uint32_t size = 0;
    char* content = file::readFirstZipEntry(target.c_str(), &size);
    if (!content) {
        QUV_LOG_ERROR("Fail to get data from zip '%s'\n", target.c_str());
        removeIfThere(target);
        return false;
    }
    const bool saved = file::writeData(file::stDocuments, final.c_str(), content, size, true, false);
    std::free(content);
    if (!saved) {
        removeIfThere(final);
        QUV_LOG_ERROR("Fail to save unzipped file at '%s'\n", final.c_str());
    }
    removeIfThere(target);
    return saved;
}

bool isJson(const DownloadRequest& request, const char* address) {
    const Text final = getAssetPath(request.girl, address, true);
    char* text = file::readData(file::stDocuments, final.c_str(), nullptr);
    const std::unique_ptr<json::Value> parsed(text ? json::parse(text) : nullptr);
    std::free(text);
    if (!parsed) QUV_LOG_ERROR("Downloaded json '%s' is broken\n", final.c_str());
    return parsed != nullptr;
}

void recordDownloaded(const DownloadRequest& request, const AssetFile& file, int size) {
    State& st = moduleState();
    if (static_cast<size_t>(request.girl) < st.girlAssets.size()) {
        GirlAssets& assets = st.girlAssets[static_cast<size_t>(request.girl)];
        auto drop = [&file](std::vector<AssetFile>& list) {
            list.erase(std::remove_if(list.begin(), list.end(), [&file](const AssetFile& f) { return f.name == file.name; }),
                       list.end());
        };
        drop(assets.own);
        for (std::vector<AssetFile>& scene : assets.scenes) drop(scene);
    }
    const plist::Elem entry = plist::Elem(st.assetStates).get("girls").get(girlName(request.girl));
    if (plist_steps::isDict(entry) && entry.get(file.name.c_str()).isNull()) entry.addDict(file.name.c_str());
    if (!st.cacheDirty) st.cacheSaveDelay = kCacheSaveDelay;
    st.cacheDirty = true;
    QUV_LOG_INFO("Asset '%s' of girl '%s' downloaded, %.2f MB\n", file.name.c_str(), girlName(request.girl),
                 size / kMegabyte);
}

void _onDownloadStreamComplete(network_stream::DownloadId id, bool success, const char* address, int size) {
    State& st = moduleState();
    if (id != st.stream || !st.downloading || !isCurrentFile(address)) return;
    DownloadRequest* request = front();
    const AssetFile file = request->files.front();
    request->currentBytes = 0;
    const Text extension = getExtension(getFileName(address, false).c_str());

    const std::string head = std::move(request->head);
    request->head.clear();
    bool ok = success && !request->cancelled;
    // A file of another size than the catalogue announced is not the file it named, even
    // when its first bytes look like the right kind: a cut transfer keeps those.
    if (ok && file.size != 0 && static_cast<int64_t>(file.size) != size) {
        QUV_LOG_ERROR("Downloaded size %ld of '%s' differs from the expected %u%s\n", static_cast<long>(size),
                      file.name.c_str(), file.size,
                      _checkFileType(extension.c_str(), head) ? " of the catalog, the file is refused" : "");
        ok = false;
    }
    if (ok) {
        if (extension == ".zip") ok = unpack(*request, address);
        else if (extension == ".json") ok = isJson(*request, address);
        else ok = size >= kMinPlainFileBytes;
    }
    if (ok) {
        request->doneBytes += static_cast<uint64_t>(size);
        recordDownloaded(*request, file, size);
    } else {
        QUV_LOG_ERROR("Fail to download asset from url '%s'\n", address);
    }
    _onDownloadFinished(ok, request, address);
}

}  // namespace

bool _checkFileType(const char* extension, const std::string& head) {
    const std::string ext = extension ? extension : "";
    auto startsWith = [&head](const char* magic, size_t n) { return head.size() >= n && head.compare(0, n, magic, n) == 0; };
    if (ext == ".json" || ext == ".zip") return true;
    if (ext == ".png") return startsWith("\x89PNG\r\n\x1a\n", 8);
    if (ext == ".jpg" || ext == ".jpeg") return startsWith("\xff\xd8\xff", 3);
    if (ext == ".wav") return startsWith("RIFF", 4);
    if (ext == ".mp4") return head.size() >= 8 && head.compare(4, 4, "ftyp") == 0;
    return false;
}

void _setDownloadStarter(DownloadStarter starter) { gStarter = starter; }

bool _addRequest(int32_t girl, int32_t scene) {
    State& st = moduleState();
    const std::vector<AssetFile>* missing = getMissingAssets(girl, scene);
    if (!missing) {
        QUV_LOG_ERROR("Fail to download content of girl #%d, scene #%d: no such content\n", girl, scene);
        return false;
    }
    const int32_t key = sceneKey(girl, scene);
    if (missing->empty()) {
        st.sceneStates[key] = dsDone;
        return true;
    }
    if (st.contentInBuild) {
        QUV_LOG_ERROR("%d files of girl '%s', scene #%d are not in the build\n", static_cast<int>(missing->size()),
                      girlName(girl), scene);
        st.sceneStates[key] = dsFailed;
        return false;
    }
    for (const auto& r : st.downloads)
        if (r->girl == girl && r->scene == scene && !r->cancelled) return true;
    auto request = std::make_unique<DownloadRequest>();
    request->girl = girl;
    request->scene = scene;
    request->files = *missing;
    for (const AssetFile& f : request->files) request->totalBytes += f.size;
    QUV_LOG_INFO("Download of girl '%s', scene #%d queued: %d files, %.1f MB\n", girlName(girl), scene,
                 static_cast<int>(request->files.size()), static_cast<double>(request->totalBytes) / kMegabyte);
    st.downloads.push_back(std::move(request));
    st.sceneStates[key] = dsQueued;
    return true;
}

bool _startDownloadIfCan() {
    State& st = moduleState();
    DownloadRequest* request = front();
    if (!request || st.downloading) return false;
    // Files fetched meanwhile for another scene, or gone from the catalogue, are dropped.
    if (const std::vector<AssetFile>* missing = getMissingAssets(request->girl, request->scene)) {
        auto stillMissing = [missing](const AssetFile& f) {
            return std::any_of(missing->begin(), missing->end(), [&f](const AssetFile& m) { return m.name == f.name; });
        };
        request->files.erase(std::remove_if(request->files.begin(), request->files.end(),
                                            [&](const AssetFile& f) { return !stillMissing(f); }),
                             request->files.end());
    }
    if (request->files.empty() || request->cancelled) {
        _onDownloadFinished(!request->cancelled, request, "");
        return false;
    }
    const AssetFile file = request->files.front();
    file::createDirectotyAtPath(file::stDocuments, girlFolder(request->girl).c_str());
    removeIfThere(getAssetPath(request->girl, file.url.c_str(), false));
    request->head.clear();

    const std::string url = file.url.c_str();
    network_stream::DownloadCallbacks callbacks;
    callbacks.onChunk = [url](network_stream::DownloadId id, const void* data, unsigned length, bool* stop) {
        _onDownloadStreamData(id, url.c_str(), data, length, stop);
    };
    callbacks.onComplete = [url](network_stream::DownloadId id, bool success, int count) {
        _onDownloadStreamComplete(id, success, url.c_str(), count);
    };
    // Content is fetched over a verified connection only.
    if (!isHttps(url.c_str())) QUV_LOG_ERROR("Download url '%s' is refused: it is not https\n", url.c_str());
    else st.stream = (gStarter ? gStarter : &network_stream::startDownload)(url.c_str(), std::move(callbacks));
    st.downloading = st.stream != 0;
    if (!st.downloading) {
        QUV_LOG_ERROR("Fail to start download url '%s'\n", url.c_str());
        _onDownloadFinished(false, request, url.c_str());
        return false;
    }
    st.sceneStates[sceneKey(request->girl, request->scene)] = dsDownloading;
    QUV_LOG_INFO("Downloading '%s' (%.1f MB)\n", file.name.c_str(), file.size / kMegabyte);
    return true;
}

bool cancelDownloads() {
    State& st = moduleState();
    if (st.downloads.empty()) return false;
    bool asked = false;
    for (size_t i = 0; i < st.downloads.size();) {
        DownloadRequest& r = *st.downloads[i];
        if (i == 0 && st.downloading) {
            r.cancelled = true;
            asked = true;
            ++i;
            continue;
        }
        st.sceneStates[sceneKey(r.girl, r.scene)] = dsNone;
        st.downloads.erase(st.downloads.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return asked;
}

void _dropDownloads() {
    State& st = moduleState();
    // A stream still running would otherwise go on writing into the documents storage.
    if (st.stream) network_stream::cancelDownload(st.stream);
    st.stream = 0;
    st.downloads.clear();
    st.downloading = false;
}

DownloadState getDownloadState(int32_t girl, int32_t scene) {
    if (isSceneDownloaded(girl, scene)) return dsDone;
    const State& st = moduleState();
    const auto it = st.sceneStates.find(sceneKey(girl, scene));
    return it == st.sceneStates.end() ? dsNone : it->second;
}

float getDownloadProgress(int32_t girl, int32_t scene) {
    if (isSceneDownloaded(girl, scene)) return 100.0f;
    for (const auto& r : moduleState().downloads) {
        if (r->girl != girl || r->scene != scene || r->totalBytes == 0) continue;
        const double done = static_cast<double>(r->currentBytes + r->doneBytes) / static_cast<double>(r->totalBytes);
        return static_cast<float>(std::clamp(done, 0.0, 1.0) * 100.0);
    }
    return 0.0f;
}

float getSizeToDownloadMB(int32_t girl, int32_t scene) {
    const std::vector<AssetFile>* missing = getMissingAssets(girl, scene);
    uint64_t bytes = 0;
    if (missing)
        for (const AssetFile& f : *missing) bytes += f.size;
    return static_cast<float>(static_cast<double>(bytes) / kMegabyte);
}

bool isSceneDownloaded(int32_t girl, int32_t scene) {
    const std::vector<AssetFile>* missing = scene >= 0 ? getMissingAssets(girl, scene) : nullptr;
    return missing && missing->empty();
}

bool isAvatarDownloaded(int32_t girl) {
    const std::vector<AssetFile>* own = getGirl(girl) ? getMissingAssets(girl, -1) : nullptr;
    return own && own->empty();
}

}  // namespace gameAPI::dates::cms
