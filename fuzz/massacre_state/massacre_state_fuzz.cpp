// Outside bytes as the state answers of the two massacres: the first byte picks the kind
// (even: the corporation massacre, odd: the player massacre), the rest is the body. One
// base with a VIP bonus keeps its massacres from input to input, so slots are refilled
// over earlier ones. Whatever the bytes, lists keep within their capacities, a body that
// does not parse changes nothing, and every reader stays within its lists; a broken one
// traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fuzz/support/star_base_world.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/Massacres.h"

namespace {

using gameAPI::BaseMassacre;
using gameAPI::CorpMassacre;
using gameAPI::PlayerMassacre;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "massacre invariant broken at line %d\n", line);
    __builtin_trap();
}

constexpr const char* kVipDocument =
    "<plist version=\"1.0\"><dict><key>bonuses</key><array><dict/><dict><key>receiving_blue_credits</key>"
    "<real>10</real></dict></array></dict></plist>";

std::unique_ptr<gameAPI::StarBase> gBase;

// Everything a script may read, one past each list and at -2 and -1 as well.
void readBase(const BaseMassacre& m) {
    expect(m.getStatus() >= 0 && m.getStatus() <= BaseMassacre::STATUS_NUM);
    expect(m.getLastWarResultsCount() >= 0 && m.getLastWarResultsCount() <= 3);
    for (int32_t i = -2; i <= 4; ++i) (void)m.getLastWarResult(i);
    for (int32_t i = -1; i <= BaseMassacre::MASSACRE_BASE_COUNT; ++i) {
        (void)m.getDestroyPercent(i);
        (void)m.getPrevReward(i);
        (void)m.getMaxReward(i);
        (void)m.getBaseNumber(i);
    }
    (void)m.getTotalDestroyPercent();
    (void)m.getCantJoinTimer();
    (void)m.getResetProgressRemainedTime();
    expect(m.getCurrentBlueCredits() >= 0);
}

void readCorp(const CorpMassacre& m) {
    readBase(m);
    expect(m.corporationsCount() >= 0 && m.corporationsCount() <= 6);
    for (int32_t i = -2; i <= 7; ++i) {
        const CorpMassacre::Corporation* c = m.getCorporation(i);
        expect((c != nullptr) == (i == -1 || (i >= 0 && i < m.corporationsCount())));
        if (c) expect(std::strlen(c->name.c_str()) <= 127 && std::strlen(c->id.c_str()) <= 127);
    }
    (void)m.getMembersCount();
    for (int32_t type = -1; type <= 11; ++type) {
        (void)m.isUnitAvailable(type);
        (void)m.isTechAvailable(type);
        expect(!m.isHeroAvailable(type) || (type >= 0 && type <= 3));
    }
}

void readPlayer(const PlayerMassacre& m) {
    readBase(m);
    expect(m.playersCount() >= 0 && m.playersCount() <= 6);
    for (int32_t i = -2; i <= 7; ++i) {
        const PlayerMassacre::Player* p = m.getPlayer(i);
        expect((p != nullptr) == (i == -1 || (i >= 0 && i < m.playersCount())));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    fuzz::star_base::gDocuments[gameAPI::cfg::docVip] =
        plist::load(kVipDocument, static_cast<uint32_t>(std::strlen(kVipDocument)), nullptr);
    game_logic::profile_data::ProfileData profile;
    profile.set_player_id("fixture-player");
    profile.set_corporation_id("corp-1");
    profile.mutable_star_base()->set_last_uid(0);
    profile.mutable_vip_level()->set_level(1);
    gBase = std::make_unique<gameAPI::StarBase>(profile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint32_t body = static_cast<uint32_t>(size - 1);
    if (data[0] % 2 == 0) {
        CorpMassacre& m = gBase->getCorpMassacre();
        const int32_t status = m.getStatus();
        const int32_t count = m.corporationsCount();
        if (!m.applyStateAnswer(data + 1, body)) expect(m.getStatus() == status && m.corporationsCount() == count);
        readCorp(m);
    } else {
        PlayerMassacre& m = gBase->getPlayerMassacre();
        const int32_t status = m.getStatus();
        const int32_t count = m.playersCount();
        if (!m.applyStateAnswer(data + 1, body)) expect(m.getStatus() == status && m.playersCount() == count);
        readPlayer(m);
    }
    return 0;
}
