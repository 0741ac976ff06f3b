// 1,000 room messages from one player's chat to another's through prosody on loopback:
// filter, encryption and the sending worker on one side; the receiving worker, the sender
// check, decryption and event 110 on the other. The floor, in the same run: the same
// stanzas between two plain libstrophe connections in one loop. Goal: at most 1.2 times
// the floor.

#include <benchmark/benchmark.h>
#include <strophe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/chat/chat.h"
#include "network/chat/impl/XMPPImpl_native.h"
#include "network/chat/private/chat_private.h"
#include "network/network_settings.h"
#include "tests/support/ProsodyServer.h"
#include "tools/encoding/base64.h"
#include "tools/gs_server/GsTestServer.h"

namespace {

constexpr int kMessages = 1000;
constexpr const char* kRoom = "bench@conference.localhost";
constexpr const char* kPlainRoom = "plain@conference.localhost";

test::ProsodyServer* gXmppServer = nullptr;
test::GsTestServer* gGameServer = nullptr;
chat::XMPPImpl_native* gSender = nullptr;
int gReceived = 0;
double gRatio = 0.0;

bool getParam(int, char* out, unsigned size) {
    snprintf(out, size, "bench");
    return true;
}

void onChatMessage(uint8_t, void* data) {
    if (static_cast<chat::AbstractMessageResponse*>(data)->roomIndex == chat::rGlobal) ++gReceived;
}

template <class F>
bool spin(F done, int milliseconds = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Frames as the game's loop runs them, without taking a core from the workers.
        gDefaultManager->update(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string textOf(int i) { return "message number " + std::to_string(i) + ", the same length as the rest"; }

bool startEngine() {
    static bool started = false;
    static bool ok = false;
    if (started) return ok;
    started = true;
    quv_log_detail::setSink([](int, const char*, void*) {}, nullptr);
    gXmppServer = new test::ProsodyServer();
    gGameServer = new test::GsTestServer();
    if (!gXmppServer->ok() || !gGameServer->ok()) return false;
    for (const char* user : {"receiver", "sender", "plain_a", "plain_b"})
        gXmppServer->registerUser(user, std::string("pw-") + user);
    {
        std::ofstream bundle("bench_ca_bundle.pem");
        bundle << std::ifstream(gGameServer->caFile()).rdbuf() << std::ifstream(gXmppServer->caFile()).rdbuf();
    }
    EventManager::instance()->setEnabled(true);
    vary::init();
    QueueParams params;
    params.capacity = 16;
    params.maxStep = 1.0f;
    gDefaultManager->createQueue(ENGINE_VARY_APP_QUEUE, &params);
    quv_time::init();
    task::init();
    network_settings::Settings s = network_settings::defaults();
    s.serverUrl = gGameServer->baseUrl().c_str();
    s.caFile = "bench_ca_bundle.pem";
    network_settings::set(s);
    network_settings::ClientIdentity id;
    id.deviceId = "bench-device";
    network_settings::setIdentity(id);
    gPlatformCallbacks.getParam = getParam;
    GSProtocol::init();
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);

    test::ChatCredentials c;
    c.jid = "receiver@localhost";
    c.password = "pw-receiver";
    c.port = gXmppServer->port();
    c.runtimeTimeout = 5;
    gGameServer->answerChatCredentials(c);
    chat::init("receiver", "Receiver");
    chat::setChatRoom(kRoom, chat::rGlobal, true);
    chat::connect(nullptr);
    if (!spin([] { return chat::isRoomReady(chat::rGlobal); })) return false;
    EventManager::instance()->registerCallback(EVENT_CHAT_MESSAGE, onChatMessage);

    chat::ConnectParams p;
    p.userId = "sender";
    p.displayName = "Sender";
    p.jid = "sender@localhost";
    p.password = "pw-sender";
    p.port = gXmppServer->port();
    p.runtimeTimeout = 5;
    gSender = new chat::XMPPImpl_native();
    gSender->connect(p);
    if (!spin([] { return gSender->getState() == chat::xsConnected; })) return false;
    gSender->sendPresence(kRoom, 0);
    // In the room once a message of the sender reaches the receiver.
    gReceived = 0;
    return ok = spin([] {
        uint32_t length = 0;
        char* payload = chat::_encryptFor("sender", "sender@localhost", "Sender", "hello", &length);
        gSender->sendMessage(kRoom, "bench", payload, length);
        free(payload);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return gReceived > 0;
    });
}

struct PlainClient {
    xmpp_ctx_t* ctx = nullptr;
    xmpp_conn_t* conn = nullptr;
    bool connected = false;
    int bodies = 0;

    PlainClient(const char* user) {
        ctx = xmpp_ctx_new(nullptr, nullptr);
        conn = xmpp_conn_new(ctx);
        xmpp_conn_set_jid(conn, (std::string(user) + "@localhost").c_str());
        xmpp_conn_set_pass(conn, (std::string("pw-") + user).c_str());
        xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_MANDATORY_TLS);
        xmpp_conn_set_cafile(conn, gXmppServer->caFile().c_str());
        xmpp_connect_client(conn, nullptr, static_cast<unsigned short>(gXmppServer->port()), onConnection, this);
    }
    ~PlainClient() {
        xmpp_conn_release(conn);
        xmpp_ctx_free(ctx);
    }
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;

    static void onConnection(xmpp_conn_t* c, xmpp_conn_event_t event, int, xmpp_stream_error_t*, void* self) {
        auto* p = static_cast<PlainClient*>(self);
        p->connected = event == XMPP_CONN_CONNECT;
        if (p->connected) xmpp_handler_add(c, onMessage, nullptr, "message", nullptr, self);
    }
    static int onMessage(xmpp_conn_t*, xmpp_stanza_t* stanza, void* self) {
        if (xmpp_stanza_get_child_by_name(stanza, "body")) ++static_cast<PlainClient*>(self)->bodies;
        return 1;
    }
    void join(const char* room, const char* nick) {
        xmpp_stanza_t* p = xmpp_presence_new(ctx);
        xmpp_stanza_set_to(p, (std::string(room) + "/" + nick).c_str());
        xmpp_stanza_t* x = xmpp_stanza_new(ctx);
        xmpp_stanza_set_name(x, "x");
        xmpp_stanza_set_ns(x, "http://jabber.org/protocol/muc");
        xmpp_stanza_add_child(p, x);
        xmpp_stanza_release(x);
        xmpp_send(conn, p);
        xmpp_stanza_release(p);
    }
};

// The stanza the chat's worker sends, with the body text given.
xmpp_stanza_t* chatStanza(xmpp_ctx_t* ctx, const std::string& bodyText) {
    xmpp_stanza_t* message = xmpp_message_new(ctx, "groupchat", kPlainRoom, nullptr);
    xmpp_stanza_t* body = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(body, "body");
    const char* attributes[][2] = {{"type", "bench"},           {"targetJID", kPlainRoom},  {"userId", "plain_a"},
                                   {"_userJID", "plain_a@localhost"}, {"displayName", "Sender"}, {"customInfo", ""},
                                   {"displayName_base64", "U2VuZGVy"}, {"version", "1"},     {"encode", "base64"}};
    for (const auto& a : attributes) xmpp_stanza_set_attribute(body, a[0], a[1]);
    xmpp_stanza_t* text = xmpp_stanza_new(ctx);
    xmpp_stanza_set_text(text, bodyText.c_str());
    xmpp_stanza_add_child(body, text);
    xmpp_stanza_release(text);
    xmpp_stanza_add_child(message, body);
    xmpp_stanza_release(body);
    return message;
}

// One plain run: the same stanzas from one plain connection to the other, both driven by
// one loop that waits in the library.
class PlainLoop {
public:
    bool start() {
        if (!run([&] { return mSender.connected && mReceiver.connected; })) return false;
        mSender.join(kPlainRoom, "plain_a");
        mReceiver.join(kPlainRoom, "plain_b");
        // The same bodies the chat sends: encrypted and in base64.
        for (int i = 0; i < kMessages; ++i) {
            uint32_t length = 0;
            char* payload = chat::_encryptFor("plain_a", "plain_a@localhost", "Sender", textOf(i).c_str(), &length);
            std::string encoded(base64_encoded_len(length), '\0');
            base64_encode(payload, length, encoded.data(), static_cast<uint32_t>(encoded.size()));
            free(payload);
            mBodies.push_back(encoded);
        }
        // Both are in the room once a probe gets through.
        for (int attempt = 0; attempt < 300 && mReceiver.bodies == 0; ++attempt) {
            xmpp_stanza_t* probe = chatStanza(mSender.ctx, mBodies[0]);
            xmpp_send(mSender.conn, probe);
            xmpp_stanza_release(probe);
            run([&] { return mReceiver.bodies > 0; }, 100);
        }
        return mReceiver.bodies > 0;
    }
    // Seconds for all messages, or a negative value when some were lost.
    double once() {
        run([] { return false; }, 100);  // nothing left over
        mReceiver.bodies = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& b : mBodies) {
            xmpp_stanza_t* m = chatStanza(mSender.ctx, b);
            xmpp_send(mSender.conn, m);
            xmpp_stanza_release(m);
        }
        const bool ok = run([&] { return mReceiver.bodies >= kMessages; });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return ok ? seconds : -1.0;
    }

private:
    template <class F>
    bool run(F done, int milliseconds = 60000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            xmpp_run_once(mSender.ctx, 0);
            xmpp_run_once(mReceiver.ctx, 1);
        }
        return done();
    }

    PlainClient mSender{"plain_a"};
    PlainClient mReceiver{"plain_b"};
    std::vector<std::string> mBodies;
};

// One chat run: the other player's chat sends (filter, encryption, its worker), this
// one receives (its worker, the sender check, decryption, event 110).
double chatOnce() {
    chat::AbstractMessageResponse echo;
    spin([] { return false; }, 100);  // stragglers arrive before counting
    gReceived = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessages; ++i) {
        const char* filtered = chat::_checkForLengthAndSwearing(textOf(i).c_str());
        uint32_t length = 0;
        char* payload = chat::_encryptFor("sender", "sender@localhost", "Sender", filtered, &length);
        gSender->sendMessage(kRoom, "bench", payload, length);
        free(payload);
    }
    const bool ok = spin([&] {
        while (gSender->popIncomingMessage(echo)) {}  // the room's echo to the sender
        return gReceived >= kMessages;
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1.0;
}

// Each iteration runs the plain loop and the chat, so that both meet the same load on a
// shared machine; the ratio is the median of the pairs.
void BM_ChatAgainstPlainLoop(benchmark::State& state) {
    if (!startEngine()) {
        state.SkipWithError("the servers or the chat did not start");
        return;
    }
    PlainLoop plain;
    if (!plain.start()) {
        state.SkipWithError("the plain clients did not start");
        return;
    }
    std::vector<double> ratios;
    double plainTotal = 0.0;
    bool plainFirst = true;
    for (auto _ : state) {
        // Turn about, so that neither meets the server's leftovers of the other every time.
        double plainSeconds, chatSeconds;
        if (plainFirst) {
            plainSeconds = plain.once();
            chatSeconds = chatOnce();
        } else {
            chatSeconds = chatOnce();
            plainSeconds = plain.once();
        }
        plainFirst = !plainFirst;
        if (plainSeconds <= 0.0 || chatSeconds <= 0.0) {
            state.SkipWithError("messages were lost");
            break;
        }
        plainTotal += plainSeconds;
        ratios.push_back(chatSeconds / plainSeconds);
        state.SetIterationTime(chatSeconds);
    }
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    gRatio = ratios[ratios.size() / 2];
    state.counters["plain_ms"] = 1000.0 * plainTotal / static_cast<double>(ratios.size());
    state.counters["x_plain_libstrophe"] = gRatio;
    state.SetItemsProcessed(state.iterations() * kMessages);
}

BENCHMARK(BM_ChatAgainstPlainLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

// "x_plain_libstrophe": the chat's time over the plain loop's, the median of the pairs
// (goal: at most 1.2).
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gRatio > 0.0) printf("chat / plain libstrophe loop: %.2f (goal: at most 1.20)\n", gRatio);
    if (gSender) gSender->destroySelf();
    chat::shutdown();
    spin([] { return chat::XMPPImpl_native::getNumAlive() == 0; }, 10000);
    GSProtocol::shutdown();
    task::shutdown();
    delete gGameServer;
    delete gXmppServer;
    return 0;
}
