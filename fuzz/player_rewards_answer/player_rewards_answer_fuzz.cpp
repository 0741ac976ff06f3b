// Outside bytes as the events rewards answer, merged into an own base's loaded lists (two
// NEW rewards, three EVENTS rewards). Whatever the bytes: an answer that does not parse
// changes neither list; one that parses keeps every EVENTS reward it had, in order, adds
// each id it lacked once, leaves each id with the claimed flag of its last mention, and
// touches no NEW reward. Every reward then reads back within its bounds, and claiming all
// of them leaves NEW empty and EVENTS claimed. A broken one traps.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fuzz/support/own_profile.h"
#include "fuzz/support/star_base_world.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/rewards/PlayerRewards.h"

namespace {

namespace rw = game_logic::rewards;
using gameAPI::PlayerReward;
using gameAPI::PlayerRewards;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "player rewards invariant broken at line %d\n", line);
    __builtin_trap();
}

rw::PlayerReward reward(uint32_t id, rw::RewardEventType type, bool claimed) {
    rw::PlayerReward r;
    r.set_id(id);
    r.set_event_type(type);
    r.set_is_claimed(claimed);
    auto* item = r.add_items();
    item->set_type(rw::CRYSTALS);
    item->set_count(5);
    return r;
}

const std::string& goodAnswer() {
    static const std::string bytes = [] {
        rw::PlayerRewards a;
        *a.add_rewards() = reward(10, rw::PERIODIC_EVENT, false);
        *a.add_rewards() = reward(11, rw::PERIODIC_EVENT, true);
        *a.add_rewards() = reward(12, rw::STRONGEST_TOP, false);
        return a.SerializeAsString();
    }();
    return bytes;
}

std::vector<int32_t> ids(const PlayerRewards& rewards, int32_t list) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < rewards.getCount(list); ++i) out.push_back(rewards.getRewardId(list, i));
    return out;
}

void checkReadable(const PlayerRewards& rewards, int32_t list) {
    for (int32_t i = 0; i < rewards.getCount(list); ++i) {
        const int32_t id = rewards.getRewardId(list, i);
        const PlayerReward* r = rewards.find(list, id);
        expect(r && r->getId() == id);
        const int32_t items = r->getItemsCount();
        expect(items >= 0 && items <= static_cast<int32_t>(PlayerReward::kMaxItems));
        for (int32_t k = 0; k < items; ++k) expect(r->getItem(k) != nullptr);
        expect(!r->getItem(items) && !r->getItem(-1));
        expect(rewards.getItemMiniBoostType(list, id, items) == 7 &&
               rewards.getItemMiniBoostTarget(list, id, -1) == -1);
        for (int32_t k = 0; k < r->getCorpMassacreCorporationsCount(); ++k)
            expect(r->getCorpMassacreCorporation(k) != nullptr);
        expect(!r->getCorpMassacreCorporation(r->getCorpMassacreCorporationsCount()));
    }
    expect(rewards.getRewardId(list, rewards.getCount(list)) == -1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    game_logic::profile_data::ProfileData profile = fuzz::ownProfile("fuzz-player");
    *profile.add_player_rewards() = reward(1, rw::COMPENSATION, false);
    *profile.add_player_rewards() = reward(2, rw::VALUABLE_CARGO, false);
    {
        gameAPI::StarBase base(profile);
        PlayerRewards& rewards = base.getPlayerRewards();
        const std::string& good = goodAnswer();
        expect(rewards.applyListAnswer(good.data(), static_cast<uint32_t>(good.size())));
        const std::vector<int32_t> newBefore = ids(rewards, PlayerRewards::NEW);
        const std::vector<int32_t> before = ids(rewards, PlayerRewards::EVENTS);
        expect(newBefore == (std::vector<int32_t>{1, 2}) && before == (std::vector<int32_t>{10, 11, 12}));

        rw::PlayerRewards answer;
        const bool parses = answer.ParseFromArray(data, static_cast<int>(size));
        const bool merged = rewards.applyListAnswer(data, static_cast<uint32_t>(size));
        expect(merged == parses);
        const std::vector<int32_t> after = ids(rewards, PlayerRewards::EVENTS);
        expect(ids(rewards, PlayerRewards::NEW) == newBefore);
        if (!merged) {
            expect(after == before);
            for (int32_t id : before) expect(rewards.find(PlayerRewards::EVENTS, id)->isClaimed() == (id == 11));
        } else {
            expect(after.size() >= before.size() && std::equal(before.begin(), before.end(), after.begin()));
            std::map<int32_t, bool> lastClaimed;
            for (const rw::PlayerReward& r : answer.rewards())
                lastClaimed[static_cast<int32_t>(r.id())] = r.is_claimed();
            std::map<int32_t, int> seen;
            for (int32_t id : after) {
                expect(++seen[id] == 1);
                const auto mentioned = lastClaimed.find(id);
                const bool claimed = rewards.find(PlayerRewards::EVENTS, id)->isClaimed();
                if (mentioned != lastClaimed.end())
                    expect(claimed == mentioned->second);
                else
                    expect(claimed == (id == 11));
            }
            // The known ids are always refreshed; a new one is added once, unless it does not read.
            for (int32_t id : before) expect(seen.count(id));
            expect(after.size() <= before.size() + lastClaimed.size());
        }
        checkReadable(rewards, PlayerRewards::NEW);
        checkReadable(rewards, PlayerRewards::EVENTS);

        for (int32_t id : after) rewards.applyReward(PlayerRewards::EVENTS, id);
        for (int32_t id : newBefore) rewards.applyReward(PlayerRewards::NEW, id);
        expect(rewards.getCount(PlayerRewards::NEW) == 0);
        for (int32_t id : after) expect(rewards.find(PlayerRewards::EVENTS, id)->isClaimed());
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
