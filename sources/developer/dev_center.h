#pragma once
// The developer center: the settings testers change from the developer screens, kept in
// the documents file "dc" (a binary property list): the game server, the account played
// and the recent accounts, a download speed limit for slow-network tests and the store
// interface. It also takes the account and server from launch parameters, answers
// request trouble (event 82), lists texture memory and restarts the game when a change
// needs it. The game root runs init after the game account's start. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/simple_string.h"

namespace dev_center {

enum ServerType : int32_t { stDev = 0, stQA = 1, stGD = 2, stProd = 3, stCustom = 4, stNotSet = 5 };
enum AdsDisabledStatus : int32_t { adsDisabled = 0, adsEnabled = 1 };
constexpr int32_t kPurchaseNone = 2;
constexpr unsigned kMaxRecentAccounts = 10;

struct RecentAccount {
    simple_string<64> id;
    std::string desc;
};

struct Settings {
    int32_t serverType = stNotSet;
    simple_string<512> customServerURL;
    simple_string<64> currentAccount;
    std::vector<RecentAccount> lastAccounts;
    bool audioMuted = false;
    bool gameServiceLoginSkip = false;
    int32_t adsDisabledStatus = adsEnabled;
    uint32_t netSpeedLimit = 0;
    int32_t purchaseAPI = kPurchaseNone;
    bool purchaseTestMode = false;
    bool restartNeeded = false;
    bool loading = false;
};

// What the center reaches outside itself: a new-account service (without one, the
// platform's device UUID) and the game root's build-information label.
struct Hooks {
    bool (*newAccountId)(char* out, unsigned outSize) = nullptr;
    void (*updateHomeBuildInfo)() = nullptr;
};
void setHooks(const Hooks& hooks);

void init();
void shutdown();
void loadSettings();
void saveSettings();
// The settings of a "dc" document in either form (loadSettings' work on its bytes).
void applySettingsData(const char* data, uint32_t size);
// The bytes saveSettings writes.
std::string buildSettingsData();

void setServerType(int32_t type);
void setCustomServerURL(const char* url);
bool changeAccount(const char* id);
void createNewAccount();
void setNetSpeedLimit(uint32_t limit);
void showTextureMemoryInfo();
void restartIfNeeded();
void forceRestartGame();
void onEvent(uint8_t id, void* data);

// The values the running game uses. Request trouble changes these only: the saved file
// keeps what the tester chose.
const Settings& getSettings();
int32_t getServerType();
uint32_t getNetSpeedLimit();
int32_t getPurchaseAPI();
bool getPurchaseIsTest();

const char* serverTypeName(int32_t type);

}  // namespace dev_center
