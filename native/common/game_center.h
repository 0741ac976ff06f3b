#pragma once
// The game center: sign-in through the platform's hook (none on this platform, so it
// always fails), the achievements screen and the signed-in player's name. Main thread.

namespace game_center {

// Asks the platform to sign in; false (logged) without a hook or when it fails.
bool login();
// True while a sign-in is in progress.
bool isLoggingIn();
bool isLoggedIn();
// Needs a signed-in player: here it only logs that and gives false.
bool showAchievementsUI();
// The player's name: empty unless a platform sign-in set it.
const char* getPlayerName();
void setPlayerName(const char* name);
// Signs the player out; without a sign-in it only logs that.
void logout();
// Forgets the sign-in state and the name.
void shutdown();

}  // namespace game_center
