#include "common/signin/signin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/game_center.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/plist/elements.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"

namespace account {

namespace {

struct Record {
    GSRequest* request = nullptr;
    plist::Element* status = nullptr;
};

Record gRecords[numServices];
plist::Element* gFacebookLogin = nullptr;
plist::Element* gYandexLogin = nullptr;
bool gOverrideAccount = false;
SignInHooks gHooks;
bool gInited = false;

const char* stateName(int state) {
    static const char* const kNames[numServiceStates] = {"Disconnected",   "SigningIn",  "SigningOut", "RequestingStatus",
                                                         "StatusReceived", "Connecting", "Connected"};
    if (state < 0 || state >= numServiceStates) {
        QUV_ASSERT(!"Invalid service state type!");
        return "";
    }
    return kNames[state];
}

// Texts the Parts bound to a length are cut there, silently.
template <unsigned N>
void copyCut(simple_string<N>& out, const char* text) {
    out.clear();
    out.append(text, static_cast<unsigned>(strnlen(text, N - 1)));
}

int webPublisher() { return gPlatformCallbacks.getWebPublisher ? gPlatformCallbacks.getWebPublisher() : kWebPublisherNone; }

// A launch parameter (at most 255 characters); empty when absent.
simple_string<256> launchParam(const char* name) {
    char buffer[256] = {};
    simple_string<256> out;
    if (gPlatformCallbacks.getLaunchParam && gPlatformCallbacks.getLaunchParam(name, buffer, sizeof(buffer))) {
        buffer[sizeof(buffer) - 1] = 0;
        copyCut(out, buffer);
    }
    return out;
}

// A web-page parameter (at most 63 characters); empty when absent.
simple_string<64> webParam(const char* name) {
    char buffer[64] = {};
    simple_string<64> out;
    if (gHooks.getWebParam && gHooks.getWebParam(name, buffer, sizeof(buffer))) {
        buffer[sizeof(buffer) - 1] = 0;
        copyCut(out, buffer);
    }
    return out;
}

void dropElement(plist::Element*& e) {
    delete e;
    e = nullptr;
}

// Forgets the outstanding request first: its cancellation is announced at once and must
// not count as the service's answer.
void cancelPending(int service) {
    GSRequest* request = gRecords[service].request;
    gRecords[service].request = nullptr;
    if (request) GSProtocol::cancelRequest(request);
}

void toDisconnected(int service) {
    _setServiceState(service, ssDisconnected);
    _save();
}

void addRewrite(gs_protocol::KeyValues& params) { gs_protocol::add(params, "rewrite", gOverrideAccount ? "True" : "False"); }

GSRequest* send(int service, const char* path, const gs_protocol::KeyValues& params) {
    GSRequest* request = GSProtocol::makeRequestImpl(path, params, _getRequestQueue());
    gRecords[service].request = request;
    return request;
}

// The status answer as a text for the log, with the account ids in it masked.
void logStatus(int service, const plist::Element* status) {
    plist::Element* copy = plist::cloneElement(status, nullptr);
    plist::Elem dict(copy);
    for (const char* key : {"account_id", "new_account_id", "exists_account_id"}) {
        plist::Elem id = dict.get(key);
        if (id.getType() == plist::tString) dict.addString(key, maskId(id.getString("")).c_str());
    }
    uint32_t length = 0;
    char* text = copy ? plist::save(copy, false, &length) : nullptr;
    QUV_LOG_INFO("Service '%s' status received:\n%s\n", getServiceName(service), text ? text : "");
    free(text);
    delete copy;
}

// ---- connects of the web services ----------------------------------------------------

struct Param {
    const char* read;  // name of the launch or web-page parameter
    const char* send;  // name of the request parameter
    bool required;
};

// The services whose connect reads a few parameters and sends them as they are.
struct WebConnect {
    const char* function;  // the public connect that runs the row: its lines are logged as its own
    int service;
    int publisher;
    bool webPage;  // web-page parameters, else launch parameters
    const char* path;
    Param params[5];
    const char* connecting;  // with the first parameter (and the service name first when `named`)
    const char* emptyError;
    const char* requestError;
    bool named;
};

constexpr WebConnect kWebConnects[] = {
    {"account::_connectVk", sVK, wpVK, true, "proto_gs_api/credentials/vk/connect",
     {{"viewer_id", "player_id", true}, {"auth_key", "auth_key", false}},
     "Connecting VK as publisher with player ID '%s'\n", "Fail to connect VK service, because player ID is empty!\n",
     "Fail to request VK service status, fail to make request!\n", false},
    {"account::_connectRambler", sRambler, wpRambler, true, "proto_gs_api/credentials/rambler/connect",
     {{"user_id", "player_id", true},
      {"game_id", "game_id", true},
      {"slug", "slug", true},
      {"timestamp", "timestamp", true},
      {"sig", "sig", true}},
     nullptr, "Fail to connect RAMBLER service, because params is invalid!\n",
     "Fail to request RAMBLER service status, fail to make request!\n", false},
    {"account::_connectFs", sFotostrana, wpFotostrana, true, "proto_gs_api/credentials/fotostrana/connect",
     {{"viewerId", "player_id", true}}, "Connecting FS as publisher with player ID '%s'\n",
     "Fail to connect FS service, because player ID is empty!\n", "Fail to request FS service status, fail to make request!\n",
     false},
    {"account::_connectRBKgames", sRBKgames, wpRBKgames, false, "proto_gs_api/credentials/rbkgames/connect", {{"user_id", "player_id", true}},
     "Connecting %s as publisher with user ID '%s'\n", "Fail to connect %s service, because user ID is empty!\n",
     "Fail to request %s service status, fail to make request!\n", true},
    {"account::_connectRBKgames", sForgamer, wpForgamer, false, "proto_gs_api/credentials/forgamer/connect", {{"user_id", "player_id", true}},
     "Connecting %s as publisher with user ID '%s'\n", "Fail to connect %s service, because user ID is empty!\n",
     "Fail to request %s service status, fail to make request!\n", true},
    {"account::_connectMailru", sMailru, wpMailru, false, "proto_gs_api/credentials/mailru/connect", {{"uid", "player_id", true}},
     "Connecting Mailru as publisher with player ID '%s'\n", "Fail to connect Mailru service, because player ID is empty!\n",
     "Fail to request Mailru service status, fail to make request!\n", false},
    {"account::_connectChrome", sChrome, wpChrome, false, "proto_gs_api/credentials/webstore/connect", {{"player_id", "player_id", true}},
     "Connecting Chrome as publisher with player ID '%s'\n", "Fail to connect Chrome service, because player ID is empty!\n",
     "Fail to request Chrome service status, fail to make request!\n", false},
    {"account::_connectOK", sOk, wpOk, true, "proto_gs_api/credentials/ok/connect", {{"logged_user_id", "player_id", true}},
     "Connecting OK as publisher with player ID '%s'\n", "Fail to connect OK service, because player ID is empty!\n",
     "Fail to request OK service status, fail to make request!\n", false},
};

const WebConnect* findWebConnect(int service) {
    for (const WebConnect& c : kWebConnects)
        if (c.service == service) return &c;
    return nullptr;
}

// A line logged as the row's connect function.
#define LOG_AS_CONNECT(c, level, ...) ::quv_log((level), __FILE__, (c).function, __LINE__, __VA_ARGS__)

bool connectWeb(const WebConnect& c) {
    const char* name = getServiceName(c.service);
    simple_string<256> values[5];
    bool complete = webPublisher() == c.publisher;
    if (complete) {
        for (int i = 0; i < 5 && c.params[i].read; ++i) {
            values[i] = c.webPage ? webParam(c.params[i].read).c_str() : launchParam(c.params[i].read).c_str();
            if (c.params[i].required && values[i].empty()) complete = false;
        }
        if (c.service == sRambler) {
            // The signature proves the portal's user: only its beginning goes to the log.
            LOG_AS_CONNECT(c, elInfo, "Connecting RAMBLER as publisher with params '%s', '%s', '%s', '%s', '%s'.\n",
                           values[0].c_str(), values[1].c_str(), values[2].c_str(), values[3].c_str(),
                           maskId(values[4].c_str()).c_str());
        } else if (c.named) {
            LOG_AS_CONNECT(c, elInfo, c.connecting, name, values[0].c_str());
        } else {
            LOG_AS_CONNECT(c, elInfo, c.connecting, values[0].c_str());
        }
    }
    if (!complete) {
        if (c.named) LOG_AS_CONNECT(c, elError, c.emptyError, name);
        else LOG_AS_CONNECT(c, elError, "%s", c.emptyError);
        toDisconnected(c.service);
        return false;
    }
    gs_protocol::KeyValues params;
    for (int i = 0; i < 5 && c.params[i].read; ++i) gs_protocol::add(params, c.params[i].send, values[i].c_str());
    addRewrite(params);
    cancelPending(c.service);
    if (!send(c.service, c.path, params)) {
        if (c.named) LOG_AS_CONNECT(c, elError, c.requestError, name);
        else LOG_AS_CONNECT(c, elError, "%s", c.requestError);
        toDisconnected(c.service);
        return false;
    }
    _setServiceState(c.service, ssConnecting);
    return true;
}

#undef LOG_AS_CONNECT

// ---- login results --------------------------------------------------------------------

// The login hook's data as a dictionary; null for anything else.
plist::Element* loginDictionary(const void* data, uint32_t size) {
    if (!data || !size) return nullptr;
    plist::Element* e = plist::load(static_cast<const char*>(data), size, nullptr);
    if (e && e->getType() != plist::tDict) dropElement(e);
    return e;
}

void facebookFailed() {
    toDisconnected(sFacebook);
    if (gHooks.facebookLogout) gHooks.facebookLogout(nullptr);
}

// ---- server answers -------------------------------------------------------------------

void onStatusAnswer(int service, const GSResponseInfo& info) {
    if (info.status != sCompleted) {
        QUV_LOG_ERROR("Request status for service '%s' was failed and return error code '%d' and msg '%s'\n",
                      getServiceName(service), info.errorCode, info.errorMessage ? info.errorMessage : "");
        toDisconnected(service);
        return;
    }
    if (!info.info || info.info->getType() != plist::tDict) {
        QUV_ASSERT(!"response->info.isValid()");
        QUV_LOG_ERROR("Request status for service '%s' has no status in its answer\n", getServiceName(service));
        toDisconnected(service);
        return;
    }
    dropElement(gRecords[service].status);
    gRecords[service].status = plist::cloneElement(info.info, nullptr);
    logStatus(service, gRecords[service].status);
    _setServiceState(service, ssStatusReceived);
}

void onConnectAnswer(int service, const GSResponseInfo& info) {
    const char* name = getServiceName(service);
    if (info.status != sCompleted) {
        QUV_LOG_ERROR("Request for connect service '%s' was failed and return error code '%d' and msg '%s'\n", name,
                      info.errorCode, info.errorMessage ? info.errorMessage : "");
        toDisconnected(service);
        return;
    }
    plist::Elem answer(info.info);
    simple_string<32> result;
    copyCut(result, answer.get("result").getString(""));
    QUV_LOG_INFO("Connect response '%s' received for service '%s'\n", result.c_str(), name);
    const char* existing = answer.get("exists_account_id").getString("");
    if (result == "success_connect" || result == "success_rewrite" || result == "already_connect") {
        _setServiceState(service, ssConnected);
    } else if (result == "new_empty_reference") {
        _setAuthenticatedID("", true);
        _setServiceState(service, ssConnected);
    } else if (result == "reference_already_exists" && *existing) {
        // The identity already belongs to another account, and the answer comes from the
        // verified game server: the player continues on that account.
        QUV_LOG_INFO("Account changing from '%s' to '%s' by connected service '%s'\n", maskId(getId()).c_str(),
                     maskId(existing).c_str(), name);
        simple_string<64> newId;
        copyCut(newId, existing);
        _setAuthenticatedID(newId.c_str(), true);
        _setServiceState(service, ssConnected);
    } else {
        _setServiceState(service, ssDisconnected);
    }
    _save();
}

void onGameCenterEvent(uint8_t, void*) { _onGameCenterLoggedIn(); }

}  // namespace

bool _connectFacebook() {
    simple_string<256> name, email, fid, token;
    if (webPublisher() == wpFacebook) {
        name = launchParam("name");
        email = launchParam("email");
        fid = launchParam("uid");
        token = launchParam("token");
        QUV_LOG_INFO("Connecting Facebook as publisher with fid '%s'\n", fid.c_str());
    } else {
        plist::Elem login(gFacebookLogin);
        name = login.get("name").getString("");
        email = login.get("email").getString("");
        fid = login.get("id").getString("");
        token = login.get("token").getString("");
        QUV_LOG_INFO("Connecting Facebook as service with fid '%s'\n", fid.c_str());
    }
    if (fid.empty()) {
        QUV_LOG_ERROR("Fail to connect Facebook service, because fbId is empty!\n");
        toDisconnected(sFacebook);
        return false;
    }
    _setServiceUserName(sFacebook, name.c_str());
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "fid", fid.c_str());
    gs_protocol::add(params, "token", token.c_str());
    gs_protocol::add(params, "display_name", name.c_str());
    gs_protocol::add(params, "email", email.c_str());
    addRewrite(params);
    cancelPending(sFacebook);
    if (!send(sFacebook, "proto_gs_api/credentials/facebook/connect", params)) {
        QUV_LOG_ERROR("Fail to request Facebook service status, fail to make request!\n");
        toDisconnected(sFacebook);
        return false;
    }
    _setServiceState(sFacebook, ssConnecting);
    return true;
}

bool _connectKongregate() {
    if (webPublisher() != wpKongregate) {
        QUV_LOG_ERROR("Fail to connect Kongregate publisher, because web publisher is not kongregate!\n");
        return false;
    }
    // Only a portal user who is signed in (not a guest) owns an identity to bind.
    if (strcmp(launchParam("is_guest").c_str(), "false") != 0) {
        QUV_LOG_ERROR("Fail to connect Kongregate publisher, because user is Guest!\n");
        return false;
    }
    const simple_string<256> userId = launchParam("user_id");
    const simple_string<256> token = launchParam("auth_token");
    if (userId.empty() || token.empty()) {
        QUV_LOG_ERROR("Fail to connect Kongregate publisher, because user_id or auth_token are invalid!\n");
        return false;
    }
    QUV_LOG_INFO("Connecting Kongregate publisher with user ID '%s'\n", userId.c_str());
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "user_id", userId.c_str());
    gs_protocol::add(params, "auth_token", token.c_str());
    gs_protocol::add(params, "display_name", launchParam("user_name").c_str());
    addRewrite(params);
    const char* path = "proto_gs_api/credentials/kongregate/connect";
    if (!send(sKongregate, path, params)) {
        QUV_LOG_ERROR("Fail to connect Kongregate publisher, fail to make request to url: '%s'\n", path);
        toDisconnected(sKongregate);
        return false;
    }
    _setServiceState(sKongregate, ssConnecting);
    return true;
}

bool _connectArmorGames() {
    if (webPublisher() != wpArmorGames) {
        QUV_LOG_ERROR("Fail to connect Armor Games publisher, because web publisher is not Armor Games!\n");
        return false;
    }
    const simple_string<256> userId = launchParam("user_id");
    if (userId.empty()) {
        QUV_LOG_ERROR("Fail to connect Armor Games publisher, because user_id is invalid!\n");
        return false;
    }
    QUV_LOG_INFO("Connecting Armor Games publisher with user ID '%s'\n", userId.c_str());
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "user_id", userId.c_str());
    addRewrite(params);
    const char* path = "proto_gs_api/credentials/armorgames/connect";
    if (!send(sArmorGames, path, params)) {
        QUV_LOG_ERROR("Fail to connect Armor Games publisher, fail to make request to url: '%s'\n", path);
        toDisconnected(sArmorGames);
        return false;
    }
    _setServiceState(sArmorGames, ssConnecting);
    return true;
}

bool _connectYandex() {
    if (webPublisher() != wpYandex) return false;
    plist::Elem login(gYandexLogin);
    simple_string<64> userId;
    simple_string<1024> sig;
    copyCut(userId, login.get("user_id").getString(""));
    copyCut(sig, login.get("sig").getString(""));
    if (userId.empty() || sig.empty()) {
        QUV_LOG_ERROR("Fail to connect Yandex service, because player ID is empty!\n");
        toDisconnected(sYandex);
        return false;
    }
    QUV_LOG_INFO("Connecting Yandex as service with user id '%s'\n", userId.c_str());
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "player_id", userId.c_str());
    gs_protocol::add(params, "signature", sig.c_str());
    addRewrite(params);
    cancelPending(sYandex);
    if (!send(sYandex, "proto_gs_api/credentials/yandex/connect", params)) {
        QUV_LOG_ERROR("Fail to request Yandex service status, fail to make request!\n");
        toDisconnected(sYandex);
        return false;
    }
    _setServiceState(sYandex, ssConnecting);
    return true;
}

bool _connectVk() { return connectWeb(*findWebConnect(sVK)); }
bool _connectRambler() { return connectWeb(*findWebConnect(sRambler)); }
bool _connectFs() { return connectWeb(*findWebConnect(sFotostrana)); }
bool _connectMailru() { return connectWeb(*findWebConnect(sMailru)); }
bool _connectChrome() { return connectWeb(*findWebConnect(sChrome)); }
bool _connectOK() { return connectWeb(*findWebConnect(sOk)); }

bool _connectIdnet() {
    QUV_LOG_INFO("_connectIdnet\n");
    toDisconnected(sIdnet);
    return false;
}

bool _signInGameCenter() {
    QUV_LOG_WARNING("Fail to connect Game Center, it's not supported\n");
    return false;
}

namespace {

// The connect of a service that has one (every service but Game Center, Steam and Idnet).
bool connect(int service) {
    switch (service) {
        case sFacebook: return _connectFacebook();
        case sKongregate: return _connectKongregate();
        case sArmorGames: return _connectArmorGames();
        case sVK: return _connectVk();
        case sRambler: return _connectRambler();
        case sFotostrana: return _connectFs();
        case sRBKgames: return _connectRBKgames(wpRBKgames);
        case sForgamer: return _connectRBKgames(wpForgamer);
        case sMailru: return _connectMailru();
        case sChrome: return _connectChrome();
        case sOk: return _connectOK();
        case sYandex: return _connectYandex();
        default: return false;
    }
}

}  // namespace

void setSignInHooks(const SignInHooks& hooks) { gHooks = hooks; }

void initServices() {
    if (gInited) shutdownServices();
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &_onEvent);
    EventManager::instance()->registerCallback(EVENT_GAME_CENTER_LOGGED_IN, &onGameCenterEvent);
    gOverrideAccount = false;
    gInited = true;
}

void shutdownServices() {
    if (!gInited) return;
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &_onEvent);
    EventManager::instance()->unregisterListener(EVENT_GAME_CENTER_LOGGED_IN, nullptr, &onGameCenterEvent);
    for (Record& r : gRecords) {
        r.request = nullptr;  // the request client drops them with the account queue
        dropElement(r.status);
    }
    dropElement(gFacebookLogin);
    dropElement(gYandexLogin);
    gOverrideAccount = false;
    gInited = false;
}

plist::Elem getServiceStatus(int service) {
    if (service < 0 || service >= numServices) return plist::Elem();
    return plist::Elem(gRecords[service].status);
}

bool isOverrideAccount() { return gOverrideAccount; }

bool signInService(int service) {
    if (service < 0 || service >= numServices) {
        QUV_LOG_ERROR("Fail to sign in! Service is invalid: '%d'\n", service);
        QUV_ASSERT(!"Try to sign in unknown service!");
        return false;
    }
    const char* name = getServiceName(service);
    const ServiceState state = getServiceState(service);
    QUV_LOG_INFO("Sign in initiated for service '%s' with state '%s'\n", name, stateName(state));
    if (state == ssSigningIn) {
        QUV_LOG_INFO("Service '%s' already signing in.", name);
        return true;
    }
    if (state == ssRequestingStatus || state == ssConnecting) {
        QUV_LOG_WARNING("Fail to sign in service '%s', request is in progress.", name);
        return false;
    }
    switch (service) {
        case sGameCenter:
            _signInGameCenter();
            break;
        case sFacebook:
            if (webPublisher() == wpFacebook) return _connectFacebook();
            _setServiceState(service, ssSigningIn);
            if (gHooks.facebookLogin && gHooks.facebookLogin(&_onFacebookLoginResult)) return true;
            break;
        case sYandex:
            _setServiceState(service, ssSigningIn);
            if (gHooks.yandexLogin && gHooks.yandexLogin(&_onYandexLoginResult)) return true;
            break;
        case sSteam:
        case sIdnet: return false;
        default: return connect(service);
    }
    toDisconnected(service);
    return false;
}

bool connectService(int service) {
    const ServiceState state = getServiceState(service);  // logs an invalid index
    if (service < 0 || service >= numServices || state >= numServiceStates) return false;
    QUV_LOG_INFO("Connect initiated for service '%s' with state '%s'\n", getServiceName(service), stateName(state));
    switch (service) {
        case sGameCenter: toDisconnected(service); return false;
        case sIdnet: return _connectIdnet();
        case sSteam: return false;
        default: return connect(service);
    }
}

bool signOutService(int service) {
    if (service < 0 || service >= numServices) {
        QUV_LOG_ERROR("Fail to sign out! Service is invalid: '%d'\n", service);
        QUV_ASSERT(!"Try to sign out unknown service!");
        return false;
    }
    const char* name = getServiceName(service);
    const ServiceState state = getServiceState(service);
    QUV_LOG_INFO("Sign out initiated for service '%s' with state '%s'\n", name, stateName(state));
    if (state == ssDisconnected) return true;
    if (state != ssStatusReceived && state != ssConnected)
        QUV_LOG_WARNING("Signing out service '%s' from invalid state: '%s'.", name, stateName(state));
    dropElement(gRecords[service].status);
    _setServiceUserName(service, "");
    if (service == sGameCenter) {
        _setServiceState(service, ssSigningOut);
        game_center::logout();
    } else if (service == sFacebook) {
        _setServiceState(service, ssSigningOut);
        if (gHooks.facebookLogout && gHooks.facebookLogout(&_onFacebookLogoutResult)) return true;
    }
    toDisconnected(service);
    return true;
}

bool _connectRBKgames(int publisher) {
    if (publisher != wpRBKgames && publisher != wpForgamer) {
        QUV_LOG_ERROR("Wrong WebPublisher for RBKGames/ForGamer( %d )!\n", publisher);
        return false;
    }
    return connectWeb(*findWebConnect(publisher == wpRBKgames ? sRBKgames : sForgamer));
}

void _onFacebookLoginResult(bool success, const void* data, uint32_t size) {
    if (!success) {
        QUV_LOG_INFO("Facebook sign in failed (cancelled)!\n");
        facebookFailed();
        return;
    }
    plist::Element* login = loginDictionary(data, size);
    if (!login) {
        QUV_LOG_ERROR("Fail to request Facebook service status, has no response!\n");
        facebookFailed();
        return;
    }
    dropElement(gFacebookLogin);
    gFacebookLogin = login;
    const char* fid = plist::Elem(login).get("id").getString("");
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "player_id", fid);
    cancelPending(sFacebook);
    QUV_LOG_INFO("Requesting for Facebook service status with fid '%s'\n", fid);
    if (!send(sFacebook, "proto_gs_api/credentials/facebook/check", params)) {
        QUV_LOG_ERROR("Fail to request Facebook service status, fail to make request!\n");
        facebookFailed();
        return;
    }
    _setServiceState(sFacebook, ssRequestingStatus);
}

void _onYandexLoginResult(bool success, const void* data, uint32_t size) {
    if (!success) {
        QUV_LOG_INFO("Yandex in failed (cancelled)!\n");
        toDisconnected(sYandex);
        return;
    }
    plist::Element* login = loginDictionary(data, size);
    if (!login) {
        QUV_LOG_ERROR("Fail to request Yandex service status, has no response!\n");
        toDisconnected(sYandex);
        return;
    }
    dropElement(gYandexLogin);
    gYandexLogin = login;
    plist::Elem dict(login);
    simple_string<64> userId;
    simple_string<1024> sig;
    copyCut(userId, dict.get("user_id").getString(""));
    copyCut(sig, dict.get("sig").getString(""));
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "player_id", userId.c_str());
    gs_protocol::add(params, "signature", sig.c_str());
    cancelPending(sYandex);
    QUV_LOG_INFO("Requesting for Yandex service status with user id '%s'\n", userId.c_str());
    if (!send(sYandex, "proto_gs_api/credentials/yandex/check", params)) {
        QUV_LOG_ERROR("Fail to request Yandex service status, fail to make request!\n");
        toDisconnected(sYandex);
        return;
    }
    _setServiceState(sYandex, ssRequestingStatus);
}

void _onFacebookLogoutResult(bool success) {
    if (success) toDisconnected(sFacebook);
}

void _onGameCenterLoggedIn() {
    QUV_LOG_WARNING("Fail to check GameCenter status, it's not logged in...\n");
    toDisconnected(sGameCenter);
}

void _onEvent(uint8_t id, void* data) {
    if (id != EVENT_GS_REQUEST_FINISHED || !data) return;
    const GSResponseInfo& info = *static_cast<const GSResponseInfo*>(data);
    if (!info.request) return;
    for (int service = 0; service < numServices; ++service) {
        if (gRecords[service].request != info.request) continue;
        gRecords[service].request = nullptr;
        const ServiceState state = getServiceState(service);
        if (state == ssRequestingStatus) onStatusAnswer(service, info);
        else if (state == ssConnecting) onConnectAnswer(service, info);
        return;
    }
}

void setAccountId(const char* id) {
    if (!QUV_CHECK(id)) return;
    static constexpr int kReconnectOrder[] = {sFacebook, sSteam,    sKongregate, sArmorGames, sVK,
                                              sRambler,  sFotostrana, sMailru,   sRBKgames,   sForgamer,
                                              sChrome,   sOk,       sYandex};
    bool connected[numServices] = {};
    for (int s = 0; s < numServices; ++s) connected[s] = getServiceState(s) == ssConnected;
    _setAuthenticatedID(id, true);
    gOverrideAccount = true;
    QUV_LOG_INFO("gOverrideAccount set to TRUE\n");
    for (int s : kReconnectOrder)
        if (connected[s]) connectService(s);
    gOverrideAccount = false;
    QUV_LOG_INFO("gOverrideAccount set to FALSE\n");
}

}  // namespace account
