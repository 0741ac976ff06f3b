// 1,000 small requests to the local HTTPS server through the request client (queue,
// envelope, signing, the transfer worker, events), against the floor in the same
// iteration: the same bodies sent through one plain libcurl easy handle in a loop.
// Goal: x_plain_curl at most 1.2. The server runs on another core than the benchmark
// (the first core the process may use; the server takes the next one), so that neither
// side pays for its scheduling.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sched.h>

#include <cstdio>
#include <string>
#include <thread>

#include "bench/support/Paired.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/network_settings.h"
#include "tools/gs_server/GsTestServer.h"

namespace {

constexpr int kRequests = 1000;
constexpr const char* kAction = "proto_gs_api/bench/ping";

test::GsTestServer* gServer = nullptr;
int gFinished = 0;
int gCompleted = 0;

bool getParam(int, char* out, unsigned size) {
    snprintf(out, size, "bench");
    return true;
}

void onFinished(uint8_t, void* data) {
    ++gFinished;
    if (static_cast<GSResponseInfo*>(data)->status == sCompleted) ++gCompleted;
}

// The server's threads are started on another core than the calling thread's.
void startServerBesideUs() {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    sched_getaffinity(0, sizeof(mine), &mine);
    int benchCore = -1;
    for (int c = 0; c < CPU_SETSIZE && benchCore < 0; ++c)
        if (CPU_ISSET(c, &mine)) benchCore = c;
    const int cores = int(std::thread::hardware_concurrency());
    if (benchCore >= 0 && cores > 1) {
        cpu_set_t other;
        CPU_ZERO(&other);
        CPU_SET((benchCore + 1) % cores, &other);
        sched_setaffinity(0, sizeof(other), &other);
    }
    gServer = new test::GsTestServer();
    sched_setaffinity(0, sizeof(mine), &mine);
}

void startEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    startServerBesideUs();
    test::Answer answer;
    answer.body = "pong";
    gServer->setAnswer(kAction, answer);
    quv_log_detail::setSink([](int, const char*, void*) {}, nullptr);
    EventManager::instance()->setEnabled(true);
    vary::init();
    QueueParams params;
    params.capacity = 16;
    params.maxStep = 1.0f;
    gDefaultManager->createQueue(0, &params);
    quv_time::init();
    task::init();
    network_settings::Settings s = network_settings::defaults();
    s.serverUrl = gServer->baseUrl().c_str();
    s.caFile = gServer->caFile().c_str();
    network_settings::set(s);
    network_settings::ClientIdentity id;
    id.deviceId = "bench-device";
    network_settings::setIdentity(id);
    gPlatformCallbacks.getParam = getParam;
    GSProtocol::init();
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, onFinished);
}

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The floor: the envelope the client sends, posted through one easy handle in a loop.
class PlainLoop {
public:
    PlainLoop() {
        gs_protocol::KeyValues params;
        gs_protocol::add(params, "n", "1");
        mUrl = gServer->baseUrl() + kAction;
        GSProtocol::fillRequestBuffers(mUrl.c_str(), params);
        mBody = GSProtocol::getSharedRequest().SerializeAsString();
        mHandle = curl_easy_init();
        mHeaders = curl_slist_append(nullptr, "Content-Type:application/octet-stream");
        mHeaders = curl_slist_append(mHeaders, "Expect:");
        curl_easy_setopt(mHandle, CURLOPT_URL, mUrl.c_str());
        curl_easy_setopt(mHandle, CURLOPT_POST, 1L);
        curl_easy_setopt(mHandle, CURLOPT_POSTFIELDS, mBody.data());
        curl_easy_setopt(mHandle, CURLOPT_POSTFIELDSIZE, static_cast<long>(mBody.size()));
        curl_easy_setopt(mHandle, CURLOPT_HTTPHEADER, mHeaders);
        curl_easy_setopt(mHandle, CURLOPT_USERAGENT, "quv");
        curl_easy_setopt(mHandle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(mHandle, CURLOPT_CAINFO, gServer->caFile().c_str());
        curl_easy_setopt(mHandle, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(mHandle, CURLOPT_WRITEDATA, &mAnswer);
    }
    ~PlainLoop() {
        curl_slist_free_all(mHeaders);
        curl_easy_cleanup(mHandle);
    }
    PlainLoop(const PlainLoop&) = delete;
    PlainLoop& operator=(const PlainLoop&) = delete;

    // Requests answered with 200.
    int run() {
        int ok = 0;
        for (int i = 0; i < kRequests; ++i) {
            mAnswer.clear();
            long code = 0;
            if (curl_easy_perform(mHandle) == CURLE_OK &&
                curl_easy_getinfo(mHandle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code == 200)
                ++ok;
        }
        return ok;
    }

private:
    std::string mUrl;
    std::string mBody;
    std::string mAnswer;
    CURL* mHandle = nullptr;
    curl_slist* mHeaders = nullptr;
};

// Argument 0: one request at a time, as the game's queues send; 1: a parallel queue.
void BM_RequestClient(benchmark::State& state) {
    startEngine();
    GSQueue* queue = GSProtocol::createQueue(32, 15, 1);
    queue->parallel = state.range(0) != 0;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "n", "1");
    PlainLoop plain;
    bench::Paired pair(state, "plain_curl", bench::Clock::Wall);
    for (auto _ : state) {
        int plainOk = 0;
        pair.run([&] { plainOk = plain.run(); },
                 [&] {
                     gFinished = gCompleted = 0;
                     int made = 0;
                     while (gFinished < kRequests) {
                         while (made < kRequests && queue->numRequests < queue->capacity) {
                             if (!GSProtocol::makeRequestImpl(kAction, params, queue)) break;
                             ++made;
                         }
                         gDefaultManager->update(0.001f);
                         std::this_thread::yield();  // frames as fast as possible, the worker beside them
                     }
                 });
        if (gCompleted != kRequests || plainOk != kRequests) state.SkipWithError("requests failed");
    }
    pair.report();
    GSProtocol::removeQueue(queue);
    state.SetItemsProcessed(state.iterations() * kRequests);
}

BENCHMARK(BM_RequestClient)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
