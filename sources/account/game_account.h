#pragma once
// The game's side of the outside sign-in services Game Center, Facebook, Idnet and
// Yandex: a service whose identity is new or belongs to the player's own account is
// connected at once; one that already owns another game base keeps that base's
// description as awaiting, so that the scripts can offer to switch to it (an account
// migration and a restart) or to stay. Main thread only.

#include <cstdint>

namespace game_account {

// The game root's start and stop: the record cleared, events 117, 142 and 100.
void start();
void stop();
void onEvent(uint8_t id, void* data);

// Keeps the base a service identity owns as awaiting and tells the base's script
// object; false (the record empty) without a name, or for a base that is not new and
// has no rank.
bool setupBaseInfo(int service, const char* accountId, bool isNewEmpty, int rank, const char* name);

bool hasServiceAwaiting();
int getAwaitingService();
const char* getServiceConnectedBaseAccountId();
bool isServiceConnectedBaseNewEmpty();
int getServiceConnectedBaseRank();
const char* getServiceConnectedBaseName();
bool cancelServiceAwaiting();
bool changeBase();
bool isFacebookConnected();
bool signinFacebook();
bool signoutFacebook();
void showAchievementsUI();
void loginGameCenter();
bool isGameCenterConnected();

}  // namespace game_account
