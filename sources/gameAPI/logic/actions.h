#pragma once
// The one place where the star base model hands its user actions to the action queue.
// Own-base actions go out only while the queue serves the own base, so the same
// operations run silently in the other modes; developer and editor actions only in
// their mode, asserting outside it.

#include <cstdint>
#include <initializer_list>

#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI::actions {

using Param = protocol::Param;

bool isOwnMode();
void own(const char* name, std::initializer_list<Param> params = {});
// A developer action by name (the table of the queue names the same actions).
void developer(const char* name, std::initializer_list<Param> params = {});
void editor(int index, std::initializer_list<Param> params = {});

}  // namespace gameAPI::actions
