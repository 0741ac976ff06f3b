// Binding file of the scripts' star-base requests. Each request first makes the game
// session listen for the base's arrival (event 130), so that the arrival starts it; only
// the developer requests take that back when they make no request.

#include "sources/gameAPI/logic/script/StarBaseRequests_exports.h"

#include "core/prerequisites.h"
#include "gs_protocol.pb.h"
#include "lua/luaBind.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameplay/game/session.h"
#include "special_offers.pb.h"

namespace {

namespace profile = gameAPI::profile;

// Grants of the store's downloadable content; nothing fills them on this platform.
game_logic::special_offers::SyncActions& pendingGrants() {
    static game_logic::special_offers::SyncActions grants;
    return grants;
}

bool hasText(const char* text) { return text && *text; }

bool request(const char* baseUrl, const char* action, gs_protocol::KeyValues& params) {
    return profile::requestStarBaseImpl(baseUrl, action, &params);
}

bool withPlayer(const char* baseUrl, const char* action, const char* key, const char* value) {
    gs_protocol::KeyValues params;
    gs_protocol::add(params, key, value);
    return request(baseUrl, action, params);
}

bool own(int32_t kind) {
    game::listenForStarBase();
    game::setLoadingTimedOut(false);
    profile::setSelectedStarPort(-1);
    return profile::requestOwnStarBase(kind);
}

// Read as an enumeration, whose converter warns about an argument that is not a number.
bool requestOwnStarBase(profile::StarBaseKind kind) { return own(kind); }
bool requestEventStarBase() { return own(profile::btEvent); }

bool guest(const char* baseUrl, const char* playerId) {
    game::listenForStarBase();
    if (!hasText(playerId)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "playerId && *playerId");
        return false;
    }
    return withPlayer(baseUrl, "enter", "player_id", playerId);
}

bool requestGuestStarBase(const char* playerId) { return guest("proto_gs_api/star_base/guest", playerId); }
bool requestGuestSpaceStarBase(const char* playerId) {
    return guest("proto_gs_api/space_star_base/guest", playerId);
}

bool requestStarBaseForAttack(const char* playerId, bool reinforcement, bool event) {
    game::listenForStarBase();
    const bool timedOut = game::isLoadingTimedOut();
    game::setLoadingTimedOut(false);
    return profile::requestAttackStarBase(playerId ? playerId : "", timedOut, reinforcement, event);
}

bool requestSpaceStarBaseForAttack(const char* playerId, int32_t shuttle) {
    game::listenForStarBase();
    profile::setSpaceShuttle(shuttle);
    if (!hasText(playerId)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Invalid player id for attack to space star base!\"");
        return false;
    }
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "player_id", playerId);
    gs_protocol::addInt32(params, "space_shuttle_build_id", shuttle);
    return request("proto_gs_api/space_star_base/attack", "preview", params);
}

bool requestStarBaseForReplay(const char* matchId, bool event) {
    game::listenForStarBase();
    return profile::requestReplay(matchId, event, false);
}

bool requestSpaceStarBaseForReplay(const char* matchId) {
    game::listenForStarBase();
    return profile::requestReplay(matchId, false, true);
}

bool requestMission(int32_t, const char* missionName) {
    game::listenForStarBase();
    if (!hasText(missionName)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "missionName && *missionName");
        return false;
    }
    return withPlayer("proto_gs_api/company/attack", "preview", "player_id", missionName);
}

// The developer requests stop listening again when they make no request.
bool developerOutcome(bool made) {
    if (!made) game::stopListeningForStarBase();
    return made;
}

bool dev_requestStarBase(const char* playerId, bool event, bool space) {
    game::listenForStarBase();
    return developerOutcome(profile::requestDeveloperStarBase(playerId, event, space));
}

bool dev_requestMission(const char* missionId, bool space) {
    game::listenForStarBase();
    if (!gameAPI::gStarBase) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gStarBase");
        return developerOutcome(false);
    }
    if (!hasText(missionId)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "playerId && *playerId");
        return developerOutcome(false);
    }
    const char* baseUrl = space ? "proto_gs_api/space_company/developer" : "proto_gs_api/company/developer";
    return developerOutcome(withPlayer(baseUrl, "enter", "player_id", missionId));
}

bool dev_requestStarBaseForAttack(const char* playerId, int32_t group, int32_t kind) {
    game::listenForStarBase();
    return developerOutcome(profile::requestDebugAttack(playerId, group, kind));
}

bool requestStarBaseForRevenge(int32_t starPortUID) {
    game::listenForStarBase();
    if (starPortUID <= 0) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "starPortUID > 0");
        return false;
    }
    gs_protocol::KeyValues params;
    const bool made = request("proto_gs_api/star_base/revenge", "preview", params);
    if (made) profile::attackMarks().revenge = true;
    return made;
}

const char* pvpPath(bool tournament, bool strongestTop) {
    if (tournament) return "proto_gs_api/pvp_duel_tournament_attack";
    return strongestTop ? "proto_gs_api/strongest_top_attack" : "proto_gs_api/pvp_duel_attack";
}

bool requestStarBaseForPVPAttack(bool tournament, bool strongestTop) {
    game::listenForStarBase();
    gs_protocol::KeyValues params;
    return request(pvpPath(tournament, strongestTop), "preview", params);
}

bool requestStarBaseForPVPReplay(bool tournament, bool strongestTop, const char* matchId) {
    game::listenForStarBase();
    if (!hasText(matchId)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "matchId && *matchId");
        return false;
    }
    return withPlayer(pvpPath(tournament, strongestTop), "replay", "match_id", matchId);
}

// The war games: the target's star port, and its base only when one is named.
bool warAttack(const char* baseUrl, int32_t starBaseId, int32_t starPortBuildId) {
    gs_protocol::KeyValues params;
    gs_protocol::addInt32(params, "star_port_build_id", starPortBuildId);
    if (starBaseId >= 0) gs_protocol::addInt32(params, "star_base_id", starBaseId);
    const bool made = request(baseUrl, "preview", params);
    profile::setWarStarBaseId(starBaseId);
    return made;
}

bool requestStarBaseForWarAttack(int32_t starBaseId, int32_t starPortBuildId) {
    game::listenForStarBase();
    const bool made = warAttack("proto_gs_api/corporation_war_v2_attack", starBaseId, starPortBuildId);
    profile::attackMarks().corporationWar = true;
    profile::attackMarks().warGame = true;
    return made;
}

bool requestStarBaseForMassacreAttack(int32_t starBaseId, int32_t starPortBuildId, bool corporation) {
    game::listenForStarBase();
    const bool made = warAttack(corporation ? "proto_gs_api/corporation_massacre_attack" : "proto_gs_api/massacre_attack",
                                starBaseId, starPortBuildId);
    if (corporation) profile::attackMarks().corporationMassacre = true;
    else profile::attackMarks().massacre = true;
    profile::attackMarks().warGameMassacre = true;
    return made;
}

// A missing text is refused rather than sent empty.
bool requestStarBaseForTutorialAttack(const char* companyMissionId) {
    game::listenForStarBase();
    if (!companyMissionId) return false;
    return withPlayer("proto_gs_api/tutorial/attack", "preview", "company_mission_id", companyMissionId);
}

bool requestStarBaseForDefense() {
    game::listenForStarBase();
    gs_protocol::KeyValues params;
    return request("proto_gs_api/star_base/defense", "preview", params);
}

bool requestDevStarBaseForDefense(const char* playerId, int32_t difficulty) {
    game::listenForStarBase();
    if (!playerId) return false;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "player_id", playerId);
    gs_protocol::addInt32(params, "difficulty", difficulty);
    return request("proto_gs_api/star_base/defense", "select_starbase", params);
}

// Read as an enumeration, whose converter warns about an argument that is not a number.
bool searchStarBase(profile::StarBaseSearchParam kind, const char* value, const char* playerName) {
    return profile::searchStarBase(kind, value, playerName);
}

constexpr lua::Constant kKinds[] = {
    QUV_LUA_CONSTANT_OF(profile, btOwn),
    QUV_LUA_CONSTANT_OF(profile, btEditor),
    QUV_LUA_CONSTANT_OF(profile, btEvent),
};
constexpr lua::Constant kSearchParams[] = {
    QUV_LUA_CONSTANT_OF(profile, sbspGameCenter),
    QUV_LUA_CONSTANT_OF(profile, sbspEmail),
    QUV_LUA_CONSTANT_OF(profile, sbspFBId),
    QUV_LUA_CONSTANT_OF(profile, sbspPlayerName),
};

bool hasNewSteamDLC() { return pendingGrants().actions_size() > 0; }

bool applySteamDLC() {
    // The special offers that would take the grants are not in this build.
    pendingGrants().Clear();
    return true;
}

}  // namespace

void registerStarBaseRequestExports() {
    lua::addConstants<"profile", kKinds>();
    lua::addConstants<"StarBaseSearchParam", kSearchParams>();
    lua::addFunction<"profile_isStarBaseRequesting", &profile::isStarBaseRequesting>();
    lua::addFunction<"profile_setTypeAfterVideoAdForRequestStarBase", &profile::setTypeAfterVideoAd>();
    lua::addFunction<"searchStarBase", &searchStarBase>();
    lua::addFunction<"requestOwnStarBase", &requestOwnStarBase>();
    lua::addFunction<"requestEventStarBase", &requestEventStarBase>();
    lua::addFunction<"requestGuestStarBase", &requestGuestStarBase>();
    lua::addFunction<"requestGuestSpaceStarBase", &requestGuestSpaceStarBase>();
    lua::addFunction<"requestStarBaseForAttack", &requestStarBaseForAttack>();
    lua::addFunction<"requestSpaceStarBaseForAttack", &requestSpaceStarBaseForAttack>();
    lua::addFunction<"requestStarBaseForReplay", &requestStarBaseForReplay>();
    lua::addFunction<"requestSpaceStarBaseForReplay", &requestSpaceStarBaseForReplay>();
    lua::addFunction<"requestMission", &requestMission>();
    lua::addFunction<"dev_requestStarBase", &dev_requestStarBase>();
    lua::addFunction<"dev_requestMission", &dev_requestMission>();
    lua::addFunction<"dev_requestStarBaseForAttack", &dev_requestStarBaseForAttack>();
    lua::addFunction<"requestStarBaseForRevenge", &requestStarBaseForRevenge>();
    lua::addFunction<"requestStarBaseForPVPAttack", &requestStarBaseForPVPAttack>();
    lua::addFunction<"requestStarBaseForPVPReplay", &requestStarBaseForPVPReplay>();
    lua::addFunction<"requestStarBaseForWarAttack", &requestStarBaseForWarAttack>();
    lua::addFunction<"requestStarBaseForMassacreAttack", &requestStarBaseForMassacreAttack>();
    lua::addFunction<"requestStarBaseForTutorialAttack", &requestStarBaseForTutorialAttack>();
    lua::addFunction<"requestStarBaseForDefense", &requestStarBaseForDefense>();
    lua::addFunction<"requestDevStarBaseForDefense", &requestDevStarBaseForDefense>();
    lua::addFunction<"hasNewSteamDLC", &hasNewSteamDLC>();
    lua::addFunction<"applySteamDLC", &applySteamDLC>();
}
