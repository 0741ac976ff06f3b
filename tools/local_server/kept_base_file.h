#pragma once
// The kept base's file: the player's star base and record as they stood when it was
// written, each running upgrade with the time it has run then, and the daily-rewards
// calendar and the daily missions. One line "korvessa-kept-base 1 <written at, seconds
// since 1970>", then the serialised base. A file written before the calendar and the
// missions were kept has neither: they start afresh.

#include <cstdint>
#include <map>
#include <string>

#include "profile_data.pb.h"

namespace local_server {

struct StoredBase {
    // Only `star_base`, `player_info`, the calendar (`daily_rewards`, `daily_reward_day`,
    // `daily_rewards_reset_time`) and `mission_levels` are kept: the rest of an own-base
    // answer is made afresh in each session (the offers' addresses name the session's port).
    game_logic::profile_data::ProfileData base;
    std::map<uint32_t, uint32_t> upgradeStarted;  // building uid -> server time
    // Whether the file held a sound calendar and sound missions; a part it lacks or that
    // is broken is left out of `base`.
    bool hasCalendar = false;
    bool hasMissions = false;
    // Why a broken part was left out; empty when none was.
    std::string leftOut;
};

// Empty when the base lacks a required part.
std::string encodeStoredBase(const game_logic::profile_data::ProfileData& base,
                             const std::map<uint32_t, uint32_t>& upgradeStarted, uint32_t now);
// False, with the reason, for bytes that are no kept base.
bool decodeStoredBase(const std::string& bytes, StoredBase& out, std::string& problem);

// `bytes` in `path`, written to a new file beside it, flushed to the disk and renamed over
// it, so that a crash leaves either the old file or the new one whole.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& problem);

// What reading the file at start-up found.
enum class StoredBaseState {
    Missing,  // no file yet: a new player's base
    Loaded,
    LoadedInPart,  // the base loaded, a broken part left out (`problem`): the file copied to `asidePath`
    SetAside,  // unreadable or broken: renamed to `asidePath`, a new player's base
    Stuck,     // unreadable or broken and it could not be moved: not to be written over
};
StoredBaseState readStoredBase(const std::string& path, StoredBase& out, std::string& asidePath,
                               std::string& problem);

}  // namespace local_server
