// Outside bytes as the answers of the duel requests: the first byte picks the answer
// (even: a duel state, odd: the history; bit 1 marks a state as the search's), the rest is
// its body, fed twice into the own player's duel information. Whatever the bytes, the
// lists stay within their limits, statuses and counters in range, and every getter
// answers; a broken one traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/support/star_base_world.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/duels/DuelInfo.h"

namespace {

using gameAPI::DuelInfo;
using gameAPI::DuelState;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "duel invariant broken at line %d\n", line);
    __builtin_trap();
}

void checkState(DuelState& s) {
    expect(s.getStatus() >= DuelState::dsNo && s.getStatus() <= DuelState::numDuelStatus);
    expect(s.getPlayersNum() >= 0 && s.getPlayersNum() <= static_cast<int32_t>(DuelState::kMaxPlayers));
    expect(s.getRequiredUnitsNum() >= 0 &&
           s.getRequiredUnitsNum() <= static_cast<int32_t>(DuelState::kMaxRequiredUnits));
    for (int32_t i = -1; i <= s.getPlayersNum(); ++i) {
        for (const char* text : {s.getPlayerId(i), s.getPlayerName(i), s.getPlayerCorporationId(i),
                                 s.getPlayerCorporationName(i), s.getPlayerCountry(i)})
            expect(text && std::char_traits<char>::length(text) < 64);
        if (i >= 0 && i < s.getPlayersNum()) {
            const bool draw = !s.getPlayerIsWinner(i) && !s.getPlayerIsLooser(i);
            expect(s.getPlayerIsWinner(i) != s.getPlayerIsLooser(i) || draw);
        }
    }
    for (int32_t i = -1; i <= s.getRequiredUnitsNum(); ++i) {
        const int32_t type = s.getRequiredUnitType(i);
        expect(i >= 0 && i < s.getRequiredUnitsNum() ? type >= -1 && type < 10 : type == 10);
    }
    expect(!s.getConfigReward().isModule && s.getConfigReward().moduleTier == 3);
}

void check(DuelInfo& duels) {
    checkState(*duels.getCurrentDuelState());
    expect(duels.getDuelHistoryNum() >= 0 && duels.getDuelHistoryNum() <= static_cast<int32_t>(DuelInfo::kMaxHistory));
    for (int32_t i = 0; i < duels.getDuelHistoryNum(); ++i) {
        DuelState* entry = duels.getDuelHistory(i);
        expect(entry != nullptr);
        checkState(*entry);
    }
    expect(duels.getDuelHistory(duels.getDuelHistoryNum()) == nullptr);
    expect(duels.getCurrentWins() >= 0);
    expect(duels.getWaitTime() >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    game_logic::profile_data::ProfileData profile;
    profile.set_player_id("fuzz-own");
    profile.mutable_star_base()->set_last_uid(0);
    {
        gameAPI::StarBase base(profile);
        gameAPI::gStarBase = &base;
        DuelInfo& duels = *base.getPlayerInfoPtr()->getDuelInfo();
        const int bodySize = static_cast<int>(size - 1);
        for (int pass = 0; pass < 2; ++pass) {
            if (data[0] % 2 == 0)
                duels.applyStateAnswer(data + 1, bodySize, (data[0] & 2) != 0);
            else
                duels.applyHistoryAnswer(data + 1, bodySize);
            check(duels);
        }
        gameAPI::gStarBase = nullptr;
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
