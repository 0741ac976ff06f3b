#include "sources/gameAPI/dates/dates_state.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/account.h"
#include "core/event.h"
#include "core/plist/plist.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "resources.pb.h"
#include "sources/gameAPI/dates/dates_cms.h"
#include "sources/gameAPI/dates/dates_dialog.h"
#include "sources/gameAPI/dates/dates_plist.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/profile/profile.h"

namespace gameAPI::dates::state {

namespace {

namespace steps = plist_steps;

constexpr const char* kSavePath = "proto_gs_api/velloria/save_player_state";
constexpr const char* kNoAccount = "no_account";
constexpr const char* kVersion = "version";
constexpr const char* kUnsaved = "unsaved";
// The hearts: resource 53 of the base, 54 on the wire (the protocol numbers resources from 1).
constexpr int32_t kHeartWire = game_logic::resources::RWS_HEART;
constexpr int32_t kHeart = kHeartWire - 1;

struct Module {
    bool initialised = false;
    GSQueue* saveQueue = nullptr;
    GSRequest* saveRequest = nullptr;
    std::string sendAccount;
    const StarBase* sendStarBase = nullptr;  // compared, never dereferenced
    int32_t sentVersion = 0;
    int32_t sentSpent = 0;
    int32_t sentAdded = 0;
    bool resendWanted = false;
    bool contentRequested = false;
    bool serverStatePending = false;
    std::string pendingSnapshot;
    int32_t pendingVersion = 0;
    std::string pendingAccount;  // the account the pending state was answered for
    // The finished save still holds the queue's one place while its answer is handled:
    // a save wanted then goes out with the next frame.
    bool inAnswer = false;
    bool sendDue = false;
};

Module gModule;

std::string accountId() { return account::getId() ? account::getId() : ""; }

plist::Elem sync() { return dialog::_getSyncDict(); }

int32_t counter(const char* key) { return steps::readInt(sync().get(key), 0); }

std::string resourceBytes(int32_t count) {
    game_logic::resources::ResourceWithoutStorage r;
    r.set_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(kHeartWire));
    r.set_count(static_cast<uint32_t>(count));
    return r.SerializeAsString();
}

void addParam(gs_protocol::KeyValues& params, const char* key, const std::string& value) {
    gs_protocol::add(params, key, static_cast<unsigned>(std::char_traits<char>::length(key)), value.data(),
                     static_cast<unsigned>(value.size()));
}

// A server state kept while a save was in flight: applied to the account it was answered for.
void applyPending(const std::string& snapshot) {
    if (gModule.pendingAccount != accountId()) {
        QUV_LOG_WARNING("The state of the server for another account is dropped\n");
        return;
    }
    _applyServerState(snapshot, gModule.pendingVersion);
}

void _onSaved() {
    plist::Elem s = sync();
    steps::setInt(s, kVersion, gModule.sentVersion);
    steps::setInt(s, kSpentHearts, std::max(0, steps::readInt(s.get(kSpentHearts), 0) - gModule.sentSpent));
    steps::setInt(s, kAddedHearts, std::max(0, steps::readInt(s.get(kAddedHearts), 0) - gModule.sentAdded));
    setUnsaved(s, gModule.resendWanted);
    dialog::_saveProgressFile();
    StarBase* base = profile::getOwnStarBase();
    if (base && base == gModule.sendStarBase) {
        if (gModule.sentAdded > 0) base->getResourceWS().add(kHeart, gModule.sentAdded);
        const int32_t spent = std::min(std::max(0, gModule.sentSpent), std::max(0, base->getResourceWS().getCount(kHeart)));
        if (spent) base->getResourceWS().spendAndTell(kHeart, static_cast<uint32_t>(spent));
    }
    gModule.contentRequested = false;
    QUV_LOG_INFO("The state is saved, version %d\n", gModule.sentVersion);
}

void _handleAnswer(const GSResponseInfo* info);

void _onEvent(uint8_t id, void* data) {
    const auto* info = static_cast<const GSResponseInfo*>(data);
    if (id != EVENT_GS_REQUEST_FINISHED || !info || !gModule.saveRequest || info->request != gModule.saveRequest) return;
    gModule.saveRequest = nullptr;
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &_onEvent);
    gModule.inAnswer = true;
    _handleAnswer(info);
    gModule.inAnswer = false;
}

void _handleAnswer(const GSResponseInfo* info) {
    const bool pending = gModule.serverStatePending;
    gModule.serverStatePending = false;
    const std::string snapshot = std::move(gModule.pendingSnapshot);
    gModule.pendingSnapshot.clear();

    if (gModule.sendAccount != accountId()) {
        // The account changed meanwhile: nothing of this answer is confirmed.
        if (pending) applyPending(snapshot);
        else _send();
        return;
    }
    bool resend = gModule.resendWanted;
    const bool saved = info->status == sCompleted;
    if (!saved) {
        QUV_LOG_ERROR("Fail to save the state, version %d: status %d, error %d '%s'\n", gModule.sentVersion,
                      info->status, info->errorCode, info->errorMessage ? info->errorMessage : "");
        // A refused save: the server's state, which comes with the content, decides next.
        if (info->status == sFailed && !gModule.contentRequested && cms::requestContent()) {
            gModule.contentRequested = true;
            resend = false;
        }
    } else {
        _onSaved();
    }
    if (pending && (!saved || gModule.pendingVersion >= steps::readInt(sync().get(kVersion), 0))) applyPending(snapshot);
    else if (resend) _send();
}

}  // namespace

bool isInitialised() { return gModule.initialised; }

void init() {
    gModule = Module();
    gModule.saveQueue = GSProtocol::createQueue(1, 60, 1);
    gModule.initialised = true;
}

void shutdown() {
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &_onEvent);
    if (gModule.saveRequest) GSProtocol::cancelRequest(gModule.saveRequest);
    gModule.saveRequest = nullptr;
    if (gModule.saveQueue) GSProtocol::removeQueue(gModule.saveQueue);
    gModule = Module();
}

std::string currentAccount() {
    const std::string id = accountId();
    return id.empty() ? kNoAccount : id;
}

bool hasAccount() {
    const std::string id = accountId();
    return !id.empty() && id != kNoAccount;
}

bool isSaveInFlight() { return gModule.saveRequest != nullptr; }

void keepPendingServerState(const std::string& snapshot, int32_t version) {
    gModule.serverStatePending = true;
    gModule.pendingSnapshot = snapshot;
    gModule.pendingVersion = version;
    gModule.pendingAccount = accountId();
}

void setUnsaved(const plist::Elem& s, bool value) { steps::setBool(s, kUnsaved, value); }

bool isUnsaved() { return steps::readBool(sync().get(kUnsaved)); }

void _send() {
    if (!gModule.initialised || !gModule.saveQueue) return;
    if (gModule.inAnswer) {
        gModule.sendDue = true;
        return;
    }
    if (gModule.saveRequest) {
        gModule.resendWanted = true;
        return;
    }
    if (!hasAccount() || !isUnsaved()) return;
    gModule.sendAccount = accountId();
    gModule.sendStarBase = profile::getOwnStarBase();
    gModule.sentVersion = counter(kVersion) + 1;
    gModule.sentSpent = counter(kSpentHearts);
    gModule.sentAdded = counter(kAddedHearts);
    gModule.resendWanted = false;

    gs_protocol::KeyValues params;
    addParam(params, "state_version", std::to_string(gModule.sentVersion));
    addParam(params, "state_snapshot", dialog::getStateSnapshot());
    if (gModule.sentSpent > 0) addParam(params, "spent_resources", resourceBytes(gModule.sentSpent));
    if (gModule.sentAdded > 0) addParam(params, "added_resources", resourceBytes(gModule.sentAdded));
    gModule.saveRequest = GSProtocol::makeRequestImpl(kSavePath, params, gModule.saveQueue);
    if (!gModule.saveRequest) {
        QUV_LOG_ERROR("Fail to request '%s'\n", kSavePath);
        return;
    }
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &_onEvent);
    QUV_LOG_INFO("Save the state, version %d, hearts spent %d, added %d\n", gModule.sentVersion, gModule.sentSpent,
                 gModule.sentAdded);
}

void _update() {
    if (!gModule.sendDue) return;
    gModule.sendDue = false;
    _send();
}

void _applyServerState(const std::string& snapshot, int32_t version) {
    const int32_t device = counter(kVersion);
    const bool unsaved = isUnsaved();
    if (device < version) {
        // The snapshot is read before anything of the device's progress is given up.
        if (!dialog::setStateSnapshot(snapshot)) return;
        if (unsaved)
            QUV_LOG_WARNING("The state of the server (version %d) replaces the unsaved one of the device (version %d)\n",
                            version, device);
        const plist::Elem s = sync();
        steps::setInt(s, kVersion, version);
        steps::setInt(s, kSpentHearts, 0);
        steps::setInt(s, kAddedHearts, 0);
        setUnsaved(s, false);
        dialog::_saveProgressFile();
        QUV_LOG_INFO("The state of the server is taken, version %d\n", version);
        return;
    }
    if (version < device) {
        steps::setInt(sync(), kVersion, version);
        setUnsaved(sync(), true);
        dialog::_saveProgressFile();
        _send();
        return;
    }
    // Equal versions; at 0 the device's own progress is news to the server.
    if (unsaved || (device == 0 && !dialog::isProgressEmpty())) markChanged();
}

void addCounter(const char* key, int32_t delta) {
    const int64_t sum = static_cast<int64_t>(counter(key)) + delta;
    steps::setInt(sync(), key, static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)));
}

int32_t getHearts() {
    const StarBase* base = profile::getOwnStarBase();
    const int64_t own = base ? base->getResourceWS().getCount(kHeart) : 0;
    const int64_t hearts = own + counter(kAddedHearts) - counter(kSpentHearts);
    return static_cast<int32_t>(std::clamp<int64_t>(hearts, 0, INT32_MAX));
}

void markChanged() {
    setUnsaved(sync(), true);
    dialog::_saveProgressFile();
    _send();
}

}  // namespace gameAPI::dates::state
