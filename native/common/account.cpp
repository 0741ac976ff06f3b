#include "common/account.h"

#include <cstdlib>
#include <cstring>

#include "common/localization.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/version.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/network_settings.h"
#include "network/stream/network_stream.h"
#include "tools/tools.h"

namespace account {

namespace {

constexpr uint8_t kFileKey = 0x5b;
constexpr uint32_t kDigestLength = 32;
constexpr uint32_t kHeaderLength = kDigestLength + 1;
constexpr int32_t kErrorUpdateRequired = 505;
constexpr int32_t kErrorAuthenticate = 999006;

const char* const kServiceNames[numServices] = {"GameCenter", "Facebook", "Kongregate", "ArmorGames", "VK",
                                                "Rambler",    "Fotostrana", "RBKgames", "Forgamer",   "Mailru",
                                                "Chrome",     "Steam",    "Idnet",      "ok",         "Yandex"};
const char* const kStateNames[numServiceStates] = {"Disconnected",  "SigningIn",  "SigningOut", "RequestingStatus",
                                                   "StatusReceived", "Connecting", "Connected"};

struct ServiceRecord {
    ServiceState state = ssDisconnected;
    GSRequest* request = nullptr;
    simple_string<128> userName;
};

simple_string<64> gId;
simple_string<128> gFileName;
simple_string<128> gShownFileName;  // the name with the web-account text masked, for the log
bool gNewAccount = false;
bool gOverrideAccount = false;
GSQueue* gGSQueue = nullptr;
GSQueue* gQueueOverride = nullptr;
GSRequest* gAuthRequestHandle = nullptr;
simple_string<512> gPendingControlUrl;
plist::Element* gControlParams = nullptr;
simple_string<256> gUpdateUrl;
ServiceRecord gServices[numServices];
bool gInited = false;

int webPublisher() { return gPlatformCallbacks.getWebPublisher ? gPlatformCallbacks.getWebPublisher() : kWebPublisherNone; }

GSQueue* requestQueue() { return gQueueOverride ? gQueueOverride : gGSQueue; }

void resetServices() {
    for (ServiceRecord& s : gServices) s = ServiceRecord();
}

void dropControlParams() {
    delete gControlParams;
    gControlParams = nullptr;
}

// A text entry of the definitions answer, for the request client.
bool controlParam(const char* key, char* out, unsigned outSize) {
    const char* text = plist::Elem(gControlParams).get(key).getString(nullptr);
    if (!text) return false;
    snprintf(out, outSize, "%s", text);
    return true;
}

class RetryAuthentication : public Vary {
public:
    bool update(float) override {
        authenticate();
        return false;
    }
};
RetryAuthentication gRetry;

void onNetworkAlertClosed() {
    if (gRetry._getQueue() < 0 && gDefaultManager) gDefaultManager->addToQueue(&gRetry, ENGINE_VARY_APP_QUEUE);
}

void onUpdateAlertClosed() {
    if (!gUpdateUrl.empty() && gPlatformCallbacks.openURL) gPlatformCallbacks.openURL(gUpdateUrl.c_str());
}

void showAlert(const char* title, const char* text, void (*onClose)()) {
    if (gPlatformCallbacks.showAlert) {
        gPlatformCallbacks.showAlert(title, text, onClose);
    } else {
        QUV_LOG_WARNING("%s: %s\n", title, text);
    }
}

void onAuthAnswer(const GSResponseInfo& info) {
    if (info.status == sCompleted) {
        plist::Elem dict(info.info);
        const char* id = dict.get("id").getString("");
        if (!dict.get("error").isNull()) {
            QUV_LOG_ERROR("AUTHENTICATE ERROR, message: '%s'\n\n", dict.get("error").getString(""));
        } else {
            QUV_LOG_INFO("Authenticate success, get player ID = '%s'\n", maskId(id).c_str());
        }
        _setAuthenticatedID(id, true);
    } else if (info.status == sFailed && info.errorCode == kErrorUpdateRequired && info.errorMessage && *info.errorMessage) {
        gUpdateUrl = info.errorMessage;
        showAlert(localization::getString("IDS_UPDATE_AVAILABLE_TITLE", "New version is available"),
                  localization::getString("IDS_UPDATE_AVAILABLE_TEXT", "Please update the game to continue playing!"),
                  onUpdateAlertClosed);
    } else if (info.status == sFailed && info.errorCode == kErrorAuthenticate) {
        showAlert("Network error", "Authenticate error!", onNetworkAlertClosed);
    } else if (info.status == sFailed) {
        showAlert("Network error", "Couldn't connect to server. Please try again later.", onNetworkAlertClosed);
    } else {
        showAlert("Network error", "Couldn't connect to server. Please check your internet connection.",
                  onNetworkAlertClosed);
    }
}

void onEvent(uint8_t id, void* data) {
    if (id != EVENT_GS_REQUEST_FINISHED || !data) return;
    const GSResponseInfo* info = static_cast<const GSResponseInfo*>(data);
    if (!gAuthRequestHandle || info->request != gAuthRequestHandle) return;
    gAuthRequestHandle = nullptr;
    onAuthAnswer(*info);
}

void onControlParamsResponse(bool, const char* url, void* data, unsigned length, bool*) {
    if (gPendingControlUrl.empty() || !url || strcmp(url, gPendingControlUrl.c_str()) != 0) return;
    gPendingControlUrl = "";
    _takeControlParams(data, length);
}

}  // namespace

void _takeControlParams(const void* data, unsigned length) {
    dropControlParams();
    // Whatever arrived is examined; only a property-list dictionary counts.
    if (GSProtocol::isPlistBody(data, length)) {
        gControlParams = plist::load(static_cast<const char*>(data), length, nullptr);
        if (gControlParams && gControlParams->getType() != plist::tDict) dropControlParams();
    }
    const char* id = plist::Elem(gControlParams).get("account_id").getString("");
    if (*id) {
        QUV_LOG_INFO("Account ID changed by define service to '%s'\n", maskId(id).c_str());
        _setAuthenticatedID(id, true);
    }
    EventManager::instance()->sendEvent(EVENT_DEFINITIONS_ANSWERED, nullptr);
    authenticate();
}

namespace {

void requestControlParams() {
    const network_settings::Settings& settings = network_settings::get();
    const network_settings::ClientIdentity& identity = network_settings::identity();
    simple_string<512> url(settings.definitionsUrl);
    if (!url.empty() && !url.endsWith("/")) url.append('/');
    url.append("api/get/");
    if (!gId.empty()) {
        url.append(gId.c_str());
    } else if (!identity.advertisingId.empty()) {
        url.append(identity.advertisingId.c_str());
    } else {
        url.append("no_adv_id");
    }
    url.append("?version=" KORVESSA_VERSION "&env=win32");
    if (!identity.deviceUid.empty()) {
        url.append("&device_uid=");
        url.append(identity.deviceUid.c_str());
    }
    gPendingControlUrl = url;
    if (!network_stream::startRequestImpl(url.c_str(), nullptr, nullptr, nullptr, 0, onControlParamsResponse))
        gPendingControlUrl = "";
}

bool readDocument(simple_string<128>& name, char** data, uint32_t* size) {
    *data = file::readData(file::stDocuments, name.c_str(), size);
    if (*data) return true;
    if (strcmp(name.c_str(), "z") == 0) return false;
    *data = file::readData(file::stDocuments, "z", size);
    if (!*data) return false;
    QUV_LOG_WARNING("Fail to open account file '%s', but open account file default! Resaving it...\n",
                    gShownFileName.c_str());
    file::writeData(file::stDocuments, name.c_str(), *data, *size, true, false, gShownFileName.c_str());
    return true;
}

}  // namespace

simple_string<16> maskId(const char* id) {
    simple_string<16> out;
    if (!id) return out;
    out.append(id, static_cast<unsigned>(strnlen(id, 4)));
    out.append("\xE2\x80\xA6");
    return out;
}

void _scramble(uint8_t* data, uint32_t size) {
    if (!size) return;
    data[0] ^= kFileKey;
    for (uint32_t i = 1; i < size; ++i) data[i] ^= data[i - 1];
}

void _unscramble(uint8_t* data, uint32_t size) {
    if (!size) return;
    for (uint32_t i = size - 1; i >= 1; --i) data[i] ^= data[i - 1];
    data[0] ^= kFileKey;
}

void init() {
    if (gInited) shutdown();
    gNewAccount = false;
    gOverrideAccount = false;
    gFileName = "z";
    gShownFileName = "z";
    if (gPlatformCallbacks.getWebAccountSuffix) {
        char suffix[64] = {};
        gPlatformCallbacks.getWebAccountSuffix(suffix, sizeof(suffix));
        suffix[sizeof(suffix) - 1] = 0;
        if (*suffix) {
            gFileName.appendFormat("_%s", suffix);
            gShownFileName.appendFormat("_%s", maskId(suffix).c_str());
            QUV_LOG_INFO("web account file name is '%s'\n", gShownFileName.c_str());
        }
    }
    gAuthRequestHandle = nullptr;
    resetServices();
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, onEvent);
    GSProtocol::Sources sources;
    sources.accountId = getId;
    sources.controlParam = controlParam;
    sources.languageName = [] { return localization::getLanguageName(localization::getCurrentLanguage()); };
    GSProtocol::setSources(sources);
    gGSQueue = GSProtocol::createQueue(5, 15, 2);
    if (!gGSQueue) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gGSQueue != GS_HANDLE_INVALID");
        QUV_LOG_ERROR("Fail to create GS queue for account subsystem!\n");
    }
    gInited = true;
    if (!_load()) {
        gNewAccount = true;
        _setAuthenticatedID("", false);
    }
    requestControlParams();
}

void shutdown() {
    if (!gInited) return;
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, onEvent);
    if (gGSQueue && GSProtocol::hasQueue(gGSQueue)) GSProtocol::removeQueue(gGSQueue);
    gGSQueue = nullptr;
    gQueueOverride = nullptr;
    gAuthRequestHandle = nullptr;
    dropControlParams();
    gPendingControlUrl = "";
    resetServices();
    if (gRetry._getQueue() >= 0 && gDefaultManager) gDefaultManager->removeVary(&gRetry);
    GSProtocol::setSources({});
    // Without the module there is no account, new or not, until the next init().
    gNewAccount = false;
    gInited = false;
}

bool authenticate() {
    if (!gPendingControlUrl.empty()) return true;
    if (!gId.empty()) {
        EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
        return true;
    }
    if (gAuthRequestHandle) {
        QUV_LOG_WARNING("Authentication already in progress!\n");
        return true;
    }
    GSQueue* queue = requestQueue();
    if (GSProtocol::hasQueue(queue)) GSProtocol::cancelQueue(queue);
    const char* action = "proto_gs_api/credentials/init/generate";
    gAuthRequestHandle = GSProtocol::makeRequestImpl(action, gs_protocol::KeyValues(), queue);
    if (!gAuthRequestHandle) {
        QUV_ASSERT(gAuthRequestHandle != GS_HANDLE_INVALID);
        QUV_LOG_ERROR("Fail to authenticate Account, fail to make request to url: '%s'\n", action);
        return false;
    }
    for (int s = 0; s < numServices; ++s) _setServiceState(s, ssDisconnected);
    gId = "";
    return true;
}

const char* getId() { return gId.c_str(); }
bool isNewAccount() { return gNewAccount; }
plist::Elem getControlParams() { return plist::Elem(gControlParams); }
const char* getUpdateUrl() { return gUpdateUrl.c_str(); }
void setRequestQueueOverride(GSQueue* queue) { gQueueOverride = queue; }
GSQueue* _getRequestQueue() { return requestQueue(); }
const char* _getFileName() { return gFileName.c_str(); }
bool _controlParamsPending() { return !gPendingControlUrl.empty(); }

const char* getServiceName(int service) { return service >= 0 && service < numServices ? kServiceNames[service] : ""; }

ServiceState getServiceState(int service) {
    if (service < 0 || service >= numServices) {
        QUV_LOG_ERROR("Couldn't get service state, because service is invalid: '%d'\n", service);
        return ssDisconnected;
    }
    return gServices[service].state;
}

const char* getServiceUserName(int service) {
    return service >= 0 && service < numServices ? gServices[service].userName.c_str() : "";
}

void _setServiceUserName(int service, const char* name) {
    if (service >= 0 && service < numServices) gServices[service].userName = name ? name : "";
}

void _setServiceState(int service, ServiceState state) {
    if (!QUV_CHECK(service < numServices && state < numServiceStates) || service < 0 || state < 0) return;
    ServiceRecord& s = gServices[service];
    if (s.state == state) return;
    QUV_LOG_INFO("Service '%s' state changed: '%s'->'%s'\n", kServiceNames[service], kStateNames[s.state],
                 kStateNames[state]);
    s.state = state;
    int32_t index = service;
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_SERVICE_CHANGED, &index);
}

void _setAuthenticatedID(const char* v, bool save) {
    if (!QUV_CHECK(v)) return;
    for (int s = 0; s < numServices; ++s) _setServiceState(s, ssDisconnected);
    gId = "";
    if (gPlatformCallbacks.analyticsAttribute) {
        gPlatformCallbacks.analyticsAttribute(0, "quv_account_id", v);
        gPlatformCallbacks.analyticsAttribute(4, "quv_account_id", v);
    }
    QUV_LOG_INFO("QUV Account ID is '%s'\n", maskId(v).c_str());
    gId = v;
    if (save) _save();
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
}

bool _save() {
    plist::Allocator* arena = plist::Allocator::create(1024);
    plist::Element* root = plist::createDict(nullptr, arena);
    plist::Elem dict(root);
    dict.addString("AccountID", webPublisher() == kWebPublisherRambler ? "" : gId.c_str());
    plist::Elem services = dict.addDict("Services");
    for (int s = 0; s < numServices; ++s) {
        if (gServices[s].state != ssConnected) continue;
        plist::Elem entry = services.addDict(kServiceNames[s]);
        if (plist::Element* connected = plist::createBool("connected", arena)) {
            static_cast<plist::Bool*>(connected)->set(true);
            if (!static_cast<plist::Array*>(entry.element())->addValue(connected)) delete connected;
        }
        entry.addString("user_name", gServices[s].userName.c_str());
    }
    uint32_t payloadLength = 0;
    char* payload = plist::save(root, true, &payloadLength);
    delete root;
    arena->release();
    if (!payload) {
        QUV_LOG_ERROR("Fail to serialize plist!\n");
        return false;
    }
    uint32_t size = kHeaderLength + payloadLength;
    uint8_t* buffer = static_cast<uint8_t*>(quv_malloc(static_cast<int>(size)));
    bool written = false;
    if (buffer) {
        simple_string<33> digest;
        tools::md5Hex(payload, static_cast<int>(payloadLength), digest);
        memcpy(buffer, digest.c_str(), kDigestLength);
        buffer[kDigestLength] = 0;
        memcpy(buffer + kHeaderLength, payload, payloadLength);
        _scramble(buffer, size);
        written = file::writeData(file::stDocuments, gFileName.c_str(), buffer, size, true, false, gShownFileName.c_str());
        free(buffer);
    }
    free(payload);
    if (!written) {
        if (gPlatformCallbacks.analyticsEvent) gPlatformCallbacks.analyticsEvent(0, "store_account_fail", "");
        QUV_LOG_ERROR("Fail to save Account ID!\n");
        return false;
    }
    return true;
}

bool _load() {
    char* data = nullptr;
    uint32_t size = 0;
    if (!readDocument(gFileName, &data, &size)) return false;
    bool ok = false;
    plist::Element* root = nullptr;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(data);
    if (size <= 48) {
        QUV_LOG_ERROR("Fail to load Account ID from file, it's corrupted!\n");
    } else {
        _unscramble(bytes, size);
        simple_string<33> digest;
        tools::md5Hex(bytes + kHeaderLength, static_cast<int>(size - kHeaderLength), digest);
        if (memcmp(digest.c_str(), bytes, kDigestLength) != 0) {
            QUV_LOG_ERROR("Fail to load Account ID from file, invalid control summ!\n");
        } else {
            root = plist::load(data + kHeaderLength, size - kHeaderLength, nullptr);
            if (!root || root->getType() != plist::tDict) {
                QUV_LOG_ERROR("Fail to load Account ID from file, invalid data!\n");
            } else {
                ok = true;
            }
        }
    }
    free(data);
    if (!ok) {
        delete root;
        return false;
    }
    plist::Elem dict(root);
    const char* id = webPublisher() == kWebPublisherRambler ? "" : dict.get("AccountID").getString("");
    _setAuthenticatedID(id, false);
    plist::Elem services = dict.get("Services");
    for (int s = 0; s < numServices; ++s) {
        plist::Elem entry = services.get(kServiceNames[s]);
        bool connected = entry.getType() == plist::tDict && entry.get("connected").getBool(false);
        _setServiceState(s, connected ? ssConnected : ssDisconnected);
        gServices[s].userName = entry.get("user_name").getString("");
    }
    delete root;
    return true;
}

}  // namespace account
