// Outside bytes as the corporate war's state answer. One base keeps its war from input
// to input, so slots are refilled over earlier ones. Whatever the bytes, lists keep
// within their capacities, a body that does not parse changes nothing, a slot holds no
// id its corporation did not send, and every reader stays within its lists; a broken
// one traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "corporation_war.pb.h"
#include "fuzz/support/star_base_world.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/CorporateWars.h"

namespace {

using gameAPI::CorporateWars;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "corporate war invariant broken at line %d\n", line);
    __builtin_trap();
}

std::unique_ptr<gameAPI::StarBase> gBase;

// Everything a script may read, past each list and below it as well.
void readWar(const CorporateWars& w) {
    expect(w.corporationsCount() >= 0 && w.corporationsCount() <= 4);
    expect(w.rewardsCount() >= 0 && w.rewardsCount() <= 10);
    expect(w.getLastWarResultsCount() >= 0 && w.getLastWarResultsCount() <= 3);
    for (int32_t i = -2; i <= 11; ++i) {
        (void)w.getLastWarResult(i);
        (void)w.getDestroyPercent(i);
        (void)w.chestType(i);
        (void)w.chestCount(i);
        const CorporateWars::Corporation* c = w.getCorporation(i);
        expect((c != nullptr) == (i == -1 || (i >= 0 && i < w.corporationsCount())));
        if (c) {
            expect(std::strlen(c->name.c_str()) <= 127 && std::strlen(c->id.c_str()) <= 127);
            expect(std::strlen(c->logo.bgColor.c_str()) <= 127 && std::strlen(c->logo.shapeColor.c_str()) <= 127);
        }
    }
    (void)w.getMembersCount();
    (void)w.getCantJoinTimer();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    game_logic::profile_data::ProfileData profile;
    profile.set_player_id("fixture-player");
    profile.set_corporation_id("corp-1");
    profile.mutable_star_base()->set_last_uid(0);
    gBase = std::make_unique<gameAPI::StarBase>(profile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CorporateWars& w = gBase->getCorporateWars();
    const int32_t status = w.getStatus();
    const int32_t count = w.corporationsCount();
    const int32_t chests = w.rewardsCount();
    const int32_t results = w.getLastWarResultsCount();
    if (!w.applyStateAnswer(data, static_cast<uint32_t>(size))) {
        expect(w.getStatus() == status && w.corporationsCount() == count && w.rewardsCount() == chests &&
               w.getLastWarResultsCount() == results);
    } else {
        game_logic::corporation_war::CorporationWarState state;
        expect(state.ParseFromArray(data, static_cast<int>(size)));
        for (int32_t i = 0; i < w.corporationsCount(); ++i) {
            const auto& sent = state.corporations(i);
            if (!sent.has_corporation_id()) expect(w.getCorporation(i)->id.empty());
            if (!sent.has_members_count()) expect(w.getCorporation(i)->membersCount == 0);
        }
        if (state.status() != game_logic::corporation_war::NO_ACTIVE) expect(w.getLastWarResultsCount() == results);
    }
    readWar(w);
    return 0;
}
