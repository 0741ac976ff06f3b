#include "sources/gameAPI/logic/match_logs/MatchLogList.h"

#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

constexpr const char* kMatchLogPath = "/proto_gs_api/star_base/owner/match_log";
constexpr const char* kTypeTexts[MatchLogList::numLogTypes] = {"attack", "defence"};
constexpr const char* kHandleNames[MatchLogList::numLogTypes] = {"gAttackMatchLogsHandle", "gDefenceMatchLogsHandle"};

// Shared by every list: the newest base's list, the outstanding requests behind the one
// registration for event 80, and the completion callback.
MatchLogList* gCurrentList = nullptr;
int32_t gPendingRequests = 0;
simple_string<64> gCallbackTable;
simple_string<64> gCallbackProcedure;

bool validType(int32_t type) {
    return QUV_CHECK_AS(static_cast<uint32_t>(type) < MatchLogList::numLogTypes, "type < numLogTypes");
}

void requestEnded(event::Callback handler) {
    if (--gPendingRequests > 0) return;
    gPendingRequests = 0;
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, handler);
}

}  // namespace

MatchLogList* MatchLogList::current() { return gCurrentList; }

MatchLogList::MatchLogList(BaseContext* starBase) : mStarBase(starBase) {
    QUV_ASSERT(mStarBase);
    gCurrentList = this;
}

MatchLogList::~MatchLogList() {
    mLogs[ltAttack].clear();
    mLogs[ltDefense].clear();
    mStorage.reset();
    // Only this list's own requests are given up: a newer base's list may have its own
    // running on the shared registration.
    GSRequest* own[numLogTypes] = {mRequests[ltAttack], mRequests[ltDefense]};
    for (GSRequest*& request : mRequests) {
        if (request) requestEnded(&MatchLogList::onRequestFinished);
        request = nullptr;
    }
    if (gCurrentList == this) {
        gCurrentList = nullptr;
        gCallbackTable.assign("");
        gCallbackProcedure.assign("");
    }
    for (GSRequest* request : own)
        if (request) GSProtocol::cancelRequest(request);
    mStarBase = nullptr;
}

bool MatchLogList::makeMatchLogsRequest(const char* logType, const char* tableName, const char* procedureName) {
    int32_t type = numLogTypes;
    for (int32_t t = 0; t < numLogTypes; ++t)
        if (logType && strcmp(logType, kTypeTexts[t]) == 0) type = t;
    if (type == numLogTypes) {
        QUV_LOG_ERROR("Wrong type('%s')! Valid types: 'attack', 'defence'\n", logType ? logType : "");
        return false;
    }
    if (mLoaded[type]) return false;
    gCallbackTable.assign(tableName ? tableName : "");
    gCallbackProcedure.assign(procedureName ? procedureName : "");
    if (mRequests[type]) return false;

    protocol::sendActions(true);
    if (gPendingRequests < 1) {
        gPendingRequests = 0;
        EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &MatchLogList::onRequestFinished);
    }
    ++gPendingRequests;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "log_type", kTypeTexts[type]);
    mRequests[type] = GSProtocol::makeRequestImpl(kMatchLogPath, params, protocol::getGameAPIQueue());
    if (!mRequests[type]) {
        QUV_LOG_ERROR("makeRequest '%s' Failed!\n", kMatchLogPath);
        requestEnded(&MatchLogList::onRequestFinished);
        return false;
    }
    return true;
}

void MatchLogList::abortCallBack() {
    gCallbackTable.assign("");
    gCallbackProcedure.assign("");
}

int32_t MatchLogList::getNum(int32_t type) const {
    return validType(type) ? static_cast<int32_t>(mLogs[type].size()) : 0;
}

MatchLog* MatchLogList::getLog(int32_t type, int32_t index) const {
    if (!validType(type)) return nullptr;
    if (!QUV_CHECK_AS(static_cast<uint32_t>(index) < mLogs[type].size(), "index < logs.size()")) return nullptr;
    return mLogs[type][static_cast<unsigned>(index)];
}

int32_t MatchLogList::getLastLogIndex(int32_t type) const {
    if (!validType(type)) return -1;
    int32_t best = -1;
    int64_t bestTime = 0;
    for (unsigned i = 0; i < mLogs[type].size(); ++i) {
        if (mLogs[type][i]->getTime() > bestTime) {
            best = static_cast<int32_t>(i);
            bestTime = mLogs[type][i]->getTime();
        }
    }
    return best;
}

int32_t MatchLogList::getNumNewLogs(int32_t type) const {
    if (!validType(type)) return 0;
    int32_t count = 0;
    for (const MatchLog* log : mLogs[type])
        if (log->isNew()) ++count;
    return count;
}

bool MatchLogList::isLoaded(int32_t type) const { return validType(type) && mLoaded[type]; }

bool MatchLogList::isRequestPending(int32_t type) const { return validType(type) && mRequests[type]; }

bool MatchLogList::load(const game_logic::pvp_match::PVPMatchLog& list, bool attackType) {
    if (!mStarBase) return false;
    if (list.matches_size() == 0) return true;
    if (!mStorage) mStorage = std::make_unique<MatchLog[]>(2 * kMaxLogs);
    const int32_t type = attackType ? ltAttack : ltDefense;
    auto& logs = mLogs[type];
    // A list is filled once; a repeated load lists its records afresh, never twice.
    logs.clear();
    const int n = list.matches_size() < static_cast<int>(kMaxLogs) ? list.matches_size() : static_cast<int>(kMaxLogs);
    for (int i = 0; i < n; ++i) {
        MatchLog& log = mStorage[static_cast<size_t>(type) * kMaxLogs + static_cast<size_t>(i)];
        if (!log.load(list.matches(i), mStarBase)) continue;
        if (!*log.getDefenserPlayerID() || !*log.getAttackerPlayerID()) {
            QUV_LOG_ERROR("Wrong match log with match_id(%s), defenserPlayerID or attackerPlayerID is Empty!\n",
                          log.getMatchId());
            continue;
        }
        const char* self = mStarBase->getPlayerId();
        if (attackType && strcmp(log.getDefenserPlayerID(), self) == 0) {
            QUV_LOG_WARNING(
                "Wrong match log with match_id(%s), not fit with Attack log type, defencer == playerSelf!\n",
                log.getMatchId());
            continue;
        }
        if (!attackType && strcmp(log.getAttackerPlayerID(), self) == 0) {
            QUV_LOG_WARNING(
                "Wrong match log with match_id(%s), not fit with Defence log type, attaker == playerSelf!\n",
                log.getMatchId());
            continue;
        }
        if (QUV_CHECK_AS(logs.canAdd(), "canAdd()")) logs.add(&log);
    }
    return true;
}

void MatchLogList::handleAnswer(int32_t type, const GSResponseInfo& info) {
    if (info.status != sCompleted) {
        QUV_LOG_ERROR("(EVENT_GS_REQUEST_FINISHED): response(%s) isn't completed!\n\n", kHandleNames[type]);
        return;
    }
    game_logic::pvp_match::PVPMatchLog list;
    // A partial parse still lists what it holds.
    (void)list.ParseFromArray(info.data, static_cast<int>(info.dataSize));
    load(list, type == ltAttack);
    mLoaded[type] = true;
}

void MatchLogList::onRequestFinished(uint8_t id, void* data) {
    if (id != EVENT_GS_REQUEST_FINISHED || !data) return;
    MatchLogList* list = gCurrentList;
    if (!list) return;
    const auto* info = static_cast<const GSResponseInfo*>(data);
    if (!info->request) return;
    int32_t answered = numLogTypes;
    for (int32_t type = 0; type < numLogTypes; ++type) {
        if (info->request != list->mRequests[type]) continue;
        list->mRequests[type] = nullptr;
        list->handleAnswer(type, *info);
        answered = type;
    }
    if (answered == numLogTypes) return;
    const bool done = !list->mRequests[ltAttack] && !list->mRequests[ltDefense];
    requestEnded(&MatchLogList::onRequestFinished);
    if (!done) return;
    // The names are taken before the call, so that a request the callback starts keeps
    // the names it stores; the callback may also replace the base and this list.
    const simple_string<64> table = gCallbackTable;
    const simple_string<64> procedure = gCallbackProcedure;
    abortCallBack();
    if (procedure.empty()) return;
    // "Table.procedure", or the global procedure when the table is not named.
    simple_string<130> name;
    if (table.empty())
        name.assign(procedure.c_str());
    else
        name.format("%s.%s", table.c_str(), procedure.c_str());
    callScriptGlobal({name.c_str(), "", ScriptCallback::kGlobal}, {});
}

}  // namespace gameAPI
