#pragma once
// Turns two server refusals into script notifications once the game has finished
// loading: a maintenance answer (503 or 4110, whose body is a base64 property list that
// describes the maintenance) goes to "onServerMaintenace", the base being under attack
// (4100) to "onStarBaseUnderAttack". Each delivery needs its own end of loading (event
// 76); the end of the game session (event 148) forgets what is pending. Main thread.

#include <cstdint>

namespace plist {
class Element;
}

namespace server_error_checker {

// Clears the flags and registers for events 129, 76 and 148.
void init();
// Forgets what is pending and unregisters.
void shutdown();
void onEvent(uint8_t id, void* data);

// A maintenance body: its base64 decoded; when that gives more than 8 bytes holding a
// property list's marker ("REV3_PBH" first or "<plist" anywhere), `*marked` is set and
// the parsed list (null when it does not parse) is returned.
plist::Element* _decodeMaintenance(const uint8_t* body, uint32_t size, bool* marked);

}  // namespace server_error_checker
