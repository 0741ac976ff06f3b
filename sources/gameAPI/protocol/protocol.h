#pragma once
// The user-action queue. The client changes its model at once when the player acts and
// reports each change as a named action with typed arguments. Actions collect in a
// pending batch that goes to the open base's actions path ("/apply_actions"), one batch
// in flight at a time: periodically, and forced before every other game request, so
// that the server has applied them before it answers that request. Beside the batch it
// merges star-port unit orders (own base) and building hits (attack), sends the online
// ping and declares the session idle after a time without actions. Main thread only.
//
// Also the game-API request queue, which the profile module creates and every game
// request shares with the action batches.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/containers/simple_string.h"
#include "core/containers/uni_param.h"
#include "core/enum_list.h"

struct GSQueue;
struct GSRequest;

namespace gs_protocol {
class KeyValues;
}

namespace gameAPI {

// The modes of a star base. The star base takes them over (class StarBase : public
// StarBaseModes), so that StarBase::modeOwn and the queue's mode are one set of numbers.
struct StarBaseModes {
#define QUV_STAR_BASE_MODES(X) \
    X(modeOwn, 0)              \
    X(modeGuest, 1)            \
    X(modeAttack, 2)           \
    X(modeReplay, 3)           \
    X(modeDeveloper, 4)        \
    X(modeEditor, 5)
    enum Mode : int32_t {
        QUV_STAR_BASE_MODES(QUV_ENUMERATOR) numModes = 6,  // no base: the queue is not started
    };
};

namespace protocol {

using Param = UniParam<64>;

constexpr int32_t kNumModes = StarBaseModes::numModes;
constexpr int kMaxActionParams = 6;
constexpr int numStarBaseDeveloperActions = 42;
constexpr int numStarBaseEditorActions = 6;
constexpr int kNumUnitTypes = 10;  // units::numUnitTypes: also "no pending order"

// The mode of the base that started the queue; numModes while stopped. Read-only.
extern const int32_t& gMode;
int32_t getMode();

// Bytes sent as they are (a serialised record, a slice of the attack log), zero bytes
// included: the argument's data only. The caller keeps them alive until the push returns.
struct Bytes {
    const void* data;
    uint32_t size;
};
Param bytesParam(const char* name, const void* data, uint32_t size);

// The clocks the queue reads: the server clock for the actions' time and the local
// calendar clock for the online ping. Null members take the real clocks; tests install
// their own and step the update handlers with exact frame times.
struct Clock {
    int64_t (*serverTime)() = nullptr;    // GSProtocol::getServerTimeCurrent
    int64_t (*localSeconds)() = nullptr;  // quv_time::getSecondsSince1970
};
void setClock(const Clock& clock);

// What the queue reads of the current star base, which lives in a layer above; the
// star base installs the source. Without one there is no base.
struct CurrentStarBase {
    bool exists = false;
    bool started = false;  // the base is in its update queue
    int32_t mode = StarBaseModes::numModes;
};
using StarBaseSource = CurrentStarBase (*)();
void setStarBaseSource(StarBaseSource source);

// The game-API request queue; GS_QUEUE_INVALID while the profile module has none.
GSQueue* getGameAPIQueue();
void setGameAPIQueue(GSQueue* queue);

// Starts the queue for a base (the profile module, when a base arrives). The pending
// batch is kept: actions pushed while stopped go out with the first batch.
void init(int32_t mode, bool onlinePingInAttack, const char* actionsUrl, int32_t sendIntervalMs,
          uint32_t firstActionNumber);
// Sends what is pending (not in developer mode, where it is dropped) and stops; the
// answers of batches still in flight are ignored.
void shutdown();
// Forgets the batches in flight, the action number and the pending unit order (the
// profile module's start).
void reset();
void setActionsUrl(const char* url);
const char* getActionsUrl();
// The current star base's request path joined with `name` by "/": the actions path
// without its "/apply_actions" ("proto_gs_api/star_base/owner/<name>" for the own base,
// which is also the path while there is none).
std::string starBaseRequestPath(const char* name);

// The game model's entry: time now, the pending unit order first, the no-action
// countdown restarted, not forced. At most six arguments; more adds nothing.
void addAction(const char* name, const Param* params, int count);
void addAction(const char* name, std::initializer_list<Param> params = {});
// The one way into the batch. time <= 0 takes the server time. An argument that has no
// value (a refused text) is left out of the action.
void pushAction(const char* name, const Param* params, int count, int32_t time, bool flushProductionFirst,
                bool resetNoActionTimer, bool force);
// Actions by index into the developer (42) and editor (6) tables, only in their mode.
bool addDeveloperAction(int index, const Param* params, int count);
bool addDeveloperAction(int index, std::initializer_list<Param> params = {});
bool addEditorAction(int index, const Param* params, int count);
bool addEditorAction(int index, std::initializer_list<Param> params = {});
const char* getDeveloperActionName(int index);  // null outside the table
const char* getEditorActionName(int index);

// An action built directly, outside the idle and disabled checks (the attack log's
// upload): the record is numbered at begin and joins the batch at commit.
void beginAction(const char* name, int32_t time);
void addActionParam(const Param& param);
void commitAction();

// Sends the pending batch; without force nothing while a batch is in flight. Every other
// game request calls it with force just before it is made.
void sendActions(bool forced);
// Sets the send timer to its full period, so that the pending batch leaves on the next
// tick of the timer unless a batch is in flight (then at the first tick after its answer).
void makeBatchDue();
// Whether the send timer has reached its period.
bool isBatchDue();

// Merges units added to a star port's production into one pending order (own base).
void addUnitToProduction(uint32_t starPortUID, int32_t unitType, uint32_t count);
// Damage and grabbed resources per building during an attack, sent with the next batch.
void addBuildingHit(uint32_t buildingUID, float damage);
void addGrabbedResource(uint32_t buildingUID, int32_t resourceType, int32_t amount);

// The script functions protocol_resetNoActionTime and protocol_disableActions.
void resetNoActionTime();
void setActionsDisabled(bool disabled);
bool areActionsDisabled();
bool isIdle();

// Update handlers: the send timer on queue 10, the online ping and the no-action
// countdown on queue 9.
void updateSendTimer(float dt);
void updateOnlineStatus(float dt);

// The newest batch in flight; null when none.
GSRequest* getCurrentAction();
int getNumBatchesInFlight();
uint32_t getNextActionNumber();
// The pending batch: one "action" entry per accepted action, in order.
const gs_protocol::KeyValues& getPendingBatch();

// The value behind the script class protocol_Action: a name, a time (0: now) and up to
// six parameters, handed to pushAction by go.
class Action {
public:
    explicit Action(const char* name = "");

    void setName(const char* name);  // cut to 63 bytes, on a character boundary
    const char* getName() const { return mName.c_str(); }
    void setTime(int32_t time) { mTime = time; }
    int32_t getTime() const { return mTime; }

    bool addParam(const Param& param);
    bool addParamInt(const char* name, int32_t value);
    bool addParamBool(const char* name, bool value);
    bool addParamString(const char* name, const char* text);
    int getNumParams() const { return mNumParams; }
    const Param& getParam(int index) const;

    void go() const;

private:
    simple_string<64> mName;
    int32_t mTime = 0;
    Param mParams[kMaxActionParams];
    int mNumParams = 0;
};

}  // namespace protocol
}  // namespace gameAPI
