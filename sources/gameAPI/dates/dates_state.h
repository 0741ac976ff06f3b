#pragma once
// The dates state kept in step with the game server: the hearts spent and added on the
// device since the last confirmed save, the version, and "unsaved", all in the "sync"
// dictionary of the account's progress; the save request and the rule deciding when the
// server's state replaces the device's. Main thread only.

#include <cstdint>
#include <string>

namespace plist {
class Elem;
}

namespace gameAPI::dates::state {

constexpr const char* kSpentHearts = "spent_hearts";
constexpr const char* kAddedHearts = "added_hearts";

// Started and stopped by the catalogue module.
bool isInitialised();
void init();
void shutdown();

// Sends the state when it is marked unsaved.
void _send();
// Per frame (from the catalogue's update): a save wanted while a save's answer was
// handled.
void _update();
// The server's state (its progress snapshot and version) against the device's.
void _applyServerState(const std::string& snapshot, int32_t version);
// While a save is in flight a server state waits for its answer.
bool isSaveInFlight();
void keepPendingServerState(const std::string& snapshot, int32_t version);

// Adds to a counter ("spent_hearts" or "added_hearts"); a negative sum gives 0.
void addCounter(const char* key, int32_t delta);
void setUnsaved(const plist::Elem& sync, bool value);
// "unsaved" of the account's "sync"; a missing one reads false.
bool isUnsaved();
// The own base's hearts with the unconfirmed counters, never below 0.
int32_t getHearts();
// The change sequence after every change the server must learn: unsaved, the progress
// file saved, the state sent.
void markChanged();

// The account the progress belongs to ("no_account" when the id is empty).
std::string currentAccount();
// No account: the id is empty or "no_account".
bool hasAccount();

}  // namespace gameAPI::dates::state
