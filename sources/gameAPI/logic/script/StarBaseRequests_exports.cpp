// Binding file of the scripts' star-base requests; the session builds and sends them.

#include "sources/gameAPI/logic/script/StarBaseRequests_exports.h"

#include "lua/luaBind.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameplay/game/star_base_requests.h"
#include "special_offers.pb.h"

namespace {

namespace profile = gameAPI::profile;

// Grants of the store's downloadable content; nothing fills them on this platform.
game_logic::special_offers::SyncActions& pendingGrants() {
    static game_logic::special_offers::SyncActions grants;
    return grants;
}

bool hasNewSteamDLC() { return pendingGrants().actions_size() > 0; }

bool applySteamDLC() {
    // The special offers that would take the grants are not in this build.
    pendingGrants().Clear();
    return true;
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

}  // namespace

void registerStarBaseRequestExports() {
    using profile::StarBaseSearchParam;
    lua::addConstants<"profile", kKinds>();
    lua::addConstants<"StarBaseSearchParam", kSearchParams>();
    lua::addFunction<"profile_isStarBaseRequesting", &profile::isStarBaseRequesting>();
    lua::addFunction<"profile_setTypeAfterVideoAdForRequestStarBase", &profile::setTypeAfterVideoAd>();
    // Read as an enumeration, whose converter warns about an argument that is not a number.
    lua::addFunction<"searchStarBase",
                     lua::as<bool(StarBaseSearchParam, const char*, const char*), &profile::searchStarBase>>();
    lua::addFunction<"requestOwnStarBase", &game::requestOwnStarBase>();
    lua::addFunction<"requestEventStarBase", &game::requestEventStarBase>();
    lua::addFunction<"requestGuestStarBase", &game::requestGuestStarBase>();
    lua::addFunction<"requestGuestSpaceStarBase", &game::requestGuestSpaceStarBase>();
    lua::addFunction<"requestStarBaseForAttack", &game::requestStarBaseForAttack>();
    lua::addFunction<"requestSpaceStarBaseForAttack", &game::requestSpaceStarBaseForAttack>();
    lua::addFunction<"requestStarBaseForReplay", &game::requestStarBaseForReplay>();
    lua::addFunction<"requestSpaceStarBaseForReplay", &game::requestSpaceStarBaseForReplay>();
    lua::addFunction<"requestMission", &game::requestMission>();
    lua::addFunction<"dev_requestStarBase", &game::dev_requestStarBase>();
    lua::addFunction<"dev_requestMission", &game::dev_requestMission>();
    lua::addFunction<"dev_requestStarBaseForAttack", &game::dev_requestStarBaseForAttack>();
    lua::addFunction<"requestStarBaseForRevenge", &game::requestStarBaseForRevenge>();
    lua::addFunction<"requestStarBaseForPVPAttack", &game::requestStarBaseForPVPAttack>();
    lua::addFunction<"requestStarBaseForPVPReplay", &game::requestStarBaseForPVPReplay>();
    lua::addFunction<"requestStarBaseForWarAttack", &game::requestStarBaseForWarAttack>();
    lua::addFunction<"requestStarBaseForMassacreAttack", &game::requestStarBaseForMassacreAttack>();
    lua::addFunction<"requestStarBaseForTutorialAttack", &game::requestStarBaseForTutorialAttack>();
    lua::addFunction<"requestStarBaseForDefense", &game::requestStarBaseForDefense>();
    lua::addFunction<"requestDevStarBaseForDefense", &game::requestDevStarBaseForDefense>();
    lua::addFunction<"hasNewSteamDLC", &hasNewSteamDLC>();
    lua::addFunction<"applySteamDLC", &applySteamDLC>();
}
