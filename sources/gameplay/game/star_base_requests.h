#pragma once
// The star-base requests the scripts make. Each first makes the session listen for the
// base's arrival (event 130), so that the arrival starts the session; a refused request
// keeps listening, except the developer requests, which take it back. False when no
// request was made. Main thread.

#include <cstdint>

#include "sources/gameAPI/profile/profile.h"

namespace game {

bool requestOwnStarBase(gameAPI::profile::StarBaseKind kind);
bool requestEventStarBase();
bool requestGuestStarBase(const char* playerId);
bool requestGuestSpaceStarBase(const char* playerId);
bool requestStarBaseForAttack(const char* playerId, bool reinforcement, bool event);
bool requestSpaceStarBaseForAttack(const char* playerId, int32_t shuttle);
bool requestStarBaseForReplay(const char* matchId, bool event);
bool requestSpaceStarBaseForReplay(const char* matchId);
bool requestMission(int32_t missionKind, const char* missionName);
bool requestStarBaseForRevenge(int32_t starPortUID);
bool requestStarBaseForPVPAttack(bool tournament, bool strongestTop);
bool requestStarBaseForPVPReplay(bool tournament, bool strongestTop, const char* matchId);
bool requestStarBaseForWarAttack(int32_t starBaseId, int32_t starPortBuildId);
bool requestStarBaseForMassacreAttack(int32_t starBaseId, int32_t starPortBuildId, bool corporation);
bool requestStarBaseForTutorialAttack(const char* companyMissionId);
bool requestStarBaseForDefense();
bool requestDevStarBaseForDefense(const char* playerId, int32_t difficulty);

// The developer views.
bool dev_requestStarBase(const char* playerId, bool event, bool space);
bool dev_requestMission(const char* missionId, bool space);
bool dev_requestStarBaseForAttack(const char* playerId, int32_t group, int32_t kind);

}  // namespace game
