// Outside bytes as the answers that carry match records: the first byte picks the answer
// (even: an attack's finish answer into one record, read directly or, when bit 1 is set,
// by an attack session run to its finish request; odd: a match-log answer into the
// attack list, or the defence list when bit 1 is set), the rest is its body. Whatever the
// bytes, lists keep within their capacities, every listed record is valid with both
// player ids, and every reader stays within its record; a broken one traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/event.h"
#include "fuzz/support/own_profile.h"
#include "fuzz/support/star_base_world.h"
#include "network/GSProtocol/GSProtocol.h"
#include "profile_data.pb.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/logic/ProfileRequests.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "sources/gameAPI/logic/match_logs/MatchLogList.h"

namespace {

using gameAPI::MatchLog;
using gameAPI::MatchLogList;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "match record invariant broken at line %d\n", line);
    __builtin_trap();
}

// Reads every field, one past each list as well.
void readAll(MatchLog& log, bool finishedAttack = false) {
    expect(log.getNumSpawnedUnitGroups() <= 32 && log.getNumSavedUnitGroups() <= 32 &&
           log.getNumUsedTechGroups() <= 32 && log.getNumRewardModules() <= 16);
    for (int32_t g = -1; g <= log.getNumSpawnedUnitGroups(); ++g) {
        const int32_t type = log.getSpawnedUnitType(g);
        expect(type >= 0 && type <= 10);
        if (g >= 0 && g < log.getNumSpawnedUnitGroups())
            expect(type < 10 && log.getSpawnedUnitCount(g) > 0 && log.getSpawnedUnitLevel(g) > 0);
    }
    for (int32_t g = -1; g <= log.getNumSavedUnitGroups(); ++g) expect(log.getSavedUnitType(g) <= 10);
    for (int32_t g = -1; g <= log.getNumUsedTechGroups(); ++g) expect(log.getUsedTechType(g) <= 10);
    for (int32_t i = -1; i <= log.getNumUsedHeroes(); ++i) {
        const int32_t type = log.getUsedHeroType(i);
        expect(type >= 0 && type <= 3);
        if (i >= 0 && i < log.getNumUsedHeroes()) expect(type < 3 && log.getUsedHeroLevel(i) > 0);
    }
    for (int32_t i = -1; i <= log.getNumRewardModules(); ++i) {
        const bool listed = i >= 0 && i < log.getNumRewardModules();
        expect((log.getRewardModule(i) != nullptr) == listed);
    }
    for (int32_t r = -1; r <= 3; ++r) {
        log.getGrabResources(r);
        log.getTechsRecreationCostByResource(r);
    }
    expect(strlen(log.getMatchId()) < 64 && strlen(log.getAttackerCorpName()) < 64 &&
           strlen(log.getForceVideoId()) < 256);
    expect(log.getUnitsRecreationCostResourceType() >= 0 && log.getUnitsRecreationCostResourceType() <= 3);
    log.getAttackerPlayerTrophies();
    log.getDefenserPlayerGoldNick();
    // Only the record of a finished attack may offer to rebuild its units.
    if (finishedAttack) {
        (void)log.canRecreateUnits();
        (void)log.canRecreateUnitsForResource();
    } else {
        expect(!log.canRecreateUnits() && !log.canRecreateUnitsForResource() && !log.recreateUnitsForCrystals());
    }
}

// An attack on the fixture base, entered and run to its finish request; the answer comes
// as the profile's request client hands it over.
void finishAttack(const uint8_t* body, size_t size) {
    using gameAPI::AttackInfo;
    game_logic::profile_data::ProfileData profile = fuzz::ownProfile("fixture-player");
    profile.set_mode(game_logic::profile_data::MODE_ATTACK);
    auto* attacker = profile.mutable_attack_mode_data()->mutable_attacker_info();
    attacker->set_name("Attacker");
    attacker->set_exp(0);
    attacker->set_rank(1);
    attacker->set_trophies(0);
    attacker->set_is_tutorial(false);
    profile.mutable_attack_mode_data()->set_attacker_hq_level(4);
    gameAPI::StarBase base(profile);
    gameAPI::gStarBase = &base;
    AttackInfo& attack = *base.getAttackInfoPtr();
    EventManager* events = EventManager::instance();
    expect(attack.startPreview() && attack.goToBattle());
    events->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    events->sendEvent(EVENT_ATTACK_STARTED, nullptr);
    expect(attack.getStatus() == AttackInfo::sBattle && attack.finishBattle("fuzz"));
    GSResponseInfo info;
    info.status = sCompleted;
    info.data = size ? body : nullptr;
    info.dataSize = static_cast<uint32_t>(size);
    events->sendEvent(EVENT_ATTACK_FINISHED, &info);
    expect(attack.getStatus() == AttackInfo::sFinished);
    readAll(*attack.getMatchLogPtr(), true);
    gameAPI::gStarBase = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp({{gameAPI::cfg::docModules, "army/modules"},
                            {gameAPI::cfg::docUnits, "full/units"},
                            {gameAPI::cfg::docTechnologies, "full/techs"},
                            {gameAPI::cfg::docAttack, "full/attack"}});
    // The attack's requests always leave; the answers come from the input.
    struct SentRequests final : gameAPI::NullProfileRequests {
        bool requestAttackStart(int32_t) override { return true; }
        bool requestAttackFinish(bool, const char*, const char*, const char*, int32_t) override { return true; }
    };
    static SentRequests requests;
    gameAPI::setProfileRequests(&requests);
    EventManager::instance()->setEnabled(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    if (data[0] % 4 == 2) {
        finishAttack(data + 1, size - 1);
        gameAPI::BaseObjectUID::setUIDCounter(0);
        return 0;
    }
    game_logic::profile_data::ProfileData profile;
    profile.set_player_id("fixture-player");
    profile.mutable_star_base()->set_last_uid(0);
    {
        gameAPI::StarBase base(profile);
        gameAPI::gStarBase = &base;
        const int body = static_cast<int>(size - 1);
        if (data[0] % 2 == 0) {
            game_logic::pvp_match::PVPMatch match;
            (void)match.ParsePartialFromArray(data + 1, body);
            MatchLog log;
            const bool loaded = log.load(match, &base);
            expect(!loaded || log.isValid());
            readAll(log);
        } else {
            game_logic::pvp_match::PVPMatchLog answer;
            (void)answer.ParsePartialFromArray(data + 1, body);
            MatchLogList& list = base.getMatchLogList();
            const bool attack = (data[0] & 2) == 0;
            expect(list.load(answer, attack));
            for (int32_t type = 0; type < MatchLogList::numLogTypes; ++type) {
                expect(list.getNum(type) <= 20);
                const int32_t last = list.getLastLogIndex(type);
                expect(last >= -1 && last < list.getNum(type));
                for (int32_t i = 0; i < list.getNum(type); ++i) {
                    MatchLog* log = list.getLog(type, i);
                    expect(log && log->isValid() && *log->getAttackerPlayerID() && *log->getDefenserPlayerID());
                    readAll(*log);
                }
            }
            expect(list.getLog(0, list.getNum(0)) == nullptr);
        }
        gameAPI::gStarBase = nullptr;
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
