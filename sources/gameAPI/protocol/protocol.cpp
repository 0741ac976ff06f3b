#include "sources/gameAPI/protocol/protocol.h"

#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "network/GSProtocol/GSProtocol.h"
#include "user_actions.pb.h"

namespace gameAPI::protocol {
namespace {

using game_logic::user_actions::StarBaseUserAction;
using game_logic::user_actions::StarBaseUserActionArg;

constexpr const char* kDeveloperActions[numStarBaseDeveloperActions] = {
    "add_building",
    "set_build_level",
    "building_set_position",
    "remove_building",
    "building_upgrade_finish_now",
    "add_star_ship",
    "remove_star_ship",
    "incr_star_ship_level",
    "decr_star_ship_level",
    "set_units_count",
    "star_ship_upgrade_finish_now",
    "star_port_production_finish_now",
    "incr_units_level",
    "decr_units_level",
    "unit_research_finish_now",
    "add_garbage",
    "remove_garbage",
    "garbage_set_position",
    "set_resource",
    "set_crystals",
    "set_antimatter",
    "set_resource_to_mine_build",
    "set_debug_units_count_for_attack",
    "remove_debug_units_group_for_attack",
    "set_debug_technologies_count_for_attack",
    "remove_debug_technologies_group_for_attack",
    "set_debug_heroes_count_for_attack",
    "remove_debug_heroes_group_for_attack",
    "set_player_name",
    "add_decoration",
    "remove_decoration",
    "decoration_set_position",
    "adviser_enable_or_extend",
    "adviser_set_duration",
    "adviser_set_exp",
    "adviser_disable",
    "adviser_clear",
    "drop_epic_state",
    "build_tile",
    "move_tile",
    "build_tile_finish_now",
    "remove_tile",
};

constexpr const char* kEditorActions[numStarBaseEditorActions] = {
    "building_set_position",   "building_remove_position", "remove_all_positions",
    "reset_positions",         "decoration_set_position",  "decoration_remove_position",
};

struct BuildingHit {
    uint32_t uid = 0;
    double damage = 0.0;
    double grabbed[3] = {0.0, 0.0, 0.0};  // titan, energy, antimatter
};

constexpr const char* kGrabNames[3] = {"titan_grab_count", "energy_grab_count", "antimatter_grab_count"};

struct PendingProduction {
    uint32_t uid = 0;
    int32_t unitType = kNumUnitTypes;
    uint32_t count = 0;
    uint32_t time = 0;
};

// One batch in flight. A forced send does not wait for the one before it, so several
// can be in flight; each is watched until its own answer.
struct Batch {
    uint64_t serial = 0;
    GSRequest* request = nullptr;
};

int32_t gModeValue = StarBaseModes::numModes;
bool gOnlineHandlerAdded = false;
bool gSendTimerAdded = false;
simple_string<256> gRequestAction;
float gSendInterval = 0.0f;
float gSendTimer = 0.0f;
int64_t gNextOnlinePing = 0;
float gNoActionCountdown = 0.0f;
bool gIdle = false;
bool gActionsDisabled = false;
uint32_t gNextActionNumber = 0;
GSQueue* gGameAPIQueue = nullptr;
std::vector<Batch> gInFlight;
uint64_t gNextSerial = 1;
gs_protocol::KeyValues gPending;
StarBaseUserAction gScratch;
bool gScratchOpen = false;
std::string gSerialised;
PendingProduction gProduction;
std::vector<BuildingHit> gBuildingHits;
Clock gClock;
StarBaseSource gStarBaseSource = nullptr;

int64_t serverTime() { return gClock.serverTime ? gClock.serverTime() : GSProtocol::getServerTimeCurrent(); }
int64_t localSeconds() { return gClock.localSeconds ? gClock.localSeconds() : quv_time::getSecondsSince1970(); }

// Seconds from the "game" dictionary of the configuration; the default while the
// configurations are not loaded.
float configSeconds(const char* path, float def) {
    if (config::getNum() <= config::ctConfig) return def;
    return config::get(config::ctConfig).getByPath(path).getFloat(def);
}
float onlineStatusInterval() { return configSeconds("game.send_online_status_time", 60.0f); }
float maxNoActionTime() { return configSeconds("game.max_no_action_time", 600.0f); }

// The length of `text` cut to at most maxBytes without splitting a UTF-8 sequence.
unsigned utf8Cut(const char* text, unsigned length, unsigned maxBytes) {
    if (length <= maxBytes) {
        // Already short: only a sequence that a cut elsewhere left incomplete goes.
        maxBytes = length;
    }
    unsigned end = maxBytes;
    unsigned lead = end;
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80 && end - lead < 3) --lead;
    if (lead == 0) return end;
    const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
    unsigned need = 1;
    if (c >= 0xF0) need = 4;
    else if (c >= 0xE0) need = 3;
    else if (c >= 0xC0) need = 2;
    if (need > 1 && end - (lead - 1) < need) return lead - 1;
    return end;
}

// Copies `text` into a fixed string, cut on a character boundary when it does not fit.
template <unsigned N>
void assignCut(simple_string<N>& out, const char* text) {
    const unsigned length = static_cast<unsigned>(strlen(text));
    const unsigned cut = utf8Cut(text, length, N - 1);
    QUV_ASSERT_AS(length <= N - 1, "!*p");
    out.clear();
    out.append(text, cut);
}

void putLittleEndian(StarBaseUserActionArg& arg, uint32_t bits, unsigned size) {
    char bytes[4];
    for (unsigned i = 0; i < size; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    arg.set_data(bytes, size);
}

void setInt(StarBaseUserActionArg& arg, int32_t value) {
    arg.set_int_value(value);
    putLittleEndian(arg, static_cast<uint32_t>(value), 4);
}

void setFloat(StarBaseUserActionArg& arg, float value) {
    arg.set_float_value(value);
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof(bits));
    putLittleEndian(arg, bits, 4);
}

// One argument from a parameter: the name always, the value by its kind. False for a
// kind the server cannot take; nothing is added then.
bool appendArg(StarBaseUserAction& action, const Param& p) {
    StarBaseUserActionArg arg;
    const char* name = p.getName();
    // The parameter's fixed name may have been cut inside a character.
    const unsigned nameLength = static_cast<unsigned>(strlen(name));
    arg.set_name(name, utf8Cut(name, nameLength, nameLength));
    if (p.is<int32_t>()) {
        setInt(arg, p.get<int32_t>());
    } else if (p.is<uint32_t>()) {
        setInt(arg, static_cast<int32_t>(p.get<uint32_t>()));
    } else if (p.is<int16_t>()) {
        setInt(arg, p.get<int16_t>());
    } else if (p.is<uint16_t>()) {
        setInt(arg, p.get<uint16_t>());
    } else if (p.is<int8_t>()) {
        setInt(arg, p.get<int8_t>());
    } else if (p.is<uint8_t>()) {
        setInt(arg, p.get<uint8_t>());
    } else if (p.is<float>()) {
        setFloat(arg, p.get<float>());
    } else if (p.is<double>()) {
        setFloat(arg, static_cast<float>(p.get<double>()));
    } else if (p.is<bool>()) {
        const bool value = p.get<bool>();
        arg.set_bool_value(value);
        putLittleEndian(arg, value ? 1u : 0u, 1);
    } else if (p.is<UniParamText>() || p.is<UniParamTextRef>()) {
        const char* text = p.getText();
        arg.set_string_value(text);
        arg.set_data(text, strlen(text));
    } else if (p.is<UniParamWText>() || p.is<UniParamWTextRef>()) {
        const char16_t* text = p.getWText();
        std::string bytes;
        for (const char16_t* c = text; *c; ++c) {
            bytes += static_cast<char>(*c & 0xFF);
            bytes += static_cast<char>((*c >> 8) & 0xFF);
        }
        arg.set_data(bytes);
    } else if (p.is<Bytes>()) {
        const Bytes bytes = p.get<Bytes>();
        if (bytes.data && bytes.size > 0) arg.set_data(bytes.data, bytes.size);
        else arg.set_data("", 0);
    } else {
        QUV_ASSERT(!"Unknown param type!");
        return false;
    }
    *action.add_args() = std::move(arg);
    return true;
}

void clearProduction() { gProduction = PendingProduction(); }

void postIdle() {
    GSResponseInfo info;
    info.request = GS_HANDLE_INVALID;
    info.queue = GS_QUEUE_INVALID;
    info.status = sNotFinished;
    info.errorCode = 667;
    EventManager::instance()->sendEvent(EVENT_SERVER_ERROR, &info);
}

void onBatchFinished(uint64_t serial, const GSResponseInfo& info) {
    auto it = gInFlight.begin();
    while (it != gInFlight.end() && it->serial != serial) ++it;
    if (it == gInFlight.end()) return;  // forgotten by a stop: its answer no longer counts
    gInFlight.erase(it);
    if (info.status != sCompleted && info.status != sCancelled) {
        EventManager::instance()->sendEvent(EVENT_SERVER_ERROR, const_cast<GSResponseInfo*>(&info));
        QUV_LOG_INFO("Action request (%p) failed: %s (%s)!\n", static_cast<void*>(info.request),
                     info.errorTitle ? info.errorTitle : "", info.errorMessage ? info.errorMessage : "");
    }
}

// The pending unit order becomes an action (step 5.3).
void sendProduction() {
    if (gProduction.unitType < 0 || gProduction.unitType >= kNumUnitTypes || gProduction.uid == 0 ||
        gProduction.count == 0) {
        clearProduction();
        return;
    }
    if (gModeValue == StarBaseModes::modeOwn) {
        const Param params[3] = {Param("objUID", gProduction.uid), Param("type", gProduction.unitType + 1),
                                 Param("value", gProduction.count)};
        pushAction("star_port_production_add_unit", params, 3, static_cast<int32_t>(gProduction.time), false, true,
                   false);
    }
    clearProduction();
}

void sendBuildingHits() {
    // Pushing may not add to the list, but take it first all the same.
    std::vector<BuildingHit> hits;
    hits.swap(gBuildingHits);
    for (const BuildingHit& hit : hits) {
        Param params[5];
        int count = 0;
        params[count++] = Param("buildingUID", static_cast<int32_t>(hit.uid));
        params[count++] = Param("damage", hit.damage);
        for (int r = 0; r < 3; ++r) {
            if (hit.grabbed[r] > 0.0) params[count++] = Param(kGrabNames[r], hit.grabbed[r]);
        }
        pushAction("building_hit", params, count, 0, false, true, false);
    }
}

BuildingHit* findHit(uint32_t uid) {
    for (BuildingHit& hit : gBuildingHits) {
        if (hit.uid == uid) return &hit;
    }
    return nullptr;
}

bool addHandler(VaryManager::HandlerFn fn, int queue) {
    if (!gDefaultManager) {
        QUV_LOG_ERROR("No update manager: the action queue's handler for queue %d is not added\n", queue);
        return false;
    }
    if (!gDefaultManager->addHandler(fn, queue)) {
        QUV_LOG_ERROR("The action queue's handler could not join update queue %d\n", queue);
        return false;
    }
    return true;
}

void removeHandler(VaryManager::HandlerFn fn, bool& added) {
    if (added && gDefaultManager) gDefaultManager->removeHandler(fn);
    added = false;
}

bool tableAction(const char* const* table, int size, int index, const Param* params, int count) {
    if (index < 0 || index >= size) return false;
    addAction(table[index], params, count);
    return true;
}

}  // namespace

const int32_t& gMode = gModeValue;

int32_t getMode() { return gModeValue; }

Param bytesParam(const char* name, const void* data, uint32_t size) {
    Param p;
    p.setName(name);
    p.set(Bytes{data, size});
    return p;
}

void setClock(const Clock& clock) { gClock = clock; }

void setStarBaseSource(StarBaseSource source) { gStarBaseSource = source; }

GSQueue* getGameAPIQueue() { return gGameAPIQueue; }

void setGameAPIQueue(GSQueue* queue) { gGameAPIQueue = queue; }

void init(int32_t mode, bool onlinePingInAttack, const char* actionsUrl, int32_t sendIntervalMs,
          uint32_t firstActionNumber) {
    if (!QUV_CHECK_AS(mode >= 0 && mode < StarBaseModes::numModes && actionsUrl,
                      "mode < StarBase::numModes && actionsUrl"))
        return;
    // A start over a running queue: its handlers are registered once.
    removeHandler(&updateOnlineStatus, gOnlineHandlerAdded);
    removeHandler(&updateSendTimer, gSendTimerAdded);

    gModeValue = mode;
    assignCut(gRequestAction, actionsUrl);
    gSendInterval = sendIntervalMs > 0 ? static_cast<float>(sendIntervalMs) * 0.001f : 0.0f;
    gNextOnlinePing = localSeconds() + static_cast<int64_t>(onlineStatusInterval());
    gNoActionCountdown = maxNoActionTime();
    gIdle = false;
    gActionsDisabled = false;
    clearProduction();
    gNextActionNumber = firstActionNumber;

    const bool ping = mode == StarBaseModes::modeOwn || mode == StarBaseModes::modeDeveloper ||
                      mode == StarBaseModes::modeEditor || (mode == StarBaseModes::modeAttack && onlinePingInAttack);
    if (ping) gOnlineHandlerAdded = addHandler(&updateOnlineStatus, VARY_ROOT_QUEUE);
    if (mode != StarBaseModes::modeDeveloper) gSendTimerAdded = addHandler(&updateSendTimer, VARY_GAME_API_QUEUE);
}

void shutdown() {
    if (gModeValue >= StarBaseModes::numModes) return;
    if (gModeValue != StarBaseModes::modeDeveloper) sendActions(true);
    removeHandler(&updateSendTimer, gSendTimerAdded);
    removeHandler(&updateOnlineStatus, gOnlineHandlerAdded);
    gModeValue = StarBaseModes::numModes;
    gInFlight.clear();
    gRequestAction.clear();
    gPending.Clear();
    gBuildingHits.clear();
}

void reset() {
    gInFlight.clear();
    gNextActionNumber = 0;
    clearProduction();
}

void setActionsUrl(const char* url) {
    if (!QUV_CHECK(url)) return;
    if (!QUV_CHECK_AS(gRequestAction != url, "gRequestAction != newActionUrl")) return;
    assignCut(gRequestAction, url);
}

const char* getActionsUrl() { return gRequestAction.c_str(); }

std::string starBaseRequestPath(const char* name) {
    constexpr std::string_view kActions = "/apply_actions";
    std::string_view base = gRequestAction.c_str();
    if (base.ends_with(kActions)) base.remove_suffix(kActions.size());
    if (base.empty()) base = "proto_gs_api/star_base/owner";
    std::string path(base);
    path += '/';
    path += name ? name : "";
    return path;
}

void addAction(const char* name, const Param* params, int count) {
    if (count < 0 || count > kMaxActionParams || (count > 0 && !params)) {
        QUV_ASSERT(!"Invalid number of action params!");
        return;
    }
    pushAction(name, params, count, 0, true, true, false);
}

void addAction(const char* name, std::initializer_list<Param> params) {
    addAction(name, params.begin(), static_cast<int>(params.size()));
}

void pushAction(const char* name, const Param* params, int count, int32_t time, bool flushProductionFirst,
                bool resetNoActionTimer, bool force) {
    if (gIdle) return;
    if (!QUV_CHECK(name && count >= 0 && (count == 0 || params))) return;
    // An argument whose value was refused (a text too long for it) is left out with an
    // assertion; the action itself still goes, numbered like every other.
    if (!gActionsDisabled || force) {
        if (flushProductionFirst && gModeValue == StarBaseModes::modeOwn) sendProduction();
        beginAction(name, time);
        for (int i = 0; i < count; ++i) addActionParam(params[i]);
        commitAction();
    }
    if (resetNoActionTimer) gNoActionCountdown = maxNoActionTime();
}

bool addDeveloperAction(int index, const Param* params, int count) {
    if (!QUV_CHECK_AS(gModeValue == StarBaseModes::modeDeveloper, "gMode == StarBase::modeDeveloper")) return true;
    if (!QUV_CHECK_AS(index >= 0 && index < numStarBaseDeveloperActions, "action < numStarBaseDeveloperActions"))
        return false;
    return tableAction(kDeveloperActions, numStarBaseDeveloperActions, index, params, count);
}

bool addDeveloperAction(int index, std::initializer_list<Param> params) {
    return addDeveloperAction(index, params.begin(), static_cast<int>(params.size()));
}

bool addEditorAction(int index, const Param* params, int count) {
    if (!QUV_CHECK_AS(gModeValue == StarBaseModes::modeEditor, "gMode == StarBase::modeEditor")) return true;
    if (!QUV_CHECK_AS(index >= 0 && index < numStarBaseEditorActions, "action < numStarBaseEditorActions"))
        return false;
    return tableAction(kEditorActions, numStarBaseEditorActions, index, params, count);
}

bool addEditorAction(int index, std::initializer_list<Param> params) {
    return addEditorAction(index, params.begin(), static_cast<int>(params.size()));
}

const char* getDeveloperActionName(int index) {
    return index >= 0 && index < numStarBaseDeveloperActions ? kDeveloperActions[index] : nullptr;
}

const char* getEditorActionName(int index) {
    return index >= 0 && index < numStarBaseEditorActions ? kEditorActions[index] : nullptr;
}

void beginAction(const char* name, int32_t time) {
    QUV_ASSERT(!gScratchOpen);
    gScratch.Clear();
    gScratch.set_name(name ? name : "");
    gScratch.set_time(static_cast<uint32_t>(time > 0 ? time : serverTime()));
    gScratch.set_action_index(gNextActionNumber++);
    gScratchOpen = true;
}

void addActionParam(const Param& param) {
    if (!QUV_CHECK(gScratchOpen)) return;
    appendArg(gScratch, param);
}

void commitAction() {
    if (!QUV_CHECK(gScratchOpen)) return;
    gScratchOpen = false;
    bool ok = false;
    try {
        ok = gScratch.SerializeToString(&gSerialised);
    } catch (const std::exception& e) {
        QUV_LOG_ERROR("User action '%s' could not be serialised: %s\n", gScratch.name().c_str(), e.what());
    }
    if (ok) {
        gs_protocol::add(gPending, "action", 6, gSerialised.data(), static_cast<unsigned>(gSerialised.size()));
    } else {
        QUV_LOG_ERROR("User action '%s' is not sent: it does not serialise\n", gScratch.name().c_str());
    }
    gScratch.Clear();
}

void sendActions(bool forced) {
    if (gModeValue >= StarBaseModes::numModes) return;
    QUV_ASSERT_AS(GSProtocol::hasQueue(gGameAPIQueue), "GSProtocol::hasQueue(gameAPIQueue)");
    if (!gInFlight.empty() && !forced) return;
    if (gModeValue == StarBaseModes::modeAttack) sendBuildingHits();
    else if (gModeValue == StarBaseModes::modeOwn) sendProduction();
    if (gPending.values_size() == 0) return;

    const uint64_t serial = gNextSerial++;
    GSRequest* request = GSProtocol::makeRequestImpl(
        gRequestAction.c_str(), gPending, gGameAPIQueue,
        [serial](const GSResponseInfo& info) { onBatchFinished(serial, info); });
    if (!QUV_CHECK_AS(request != GS_HANDLE_INVALID, "gCurrentAction != GS_HANDLE_INVALID")) {
        return;  // kept for the next send
    }
    gInFlight.push_back({serial, request});
    gPending.Clear();
}

void makeBatchDue() { gSendTimer = gSendInterval; }

bool isBatchDue() { return gSendTimer >= gSendInterval; }

void addUnitToProduction(uint32_t starPortUID, int32_t unitType, uint32_t count) {
    if (gModeValue != StarBaseModes::modeOwn || count == 0) return;
    if (!QUV_CHECK_AS(unitType >= 0 && unitType < kNumUnitTypes && starPortUID > 0,
                      "unitType < units::numUnitTypes && starPortUID > 0"))
        return;
    if (starPortUID != gProduction.uid || unitType != gProduction.unitType) {
        sendProduction();
        gProduction.uid = starPortUID;
        gProduction.unitType = unitType;
        gProduction.count = 0;
        gProduction.time = static_cast<uint32_t>(serverTime());
    }
    gProduction.count += count;
}

void addBuildingHit(uint32_t buildingUID, float damage) {
    if (gModeValue != StarBaseModes::modeAttack) return;
    BuildingHit* hit = findHit(buildingUID);
    if (!hit) {
        gBuildingHits.emplace_back();
        hit = &gBuildingHits.back();
        hit->uid = buildingUID;
    }
    hit->damage += damage;
}

void addGrabbedResource(uint32_t buildingUID, int32_t resourceType, int32_t amount) {
    if (gModeValue != StarBaseModes::modeAttack) return;
    if (resourceType < 0 || resourceType >= 3) {
        QUV_ASSERT(!"Invalid resource type!");
        return;
    }
    BuildingHit* hit = findHit(buildingUID);
    if (!hit) {
        QUV_ASSERT(!"wtf?");
        return;
    }
    hit->grabbed[resourceType] += amount;
}

void resetNoActionTime() { gNoActionCountdown = maxNoActionTime(); }

void setActionsDisabled(bool disabled) { gActionsDisabled = disabled; }

bool areActionsDisabled() { return gActionsDisabled; }

bool isIdle() { return gIdle; }

void updateSendTimer(float dt) {
    gSendTimer += dt;
    if (!gInFlight.empty() || gSendTimer < gSendInterval) return;
    gSendTimer -= gSendInterval;
    sendActions(false);
}

void updateOnlineStatus(float dt) {
    const CurrentStarBase base = gStarBaseSource ? gStarBaseSource() : CurrentStarBase();
    if (!base.exists || gIdle) return;
    const int64_t now = localSeconds();
    if (now >= gNextOnlinePing) {
        pushAction("is_online", nullptr, 0, 0, true, false, true);
        gNextOnlinePing = now + static_cast<int64_t>(onlineStatusInterval());
    }
    if (base.started && (base.mode == StarBaseModes::modeOwn || base.mode == StarBaseModes::modeEditor)) {
        gNoActionCountdown -= dt;
        if (gNoActionCountdown <= 0.0f) {
            gIdle = true;
            postIdle();
        }
    }
}

GSRequest* getCurrentAction() { return gInFlight.empty() ? GS_HANDLE_INVALID : gInFlight.back().request; }

int getNumBatchesInFlight() { return static_cast<int>(gInFlight.size()); }

uint32_t getNextActionNumber() { return gNextActionNumber; }

const gs_protocol::KeyValues& getPendingBatch() { return gPending; }

Action::Action(const char* name) { setName(name); }

void Action::setName(const char* name) {
    if (!QUV_CHECK(name)) {
        mName.clear();
        return;
    }
    assignCut(mName, name);
}

bool Action::addParam(const Param& param) {
    if (!QUV_CHECK_AS(mNumParams < kMaxActionParams, "canAdd()")) return false;
    mParams[mNumParams++] = param;
    return true;
}

bool Action::addParamInt(const char* name, int32_t value) { return addParam(Param(name, value)); }

bool Action::addParamBool(const char* name, bool value) { return addParam(Param(name, value)); }

bool Action::addParamString(const char* name, const char* text) {
    Param p;
    p.setName(name);
    if (text) p.setText(text);  // no text: a parameter without value, left out when the action goes
    return addParam(p);
}

const Param& Action::getParam(int index) const {
    static const Param kNone;
    if (!QUV_CHECK(index >= 0 && index < mNumParams)) return kNone;
    return mParams[index];
}

void Action::go() const { pushAction(mName.c_str(), mParams, mNumParams, mTime, true, true, false); }

}  // namespace gameAPI::protocol
