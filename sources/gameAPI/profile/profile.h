#pragma once
// The profile module: the current star base and the requests that replace it (the own,
// event and editor bases, attack targets, replays, the developer views), and the requests
// on the base already shown (attack start and finish, player name, developer player
// search). Every request goes on the game-API queue (32 requests, 45 s, 4 attempts, one
// at a time in the order they were made), which the user-action batches share, and every
// answer comes back as an engine event: 130 when a new current base exists, 132 before a
// base is deleted, 129 for a failed answer, 133 to 136 for the requests on the shown base.
// Main thread.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "sources/gameAPI/logic/ProfileRequests.h"
#include "sources/gameAPI/logic/player/PlayerNameAnswer.h"

namespace gs_protocol {
class KeyValues;
}
namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {
class StarBase;
struct ScriptCallback;
}

namespace gameAPI::profile {

// Kinds of the own-base request (script table "profile").
enum StarBaseKind : int32_t { btOwn = 0, btEditor = 1, btEvent = 2 };

// Keys of the developer player search (script table "StarBaseSearchParam").
enum StarBaseSearchParam : int32_t {
    sbspGameCenter = 0,
    sbspEmail = 1,
    sbspFBId = 2,
    sbspPlayerName = 3,
    numStarBaseSearchParams = 4,
};

// Payload of event 135 (the player's record hears it).
using PlayerNameAnswer = gameAPI::PlayerNameAnswer;

// Payload of event 136: the found player's id (empty when none) and whether it is online.
struct PlayerFound {
    const char* playerId = "";
    bool online = false;
};

// What the module reaches in the layers above it; every member may stay null.
struct Hooks {
    // Whether the game session has started: connection trouble on a star-base path reaches
    // the scripts ("onInternetConnectionStateChanged") only then.
    bool (*sessionStarted)() = nullptr;
    // The own base's stored server profile and the digest the server recorded with it.
    void (*setServerProfile)(const char* data, uint32_t size, const char* digest) = nullptr;
    // The privacy-agreement check of an own base whose tutorial is not active.
    void (*checkPrivacy)(const game_logic::profile_data::ProfileData& profile) = nullptr;
    // The id of a rewarded video watched long enough ago to count; false when none.
    bool (*watchedVideo)(simple_string<64>& id) = nullptr;
    // A push token waiting to reach the server; taken by the call.
    bool (*takePushToken)(simple_string<256>& token) = nullptr;
    // The ratings, strongest-top and recruiting modules: started with the module (they
    // listen for the removal of the current base), stopped with it.
    void (*startRatingModules)() = nullptr;
    void (*stopRatingModules)() = nullptr;
};
void setHooks(const Hooks& hooks);

// The profile's side of the model's requests; the root installs it once. A country change
// is the root's to answer.
class Requests : public ProfileRequests {
public:
    bool requestAttackStart(int32_t starPortBuildId) override;
    bool requestAttackFinish(bool suka, const char* stats, const char* savedUnits, const char* endReason,
                             int32_t battleTime) override;
    bool isWarOrMassacreAttack() override;
    bool requestPlayerName(const char* name, bool setToZero) override;
    void setChatNickname(const char* name) override;
    void setChatStatus(const char* key, const char* value) override;
    void countryChanged() override {}
    bool isPayer() override;
    int32_t adsSegment() override;
    BaseContext* currentBase() override;
};

// The profile's call into scripts: "onInternetConnectionStateChanged"(state), a global
// that scripts hear with or without a star base.
const ScriptCallback& connectionStateCallback();

// The game root's start and stop at every game (re)start. The stop sends the pending
// actions; a queue that still carries requests is kept for the next start, so that those
// actions reach the server before anything the next session asks.
void init();
void shutdown();
bool isInited();

// The current star base, or null.
StarBase* getStarBase();
// The current star base when it is the player's own, else null.
StarBase* getOwnStarBase();

// The one way a star base is requested: baseUrl + "/" + action with `params` (may be null).
// False, without a request, for an empty path part, while another star-base or search
// request is in flight, or when the request client refuses it.
bool requestStarBaseImpl(const char* baseUrl, const char* action, gs_protocol::KeyValues* params);
bool requestOwnStarBase(int32_t kind);
// The own player moved between the planet and the space base: new request and actions paths.
bool switchOwnBase();
bool requestAttackStarBase(const char* playerId, bool afterDownloadContent, bool addReinforcement, bool event);
bool requestReplay(const char* matchId, bool event, bool space);
bool requestDeveloperStarBase(const char* playerId, bool event, bool space);
// kind picks the debug path: 14 company, 15 space base, 16 space company, 17 corporation
// massacre, any other the star base.
bool requestDebugAttack(const char* playerId, int32_t group, int32_t kind);
bool isStarBaseRequesting();

// Posts event 132, deletes the current base (not a kept one) and stops the action queue.
void resetStarBase();

// The developer reload: stops the current own base and keeps it, with its send interval
// and next action number, for the next own-base request, which then asks the server nothing.
bool keepStarBase();

// Requests on the base shown.
bool requestAttackStart(int32_t starPortBuildId);
bool requestAttackFinish(bool flag, const char* stats, const char* savedUnits, const char* endReason,
                         int32_t battleTime);
bool requestToSetupPlayerName(const char* name, bool setToZero);
bool searchStarBase(int32_t searchKind, const char* value, const char* playerName);

// Base URL of the last star-base request ("" before the first).
const char* getRequestBaseUrl();

// The account migration's source account, sent once with the next own-base request.
void setSourceAccountId(const char* accountId);
// A rewarded video was watched: the next star-base request says so, with the match type.
void setAfterVideoAd(bool after);
void setTypeAfterVideoAd(const char* matchType);

// Values of the own base's answer.
bool isTester();
bool isPayer();
void setPayer(bool payer);
int32_t getAdSegment();

// Marks of the scripts' attack requests, read by the attack start and the attack session.
struct AttackMarks {
    bool revenge = false;
    bool corporationWar = false;
    bool massacre = false;
    bool corporationMassacre = false;
    bool warGame = false;
    bool warGameMassacre = false;
};
AttackMarks& attackMarks();
// The space shuttle of a space attack (-1 none), consumed by the next attack start.
void setSpaceShuttle(int32_t buildId);
int32_t getSpaceShuttle();
// The star port the attack session has selected (-1 none).
void setSelectedStarPort(int32_t buildId);
int32_t getSelectedStarPort();
// The war or massacre target base that the next attack start names (-1 none).
void setWarStarBaseId(int32_t id);
// The star port of the last debug attack request (-1 none).
int32_t getDevStarPort();
bool isReinforcementRequested();
bool isFreshSearch();

}  // namespace gameAPI::profile
