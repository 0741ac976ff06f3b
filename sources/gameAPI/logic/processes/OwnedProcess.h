#pragma once
// Making the processes of the research, production and special buildings: a process of
// the owner's own class, listed in the base. A player's new process (own mode only)
// (own or developer mode) also takes a free drone of its side; a loaded one keeps the
// drone of its record.

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/processes/Process.h"

namespace gameAPI {

enum class ProcessStart { player, load };

template <class P>
P* makeProcess(BaseContext* starBase, BaseObjectUID* owner, ProcessStart start) {
    if (!QUV_CHECK_AS(starBase, "starBase")) return nullptr;
    // The developer base runs a player's process too, finishing it at once.
    if (start == ProcessStart::player && !starBase->isDeveloper() && !QUV_CHECK(starBase->canChange())) return nullptr;
    if (!QUV_CHECK_AS(owner && starBase->processList().canAdd(),
                      "process && mProcesses.find(process) < 0 && mProcesses.canAdd()"))
        return nullptr;
    P* process = new P(starBase, owner);
    starBase->processList().add(process);
    if (start == ProcessStart::player) process->takeDron();
    return process;
}

}  // namespace gameAPI
