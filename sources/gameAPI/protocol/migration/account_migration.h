#pragma once
// Account migration: moves a player's game to another device. On the old device the
// server gives a short secret key; on the new one the player types it, the server says
// which account it belongs to, and on confirmation the game switches to that account and
// restarts. Answers reach the scripts' game-API event handler ("onSecretKeyObtained",
// "onSecretKeyValidated", "onSecretKeyInvalidated"). Main thread only.

#include <cstdint>

namespace gameAPI {
class StarBase;
}

namespace gameAPI::accMigration {

// What the module (and the coupons beside it) reaches in the layers above it; may stay null.
struct Hooks {
    // Takes the account id as the root's pending account switch and restarts the game.
    void (*switchAccount)(const char* accountId) = nullptr;
    // The current star base, which the profile module owns; without it there is none.
    StarBase* (*starBase)() = nullptr;
};
void setHooks(const Hooks& hooks);
// The current base through the hook, and the same only when it is the player's own.
StarBase* currentBase();
StarBase* ownBase();

// Asks for a migration key; false without a star base.
bool obtainKey();
// Asks the server whose key `key` is.
void checkKeyOnServer(const char* key);
// Switches to `accountId` and restarts, on the next update of queue 9.
void perform_migration(const char* accountId);
// The handler of event 80 for both requests (the profile module registers it).
void onEvent(uint8_t event, void* data);

}  // namespace gameAPI::accMigration
