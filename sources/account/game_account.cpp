#include "sources/account/game_account.h"

#include <cstring>

#include "common/account.h"
#include "common/game_center.h"
#include "common/signin/signin.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/migration/account_migration.h"

namespace game_account {

namespace {

constexpr int kNoService = account::numServices;
// Game Center, Facebook, Idnet and Yandex.
constexpr uint32_t kHandledServices = 0x5003;
constexpr uint8_t kEvents[] = {EVENT_ACCOUNT_SERVICE_CHANGED, EVENT_GAME_LISTENS_TO_INPUT, EVENT_GAME_CENTER_LOGGED_IN};

struct AwaitingBase {
    int32_t awaitingService = kNoService;
    simple_string<64> accountId;
    bool isNewEmpty = false;
    int32_t rank = 0;
    simple_string<64> name;
    bool baseChangeStarted = false;
};

AwaitingBase gAwaiting;
bool gAchievementsPending = false;

template <unsigned N>
void copyCut(simple_string<N>& out, const char* text) {
    out.clear();
    out.append(text, static_cast<unsigned>(strnlen(text, N - 1)));
}

void clearRecord() { gAwaiting = AwaitingBase(); }

void giveUp(int service) {
    account::signOutService(service);
    clearRecord();
}

// A service reported its identity's status: connect it, or keep the base it owns.
void onStatusReceived(int service) {
    plist::Elem status = account::getServiceStatus(service);
    simple_string<32> text;
    copyCut(text, status.get("status").getString(""));
    bool done = false;
    if (text == "not_exists") {
        if (status.get("can_auto_connect").getBool(false)) {
            QUV_LOG_INFO("Service '%d' connecting automatically\n", service);
            done = account::connectService(service);
        } else {
            done = setupBaseInfo(service, status.get("new_account_id").getString(""), true, 0, "");
            if (!done) giveUp(service);
        }
    } else if (text == "exists") {
        simple_string<64> accountId;
        copyCut(accountId, status.get("account_id").getString(""));
        if (accountId == account::getId()) {
            QUV_LOG_INFO("Service '%d' connecting automatically to own account\n", service);
            done = account::connectService(service);
        } else {
            plist::Elem profile = status.get("profile_info");
            done = setupBaseInfo(service, accountId.c_str(), false, profile.get("rank").getInt(0),
                                 profile.get("name").getString(""));
            if (!done) giveUp(service);
        }
    } else {
        QUV_ASSERT(!"Unknown service status!");
        giveUp(service);
    }
    if (done && hasServiceAwaiting()) gAchievementsPending = false;
}

void onServiceChanged(int service) {
    if (service < 0 || service >= account::numServices || !((kHandledServices >> service) & 1)) return;
    const account::ServiceState state = account::getServiceState(service);
    if (state == account::ssStatusReceived) onStatusReceived(service);
    if (service != account::sGameCenter) return;
    if (state == account::ssConnected && gAchievementsPending) game_center::showAchievementsUI();
    if (state == account::ssConnected || state == account::ssDisconnected) gAchievementsPending = false;
}

}  // namespace

void start() {
    clearRecord();
    gAchievementsPending = false;
    for (uint8_t id : kEvents) EventManager::instance()->registerCallback(id, &onEvent);
}

void stop() {
    for (uint8_t id : kEvents) EventManager::instance()->unregisterListener(id, nullptr, &onEvent);
}

void onEvent(uint8_t id, void* data) {
    if (id == EVENT_ACCOUNT_SERVICE_CHANGED && data) {
        onServiceChanged(*static_cast<const int32_t*>(data));
    } else if (id == EVENT_GAME_LISTENS_TO_INPUT && gAwaiting.baseChangeStarted) {
        // The game restarted under the base's account: the service signs in there again.
        const int service = gAwaiting.awaitingService;
        QUV_LOG_INFO("service is %d\n", service);
        account::signInService(service);
        clearRecord();
    }
}

bool setupBaseInfo(int service, const char* accountId, bool isNewEmpty, int rank, const char* name) {
    if (hasServiceAwaiting()) QUV_LOG_WARNING("Setuping base info, but it already exists! Clear and setup new...\n");
    QUV_ASSERT(accountId && *accountId);
    QUV_ASSERT(isNewEmpty || (rank > 0 && name && *name));
    clearRecord();
    if (!name || (!isNewEmpty && rank < 1)) return false;
    gAwaiting.awaitingService = service;
    copyCut(gAwaiting.accountId, accountId ? accountId : "");
    gAwaiting.isNewEmpty = isNewEmpty;
    copyCut(gAwaiting.name, name);
    gAwaiting.rank = rank;
    if (gameAPI::StarBase* base = gameAPI::profile::getStarBase()) base->callScript("onAccountServiceHasConnectedBase");
    return true;
}

bool hasServiceAwaiting() { return gAwaiting.awaitingService < kNoService; }
int getAwaitingService() { return gAwaiting.awaitingService; }
const char* getServiceConnectedBaseAccountId() { return gAwaiting.accountId.c_str(); }
bool isServiceConnectedBaseNewEmpty() { return gAwaiting.isNewEmpty; }
int getServiceConnectedBaseRank() { return gAwaiting.rank; }
const char* getServiceConnectedBaseName() { return gAwaiting.name.c_str(); }

bool cancelServiceAwaiting() {
    if (!hasServiceAwaiting()) {
        QUV_ASSERT(!"hasServiceAwaiting()");
        return false;
    }
    giveUp(gAwaiting.awaitingService);
    return true;
}

bool changeBase() {
    if (!hasServiceAwaiting()) {
        QUV_ASSERT(!"hasServiceAwaiting()");
        return false;
    }
    gameAPI::accMigration::perform_migration(gAwaiting.accountId.c_str());
    gAwaiting.baseChangeStarted = true;
    return true;
}

bool isFacebookConnected() { return account::getServiceState(account::sFacebook) == account::ssConnected; }
bool signinFacebook() { return account::signInService(account::sFacebook); }
bool signoutFacebook() { return account::signOutService(account::sFacebook); }

void showAchievementsUI() {
    gAchievementsPending = true;
    account::signInService(account::sGameCenter);
}

void loginGameCenter() { account::signInService(account::sGameCenter); }

bool isGameCenterConnected() {
    return account::getServiceState(account::sGameCenter) == account::ssConnected || gAwaiting.baseChangeStarted;
}

}  // namespace game_account
