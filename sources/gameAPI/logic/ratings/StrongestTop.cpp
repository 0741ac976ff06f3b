#include "sources/gameAPI/logic/ratings/StrongestTop.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "core/quv_log.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/TellingRequest.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/protocol/request.h"
#include "strongest_top.pb.h"

namespace gameAPI::strongest_top {
namespace {

constexpr auto kStrongestTopDocument = static_cast<cfg::Document>(58);

void loadDuelState(const game_logic::strongest_top::StrongestTopDuelStateInfo& m) {
    DuelState& d = data().duel;
    d.status = m.status();
    d.finishTimestamp = static_cast<int32_t>(m.finish_timestamp());
    d.cooldownTimestamp = static_cast<int32_t>(m.cooldown_timestamp());
    d.players.resize(static_cast<size_t>(m.players_size()));
    // A field the answer leaves out keeps what the player at that place had.
    for (int i = 0; i < m.players_size(); ++i) {
        const auto& pm = m.players(i);
        DuelPlayer& p = d.players[i];
        p.info = ratings::PlayerRatingsInfo();
        p.info.load(pm.player_info());
        if (pm.has_destroy_percent()) p.destroyPercent = static_cast<int32_t>(pm.destroy_percent());
        if (pm.has_is_winner()) p.isWinner = pm.is_winner();
        if (pm.has_match_id()) p.matchId = static_cast<int32_t>(pm.match_id());
        if (pm.has_is_attacker()) p.isAttacker = pm.is_attacker();
        if (pm.has_match_duration()) p.matchDuration = static_cast<int32_t>(pm.match_duration());
    }
}

struct Requests {
    protocol::Request list{"gListRequestHandle"};
    protocol::Request duel{"gDuelStateRequestHandle"};
};

Requests& requests() { return moduleState<Requests>(); }

bool replace(protocol::Request& request, const char* path, const TellingTexts& texts,
             std::function<bool(const void*, uint32_t)> read) {
    request.cancel();
    return startTelling(request, path, {}, texts, std::move(read));
}

}  // namespace

bool requestList() {
    return replace(requests().list, "/proto_gs_api/strongest_top/list",
                   {"onStrongestTopListResponse",
                    "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gListRequestHandle.\n",
                    "requestList(): error.\n"},
                   [](const void* body, uint32_t size) {
                       BaseContext* base = currentBase();
                       return applyList(body, size, base ? base->getPlayerId() : "", base);
                   });
}

bool requestDuelState() {
    return replace(
        requests().duel, "/proto_gs_api/strongest_top/get_state",
        {"onStrongestTopDuelResponse",
         "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gDuelStateRequestHandle.\n",
         "requestDuelState(): error.\n"},
        &applyDuelState);
}

void cancelRequests() {
    requests().list.cancel();
    requests().duel.cancel();
}

bool clearDuelResult() {
    if (protocol::getMode() == BaseContext::modeOwn) protocol::addAction("clear_top_duel_state");
    return true;
}

PlayerReward* getReward() { return &data().reward; }

void claimReward() {
    BaseContext* base = currentBase();
    if (!base) {
        QUV_LOG_WARNING("strongestTop_requestClaimReward: no current star base\n");
        return;
    }
    data().reward.apply(base);
}

Data& data() {
    static auto* d = new Data();
    return *d;
}

bool applyList(const void* body, uint32_t size, const char* ownId, BaseContext* base) {
    game_logic::strongest_top::StrongestTopResponse m;
    if (!m.ParseFromArray(body, static_cast<int>(size))) return false;
    Data& d = data();
    loadDuelState(m.duel_state());
    if (!ownId) ownId = "";
    d.ownIndex = -1;
    d.list.resize(static_cast<size_t>(m.players_size()));
    for (int i = 0; i < m.players_size(); ++i) {
        d.list[i] = ratings::PlayerRatingsInfo();
        d.list[i].load(m.players(i));
        if (std::strcmp(d.list[i].playerID.c_str(), ownId) == 0) d.ownIndex = i;
    }
    d.reward.clear();
    if (m.has_reward()) d.reward.load(m.reward(), base);
    return true;
}

bool applyDuelState(const void* body, uint32_t size) {
    game_logic::strongest_top::StrongestTopDuelStateInfo m;
    if (!m.ParseFromArray(body, static_cast<int>(size))) return false;
    loadDuelState(m);
    return true;
}

int32_t getRewardCreditsCount(int32_t place) {
    std::map<int32_t, int32_t>& table = data().rewardTable;
    if (table.empty()) {
        const plist::Elem rewards = cfg::get(kStrongestTopDocument).get("rewards");
        for (int i = 0; i < rewards.getNumElems(); ++i) {
            const plist::Elem e = rewards.getAt(i);
            simple_string<16> key;
            key.append(e.element()->getName() ? e.element()->getName() : "");
            int32_t value = 0;
            if (e.getType() == plist::tInt)
                value = e.getInt(0);
            else if (e.getType() == plist::tFloat)
                value = static_cast<int32_t>(e.getFloat(0.0f));
            table[std::atoi(key.c_str())] = value;
        }
    }
    int32_t credits = 0;
    for (const auto& [first, amount] : table) {
        if (first > place) break;
        credits = amount;
    }
    return credits;
}

void fillList(plist::Elem root) {
    const Data& d = data();
    plist::Elem players = root.addArray("players");
    for (const ratings::PlayerRatingsInfo& p : d.list) p.fill(players.addDict("player"));
    root.addInt("myIndex", d.ownIndex + 1);
}

void fillDuelState(plist::Elem root) {
    const DuelState& d = data().duel;
    root.addInt("status", d.status);
    root.addInt("finish_timestamp", d.finishTimestamp);
    root.addInt("cooldown_timestamp", d.cooldownTimestamp);
    plist::Elem players = root.addArray("players");
    for (const DuelPlayer& p : d.players) {
        plist::Elem e = players.addDict("player");
        p.info.fill(e);
        e.addInt("destroy_percent", p.destroyPercent);
        ratings::addBool(e, "is_winner", p.isWinner);
        e.addInt("match_id", p.matchId);
        e.addInt("match_duration", p.matchDuration);
        ratings::addBool(e, "is_attacker", p.isAttacker);
    }
}

void reset() {
    Data& d = data();
    d.list.clear();
    d.ownIndex = -1;
    d.duel = DuelState();
    d.reward.clear();
}

}  // namespace gameAPI::strongest_top
