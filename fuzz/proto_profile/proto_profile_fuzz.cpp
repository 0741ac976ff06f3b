// Parses outside bytes as a star-base answer and as a bare star-base record. Whatever
// parses must serialise to bytes that parse back to the same bytes. A parsed answer is
// then loaded into the collections that read it as they are: the tutorial (on an own
// and on an attacked base), the researched unlocks, the unlock states of every player
// record, every player record itself and the corporation record, the VIP level, the
// artifact protections and the defense-mode progress; the bytes themselves also go to
// the unlock states as raw (type, state) pairs, and as the rename answer's document to
// the own player's record. Whatever the counts, kinds and values, the collections must
// stay whole; a broken one traps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/Vary.h"
#include "core/event_ids.h"
#include "core/plist/plist.h"
#include "fuzz/support/quiet_protobuf.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/defense_mode/DefenseInfo.h"
#include "sources/gameAPI/logic/army/ArtifactProtections.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"

namespace {

using gameAPI::StarBase;

// Kept for the whole run (never destroyed, so they stay reachable).
gameAPI::ManualClock gClock;
StarBase* gOwnBase = nullptr;
StarBase* gAttackBase = nullptr;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    __builtin_printf("profile loader invariant broken at line %d\n", line);
    __builtin_trap();
}

template <class M>
bool roundTrip(const uint8_t* data, size_t size, M& message) {
    if (!message.ParseFromArray(data, static_cast<int>(size))) return false;
    const std::string once = message.SerializeAsString();
    M again;
    if (!again.ParseFromString(once)) __builtin_trap();
    if (again.SerializeAsString() != once) __builtin_trap();
    return true;
}

StarBase* makeBase(game_logic::profile_data::StarBaseEnterMode mode) {
    game_logic::profile_data::ProfileData profile;
    profile.set_mode(mode);
    profile.mutable_star_base();
    if (mode == game_logic::profile_data::MODE_ATTACK) profile.mutable_attack_mode_data();
    return new StarBase(profile);
}

// Every theme and parameter reads back within its bounds; changes keep them there.
void checkTutorial(StarBase* base, const game_logic::profile_data::ProfileData& profile) {
    gameAPI::Tutorial tutorial(base);
    expect(tutorial.load(profile));
    for (int32_t i = 0; i < tutorial.getNumThemes(); ++i) {
        const gameAPI::Tutorial::Theme* theme = tutorial.getTheme(i);
        expect(theme && theme->completeSteps >= 1);
        for (const auto& param : theme->params) {
            const char* text = tutorial.getThemeParamString(i, param.getName(), "");
            expect(text && std::strlen(text) <= gameAPI::Tutorial::kMaxParamText);
            tutorial.getThemeParamInt(i, param.getName(), 0);
            tutorial.getThemeParamBool(i, param.getName(), false);
        }
        const int32_t steps = theme->completeSteps;
        expect(tutorial.setThemeCompleteSteps(i, steps - 1) && tutorial.getThemeCompleteSteps(i) == steps);
        expect(tutorial.setThemeParamInt(i, "fuzz", steps) && tutorial.getThemeParamInt(i, "fuzz", -1) == steps);
    }
    expect(tutorial.getTheme(tutorial.getNumThemes()) == nullptr);
}

void checkResearchedUnlocks(const game_logic::profile_data::ProfileData& profile) {
    gameAPI::ResearchedUnlocks unlocks;
    unlocks.load(profile.researched_unlocks());
    const auto& entries = unlocks.getEntries();
    expect(entries.size() <= static_cast<size_t>(profile.researched_unlocks_size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        expect(entries[i].kind > gameAPI::ResearchedUnlocks::tInvalid &&
               entries[i].kind < gameAPI::ResearchedUnlocks::numTypes);
        expect(entries[i].target >= 0 && entries[i].level >= 0);
        for (size_t j = i + 1; j < entries.size(); ++j)
            expect(entries[i].kind != entries[j].kind || entries[i].target != entries[j].target);
    }
}

void checkUnlocks(const gameAPI::Unlocks& unlocks, int count) {
    expect(!unlocks.isLoaded() || (count >= 1 && count < gameAPI::Unlocks::numTypes));
    for (int32_t type = 1; type < gameAPI::Unlocks::numTypes; ++type) {
        const int32_t state = unlocks.getState(type);
        expect(state >= gameAPI::Unlocks::sNotLoaded && state <= gameAPI::Unlocks::sOpened);
        expect(unlocks.isLoaded() || state == gameAPI::Unlocks::sNotLoaded);
    }
}

// Rewards of unknown kinds are dropped; the readers answer within their bounds.
void checkDefense(StarBase* base, const game_logic::defense_mode::DefenseModeData& data, bool defenseBattle) {
    gameAPI::DefenseInfo info(base);
    info.load(data, defenseBattle);
    expect(info.getRewards().size() <= static_cast<size_t>(data.rewards_size()));
    expect(info.getNumLastResults() == data.last_results_size());
    expect(info.getRemainedTime() >= 0 && info.getResetProgressRemainedTime() >= 0);
    expect(info.getBattleRemainedTime() >= 0 && info.getBattleRemainedTime() <= info.getRemainedTime());
    expect(info.getEarnedRedCredits() >= 0);
    for (int32_t i = 0; i < info.getNumLastResults(); ++i) expect(info.getLastResultRedCreditsCount(i) >= 0);
    expect(info.getLastResultRedCreditsCount(info.getNumLastResults()) == 0);
    expect(info.canCollectReward() == (info.isFinished() && !info.isRewardCollected() && !info.getRewards().empty()));
}

void checkUnlocks(const game_logic::player_info::PlayerInfo& info) {
    gameAPI::Unlocks unlocks;
    unlocks.load(info.unlocks());
    checkUnlocks(unlocks, info.unlocks_size());
}

// A record loads whole or stays invalid; its name fits and its readers stay in bounds.
void checkPlayer(gameAPI::StarBase* base, const game_logic::player_info::PlayerInfo& info) {
    gameAPI::PlayerInfo player(base);
    const bool loaded = player.load(info);
    expect(loaded == player.isLoaded());
    expect(std::strlen(player.getName()) <= static_cast<size_t>(gameAPI::PlayerInfo::kMaxNameBytes));
    for (const char* code : {player.getDetectedCountryCode(), player.getSelectedCountryCode()})
        expect(*code == 0 || (std::strlen(code) == 2 && !(code[0] >= 'a' && code[0] <= 'z')));
    expect(player.getLeagueProgress() >= 0 && player.getLeagueProgress() <= 100);
    for (int32_t type = 0; type < gameAPI::resources::numResourceTypes; ++type)
        expect(!loaded || player.getResourceMax(type) >= 0 || player.getResource(type) < 0);
}

void checkCorporation(const game_logic::profile_data::CorporationInfo& info) {
    gameAPI::CorporationInfo corporation;
    corporation.load(info);
    expect(std::strlen(corporation.getPlayerPosition()) < 64);
    expect(corporation.getBuildsDefenseCoef() >= 1.0f);
}

// The bytes as the rename answer's document: what a success hands the record is its name.
void checkRenameAnswer(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> doc(new char[size ? size : 1]);
    std::memcpy(doc.get(), data, size);
    plist::Element* root = plist::load(doc.get(), static_cast<uint32_t>(size), nullptr);
    const std::string name = plist::Elem(root).get("player_name").getString("");
    delete root;
    gameAPI::PlayerInfo& player = *gOwnBase->getPlayerInfoPtr();
    gameAPI::PlayerNameAnswer answer{name.empty() ? 3 : 0, name.c_str()};
    player.onEvent(EVENT_PLAYER_NAME_ANSWERED, &answer);
    expect(std::strlen(player.getName()) <= static_cast<size_t>(gameAPI::PlayerInfo::kMaxNameBytes));
    expect(player.getNameSelectedCount() >= 0 || name.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Failed parses are the normal case here; keep the runtime quiet.
    fuzz::quietLogAndProtobuf();
    vary::init();
    gClock.setServerTime(1700000000);
    gClock.setLocalTime(1700000000);
    gameAPI::setClock(&gClock);
    gOwnBase = makeBase(game_logic::profile_data::MODE_OWN);
    gAttackBase = makeBase(game_logic::profile_data::MODE_ATTACK);
    gameAPI::gStarBase = gOwnBase;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    game_logic::profile_data::StarBase record;
    roundTrip(data, size, record);

    // The bytes as (type, state) pairs, bad types and states included.
    gameAPI::Unlocks raw;
    gameAPI::Unlocks::Entry pairs[gameAPI::Unlocks::numTypes + 1] = {};
    const int count = static_cast<int>(size / 2);
    for (int i = 0; i < count && i <= gameAPI::Unlocks::numTypes; ++i)
        pairs[i] = {static_cast<int8_t>(data[2 * i]), static_cast<int8_t>(data[2 * i + 1])};
    raw.load(pairs, count);
    checkUnlocks(raw, count);

    checkRenameAnswer(data, size);

    game_logic::profile_data::ProfileData profile;
    if (!roundTrip(data, size, profile)) return 0;
    checkPlayer(gOwnBase, profile.player_info());
    if (profile.has_guest_mode_data()) checkPlayer(nullptr, profile.guest_mode_data().player_info());
    if (profile.has_attack_mode_data()) checkPlayer(gAttackBase, profile.attack_mode_data().attacker_info());
    if (profile.has_corporation_info()) checkCorporation(profile.corporation_info());
    checkTutorial(gOwnBase, profile);
    checkTutorial(gAttackBase, profile);
    checkResearchedUnlocks(profile);
    checkUnlocks(profile.player_info());
    if (profile.has_guest_mode_data()) checkUnlocks(profile.guest_mode_data().player_info());
    if (profile.has_attack_mode_data()) checkUnlocks(profile.attack_mode_data().attacker_info());
    if (profile.has_vip_level()) {
        gameAPI::Vip vip(gOwnBase);
        vip.load(&profile.vip_level());
    }
    gameAPI::ArtifactProtections protections;
    protections.load(&profile.star_base().artifact_protections());
    if (profile.has_defense_mode_data()) {
        checkDefense(gOwnBase, profile.defense_mode_data(), false);
        checkDefense(gAttackBase, profile.defense_mode_data(), true);
    }
    return 0;
}
