#include "sources/gameAPI/profile/profile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/account.h"
#include "common/config.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "gs_protocol.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/recruiting/Recruiting.h"
#include "sources/gameAPI/logic/StarBaseDeveloper.h"
#include "sources/gameAPI/profile/profile_private.h"
#include "sources/gameAPI/protocol/migration/account_migration.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI::profile {
namespace {

constexpr ScriptCallback kConnectionState{"onInternetConnectionStateChanged", "i", ScriptCallback::kGlobal};

constexpr uint32_t kQueueCapacity = 32;
constexpr int32_t kQueueTimeout = 45;
constexpr int32_t kQueueAttempts = 4;
constexpr int32_t kQueueMaxRunningTime = 5;  // longer requests are announced with event 82
constexpr uint32_t kPurchasesConfig = 3;     // installed only by its own update check

constexpr const char* kOwnUrl = "proto_gs_api/star_base/owner";

bool gInited = false;
// The game-API queue of a stopped session that still carried requests: removed once
// it has carried them, or taken over by the next start.
GSQueue* gKeptQueue = GS_QUEUE_INVALID;

Hooks gHooks;
simple_string<64> gConfigVariant;
simple_string<64> gSourceAccountId;
bool gAfterVideoAd = false;
simple_string<64> gMatchTypeAfterVideoAd;
bool gTester = false;
bool gPayer = false;
int32_t gAdSegment = -1;

// A stopped own base kept by the developer reload, with what restarts its action queue.
StarBase* gKeptStarBase = nullptr;
simple_string<256> gKeptBaseUrl;
int32_t gKeptSendInterval = 0;
uint32_t gKeptNextAction = 0;
int32_t gSendInterval = 0;  // of the current base's answer

void forgetKeptQueue();

void onQueueEmpty(uint8_t, void* data) {
    if (data != gKeptQueue || gKeptQueue == GS_QUEUE_INVALID) return;
    GSProtocol::removeQueue(gKeptQueue);
    forgetKeptQueue();
}

void forgetKeptQueue() {
    if (gKeptQueue == GS_QUEUE_INVALID) return;
    gKeptQueue = GS_QUEUE_INVALID;
    EventManager::instance()->unregisterListener(EVENT_GS_QUEUE_EMPTY, nullptr, &onQueueEmpty);
}

game_logic::profile_data::ProfileData& profileMessage() {
    static game_logic::profile_data::ProfileData message;
    return message;
}

void startActions(const StarBase& base, int32_t sendInterval, uint32_t nextAction) {
    std::string url(state().requestBaseUrl.c_str());
    url += "/apply_actions";
    // No base records a view-only flag yet: an attacked base keeps its online ping.
    protocol::init(base.getMode(), true, url.c_str(), sendInterval, nextAction);
}

int32_t configIndex(const std::string& name) {
    for (uint32_t i = 0; i < config::getNum(); ++i)
        if (name == config::getName(i)) return static_cast<int32_t>(i);
    return -1;
}

void installConfigs(const game_logic::profile_data::ProfileData& profile) {
    for (const auto& cfg : profile.configs()) {
        const int32_t index = configIndex(cfg.name());
        if (index < 0 || static_cast<uint32_t>(index) == kPurchasesConfig) continue;
        const uint32_t size = static_cast<uint32_t>(cfg.data().size());
        plist::Element* root = plist::load(cfg.data().data(), size, nullptr);
        if (!root) {
            char text[512];
            snprintf(text, sizeof(text), "%s:%d, dataSize='%u', cfgName='%s'", "profile.cpp", __LINE__, size,
                     cfg.name().c_str());
            if (gPlatformCallbacks.analyticsEvent) gPlatformCallbacks.analyticsEvent(0, "plist_load", text);
            QUV_ASSERT_AT(__FILE__, __LINE__, "e");
            continue;
        }
        simple_string<33> hash;
        hash.append(cfg.checksum().c_str(), static_cast<unsigned>(std::min<size_t>(cfg.checksum().size(), 32)));
        // The slot owns the list from here, and deletes it when it refuses it.
        QUV_ASSERT_AS(config::set(static_cast<uint32_t>(index), root, hash), "!\"Something went wrong...\"");
    }
}

const std::string* keyValue(const game_logic::profile_data::ProfileData& profile, const char* key) {
    if (!profile.has_key_value_storage()) return nullptr;
    for (const auto& kv : profile.key_value_storage().values())
        if (kv.key() == key && kv.has_value()) return &kv.value();
    return nullptr;
}

// What the own base's answer leaves process-wide.
void takeOwnValues(StarBase& base, const game_logic::profile_data::ProfileData& profile) {
    gTester = profile.is_blayer();
    GSProtocol::setTester(gTester);
    gPayer = profile.is_payer();
    recruiting::data().requestExpired = profile.has_recruiting_request_expired() && profile.recruiting_request_expired();
    gAdSegment = profile.ads_segment();
    if (gHooks.setServerProfile) {
        const std::string* digest = keyValue(profile, "profileServerMD5");
        const std::string* data = keyValue(profile, "profileServer");
        simple_string<33> digestText;
        if (digest) digestText.append(digest->c_str(), static_cast<unsigned>(std::min<size_t>(digest->size(), 32)));
        gHooks.setServerProfile(data ? data->data() : nullptr, data ? static_cast<uint32_t>(data->size()) : 0,
                                digestText.c_str());
    }
    if (!base.getTutorial().isActive() && gHooks.checkPrivacy) gHooks.checkPrivacy(profile);
}

void onStarBaseAnswer(const GSResponseInfo& info) {
    ModuleState& s = state();
    game_logic::profile_data::ProfileData& profile = profileMessage();
    profile.Clear();
    StarBase* built = nullptr;
    // Only a completed answer carries a profile: a failed one's bytes are the unread envelope.
    if (info.status == sCompleted && info.data && info.dataSize > 0 &&
        profile.ParseFromArray(info.data, static_cast<int>(info.dataSize))) {
        installConfigs(profile);
        built = new StarBase(profile);
        gStarBase = built;
        s.querySession.clear();
        if (profile.has_attack_mode_data() && profile.attack_mode_data().has_query_session()) {
            const std::string& q = profile.attack_mode_data().query_session();
            s.querySession.append(q.c_str(), static_cast<unsigned>(std::min<size_t>(q.size(), 255)));
        }
        if (built->getMode() == StarBase::modeOwn) takeOwnValues(*built, profile);
        gSendInterval = static_cast<int32_t>(profile.actions_send_period());
        const uint32_t next = built->getMode() == StarBase::modeAttack ? 0 : profile.star_base().next_action_index();
        startActions(*built, gSendInterval, next);
        gSourceAccountId.clear();
    } else if (info.status == sCompleted && info.errorCode == 0) {
        QUV_LOG_ERROR("Star base answer of '%s' is not a profile (%u bytes)\n", info.url, info.dataSize);
    }
    const bool success = info.status == sCompleted && gStarBase;
    s.starBaseRequest = GS_HANDLE_INVALID;
    profile.Clear();

    if (success) {
        EventManager::instance()->sendEvent(EVENT_STAR_BASE_READY, gStarBase);
    } else if (info.errorCode == 404 && !s.freshSearch) {
        // The query session has run out on the server: a new search without it.
        requestAttackStarBase("", false, false, false);
    } else {
        EventManager::instance()->sendEvent(EVENT_SERVER_ERROR, const_cast<GSResponseInfo*>(&info));
    }
}

void onEvent(uint8_t event, void* data) {
    if (event != EVENT_GS_REQUEST_NOTICE || !data) return;
    const auto* notice = static_cast<const GSConnectionState*>(data);
    const ModuleState& s = state();
    if (!gHooks.sessionStarted || !gHooks.sessionStarted()) return;
    if (s.requestBaseUrl.empty() || !notice->url || !strstr(notice->url, s.requestBaseUrl.c_str())) return;
    const ScriptArg args[] = {ScriptArg::i(notice->state)};
    callScriptGlobal(kConnectionState, args);
}

}  // namespace

ModuleState& state() {
    static ModuleState s;
    return s;
}

void setHooks(const Hooks& hooks) { gHooks = hooks; }

const ScriptCallback& connectionStateCallback() { return kConnectionState; }

void init() {
    if (!QUV_CHECK_AS(!gInited, "!gInited")) return;
    if (!QUV_CHECK_AS(protocol::getGameAPIQueue() == GS_QUEUE_INVALID, "gGameAPIQueue == GS_QUEUE_INVALID")) {
    } else if (gKeptQueue != GS_QUEUE_INVALID && GSProtocol::hasQueue(gKeptQueue)) {
        protocol::setGameAPIQueue(gKeptQueue);
    } else {
        GSQueue* queue = GSProtocol::createQueue(kQueueCapacity, kQueueTimeout, kQueueAttempts);
        if (queue) queue->maxRunningTime = kQueueMaxRunningTime;
        protocol::setGameAPIQueue(queue);
    }
    forgetKeptQueue();
    account::setRequestQueueOverride(protocol::getGameAPIQueue());
    gSourceAccountId.clear();
    gStarBase = nullptr;

    QueueParams params;
    params.capacity = 4;
    params.minTime = 1.0f;
    params.maxStep = 1.0f;
    params.name = "VARY_GAME_API_QUEUE";
    if (!vary::createQueue(VARY_GAME_API_QUEUE, &params))
        QUV_LOG_ERROR("Update queue %d (VARY_GAME_API_QUEUE) could not be created\n", int(VARY_GAME_API_QUEUE));
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_NOTICE, &onEvent);
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &accMigration::onEvent);
    protocol::reset();
    state() = ModuleState();
    if (gHooks.startRatingModules) gHooks.startRatingModules();
    gInited = true;
}

void shutdown() {
    if (!gInited) return;
    protocol::shutdown();
    resetStarBase();
    if (gHooks.stopRatingModules) gHooks.stopRatingModules();
    GSQueue* queue = protocol::getGameAPIQueue();
    protocol::setGameAPIQueue(GS_QUEUE_INVALID);
    account::setRequestQueueOverride(nullptr);
    if (queue != GS_QUEUE_INVALID && GSProtocol::hasQueue(queue)) {
        // Dropping the queue would drop the actions the stop has just sent.
        if (queue->numRequests > 0) {
            gKeptQueue = queue;
            EventManager::instance()->registerCallback(EVENT_GS_QUEUE_EMPTY, &onQueueEmpty);
        } else {
            GSProtocol::removeQueue(queue);
        }
    }
    if (gDefaultManager) gDefaultManager->destroyQueue(VARY_GAME_API_QUEUE);
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_NOTICE, nullptr, &onEvent);
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &accMigration::onEvent);
    state() = ModuleState();
    profileMessage().Clear();
    gSourceAccountId.clear();
    gInited = false;
}

bool isInited() { return gInited; }

StarBase* getStarBase() { return gStarBase; }

bool isStarBaseRequesting() {
    return state().starBaseRequest != GS_HANDLE_INVALID || state().searchRequest != GS_HANDLE_INVALID;
}

void resetStarBase() {
    ModuleState& s = state();
    StarBase* base = gStarBase;
    EventManager::instance()->sendEvent(EVENT_STAR_BASE_REMOVED, base);
    gStarBase = nullptr;
    if (base && base != gKeptStarBase) delete base;
    protocol::shutdown();
    s.attackRequest = GS_HANDLE_INVALID;
    s.setNameRequest = GS_HANDLE_INVALID;
    s.marks = AttackMarks();
    s.devStarPort = -1;
}

bool keepStarBase() {
    StarBase* base = gStarBase;
    if (!base || base->getMode() != StarBase::modeOwn || base->isEventOwnMode()) return false;
    base->stop();
    gKeptStarBase = base;
    // The reload restarts the module, which forgets the request path.
    gKeptBaseUrl = state().requestBaseUrl;
    gKeptSendInterval = gSendInterval;
    gKeptNextAction = protocol::getNextActionNumber();
    resetStarBase();
    return true;
}

// The path of a view of a base of the event, of a space base, or of a plain one.
static std::string viewPath(const char* view, bool event, bool space) {
    return std::string(event ? "proto_gs_api/star_base/event_" : space ? "proto_gs_api/space_star_base/"
                                                                         : "proto_gs_api/star_base/") +
           view;
}

bool requestStarBaseImpl(const char* baseUrl, const char* action, gs_protocol::KeyValues* params) {
    gs_protocol::KeyValues none;
    gs_protocol::KeyValues& p = params ? *params : none;
    if (gAfterVideoAd) {
        gs_protocol::addFlag(p, "after_video_ad", true);
        gs_protocol::add(p, "match_type", gMatchTypeAfterVideoAd.c_str());
        gAfterVideoAd = false;
        gMatchTypeAfterVideoAd.clear();
    }
    if (baseUrl && strcmp(baseUrl, kOwnUrl) == 0 && gHooks.watchedVideo) {
        simple_string<64> video;
        if (gHooks.watchedVideo(video) && !video.empty()) gs_protocol::addInt32(p, video.c_str(), 1);
    }
    if (!QUV_CHECK_AS(baseUrl && *baseUrl && action && *action, "baseUrl && *baseUrl && action && *action"))
        return false;
    QUV_LOG_INFO("Request star base with action '%s/%s'\n", baseUrl, action);
    if (!QUV_CHECK_AS(!isStarBaseRequesting(), "!isStarBaseRequesting()")) return false;
    resetStarBase();
    config::processDownloaded(config::kAllConfigs);
    ModuleState& s = state();
    s.requestBaseUrl.clear();
    s.requestBaseUrl.append(baseUrl, static_cast<unsigned>(std::min<size_t>(strlen(baseUrl), 255)));

    std::string path(baseUrl);
    path += '/';
    path += action;
    s.starBaseRequest = GSProtocol::makeRequestImpl(path.c_str(), p, protocol::getGameAPIQueue(),
                                                    [](const GSResponseInfo& info) {
                                                        if (info.request == state().starBaseRequest)
                                                            onStarBaseAnswer(info);
                                                    });
    if (!QUV_CHECK_AS(s.starBaseRequest != GS_HANDLE_INVALID, "gRequestStarBaseHandle != GS_HANDLE_INVALID"))
        return false;
    return true;
}

bool requestOwnStarBase(int32_t kind) {
    if (gKeptStarBase) {
        StarBase* base = gKeptStarBase;
        gKeptStarBase = nullptr;
        gStarBase = base;
        state().requestBaseUrl = gKeptBaseUrl;
        gSendInterval = gKeptSendInterval;
        startActions(*base, gKeptSendInterval, gKeptNextAction);
        EventManager::instance()->sendEvent(EVENT_STAR_BASE_READY, base);
        return true;
    }
    const char* variant = kind == btEvent ? "event" : "";
    if (gConfigVariant != variant) {
        gConfigVariant.assign(variant);
        // Creates a missing variant folder, reloads the documents and applies the downloaded ones.
        config::setCacheFolder(variant);
    }

    gs_protocol::KeyValues params;
    gs_protocol::KeyValues configs;
    for (uint32_t i = 0; i < config::getNum(); ++i) {
        const config::ConfigDesc* desc = config::getDesc(i);
        if (!desc) continue;
        const char* hash = config::getDataHash(i);
        gs_protocol::add(configs, desc->name, hash ? hash : "");
    }
    std::string bytes;
    configs.SerializeToString(&bytes);
    gs_protocol::add(params, "configs", 7, bytes.data(), static_cast<unsigned>(bytes.size()));
    if (!gSourceAccountId.empty()) gs_protocol::add(params, "source_account_id", gSourceAccountId.c_str());
    if (kind != btEditor && gHooks.takePushToken) {
        simple_string<256> token;
        if (gHooks.takePushToken(token) && !token.empty()) gs_protocol::add(params, "push_id", token.c_str());
    }
    const char* baseUrl = kind == btEditor  ? "proto_gs_api/star_base/editor"
                          : kind == btEvent ? "proto_gs_api/star_base/event_owner"
                                            : kOwnUrl;
    return requestStarBaseImpl(baseUrl, "enter", &params);
}

bool switchOwnBase() {
    ModuleState& s = state();
    const bool space = gStarBase && gStarBase->getState() == StarBase::stateSpace;
    s.requestBaseUrl.assign(space ? "proto_gs_api/star_base/space_sb_owner" : kOwnUrl);
    std::string url(s.requestBaseUrl.c_str());
    url += "/apply_actions";
    if (url != protocol::getActionsUrl()) protocol::setActionsUrl(url.c_str());
    if (space && gStarBase->getMode() == StarBase::modeOwn) protocol::addAction("track_enter");
    return true;
}

// The continued search's session, when the shown base holds an attack that has one.
void addQuerySession(gs_protocol::KeyValues& params) {
    ModuleState& s = state();
    if (!gStarBase) return;
    const int32_t status = gStarBase->getAttackInfoPtr()->getStatus();
    if (status < AttackInfo::sInited || status > AttackInfo::sFinished) return;
    gs_protocol::add(params, "query_session", s.querySession.c_str());
    s.freshSearch = false;
}

bool requestAttackStarBase(const char* playerId, bool afterDownloadContent, bool addReinforcement, bool event) {
    ModuleState& s = state();
    s.freshSearch = true;
    gs_protocol::KeyValues params;
    const char* action = "search";
    if (playerId && *playerId) {
        gs_protocol::add(params, "player_id", playerId);
        action = "preview";
    } else {
        addQuerySession(params);
    }
    s.reinforcementRequested = addReinforcement;
    gs_protocol::addFlag(params, "add_reinforcment_squad", addReinforcement);
    gs_protocol::addFlag(params, "after_download_content", afterDownloadContent);
    return requestStarBaseImpl(event ? "proto_gs_api/star_base/event_attack" : "proto_gs_api/star_base/attack",
                               action, &params);
}

bool requestReplay(const char* matchId, bool event, bool space) {
    if (!QUV_CHECK_AS(matchId && *matchId, "matchId && *matchId")) return false;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "match_id", matchId);
    return requestStarBaseImpl(viewPath("attack", event, space).c_str(), "replay", &params);
}

bool requestDeveloperStarBase(const char* playerId, bool event, bool space) {
    if (!QUV_CHECK_AS(gStarBase, "gStarBase")) return false;
    auto refuse = [] {
        if (gPlatformCallbacks.showAlert)
            gPlatformCallbacks.showAlert("error", "You have not permission for this action!", nullptr);
        return false;
    };
    gs_protocol::KeyValues params;
    const char* accountId = account::getId();
    if (accountId && *accountId && strcmp(gStarBase->getPlayerId(), accountId) == 0) {
        if (!gStarBase->canManageOwnStarBase()) return refuse();
        if (playerId && *playerId) {
            if (strcmp(playerId, gStarBase->getPlayerId()) != 0 && !gStarBase->canManageOtherStarBase())
                return refuse();
            gs_protocol::add(params, "player_id", playerId);
        }
    }
    return requestStarBaseImpl(viewPath("developer", event, space).c_str(), "enter", &params);
}

bool requestDebugAttack(const char* playerId, int32_t group, int32_t kind) {
    if (!QUV_CHECK_AS(gStarBase, "gStarBase")) return false;
    if (!QUV_CHECK_AS(group >= 0 && group < gStarBase->getDeveloper().getNumDebugAttackGroups(),
                      "group >= 0 && group < (int)mDevAttackGroups.size()"))
        return false;
    const int32_t starPort = gStarBase->getDeveloper().getDebugAttackGroup(group).id;
    if (starPort < 0) return false;

    gs_protocol::KeyValues params;
    const char* baseUrl = "proto_gs_api/star_base/attack_debug";
    const char* action = "search";
    if (playerId && *playerId) {
        gs_protocol::add(params, "player_id", playerId);
        action = "preview";
        bool groupId = false;
        if (strstr(playerId, "FirstLaunch") || strstr(playerId, "EpicBase")) {
            baseUrl = "proto_gs_api/company/attack_debug";
            groupId = kind == 14 || kind == 16;
        } else if (kind == 16) {
            baseUrl = "proto_gs_api/space_company/attack_debug";
            groupId = true;
        } else if (kind == 14) {
            baseUrl = "proto_gs_api/company/attack_debug";
            groupId = true;
        } else if (kind == 15) {
            baseUrl = "proto_gs_api/space_star_base/attack_debug";
        } else if (kind == 17) {
            baseUrl = "proto_gs_api/corporation_massacre_attack_debug";
        }
        if (groupId) gs_protocol::addInt32(params, "attack_unit_group_id", starPort);
    } else {
        addQuerySession(params);
    }
    gs_protocol::addInt32(params, "star_port_build_id", starPort);
    const bool made = requestStarBaseImpl(baseUrl, action, &params);
    if (made) state().devStarPort = starPort;
    return made;
}

const char* getRequestBaseUrl() { return state().requestBaseUrl.c_str(); }

void setSourceAccountId(const char* accountId) {
    gSourceAccountId.clear();
    if (accountId) gSourceAccountId.append(accountId, static_cast<unsigned>(std::min<size_t>(strlen(accountId), 63)));
}

void setAfterVideoAd(bool after) { gAfterVideoAd = after; }

void setTypeAfterVideoAd(const char* matchType) {
    gMatchTypeAfterVideoAd.clear();
    if (matchType)
        gMatchTypeAfterVideoAd.append(matchType, static_cast<unsigned>(std::min<size_t>(strlen(matchType), 63)));
}

bool isTester() { return gTester; }
bool isPayer() { return gPayer; }
void setPayer(bool payer) { gPayer = payer; }
int32_t getAdSegment() { return gAdSegment; }

AttackMarks& attackMarks() { return state().marks; }
void setSpaceShuttle(int32_t buildId) { state().spaceShuttle = buildId; }
int32_t getSpaceShuttle() { return state().spaceShuttle; }
int32_t getDevStarPort() { return state().devStarPort; }
bool isReinforcementRequested() { return state().reinforcementRequested; }
bool isFreshSearch() { return state().freshSearch; }

}  // namespace gameAPI::profile
