#include "sources/gameAPI/logic/duels/DuelInfo.h"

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

DuelInfo::~DuelInfo() {
    if (getNumRegistrations() > 0) EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, this);
}

void DuelInfo::load(const game_logic::pvp_duel::PlayerDuelInfo& info) {
    if (mLoaded) QUV_ASSERT(!mLoaded);
    mRank = static_cast<int32_t>(info.rank());
    mCurrentWins = static_cast<int32_t>(info.current_wins());
    mTotalWins = static_cast<int32_t>(info.total_wins());
    mWinsStreak = static_cast<int32_t>(info.wins_streak());
    mLosses = static_cast<int32_t>(info.losses());
    listen();
    mLoaded = true;
}

namespace {

void tellScripts(BaseContext* base, const char* method, std::initializer_list<ScriptArg> args) {
    if (base) base->callScript(method, args);
}

}  // namespace

void DuelInfo::listen() {
    if (getNumRegistrations() == 0) EventManager::instance()->registerListener(EVENT_GS_REQUEST_FINISHED, this, false);
}

// The duel requests carry no parameters. They share the queue of the action batches, which
// runs one request at a time, so flushed actions reach the server before the request.
GSRequest* DuelInfo::sendRequest(const char* path, bool flushActions) {
    // The server must see the player's pending actions before it judges the duel.
    if (flushActions) protocol::sendActions(true);
    GSQueue* queue = protocol::getGameAPIQueue();
    if (!GSProtocol::hasQueue(queue)) queue = GSProtocol::getDefaultQueue();
    GSRequest* handle = GSProtocol::makeRequestImpl(path, gs_protocol::KeyValues(), queue);
    // A record whose counters never came still takes its own answers.
    if (handle) listen();
    return handle;
}

void DuelInfo::requestCurrentDuelState() {
    if (mCurrentDuelStateHandle) return;
    mCurrentDuelStateHandle = sendRequest("proto_gs_api/pvp_duel/state", true);
    if (!mCurrentDuelStateHandle) {
        (void)QUV_CHECK_AS(mCurrentDuelStateHandle != GS_HANDLE_INVALID,
                           "mCurrentDuelStateHandle != GS_HANDLE_INVALID");
        QUV_LOG_INFO("requestCurrentDuelState():error in request \"/proto_gs_api/pvp_duel/state\".\n");
    }
}

void DuelInfo::requestSearch() {
    if (mSearchHandle) return;
    mSearchHandle = sendRequest("proto_gs_api/pvp_duel/search", true);
    if (!mSearchHandle) {
        (void)QUV_CHECK_AS(mSearchHandle != GS_HANDLE_INVALID, "mSearchHandle != GS_HANDLE_INVALID");
        QUV_LOG_INFO("requestSearch():error in request \"/proto_gs_api/pvp_duel/search\".\n");
    }
}

void DuelInfo::requestDuelHistory() {
    if (mDuelHistoryHandle) return;
    mDuelHistoryHandle = sendRequest("proto_gs_api/pvp_duel/history", false);
    if (!mDuelHistoryHandle) {
        (void)QUV_CHECK_AS(mDuelHistoryHandle != GS_HANDLE_INVALID, "mDuelHistoryHandle != GS_HANDLE_INVALID");
        QUV_LOG_INFO("requestDuelHistory():error in request \"/proto_gs_api/pvp_duel/history\".\n");
    }
}

void DuelInfo::requestClear() {
    if (mClearHandle) return;
    mClearHandle = sendRequest("proto_gs_api/pvp_duel/clear", true);
    if (!mClearHandle) {
        (void)QUV_CHECK_AS(mClearHandle != GS_HANDLE_INVALID, "mClearHandle != GS_HANDLE_INVALID");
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

void DuelInfo::onEvent(uint8_t id, void* data) {
    if (id != EVENT_GS_REQUEST_FINISHED || !data) return;
    auto* info = static_cast<GSResponseInfo*>(data);
    if (!info->request) return;
    const int size = static_cast<int>(info->dataSize);
    // A failed or unreadable answer is only logged: the scripts hear of taken answers alone.
    if (info->request == mCurrentDuelStateHandle || info->request == mSearchHandle) {
        const bool search = info->request == mSearchHandle;
        if (search)
            mSearchHandle = nullptr;
        else
            mCurrentDuelStateHandle = nullptr;
        if (info->status != sCompleted) {
            QUV_LOG_INFO(
                "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mDuelStateHandle.\n");
            return;
        }
        if (!applyStateAnswer(info->data, size, search)) return;
        tellScripts(mStarBase, "onCurrentDuelStateLoaded", {ScriptArg::b(mCurrentState.isPlayersChanged())});
    } else if (info->request == mDuelHistoryHandle) {
        mDuelHistoryHandle = nullptr;
        if (info->status != sCompleted) {
            QUV_LOG_INFO(
                "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mDuelHistoryHandle.\n");
            return;
        }
        if (applyHistoryAnswer(info->data, size)) tellScripts(mStarBase, "onDuelHistoryLoaded", {});
    } else if (info->request == mClearHandle) {
        mClearHandle = nullptr;
        if (info->status == sCompleted)
            requestCurrentDuelState();
        else
            QUV_LOG_INFO("onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mClearHandle.\n");
    }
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
