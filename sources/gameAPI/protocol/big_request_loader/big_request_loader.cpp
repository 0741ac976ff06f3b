#include "sources/gameAPI/protocol/big_request_loader/big_request_loader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "lua/luaQuvCall.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/stream/network_stream.h"

namespace gameAPI::big_request_loader {
namespace {

constexpr const char* kIndexFile = "big_requests_v2.plist";

struct BigRequest {
    simple_string<32> name;
    simple_string<512> url;
    bool temporary = false;
    int32_t version = 0;
    bool dataValid = false;
    plist::Element* data = nullptr;
    // Scripts' handles of the document check it, so that a replaced document is never read.
    std::unique_ptr<plist_lua::TreeOwner> owner;
    bool downloading = false;
    bool waitingForUrl = false;
    simple_string<512> downloadingUrl;
    simple_string<32> callbackTable;
    simple_string<32> callbackFunction;

    ~BigRequest() { dropData(); }

    void dropData() {
        owner.reset();
        delete data;
        data = nullptr;
        dataValid = false;
    }
    void adopt(plist::Element* root) {
        dropData();
        data = root;
        dataValid = root != nullptr;
        if (root) owner = std::make_unique<plist_lua::TreeOwner>(root);
    }
};

// Owned one by one, so that a request stays put while a callback adds others.
std::vector<std::unique_ptr<BigRequest>> gRequests;
bool gListening = false;

bool hasText(const char* text) { return text && *text; }

BigRequest* find(const char* name) {
    if (!hasText(name)) return nullptr;
    for (auto& r : gRequests)
        if (strcmp(r->name.c_str(), name) == 0) return r.get();
    return nullptr;
}

BigRequest* findOrAdd(const char* name, bool temporary) {
    if (!QUV_CHECK_AS(hasText(name), "name && *name")) return nullptr;
    if (BigRequest* r = find(name)) return r;
    auto request = std::make_unique<BigRequest>();
    request->name = name;
    request->temporary = temporary;
    gRequests.push_back(std::move(request));
    return gRequests.back().get();
}

// The cache file of a request: false (logged) when the name would leave the documents
// folder or make the file name longer than 63 characters.
bool cacheFileName(const char* name, simple_string<64>& out) {
    if (strlen(name) + strlen("big_req_") + strlen(".plist") > 63) {
        QUV_LOG_ERROR("Big request name '%s' is too long for its cache file\n", name);
        return false;
    }
    out.clear();
    out.format("big_req_%s.plist", name);
    if (strchr(name, '/') || !file::isConfinedName(out.c_str())) {
        QUV_LOG_ERROR("Big request name '%s' is refused for its cache file\n", name);
        return false;
    }
    return true;
}

plist::Element* readPlistFile(const char* path) {
    uint32_t size = 0;
    char* bytes = file::readData(file::stDocuments, path, &size);
    if (!bytes) return nullptr;
    plist::Element* root = plist::load(bytes, size, nullptr);
    free(bytes);
    return root;
}

// Writes a document in the binary form (through a temporary file, as every write).
bool writePlistFile(const plist::Element* root, const char* path) {
    uint32_t size = 0;
    char* bytes = plist::save(root, true, &size);
    if (!bytes) {
        QUV_LOG_INFO("Couldn't prepare plist for save to %s\n", path);
        return false;
    }
    const bool written = file::writeData(file::stDocuments, path, bytes, size, true, false);
    free(bytes);
    return written;
}

void saveIndex() {
    plist::Element* root = plist::createDict("", nullptr);
    if (!root) {
        QUV_LOG_INFO("Couldn't prepare plist for save to %s\n", kIndexFile);
        return;
    }
    const plist::Elem index(root);
    for (const auto& r : gRequests)
        if (r->dataValid && !r->temporary) index.addInt(r->name.c_str(), r->version);
    writePlistFile(root, kIndexFile);
    delete root;
}

void callBack(BigRequest& request) {
    if (request.callbackTable.empty() || request.callbackFunction.empty()) return;
    const bool failed = !request.dataValid;
    // Copies: the callback may add requests, clear this one or name another callback.
    const simple_string<32> table = request.callbackTable;
    const simple_string<32> function = request.callbackFunction;
    if (failed) {
        luaQuv::call(luaQuv::Callee::inTable(table.c_str(), function.c_str()),
                     {elWarning, "big_request_loader", "", true}, 1);
    } else {
        luaQuv::call(luaQuv::Callee::inTable(table.c_str(), function.c_str()),
                     {elWarning, "big_request_loader", "", true}, 0,
                     plist_lua::makeElem(request.data, *request.owner));
    }
}

void startDownload(BigRequest& request) {
    if (request.url.empty()) {
        request.downloading = true;
        request.waitingForUrl = true;
        return;
    }
    request.waitingForUrl = false;
    request.downloading = network_stream::startRequestImpl(request.url.c_str(), nullptr, nullptr, nullptr, 0,
                                                           &onLoadComplete);
    if (!QUV_CHECK_AS(request.downloading, "request.isDownloading")) return;
    request.downloadingUrl = request.url;
}

int32_t now() {
    const int64_t server = GSProtocol::getServerTime();
    return static_cast<int32_t>(server != 0 ? server : quv_time::getSecondsSince1970());
}

// Event 132: no callback reaches the scripts of a base that is gone.
void onEvent(uint8_t id, void*) {
    if (id != EVENT_STAR_BASE_REMOVED) return;
    for (auto& r : gRequests) {
        r->callbackTable.clear();
        r->callbackFunction.clear();
    }
}

}  // namespace

void init() {
    gRequests.clear();
    if (plist::Element* index = readPlistFile(kIndexFile)) {
        const plist::Elem dict(index);
        if (dict.getType() == plist::tDict) {
            for (int i = 0; i < dict.getNumElems(); ++i) {
                const plist::Elem entry = dict.getAt(i);
                const char* name = entry.element() ? entry.element()->getName() : nullptr;
                simple_string<64> fileName;
                if (!hasText(name) || strlen(name) > 31 || !cacheFileName(name, fileName)) continue;
                BigRequest* request = findOrAdd(name, false);
                const int type = entry.getType();
                request->version = type == plist::tInt || type == plist::tFloat ? entry.getInt(0) : 0;
                request->adopt(readPlistFile(fileName.c_str()));
            }
        }
        delete index;
    }
    if (!gListening) gListening = EventManager::instance()->registerCallback(EVENT_STAR_BASE_REMOVED, &onEvent);
}

void shutdown() {
    if (gListening) EventManager::instance()->unregisterListener(EVENT_STAR_BASE_REMOVED, nullptr, &onEvent);
    gListening = false;
    gRequests.clear();
}

bool query(const char* name, const char* table, const char* function, bool temporary) {
    BigRequest* request = find(name);
    if (!request) {
        request = findOrAdd(name, temporary);
        if (!request) {
            QUV_LOG_ERROR("WTF?! Fail to get request by name '%s' after loading!\n", "null");
            return true;
        }
        startDownload(*request);
    }
    request->callbackTable = table ? table : "";
    request->callbackFunction = function ? function : "";
    if (!request->dataValid && !request->downloading) startDownload(*request);
    if (request->downloading) return false;
    callBack(*request);
    return true;
}

void refresh(const char* name, int32_t version) {
    BigRequest* request = findOrAdd(name, false);
    if (!request || request->version >= version || request->downloading) return;
    startDownload(*request);
}

void refreshTemporary(int32_t version) {
    for (auto& r : gRequests) {
        if (!r->temporary || r->version >= version || r->downloading) continue;
        r->url.clear();
        r->dropData();
    }
}

void setUrl(const char* name, const char* url) {
    if (!QUV_CHECK_AS(hasText(url), "url && *url")) return;
    BigRequest* request = findOrAdd(name, false);
    if (!request) return;
    if (strlen(url) > 511) {
        QUV_LOG_ERROR("Big request URL for '%s' is too long\n", request->name.c_str());
        return;
    }
    // Documents come only over TLS: no other scheme (file://, ftp://) reaches the transfer.
    if (strncmp(url, "https://", 8) != 0) {
        QUV_LOG_ERROR("Big request URL for '%s' is refused: it must start with https://\n", request->name.c_str());
        return;
    }
    request->url = url;
    if (request->waitingForUrl) {
        request->waitingForUrl = false;
        startDownload(*request);
    }
}

void clear(const char* name) {
    BigRequest* request = find(name);
    if (!request) return;
    request->dropData();
    request->url.clear();
    saveIndex();
}

void onLoadComplete(bool success, const char* url, void* data, unsigned size, bool*) {
    BigRequest* request = nullptr;
    if (url) {
        for (auto& r : gRequests)
            if (r->downloading && r->downloadingUrl == url) {
                request = r.get();
                break;
            }
    }
    if (!request) {
        QUV_LOG_WARNING("Fail to get big request by url '%s'!\n",
                        url ? network_stream::urlForLog(url).c_str() : "null");
        return;
    }
    request->dropData();
    request->downloading = false;
    request->downloadingUrl.clear();

    const char* bytes = static_cast<const char*>(data);
    if (success && bytes && GSProtocol::isPlistBody(bytes, size)) {
        plist::Element* root = plist::load(bytes, size, nullptr);
        if (!root) {
            char text[700];
            char detail[600];
            snprintf(detail, sizeof(detail), "dataSize='%u', url='%s'", size,
                     network_stream::urlForLog(url).c_str());
            snprintf(text, sizeof(text), "%s:%d, %s", "big_request_loader.cpp", __LINE__, detail);
            if (gPlatformCallbacks.analyticsEvent) gPlatformCallbacks.analyticsEvent(0, "plist_load", text);
        }
        request->adopt(root);
    }

    if (request->dataValid) {
        request->version = now();
        simple_string<64> fileName;
        if (!request->temporary && cacheFileName(request->name.c_str(), fileName) &&
            writePlistFile(request->data, fileName.c_str()))
            saveIndex();
    } else {
        QUV_LOG_WARNING("Big request to url '%s' was failed!\n", network_stream::urlForLog(url).c_str());
    }
    callBack(*request);
}

bool getState(const char* name, RequestState& out) {
    const BigRequest* request = find(name);
    if (!request) return false;
    out.temporary = request->temporary;
    out.version = request->version;
    out.dataValid = request->dataValid;
    out.downloading = request->downloading;
    out.waitingForUrl = request->waitingForUrl;
    out.data = request->data;
    return true;
}

int getNumRequests() { return static_cast<int>(gRequests.size()); }

}  // namespace gameAPI::big_request_loader
