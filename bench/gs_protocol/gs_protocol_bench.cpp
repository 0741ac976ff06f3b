// 1,000 small requests to the local HTTPS server: through the request client (queue,
// envelope, signing, worker threads, events) and, as the floor, through one plain
// libcurl easy handle in a loop. The client should stay within 1.2 times the floor.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <atomic>
#include <string>
#include <thread>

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

void startEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    gServer = new test::GsTestServer();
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

// Argument 0: one request at a time, as the game's queues send; 1: a parallel queue.
void BM_RequestClient(benchmark::State& state) {
    startEngine();
    GSQueue* queue = GSProtocol::createQueue(32, 15, 1);
    queue->parallel = state.range(0) != 0;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "n", "1");
    for (auto _ : state) {
        gFinished = gCompleted = 0;
        int made = 0;
        while (gFinished < kRequests) {
            while (made < kRequests && queue->numRequests < queue->capacity) {
                if (!GSProtocol::makeRequestImpl(kAction, params, queue)) break;
                ++made;
            }
            gDefaultManager->update(0.001f);
            std::this_thread::yield();  // frames as fast as possible, leaving the workers their core
        }
        if (gCompleted != kRequests) state.SkipWithError("requests failed");
    }
    GSProtocol::removeQueue(queue);
    state.SetItemsProcessed(state.iterations() * kRequests);
}

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Argument 0: the plain loop; 1: the same loop with one thread per transfer.
void BM_PlainCurlLoop(benchmark::State& state) {
    startEngine();
    // The same envelope the client sends.
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "n", "1");
    std::string url = gServer->baseUrl() + kAction;
    GSProtocol::fillRequestBuffers(url.c_str(), params);
    std::string body = GSProtocol::getSharedRequest().SerializeAsString();
    CURL* h = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type:application/octet-stream");
    headers = curl_slist_append(headers, "Expect:");
    std::string answer;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "quv");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CAINFO, gServer->caFile().c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    for (auto _ : state) {
        int ok = 0;
        for (int i = 0; i < kRequests; ++i) {
            answer.clear();
            long code = 0;
            CURLcode rc = CURLE_OK;
            if (state.range(0)) {
                // Each transfer on a thread of its own, as the client's transport runs them.
                std::atomic<bool> done{false};
                std::thread t([&] {
                    rc = curl_easy_perform(h);
                    done = true;
                });
                while (!done) std::this_thread::yield();
                t.join();
            } else {
                rc = curl_easy_perform(h);
            }
            if (rc == CURLE_OK && curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK &&
                code == 200)
                ++ok;
        }
        if (ok != kRequests) state.SkipWithError("requests failed");
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    state.SetItemsProcessed(state.iterations() * kRequests);
}

BENCHMARK(BM_PlainCurlLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RequestClient)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
