// Outside bytes as the war games' state answer, read into a base's war games after a known
// good state. Whatever the bytes: an answer that does not parse leaves the good state as it
// was but for its reward record, which it empties; one that parses gives a status in range,
// rows and reward entries that read back within their bounds, a reported place that is a
// row of the scoreboard (or none), and a skip price of at least one crystal outside events.
// A broken one traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/support/star_base_world.h"
#include "profile_data.pb.h"
#include "pvp_duel_tournament.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/war_games/WarGames.h"

namespace {

using gameAPI::WarGames;
namespace tour = game_logic::pvp_duel_tournament;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "war games invariant broken at line %d\n", line);
    __builtin_trap();
}

const std::string& goodState() {
    static const std::string bytes = [] {
        tour::TournamentPlayerStateInfo s;
        s.set_status(tour::TOURNAMENT_ACTIVE);
        s.set_player_id("me");
        for (const char* id : {"a", "me"}) {
            auto* row = s.add_scoreboard();
            row->set_player_id(id);
            row->set_player_name(id);
        }
        s.mutable_reward()->set_id(9);
        return s.SerializeAsString();
    }();
    return bytes;
}

bool isEntryName(const char* name) {
    for (const char* known : {"titan", "energy", "medals", "blue_credits", "duel_ticket", "module", "error"})
        if (std::strcmp(name, known) == 0) return true;
    return false;
}

void check(const WarGames& wars) {
    const int32_t status = wars.getStatus();
    expect(status >= WarGames::wgsInactive && status <= WarGames::wgsFinished);
    const int32_t rows = wars.getScoreboardSize();
    if (status == WarGames::wgsInactive) expect(rows == 0);
    if (status == WarGames::wgsStarted) expect(rows == 1);
    for (int32_t i = 0; i < rows; ++i) {
        const WarGames::ScoreboardEntry* row = wars.getRow(i);
        expect(row && std::strlen(row->id.c_str()) < 128 && std::strlen(row->bestAttack.getMatchId()) < 128);
    }
    expect(!wars.getRow(rows));
    const int32_t rewards = wars.getRewardsCount();
    expect(rewards >= 0 && rewards <= static_cast<int32_t>(WarGames::kMaxRewards));
    for (int32_t i = 0; i < rewards; ++i) expect(isEntryName(wars.getRewardEntry(i)->name.c_str()));
    const int32_t place = wars.getReportedPlace();
    if (status == WarGames::wgsFinished)
        expect(place == WarGames::kNoPlace || (place >= 1 && place <= rows));
    else
        expect(place == 0);
    const int32_t price = wars.getCrystalsNumForFinishCountdown();
    if (!wars.getIsEvent() || wars.getCrystalsReward() <= 0) expect(price >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    game_logic::profile_data::ProfileData profile;
    profile.mutable_star_base()->set_last_uid(0);
    {
        gameAPI::StarBase base(profile);
        WarGames& wars = base.getWarGames();
        const std::string& good = goodState();
        expect(wars.applyStateAnswer(good.data(), static_cast<uint32_t>(good.size())));
        if (!wars.applyStateAnswer(data, static_cast<uint32_t>(size))) {
            expect(wars.getStatus() == WarGames::wgsActive && wars.getScoreboardSize() == 2);
            expect(wars.getReward().getId() == -1);
        }
        check(wars);
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
