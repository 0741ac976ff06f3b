#pragma once
// The offline mode: a new player plays the first tutorials while the server is out of
// reach. While the mode is active the own base's buildings and resources and the
// tutorials completed are kept in a local state, saved checksummed and scrambled in the
// documents file "om"; the requests of the base and of the tutorial attack are answered
// locally, the own base's with the starting base and the state's buildings and resources.
// Once "TutorialAttack3" is done and the real base is loaded, the tutorials and buildings
// made offline are applied to it. Every way of ending deletes "om". Main thread.

#include <cstdint>
#include <string>

#include "sources/developer/ordered_plist.h"

namespace offline_mode {

// The two-byte key "om" is scrambled with: a setting with its default, which the
// environment ("KORVESSA_OFFLINE_KEY", four hexadecimal digits) may override. Never logged.
struct Settings {
    uint8_t key[2] = {0x4b, 0x76};
};
void loadSettings();
const Settings& getSettings();
void setSettings(const Settings& settings);

// The paths answered locally while the mode is active.
constexpr const char* kLocalPaths[] = {
    "proto_gs_api/star_base/owner/enter",      "proto_gs_api/star_base/owner/apply_actions",
    "proto_gs_api/star_base/owner/set_key_value", "proto_gs_api/tutorial/attack/enter",
    "proto_gs_api/tutorial/attack/apply_actions", "proto_gs_api/tutorial/attack/preview",
    "proto_gs_api/tutorial/attack/finish",
};
constexpr float kLocalAnswerDelay = 0.1f;

bool isActive();
bool isCompleted();

// Entering the mode (developer tools and tests): the state of "om" when its checksum
// matches, else an empty one; the request hook and the event handlers installed.
bool enter();
// Ends the mode: the state, "om", the request hook and the pending answers go.
void removeSelf();

void saveState();
void updateTutorials();
void onEvent(uint8_t id, void* data);
// The headquarters' level changed while the mode runs: the scene of the next own base
// skips the tutorial, also when the mode has ended in between; false withdraws it.
void setSkipTutorialRequested(bool requested);

// The state as it stands (for the tools that show it).
const ordered_plist::Node& getState();
// The bytes of "om" for a state, and a state from those bytes (false, logged, when they
// are damaged or their checksum does not match).
std::string buildStateFile(const ordered_plist::Node& state);
bool readStateFile(const char* data, uint32_t size, ordered_plist::Node& out);

// The local answers' delivery, a handler of update queue 9.
void deliverAnswers(float dt);
int getNumPendingAnswers();

}  // namespace offline_mode
