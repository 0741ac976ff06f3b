// The request envelope: server base URL, request URLs, client information, and the
// filling and signing of the shared request message.

#include <cstring>

#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/version.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/GSProtocol/private/GSProtocolInternal.h"
#include "network/network_settings.h"
#include "tools/tools.h"

namespace GSProtocol {

namespace {

constexpr const char* kPlatform = "win32";

simple_string<512> gServerURL;
gs_protocol::Request gRequest;
gs_protocol::Response gResponse;
Sources gSources;

const char* currentAccountId() {
    const char* id = gSources.accountId ? gSources.accountId() : nullptr;
    return id ? id : "";
}

const char* currentLanguageName() {
    const char* name = gSources.languageName ? gSources.languageName() : nullptr;
    return name && *name ? name : "english";
}

bool getParam(int number, simple_string<256>& out) {
    out = "";
    if (!gPlatformCallbacks.getParam) return false;
    char buffer[256] = {};
    if (!gPlatformCallbacks.getParam(number, buffer, sizeof(buffer))) return false;
    buffer[sizeof(buffer) - 1] = 0;
    out = buffer;
    return true;
}

bool requireParam(int number, const char* name, simple_string<256>& out) {
    if (getParam(number, out)) return true;
    QUV_LOG_ERROR("Couldn't fill client info: fail to get platform '%s' param!\n", name);
    return false;
}

}  // namespace

namespace detail {
void clearEnvelope() {
    gRequest.Clear();
    gResponse.Clear();
}
}  // namespace detail

gs_protocol::Request& getSharedRequest() { return gRequest; }
gs_protocol::Response& getSharedResponse() { return gResponse; }
const simple_string<512>& getServerURL() { return gServerURL; }
void setSources(const Sources& sources) { gSources = sources; }

void setServerURL(const simple_string<512>& url) {
    if (url.length() == gServerURL.length() && memcmp(url.c_str(), gServerURL.c_str(), url.length()) == 0) return;
    gServerURL = url;
    if (!gServerURL.empty() && !gServerURL.endsWith("/")) gServerURL.append('/');
}

bool constructURL(simple_string<512>& out, const char* actionOrURL) {
    if (!actionOrURL || !*actionOrURL) {
        QUV_LOG_ERROR("Fail to construct URL because actionOrURL is invalid!\n");
        return false;
    }
    out = "";
    if (strncmp(actionOrURL, "http", 4) != 0) out = gServerURL;
    size_t actionLength = strlen(actionOrURL);
    if (out.length() + actionLength >= 512) {
        QUV_LOG_ERROR("Couldn't construct URL because url are too long (>%d)!\n", 511);
        return false;
    }
    if (!out.empty()) {
        bool baseSlash = out.endsWith("/");
        bool actionSlash = actionOrURL[0] == '/';
        if (baseSlash && actionSlash) {
            out.removeLast(1);
        } else if (!baseSlash && !actionSlash) {
            out.append('/');
        }
    }
    out.append(actionOrURL);
    return true;
}

bool initClientInfo() {
    gs_protocol::ClientInfo* info = gRequest.mutable_client_info();
    info->Clear();
    const network_settings::ClientIdentity& identity = network_settings::identity();
    simple_string<256> param;

    gs_protocol::ClientInfo::Env* env = info->mutable_env();
    env->set_env_kind(gs_protocol::ClientInfo::KIND_3);
    env->set_platform(kPlatform);

    gs_protocol::ClientInfo::Application* app = info->mutable_application();
    app->set_name("Korvessa");
    app->set_company("QUV Games");
    app->set_version(KORVESSA_VERSION);
    getParam(6, param);
    app->set_bundle(param.c_str());
    app->set_platform(kPlatform);

    gs_protocol::ClientInfo::Device* device = info->mutable_device();
    device->mutable_id()->set_id(identity.deviceId.c_str());
    device->mutable_id()->set_id_kind(gs_protocol::ClientInfo::KIND_4);
    device->set_advertising_id(identity.advertisingId.c_str());
    device->set_device_text(identity.deviceText.c_str());
    if (!requireParam(0, "DeviceModel", param)) return false;
    device->set_model(param.c_str());
    if (!requireParam(7, "DeviceVendor", param)) return false;
    device->set_vendor(param.c_str());
    if (gPlatformCallbacks.getDeviceText) {
        char text[256] = {};
        gPlatformCallbacks.getDeviceText(text, sizeof(text));
        text[sizeof(text) - 1] = 0;
        device->set_hook_text(text);
    }

    gs_protocol::ClientInfo::OS* os = info->mutable_os();
    os->set_os_kind(gs_protocol::ClientInfo::KIND_3);
    os->set_vendor("MS");
    if (!requireParam(1, "SystemName", param)) return false;
    os->set_name(param.c_str());
    if (!requireParam(2, "SystemVersion", param)) return false;
    os->set_version(param.c_str());

    gs_protocol::ClientInfo::Location* location = info->mutable_location();
    if (!requireParam(3, "TimeZone", param)) return false;
    location->set_time_zone(param.c_str());
    if (!requireParam(5, "Locale", param)) return false;
    location->set_locale(param.c_str());
    return true;
}

void updateAccountInfo() {
    gs_protocol::ClientInfo::Account* account = gRequest.mutable_client_info()->mutable_account();
    const char* accountId = currentAccountId();
    if (account->has_id() && account->id() == accountId) return;
    account->Clear();
    if (*accountId) {
        account->set_id(accountId);
        account->set_account_kind(gs_protocol::ClientInfo::ACCOUNT_ID);
    } else {
        account->set_id(network_settings::identity().deviceId.c_str());
        account->set_account_kind(gs_protocol::ClientInfo::ACCOUNT_DEVICE);
    }
    account->set_language(currentLanguageName());
}

void setTester(bool tester) { gRequest.mutable_client_info()->mutable_account()->set_tester(tester); }

void onEvent(uint8_t id, void*) {
    if (id == EVENT_ACCOUNT_AUTHENTICATED) {
        updateAccountInfo();
    } else if (id == EVENT_DEFINITIONS_ANSWERED) {
        if (!network_settings::isServerUrlFromLaunchParam()) {
            char url[512] = {};
            if (gSources.controlParam && gSources.controlParam("url", url, sizeof(url)) && url[0]) {
                QUV_LOG_INFO("GSProtocol URL changed by define service to '%s'\n", url);
                setServerURL(simple_string<512>(url));
            }
            updateAccountInfo();
        }
        char country[32] = {};
        if (gSources.controlParam && gSources.controlParam("create_country_code", country, sizeof(country)) &&
            country[0]) {
            gRequest.mutable_client_info()->mutable_location()->set_country_code(country);
        }
    } else if (id == EVENT_LANGUAGE_CHANGED) {
        gRequest.mutable_client_info()->mutable_account()->set_language(currentLanguageName());
    }
}

bool fillRequestBuffers(const char* url, const gs_protocol::KeyValues& params) {
    gRequest.mutable_params()->Clear();
    for (const gs_protocol::KeyValue& kv : params.values()) {
        gs_protocol::KeyValue* p = gRequest.add_params();
        p->set_key(kv.key());
        p->set_value(kv.value());
    }

    simple_string<512> urlForSignature;
    if (!gServerURL.empty() && strncmp(url, gServerURL.c_str(), gServerURL.length()) == 0) {
        urlForSignature = url + gServerURL.length();
    } else {
        urlForSignature = url;
    }
    QUV_ASSERT(!urlForSignature.empty());

    const gs_protocol::ClientInfo& info = gRequest.client_info();
    simple_string<512> text;
    if (!urlForSignature.startsWith("/")) text.append('/');
    text.append(urlForSignature.c_str());
    text.append(kPlatform);
    text.append(info.account().id().c_str());
    text.append(info.device().id().id().c_str());
    text.append(network_settings::get().signingKey.c_str());
    simple_string<33> hex;
    tools::md5Hex(text.c_str(), static_cast<int>(text.length()), hex);
    gRequest.set_signature(hex.c_str(), hex.length());

    return gRequest.IsInitialized();
}

bool isPlistBody(const void* data, uint32_t size) {
    if (!data || size <= 8) return false;
    const char* bytes = static_cast<const char*>(data);
    if (memcmp(bytes, "REV3_PBH", 8) == 0) return true;
    for (uint32_t i = 0; i + 6 < size; ++i) {
        if (memcmp(bytes + i, "<plist", 6) == 0) return true;
    }
    return false;
}

}  // namespace GSProtocol

namespace gs_protocol {

void add(KeyValues& params, const char* key, unsigned keyLength, const void* value, unsigned valueLength) {
    KeyValue* kv = params.add_values();
    kv->set_key(key, keyLength);
    kv->set_value(static_cast<const char*>(value), valueLength);
}

void add(KeyValues& params, const char* key, const char* text) {
    add(params, key, static_cast<unsigned>(strlen(key)), text, static_cast<unsigned>(strlen(text)));
}

void addInt32(KeyValues& params, const char* key, int32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    add(params, key, static_cast<unsigned>(strlen(key)), bytes, 4);
}

void addInt64(KeyValues& params, const char* key, int64_t value) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    add(params, key, static_cast<unsigned>(strlen(key)), bytes, 8);
}

void addBool(KeyValues& params, const char* key, bool value) {
    const uint8_t byte = value ? 1 : 0;
    add(params, key, static_cast<unsigned>(strlen(key)), &byte, 1);
}

void addFlag(KeyValues& params, const char* key, bool value) {
    if (value) addBool(params, key, true);
}

}  // namespace gs_protocol
