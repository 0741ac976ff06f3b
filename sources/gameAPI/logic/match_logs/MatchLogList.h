#pragma once
// The player's attack and defence histories of one star base: two lists of at most 20
// match records each, fetched from the server on the scripts' request. The completion
// callback names a script procedure; the script layer installs the runner that calls
// it, since the model links no Lua. Main thread only.

#include <cstdint>
#include <memory>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/enum_list.h"

struct GSRequest;
struct GSResponseInfo;

namespace game_logic::pvp_match {
class PVPMatchLog;
}

namespace gameAPI {

class MatchLog;
class BaseContext;

class MatchLogList {
public:
#define QUV_MATCH_LOG_TYPES(X) X(ltAttack, 0) X(ltDefense, 1)
    enum LogType : int32_t { QUV_MATCH_LOG_TYPES(QUV_ENUMERATOR) numLogTypes = 2 };
    static constexpr unsigned kMaxLogs = 20;

    explicit MatchLogList(BaseContext* starBase);
    ~MatchLogList();
    MatchLogList(const MatchLogList&) = delete;
    MatchLogList& operator=(const MatchLogList&) = delete;

    // `logType` is "attack" or "defence"; false when refused or not started.
    bool makeMatchLogsRequest(const char* logType, const char* tableName, const char* procedureName);
    static void abortCallBack();

    int32_t getNum(int32_t type) const;
    MatchLog* getLog(int32_t type, int32_t index) const;
    int32_t getLastLogIndex(int32_t type) const;
    int32_t getNumNewLogs(int32_t type) const;
    bool isLoaded(int32_t type) const;
    bool isRequestPending(int32_t type) const;

    // Lists the matches of an answer of that type (at most the first 20).
    bool load(const game_logic::pvp_match::PVPMatchLog& list, bool attackType);

    // The list of the newest star base; null when none.
    static MatchLogList* current();

private:
    static void onRequestFinished(uint8_t id, void* data);
    void handleAnswer(int32_t type, const GSResponseInfo& info);

    BaseContext* mStarBase;
    std::unique_ptr<MatchLog[]> mStorage;
    simple_array<MatchLog*, kMaxLogs> mLogs[numLogTypes];
    bool mLoaded[numLogTypes] = {};
    GSRequest* mRequests[numLogTypes] = {};
};

}  // namespace gameAPI
