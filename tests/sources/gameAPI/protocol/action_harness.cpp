#include "tests/sources/gameAPI/protocol/action_harness.h"

#include <cstdio>

#include "core/Vary.h"
#include "core/event.h"

namespace action_test {

namespace protocol = gameAPI::protocol;

int64_t gServerNow = 0;
int64_t gLocalNow = 0;
gameAPI::protocol::CurrentStarBase gBase;

namespace {

int64_t serverNow() { return gServerNow; }
int64_t localNow() { return gLocalNow; }
gameAPI::protocol::CurrentStarBase currentBase() { return gBase; }

void recordServerError(uint8_t, void* data) {
    const GSResponseInfo* info = static_cast<const GSResponseInfo*>(data);
    ServerError e;
    e.request = info->request;
    e.queue = info->queue;
    e.status = info->status;
    e.errorCode = info->errorCode;
    e.url = info->url ? info->url : "(null)";
    e.errorTitle = info->errorTitle ? info->errorTitle : "(null)";
    e.errorMessage = info->errorMessage ? info->errorMessage : "(null)";
    serverErrors().push_back(e);
}

void createQueue(int index, const char* name, int32_t capacity, float minTime, float maxStep) {
    QueueParams p;
    p.capacity = capacity;
    p.minTime = minTime;
    p.maxStep = maxStep;
    p.name = name;
    gDefaultManager->createQueue(index, &p);
}

}  // namespace

std::vector<ServerError>& serverErrors() {
    static std::vector<ServerError> errors;
    return errors;
}

void start() {
    EventManager::instance()->setEnabled(true);
    createQueue(VARY_ROOT_QUEUE, "VARY_ROOT_QUEUE", 16, 0.01f, 0.25f);
    createQueue(VARY_GAME_API_QUEUE, "VARY_GAME_API_QUEUE", 4, 1.0f, 1.0f);
    gServerNow = 1700000000;
    gLocalNow = 1000;
    gBase = {true, true, gameAPI::StarBaseModes::modeOwn};
    protocol::setClock({&serverNow, &localNow});
    protocol::setStarBaseSource(&currentBase);
    protocol::reset();
    serverErrors().clear();
    EventManager::instance()->registerCallback(EVENT_SERVER_ERROR, &recordServerError);
}

void stop() {
    // A developer base drops its pending batch when it stops.
    protocol::init(gameAPI::StarBaseModes::modeDeveloper, false, "proto_gs_api/test/drain", 0, 0);
    protocol::shutdown();
    protocol::reset();
    protocol::setGameAPIQueue(nullptr);
    protocol::setClock({});
    protocol::setStarBaseSource(nullptr);
    EventManager::instance()->unregisterListener(EVENT_SERVER_ERROR, nullptr, &recordServerError);
}

std::vector<Record> decode(const gs_protocol::KeyValues& batch) {
    std::vector<Record> out;
    for (const gs_protocol::KeyValue& kv : batch.values()) {
        Record r;
        if (kv.key() != "action" || !r.ParseFromString(kv.value())) r.set_name("(undecodable)");
        out.push_back(r);
    }
    return out;
}

std::vector<Record> decode(const test::ReceivedRequest& request) {
    gs_protocol::KeyValues batch;
    for (const auto& [key, value] : request.params) {
        gs_protocol::KeyValue* kv = batch.add_values();
        kv->set_key(key);
        kv->set_value(value);
    }
    return decode(batch);
}

std::string hex(const std::string& bytes) {
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        snprintf(two, sizeof(two), "%02x", c);
        out += two;
    }
    return out;
}

}  // namespace action_test
