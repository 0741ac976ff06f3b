#include "sources/developer/dev_center.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/account.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "graphics/render/Texture.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/network_settings.h"
#include "network/purchase/purchase.h"
#include "network/stream/NetworkStreamAPI.h"
#include "network/stream/network_stream.h"
#include "sources/developer/ordered_plist.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/tools/GameRestartChecker/GameRestartChecker.h"

namespace dev_center {
namespace {

constexpr const char* kFileName = "dc";
constexpr const char* kServerTypeNames[] = {"dev", "qa", "gd", "prod", "custom"};
constexpr const char* kPurchaseApiNames[] = {"Default", "Yookassa"};
constexpr int kReportPageLines = 50;
constexpr const char* kTextureFormatNames[] = {"8888",    "4444",    "888",     "565",      "PVRTC2",
                                               "PVRTC4",  "ETC1",    "ETC2",    "RGBA_ATC", "RGB_ATC",
                                               "ASTC_6x6", "RGB_DXT1", "RGBA_DXT1", "DXT3",     "DXT5"};

Settings gSettings;
// What the tester chose, as the file keeps it; request trouble changes only the running values.
int32_t gSavedServerType = stNotSet;
uint32_t gSavedNetSpeedLimit = 0;
Hooks gHooks;

int32_t serverTypeFromName(const char* name) {
    for (int32_t i = 0; i < ARR_SZ(kServerTypeNames); ++i)
        if (name && strcmp(name, kServerTypeNames[i]) == 0) return i;
    QUV_ASSERT_MSG(!"Invalid " "ServerType" " name!", "%s", name && *name ? name : "null");
    return stNotSet;
}

// The server URL the developer may choose: https only. A host without a scheme gets
// "https://"; any other scheme (plain http included) is refused. Empty for a refusal.
bool normaliseServerURL(const char* url, simple_string<512>& out) {
    out.clear();
    const char* scheme = strstr(url, "://");
    if (!scheme) {
        out.format("https://%s", url);
        return true;
    }
    if (scheme - url == 5 && strncasecmp(url, "https", 5) == 0 && scheme[3]) {
        out = url;
        return true;
    }
    QUV_LOG_ERROR("Refused server URL '%s': only https servers can be chosen\n", url);
    return false;
}

void applyServerURL(const char* url) {
    gameAPI::protocol::sendActions(true);
    GSProtocol::setServerURL(simple_string<512>(url));
    if (gHooks.updateHomeBuildInfo) gHooks.updateHomeBuildInfo();
    gSettings.restartNeeded = true;
}

// The running server type; the file's only when `save`.
void switchServerType(int32_t type, bool save) {
    if (type < 0 || type >= stNotSet) {
        QUV_ASSERT_MSG(!"Invalid " "ServerType" " enum value!!!", "value '%d'", type);
        return;
    }
    gSettings.serverType = type;
    if (save) {
        gSavedServerType = type;
        saveSettings();
    }
    // Every type takes the custom server's URL.
    if (!gSettings.customServerURL.empty()) applyServerURL(gSettings.customServerURL.c_str());
}

bool applySpeedLimit(uint32_t limit) {
    NetworkStreamAPI* api = network_stream::getAPI();
    if (!api || !api->setSpeedLimit(limit)) {
        quv_log(elWarning, __FILE__, "dev_center::setNetSpeedLimit", __LINE__, "Network Speed Limit doesn't support\n");
        return false;
    }
    gSettings.netSpeedLimit = limit;
    return true;
}

void addRecentAccount(const char* id, const char* desc) {
    if (!id || !*id) return;
    std::vector<RecentAccount>& list = gSettings.lastAccounts;
    RecentAccount entry;
    entry.id = id;
    entry.desc = desc ? desc : "";
    auto found = std::find_if(list.begin(), list.end(), [&](const RecentAccount& a) { return a.id == entry.id.c_str(); });
    if (found == list.begin() && found != list.end()) return;
    if (found == list.end()) {
        list.insert(list.begin(), entry);
        if (list.size() > kMaxRecentAccounts) list.resize(kMaxRecentAccounts);
        return;
    }
    entry.desc = found->desc;
    list.erase(found);
    list.insert(list.begin(), entry);
}

void onApiStored(int32_t api) { gSettings.purchaseAPI = api; }
void onTestModeStored(bool testMode) {
    gSettings.purchaseTestMode = testMode;
    saveSettings();
}

void showMessage(const char* title, const char* text) {
    if (gPlatformCallbacks.showAlert) gPlatformCallbacks.showAlert(title, text, nullptr);
}

void parseLaunchParams() {
    if (!gPlatformCallbacks.getLaunchParam) return;
    char value[512] = {};
    if (gPlatformCallbacks.getLaunchParam("account_id", value, sizeof(value)) && value[0]) {
        quv_log(elInfo, __FILE__, "dev_center::_web_parseUrlParams", __LINE__, "Set account '%s' from URL!\n",
                account::maskId(value).c_str());
        account::_setAuthenticatedID(value, false);
        if (!gSettings.currentAccount.empty())
            showMessage("Attention!", "You try to change account from DevCenter and URL param simultaneously!");
    }
    value[0] = 0;
    if (gPlatformCallbacks.getLaunchParam("host", value, sizeof(value)) && value[0]) {
        if (strncasecmp(value, "https://", 8) != 0) {
            quv_log(elError, __FILE__, "dev_center::_web_parseUrlParams", __LINE__,
                    "Refused host '%s' from URL: only https servers can be chosen\n", value);
            return;
        }
        quv_log(elInfo, __FILE__, "dev_center::_web_parseUrlParams", __LINE__,
                "GSProtocol URL changed by url param to '%s'\n", value);
        GSProtocol::setServerURL(simple_string<512>(value));
        network_settings::setServerUrlFixed();
        if (gSettings.serverType >= 0 && gSettings.serverType < stNotSet)
            showMessage("Attention!", "You try to change host from DevCenter and URL param simultaneously!");
    }
}

struct TextureLine {
    uint64_t bytes;
    std::string text;
};

struct TextureLists {
    std::vector<TextureLine> assets, runtime;
    uint64_t assetTotal = 0, runtimeTotal = 0;
};

void collectTexture(const Texture* t, void* context) {
    TextureLists& lists = *static_cast<TextureLists*>(context);
    const char* name = t->getName();
    if (!name || !*name) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Fail to \" \"!name.empty()\"\" !!!\"");
        return;
    }
    const uint32_t format = t->getFormat();
    if (format >= static_cast<uint32_t>(ARR_SZ(kTextureFormatNames))) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Fail to \" \"format < ARR_SZ(textureFormatNames)\"\" !!!\"");
        return;
    }
    const uint64_t bytes = uint64_t(t->getWidth()) * t->getHeight() * Texture::getFormatPixelSize(format) / 8;
    char line[512];
    snprintf(line, sizeof(line), "\n%.255s: %.2fMB, %s", name, double(bytes / 1024) / 1024.0, kTextureFormatNames[format]);
    const bool runtime = name[0] == '_';
    (runtime ? lists.runtime : lists.assets).push_back({bytes, line});
    (runtime ? lists.runtimeTotal : lists.assetTotal) += bytes;
}

void showPages(const char* title, const char* kind, const std::vector<TextureLine>& lines, uint64_t total) {
    const unsigned count = static_cast<unsigned>(lines.size());
    for (unsigned first = 0; first < count; first += kReportPageLines) {
        const unsigned last = std::min(first + kReportPageLines, count);
        char head[256];
        snprintf(head, sizeof(head), "%s textures [%u..%u]:\nTotal size: %u MB\n=============================", kind,
                 first, last, unsigned(total >> 20));
        std::string page = head;
        for (unsigned i = first; i < last; ++i) page += lines[i].text;
        if (page.size() > 8191) page.resize(8191);
        showMessage(title, page.c_str());
    }
}

}  // namespace

void setHooks(const Hooks& hooks) { gHooks = hooks; }

const Settings& getSettings() { return gSettings; }
int32_t getServerType() { return gSettings.serverType; }
uint32_t getNetSpeedLimit() { return gSettings.netSpeedLimit; }
int32_t getPurchaseAPI() { return gSettings.purchaseAPI; }
bool getPurchaseIsTest() { return gSettings.purchaseTestMode; }

const char* serverTypeName(int32_t type) {
    return type >= 0 && type < ARR_SZ(kServerTypeNames) ? kServerTypeNames[type] : "";
}

void init() {
    gSettings = Settings();
    gSavedServerType = stNotSet;
    gSavedNetSpeedLimit = 0;
    purchase::setApiChangeListener({&onApiStored, &onTestModeStored});
    loadSettings();
    parseLaunchParams();
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_NOTICE, &onEvent, false);
}

void shutdown() {
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_NOTICE, nullptr, &onEvent);
    EventManager::instance()->unregisterListener(EVENT_RENDER_FRAME_END, nullptr, &onEvent);
    purchase::setApiChangeListener({});
}

void loadSettings() {
    uint32_t size = 0;
    char* data = file::readData(file::stDocuments, kFileName, &size);
    if (!data) return;
    applySettingsData(data, size);
    free(data);
}

void applySettingsData(const char* data, uint32_t size) {
    plist::Element* root = ordered_plist::loadEither(data, size);
    if (!root) return;
    const plist::Elem doc(root);
    if (doc.getType() != plist::tDict) {
        QUV_LOG_ERROR("The developer settings are not a dictionary\n");
        delete root;
        return;
    }
    gSettings.loading = true;
    if (plist::Elem account = doc.get("current_account")) changeAccount(account.getString(""));
    if (plist::Elem type = doc.get("server_type")) {
        setCustomServerURL(doc.get("server_custom_url").getString(""));
        const char* name = type.getType() == plist::tString ? type.getString("") : "";
        setServerType(serverTypeFromName(name));
        network_settings::setServerUrlFixed();
    }
    gSettings.lastAccounts.clear();
    const plist::Elem accounts = doc.get("last_accounts");
    for (int i = 0; accounts.getType() == plist::tArray && i < accounts.getNumElems(); ++i) {
        RecentAccount entry;
        const char* id = accounts.getAt(i).get("id").getString("");
        entry.id.append(id, static_cast<unsigned>(strnlen(id, 63)));
        entry.desc = accounts.getAt(i).get("desc").getString("");
        gSettings.lastAccounts.push_back(std::move(entry));
    }
    gSettings.audioMuted = doc.get("audio_muted").getBool(false);
    gSettings.gameServiceLoginSkip = doc.get("game_service_login_skip").getBool(false);
    setNetSpeedLimit(static_cast<uint32_t>(doc.get("net_speed_limit").getInt(0)));
    if (plist::Elem ads = doc.get("ads_disabled_status")) {
        if (strcmp(ads.getString(""), "disabled") == 0) {
            gSettings.adsDisabledStatus = adsDisabled;
        } else {
            QUV_ASSERT(!"Invalid " "AdsDisabledStatus" " name!");
            gSettings.adsDisabledStatus = adsEnabled;
        }
    }
    if (plist::Elem store = doc.get("purchase")) {
        const char* name = store.get("api").getString("");
        int32_t api = kPurchaseNone;
        for (int32_t i = 0; i < ARR_SZ(kPurchaseApiNames); ++i)
            if (strcmp(name, kPurchaseApiNames[i]) == 0) api = i;
        purchase::changeAPI(api, store.get("test_mode").getBool(false));
    }
    gSettings.restartNeeded = false;
    gSettings.loading = false;
    delete root;
}

std::string buildSettingsData() {
    ordered_plist::Node root;
    if (!gSettings.currentAccount.empty()) root.addString("current_account", gSettings.currentAccount.c_str());
    if (gSavedServerType >= 0 && gSavedServerType < stNotSet) {
        root.addString("server_type", kServerTypeNames[gSavedServerType]);
        root.addString("server_custom_url", gSettings.customServerURL.c_str());
    }
    ordered_plist::Node& accounts = root.addArray("last_accounts");
    for (const RecentAccount& a : gSettings.lastAccounts) {
        ordered_plist::Node& entry = accounts.addDict("");
        entry.addString("id", a.id.c_str());
        entry.addString("desc", a.desc.c_str());
    }
    root.addBool("audio_muted", gSettings.audioMuted);
    root.addBool("game_service_login_skip", gSettings.gameServiceLoginSkip);
    root.addInt("net_speed_limit", static_cast<int32_t>(gSavedNetSpeedLimit));
    if (gSettings.purchaseAPI == 0 || gSettings.purchaseAPI == 1) {
        ordered_plist::Node& store = root.addDict("purchase");
        store.addString("api", kPurchaseApiNames[gSettings.purchaseAPI]);
        store.addBool("test_mode", gSettings.purchaseTestMode);
    }
    return ordered_plist::writeBinary(root);
}

void saveSettings() {
    if (gSettings.loading) return;
    const std::string data = buildSettingsData();
    if (data.empty()) {
        QUV_ASSERT(!"buf");
        quv_log(elInfo, __FILE__, "tools::savePlistToFile", __LINE__, "Couldn't prepare plist for save to %s\n", kFileName);
        return;
    }
    file::writeData(file::stDocuments, kFileName, data.data(), static_cast<uint32_t>(data.size()), true, false);
}

void setServerType(int32_t type) { switchServerType(type, true); }

void setCustomServerURL(const char* url) {
    if (!url) url = "";
    simple_string<512> chosen;
    if (*url && !normaliseServerURL(url, chosen)) return;
    gSettings.customServerURL = chosen;
    saveSettings();
    if (!chosen.empty() && gSettings.serverType == stCustom) applyServerURL(chosen.c_str());
}

bool changeAccount(const char* id) {
    if (!id || !*id) return false;
    gSettings.currentAccount.clear();
    gSettings.currentAccount.append(id, static_cast<unsigned>(strnlen(id, 63)));
    addRecentAccount(gSettings.currentAccount.c_str(), "");
    saveSettings();
    gameAPI::protocol::sendActions(true);
    account::_setAuthenticatedID(gSettings.currentAccount.c_str(), false);
    gSettings.restartNeeded = true;
    return true;
}

void createNewAccount() {
    char id[64] = {};
    if (gHooks.newAccountId) {
        if (!gHooks.newAccountId(id, sizeof(id))) return;
    } else if (gPlatformCallbacks.generateUUID) {
        // On the desktop a new account is a new device UUID.
        char uuid[37] = {};
        gPlatformCallbacks.generateUUID(uuid);
        uuid[36] = 0;
        memcpy(id, uuid, sizeof(uuid));
    }
    id[63] = 0;
    if (!id[0]) return;
    changeAccount(id);
}

void setNetSpeedLimit(uint32_t limit) {
    if (!applySpeedLimit(limit)) return;
    gSavedNetSpeedLimit = limit;
    saveSettings();
}

void onEvent(uint8_t id, void* data) {
    if (id != EVENT_GS_REQUEST_NOTICE || !data) return;
    // The running game leaves a custom server, else the slow-network limit; the saved
    // settings stay as the tester chose them.
    if (gSettings.serverType == stCustom) switchServerType(stDev, false);
    else applySpeedLimit(0);
}

void restartIfNeeded() {
    if (!gSettings.restartNeeded) return;
    gSettings.restartNeeded = false;
    forceRestartGame();
}

void forceRestartGame() {
    if (!gDefaultManager) return;
    game_tools::GameRestartCaller* caller = new game_tools::GameRestartCaller();
    if (!gDefaultManager->addToQueue(caller, VARY_ROOT_QUEUE)) delete caller;
}

void showTextureMemoryInfo() {
    TextureLists lists;
    Texture::forEachTexture(&collectTexture, &lists);
    const auto largestFirst = [](const TextureLine& a, const TextureLine& b) { return a.bytes > b.bytes; };
    std::stable_sort(lists.assets.begin(), lists.assets.end(), largestFirst);
    std::stable_sort(lists.runtime.begin(), lists.runtime.end(), largestFirst);
    char title[64];
    snprintf(title, sizeof(title), "Total Texture Size: %u MB", unsigned((lists.assetTotal + lists.runtimeTotal) >> 20));
    showPages(title, "Asset", lists.assets, lists.assetTotal);
    showPages(title, "Runtime", lists.runtime, lists.runtimeTotal);
}

}  // namespace dev_center
