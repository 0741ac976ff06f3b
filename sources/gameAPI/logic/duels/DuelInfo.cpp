#include "sources/gameAPI/logic/duels/DuelInfo.h"

#include <utility>

#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "pvp_duel.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

DuelInfo::~DuelInfo() = default;

void DuelInfo::load(const game_logic::pvp_duel::PlayerDuelInfo& info) {
    if (mLoaded) QUV_ASSERT(!mLoaded);
    mRank = static_cast<int32_t>(info.rank());
    mCurrentWins = static_cast<int32_t>(info.current_wins());
    mTotalWins = static_cast<int32_t>(info.total_wins());
    mWinsStreak = static_cast<int32_t>(info.wins_streak());
    mLosses = static_cast<int32_t>(info.losses());
    mLoaded = true;
}

namespace {

void tellScripts(BaseContext* base, const char* method, std::initializer_list<ScriptArg> args) {
    if (base) base->callScript(method, args);
}

}  // namespace

// The duel requests carry no parameters. They share the queue of the action batches, which
// runs one request at a time, so flushed actions reach the server before the request.
bool DuelInfo::start(protocol::Request& request, const char* path, protocol::Request::Answer onAnswer) {
    GSQueue* queue = protocol::getGameAPIQueue();
    if (!GSProtocol::hasQueue(queue)) queue = GSProtocol::getDefaultQueue();
    return request.start(path, gs_protocol::KeyValues(), std::move(onAnswer), queue);
}

void DuelInfo::requestCurrentDuelState() {
    if (mStateRequest.isPending()) return;
    if (!start(mStateRequest, "proto_gs_api/pvp_duel/state",
               [this](const GSResponseInfo& info) { onStateAnswered(info, false); })) {
        (void)QUV_CHECK_AS(false, "mCurrentDuelStateHandle != GS_HANDLE_INVALID");
        QUV_LOG_INFO("requestCurrentDuelState():error in request \"/proto_gs_api/pvp_duel/state\".\n");
    }
}

void DuelInfo::requestSearch() {
    if (mSearchRequest.isPending()) return;
    if (!start(mSearchRequest, "proto_gs_api/pvp_duel/search",
               [this](const GSResponseInfo& info) { onStateAnswered(info, true); })) {
        (void)QUV_CHECK_AS(false, "mSearchHandle != GS_HANDLE_INVALID");
        QUV_LOG_INFO("requestSearch():error in request \"/proto_gs_api/pvp_duel/search\".\n");
    }
}

void DuelInfo::requestDuelHistory() {
    if (mHistoryRequest.isPending()) return;
    if (!start(mHistoryRequest, "proto_gs_api/pvp_duel/history",
               [this](const GSResponseInfo& info) { onHistoryAnswered(info); })) {
        (void)QUV_CHECK_AS(false, "mDuelHistoryHandle != GS_HANDLE_INVALID");
        QUV_LOG_INFO("requestDuelHistory():error in request \"/proto_gs_api/pvp_duel/history\".\n");
    }
}

void DuelInfo::requestClear() {
    if (mClearRequest.isPending()) return;
    if (!start(mClearRequest, "proto_gs_api/pvp_duel/clear",
               [this](const GSResponseInfo& info) { onClearAnswered(info); })) {
        (void)QUV_CHECK_AS(false, "mClearHandle != GS_HANDLE_INVALID");
        QUV_LOG_INFO("requestClear():error in request \"/proto_gs_api/pvp_duel/clear\".\n");
        // The server still holds the duel; showing it cleared would hide it until the next state.
        return;
    }
    mCurrentDuelStatus = DuelState::dsNo;
    mCurrentState.setStatus(DuelState::dsNo);
}

void DuelInfo::requestClaimReward() {
    PlayerReward& reward = mCurrentState.getReward();
    if (reward.getId() >= 0 && !reward.isClaimed()) {
        reward.apply(mStarBase);
        protocol::sendActions(true);
        if (mStarBase) {
            const DuelState::Player* own = mCurrentState.findOwnPlayer(mStarBase);
            if (own && own->winner) mStarBase->onMissionEvent(kMissionDuelVictory, 0);
            mStarBase->onMissionEvent(kMissionDuelParticipate, 0);
        }
    }
    if (mCurrentState.getStatus() == DuelState::dsFinished) {
        QUV_LOG_WARNING("Duel state has claimed reward and status finished, clearing it...\n");
        requestClear();
    }
}

bool DuelInfo::applyStateAnswer(const void* data, int size, bool search) {
    game_logic::pvp_duel::DuelStateInfo info;
    if (size < 0 || !info.ParseFromArray(data, size)) {
        QUV_LOG_INFO(
            "onEvent(EVENT_GS_REQUEST_FINISHED):error in ParseFromArray(), response is "
            "mCurrentDuelStateHandle.\n");
        return false;
    }
    mCurrentState.load(&info, mStarBase);
    mCurrentDuelStatus = mCurrentState.getStatus();
    if (const DuelState::Player* own = mCurrentState.findOwnPlayer(mStarBase)) {
        if (mCurrentDuelStatus == DuelState::dsFinished && own->winner && mStarBase)
            mStarBase->onMissionEvent(kMissionDuelVictory, 0);
        const int64_t raised = static_cast<int64_t>(mCurrentWins) + own->wins - mTotalWins;
        mCurrentWins = raised > 0 ? static_cast<int32_t>(raised) : 0;
        mTotalWins = own->wins;
        mWinsStreak = own->streak;
        mLosses = own->losses;
    }
    if (mCurrentDuelStatus == DuelState::dsStarted && search && !mCurrentState.isFake() && mStarBase)
        mStarBase->getResourceWS().spendAndTell(ResourceWS::rwsDuelTicket, 1);
    return true;
}

bool DuelInfo::applyHistoryAnswer(const void* data, int size) {
    game_logic::pvp_duel::DuelHistory history;
    if (size < 0 || !history.ParseFromArray(data, size)) {
        QUV_LOG_INFO(
            "onEvent(EVENT_GS_REQUEST_FINISHED):error in ParseFromArray(), response is "
            "mDuelHistoryHandle.\n");
        return false;
    }
    mHistoryCount = 0;
    for (const auto& duel : history.duels()) {
        if (mHistoryCount >= kMaxHistory) break;
        DuelState& entry = mDuelHistory[mHistoryCount];
        entry = DuelState();
        entry.load(&duel, mStarBase);
        ++mHistoryCount;
    }
    mHistoryLoaded = true;
    return true;
}

// A failed or unreadable answer is only logged: the scripts hear of taken answers alone.
void DuelInfo::onStateAnswered(const GSResponseInfo& info, bool search) {
    if (info.status != sCompleted) {
        QUV_LOG_INFO("onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mDuelStateHandle.\n");
        return;
    }
    if (!applyStateAnswer(info.data, static_cast<int>(info.dataSize), search)) return;
    tellScripts(mStarBase, "onCurrentDuelStateLoaded", {ScriptArg::b(mCurrentState.isPlayersChanged())});
}

void DuelInfo::onHistoryAnswered(const GSResponseInfo& info) {
    if (info.status != sCompleted) {
        QUV_LOG_INFO("onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mDuelHistoryHandle.\n");
        return;
    }
    if (applyHistoryAnswer(info.data, static_cast<int>(info.dataSize)))
        tellScripts(mStarBase, "onDuelHistoryLoaded", {});
}

void DuelInfo::onClearAnswered(const GSResponseInfo& info) {
    if (info.status == sCompleted)
        requestCurrentDuelState();
    else
        QUV_LOG_INFO("onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mClearHandle.\n");
}

DuelState* DuelInfo::getDuelHistory(int32_t index) {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mHistoryCount),
                      "index >= 0 && index < mDuelHistory.size()"))
        return nullptr;
    return &mDuelHistory[static_cast<size_t>(index)];
}

int32_t DuelInfo::getWaitTime() const {
    const int64_t wait = static_cast<int32_t>(mCurrentState.getWaitTimestamp());
    const int64_t now = GSProtocol::getServerTimeCurrent();
    return wait > now ? static_cast<int32_t>(wait - now) : 0;
}

int32_t DuelInfo::getInfo_minHQLevel() {
    const plist::Elem elem = cfg::get(cfg::docPvpDuel).get("hq_required");
    if (!CFG_CHECK_VALID(elem, "elem.isValid()")) return 15;
    return elem.getInt(15);
}

}  // namespace gameAPI
