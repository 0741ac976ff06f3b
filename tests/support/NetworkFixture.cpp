#include "tests/support/NetworkFixture.h"

#include <cstring>
#include <utility>

#include "core/Vary.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/network_settings.h"
#include "network/stream/network_stream.h"
#include "network/stream/quv_curl.h"
#include "tests/support/Pump.h"

namespace test {

bool deviceParam(int number, char* out, unsigned outSize) {
    const char* value = nullptr;
    switch (number) {
        case 0: value = "PC"; break;
        case 1: value = "Linux"; break;
        case 2: value = "6.1"; break;
        case 3: value = "UTC"; break;
        case 5: value = "en_GB"; break;
        case 6: value = "no_bundle"; break;
        case 7: value = "Generic"; break;
        default: return false;
    }
    snprintf(out, outSize, "%s", value);
    return true;
}

GsTestServer* NetworkTest::server = nullptr;
std::string NetworkTest::accountId;

namespace {

void record(uint8_t id, void* data) {
    FinishedEvent e;
    e.id = id;
    if (!data) {
        // Nothing to copy; the event itself is still worth recording.
    } else if (id == EVENT_GS_REQUEST_FINISHED || id == EVENT_GS_REQUEST_RETRIED) {
        const GSResponseInfo* info = static_cast<const GSResponseInfo*>(data);
        e.request = info->request;
        e.queue = info->queue;
        e.url = info->url;
        e.status = info->status;
        e.hasData = info->data != nullptr;
        if (info->data) e.data.assign(reinterpret_cast<const char*>(info->data), info->dataSize);
        e.hasInfo = info->info != nullptr;
        e.infoId = plist::Elem(info->info).get("id").getString("");
        e.errorCode = info->errorCode;
        e.errorTitle = info->errorTitle;
        e.errorMessage = info->errorMessage;
        e.networkCode = info->networkCode;
        e.attempt = info->attempt;
        e.timingsValid = info->timings.valid != 0;
    } else if (id == EVENT_GS_QUEUE_EMPTY) {
        e.queue = static_cast<GSQueue*>(data);
    } else if (id == EVENT_GS_REQUEST_NOTICE) {
        e.url = static_cast<const GSConnectionState*>(data)->url;
    }
    NetworkTest::recorded().push_back(e);
}

}  // namespace

std::vector<FinishedEvent>& NetworkTest::recorded() {
    static std::vector<FinishedEvent> events;
    return events;
}

GSRequest* NetworkTest::make(const char* action, const gs_protocol::KeyValues& params, GSQueue* queue,
                             GSCompletion onFinished) {
    GSRequest* request = GSProtocol::makeRequestImpl(action, params, queue ? queue : GSProtocol::getDefaultQueue(),
                                                     std::move(onFinished));
    // A new request may reuse the address of an ended one: forget the old record.
    std::erase_if(recorded(), [&](const FinishedEvent& e) { return e.request == request; });
    return request;
}

void NetworkTest::pumpWorkersIdle() {
    pump([] { return quv_curl::numActiveHandles() == 0; }, 20000);
}

void pointClientAt(const GsTestServer& server, const GSProtocol::Sources& sources) {
    network_settings::Settings s = network_settings::defaults();
    s.serverUrl = server.baseUrl().c_str();
    s.caFile = server.caFile().c_str();
    network_settings::set(s);
    network_settings::resetLaunchParam();
    network_settings::ClientIdentity identity;
    identity.deviceId = "device-0001";
    network_settings::setIdentity(identity);
    gPlatformCallbacks.getParam = deviceParam;
    GSProtocol::setSources(sources);
}

void NetworkTest::SetUpTestSuite() { server = new GsTestServer(); }

void NetworkTest::TearDownTestSuite() {
    delete server;
    server = nullptr;
}

void startRequestEngine(const GsTestServer& server, const GSProtocol::Sources& sources) {
    QueueParams params;
    params.capacity = 16;
    params.maxStep = 1.0f;
    params.name = "ENGINE_VARY_APP_QUEUE";
    gDefaultManager->createQueue(0, &params);
    quv_time::init();
    task::init();
    pointClientAt(server, sources);
}

bool signInAt(const GsTestServer& server) {
    GSProtocol::Sources sources;
    sources.accountId = [] { return "account-1"; };
    startRequestEngine(server, sources);
    if (!GSProtocol::init()) return false;
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    return true;
}

void signOut() {
    GSProtocol::shutdown();
    GSProtocol::setSources({});
    gPlatformCallbacks.getParam = nullptr;
    task::shutdown();
    quv_time::shutdown();
}

void NetworkTest::SetUp() {
    ASSERT_TRUE(server && server->ok()) << "the local HTTPS server did not start";
    recorded().clear();
    server->reset();
    accountId.clear();
    EventManager::instance()->setEnabled(true);
    vary::init();
    GSProtocol::Sources sources;
    sources.accountId = [] { return NetworkTest::accountId.c_str(); };
    startRequestEngine(*server, sources);

    for (uint8_t id : {EVENT_GS_REQUEST_FINISHED, EVENT_GS_QUEUE_EMPTY, EVENT_GS_REQUEST_NOTICE, EVENT_GS_REQUEST_RETRIED})
        EventManager::instance()->registerCallback(id, record);
}

bool NetworkTest::startClient(bool announceAccount) {
    mClientStarted = GSProtocol::init();
    if (mClientStarted && announceAccount) EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    return mClientStarted;
}

void NetworkTest::TearDown() {
    network_stream::shutdown();
    if (mClientStarted) GSProtocol::shutdown();
    mClientStarted = false;
    for (uint8_t id : {EVENT_GS_REQUEST_FINISHED, EVENT_GS_QUEUE_EMPTY, EVENT_GS_REQUEST_NOTICE, EVENT_GS_REQUEST_RETRIED})
        EventManager::instance()->unregisterListener(id, nullptr, record);
    GSProtocol::setSources({});
    gPlatformCallbacks.getParam = nullptr;
    // Abandoned transfers finish on their own threads; give them back their handles.
    server->releaseStalls();
    pumpWorkersIdle();
    task::shutdown();
    quv_time::shutdown();
    vary::shutdown();
    EventManager::instance()->setEnabled(false);
}

bool NetworkTest::pump(const std::function<bool()>& done, int maxSteps) {
    return pumpUntil(done, {.maxSteps = maxSteps, .frameSeconds = 0.01f, .pauseMs = 1, .frame = {}});
}

bool NetworkTest::pumpUntilFinished(GSRequest* request) {
    return pump([&] { return finishedOf(request) != nullptr; });
}

std::vector<FinishedEvent> NetworkTest::events(int id) const {
    std::vector<FinishedEvent> out;
    for (const FinishedEvent& e : recorded()) {
        if (id < 0 || e.id == id) out.push_back(e);
    }
    return out;
}

const FinishedEvent* NetworkTest::finishedOf(GSRequest* request) const {
    for (const FinishedEvent& e : recorded()) {
        if (e.id == EVENT_GS_REQUEST_FINISHED && e.request == request) return &e;
    }
    return nullptr;
}

}  // namespace test
