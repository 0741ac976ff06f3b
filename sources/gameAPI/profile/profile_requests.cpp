// The requests on the base shown: attack start and finish, player name, developer search.
#include <cstring>
#include <string>

#include "core/event.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "gs_protocol.pb.h"
#include "lua/luaQuvCall.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/chat/chat.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/profile/profile_private.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI::profile {
namespace {

bool isDebugAttackUrl(const char* url) {
    return strcmp(url, "proto_gs_api/star_base/attack_debug") == 0 ||
           strcmp(url, "proto_gs_api/space_star_base/attack_debug") == 0 ||
           strcmp(url, "proto_gs_api/corporation_massacre_attack_debug") == 0;
}

bool hasBaseUrl() {
    if (!QUV_CHECK_AS(!state().requestBaseUrl.empty() && !isStarBaseRequesting(),
                      "!gRequestBaseUrl.empty() && !isStarBaseRequesting()"))
        return false;
    return true;
}

GSRequest* make(const char* name, const gs_protocol::KeyValues& params, void (*onAnswer)(const GSResponseInfo&)) {
    std::string path(state().requestBaseUrl.c_str());
    if (name) {
        path += '/';
        path += name;
    }
    protocol::sendActions(true);
    return GSProtocol::makeRequestImpl(path.c_str(), params, protocol::getGameAPIQueue(),
                                       [onAnswer](const GSResponseInfo& info) { onAnswer(info); });
}

void onAttackAnswer(const GSResponseInfo& info) {
    if (info.request != state().attackRequest) return;
    state().attackRequest = GS_HANDLE_INVALID;
    EventManager* events = EventManager::instance();
    StarBase* base = getStarBase();
    if (info.status == sCompleted && info.errorCode == 0 && base) {
        const int32_t status = base->getAttackInfoPtr()->getStatus();
        if (status == AttackInfo::sGoingToBattle) {
            events->sendEvent(EVENT_ATTACK_STARTED, nullptr);
            return;
        }
        if (status == AttackInfo::sFinishing) {
            events->sendEvent(EVENT_ATTACK_FINISHED, const_cast<GSResponseInfo*>(&info));
            return;
        }
    }
    events->sendEvent(EVENT_SERVER_ERROR, const_cast<GSResponseInfo*>(&info));
}

void onSearchAnswer(const GSResponseInfo& info) {
    if (info.request != state().searchRequest) return;
    state().searchRequest = GS_HANDLE_INVALID;
    const plist::Elem answer(info.info);
    const std::string playerId = answer.get("player_id").getString("");
    PlayerFound found;
    found.playerId = playerId.c_str();
    found.online = answer.get("player_online").getBool(false);
    EventManager::instance()->sendEvent(EVENT_PLAYER_FOUND, &found);
}

void onNameAnswer(const GSResponseInfo& info) {
    if (info.request != state().setNameRequest) return;
    state().setNameRequest = GS_HANDLE_INVALID;
    PlayerNameAnswer answer;
    std::string name;
    if (info.status == sCompleted && info.errorCode == 0) {
        name = plist::Elem(info.info).get("player_name").getString("");
        answer.result = 0;
        if (!QUV_CHECK_AS(!name.empty(), "!\"wtf?\"")) {
            answer.result = 3;
        }
    } else {
        switch (info.errorCode) {
            case 555400: answer.result = 1; break;
            case 555405: answer.result = 2; break;
            case 555406: answer.result = 4; break;
            default: answer.result = 3; break;
        }
    }
    answer.name = answer.result == 0 ? name.c_str() : "";
    EventManager::instance()->sendEvent(EVENT_PLAYER_NAME_ANSWERED, &answer);
}

}  // namespace

bool Requests::requestAttackStart(int32_t starPortBuildId) { return profile::requestAttackStart(starPortBuildId); }

bool Requests::requestAttackFinish(bool suka, const char* stats, const char* savedUnits, const char* endReason,
                                   int32_t battleTime) {
    return profile::requestAttackFinish(suka, stats, savedUnits, endReason, battleTime);
}

bool Requests::isWarOrMassacreAttack() {
    const AttackMarks& m = state().marks;
    return m.corporationWar || m.massacre || m.corporationMassacre;
}

bool Requests::requestPlayerName(const char* name, bool setToZero) { return requestToSetupPlayerName(name, setToZero); }

void Requests::setChatNickname(const char* name) { chat::setNickname(name); }

void Requests::setChatStatus(const char* key, const char* value) { chat::setStatusParam(key, value); }

bool Requests::isPayer() { return profile::isPayer(); }
int32_t Requests::adsSegment() { return getAdSegment(); }
BaseContext* Requests::currentBase() { return getStarBase(); }

StarBase* getOwnStarBase() {
    StarBase* base = getStarBase();
    return base && base->getMode() == StarBase::modeOwn ? base : nullptr;
}

void setWarStarBaseId(int32_t id) { state().warStarBaseId = id; }
void setSelectedStarPort(int32_t buildId) { state().selectedStarPort = buildId; }
int32_t getSelectedStarPort() { return state().selectedStarPort; }

bool requestAttackStart(int32_t starPortBuildId) {
    StarBase* base = getStarBase();
    if (!QUV_CHECK_AS(base && *base->getPlayerId(), "gStarBase && *gStarBase->getPlayerId()")) return false;
    if (!hasBaseUrl()) return false;
    ModuleState& s = state();
    const char* url = s.requestBaseUrl.c_str();
    const int32_t starPort = s.devStarPort > 0 && isDebugAttackUrl(url) ? s.devStarPort : starPortBuildId;
    const AttackMarks& m = s.marks;
    const bool war = m.corporationWar || m.corporationMassacre || m.massacre;

    gs_protocol::KeyValues params;
    if (strcmp(url, "proto_gs_api/tutorial/attack") == 0)
        gs_protocol::add(params, "company_mission_id", base->getPlayerId());
    else if (!m.revenge && !war)
        gs_protocol::add(params, "player_id", base->getPlayerId());
    if (war) gs_protocol::addInt32(params, "star_base_id", s.warStarBaseId);
    gs_protocol::addFlag(params, "add_reinforcment_squad", s.reinforcementRequested);
    if (strcmp(url, "proto_gs_api/company/attack_debug") == 0)
        gs_protocol::addInt32(params, "attack_unit_group_id", s.devStarPort);
    if (strcmp(url, "proto_gs_api/space_star_base/attack") == 0)
        gs_protocol::addInt32(params, "space_shuttle_build_id", s.spaceShuttle);
    else
        gs_protocol::addInt32(params, "star_port_build_id", starPort);
    gs_protocol::addInt64(params, "defender_star_base_strength",
                          static_cast<int64_t>(base->getPower().getValue("")));
    s.spaceShuttle = -1;

    QUV_LOG_INFO("Request for attack start with action '%s'\n", url);
    s.attackRequest = make("enter", params, &onAttackAnswer);
    if (!QUV_CHECK_AS(s.attackRequest != GS_HANDLE_INVALID, "gRequestAttackHandle != GS_HANDLE_INVALID")) return false;
    return true;
}

bool requestAttackFinish(bool flag, const char* stats, const char* savedUnits, const char* endReason,
                         int32_t battleTime) {
    StarBase* base = getStarBase();
    if (!QUV_CHECK_AS(base && base->getAttackInfoPtr()->getStatus() == AttackInfo::sFinishing,
                      "gStarBase && gStarBase->getAttackInfo().getStatus() == AttackInfo::sFinishing"))
        return false;
    if (!hasBaseUrl()) return false;
    ModuleState& s = state();
    QUV_LOG_INFO("Request for attack finish with action '%s' (%d)\n", s.requestBaseUrl.c_str(), flag ? 1 : 0);
    gs_protocol::KeyValues params;
    gs_protocol::addFlag(params, "suka", flag);
    if (stats && *stats) gs_protocol::add(params, "stats", stats);
    if (battleTime != -1) gs_protocol::addInt32(params, "battle_time", battleTime);
    if (savedUnits && *savedUnits) gs_protocol::add(params, "saved_units", savedUnits);
    if (endReason && *endReason) gs_protocol::add(params, "end_reason", endReason);
    s.attackRequest = make("finish", params, &onAttackAnswer);
    if (!QUV_CHECK_AS(s.attackRequest != GS_HANDLE_INVALID, "gRequestAttackHandle != GS_HANDLE_INVALID")) return false;
    return true;
}

bool requestToSetupPlayerName(const char* name, bool setToZero) {
    StarBase* base = getStarBase();
    if (!QUV_CHECK_AS(base && base->canChange() && name && *name,
                      "gStarBase && gStarBase->canChange() && playerName && *playerName"))
        return false;
    if (!hasBaseUrl()) return false;
    ModuleState& s = state();
    QUV_LOG_INFO("Request for set player name '%s' with action '%s'\n", name, s.requestBaseUrl.c_str());
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "name", name);
    gs_protocol::add(params, "set_to_zero", setToZero ? "true" : "false");
    s.setNameRequest = make("set_name", params, &onNameAnswer);
    if (!QUV_CHECK_AS(s.setNameRequest != GS_HANDLE_INVALID, "gRequestSetPlayerNameHandle != GS_HANDLE_INVALID"))
        return false;
    return true;
}

bool searchStarBase(int32_t searchKind, const char* value, const char* playerName) {
    if (!QUV_CHECK_AS(!isStarBaseRequesting(), "!isStarBaseRequesting()")) return false;
    if (!QUV_CHECK_AS(searchKind >= 0 && searchKind < numStarBaseSearchParams, "searchKind < numStarBaseSearchParams"))
        return false;
    const char* text = searchKind == sbspPlayerName ? playerName : value;
    if (!(text && *text)) return false;
    static constexpr const char* kKeys[numStarBaseSearchParams] = {"game_center_id", "email", "fb_id", "player_name"};
    gs_protocol::KeyValues params;
    gs_protocol::add(params, kKeys[searchKind], text);
    protocol::sendActions(true);
    ModuleState& s = state();
    s.searchRequest = GSProtocol::makeRequestImpl("proto_gs_api/star_base/developer/search_player_id", params,
                                                  protocol::getGameAPIQueue(),
                                                  [](const GSResponseInfo& info) { onSearchAnswer(info); });
    if (!QUV_CHECK_AS(s.searchRequest != GS_HANDLE_INVALID, "gSearchStarBaseHandle != GS_HANDLE_INVALID")) return false;
    return true;
}

}  // namespace gameAPI::profile
