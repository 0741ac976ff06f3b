#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include "tools/gs_server/GsTestServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/temporary_folder.h"
#include "core/version.h"
#include "gs_protocol.pb.h"
#include "user_actions.pb.h"

extern char** environ;

namespace test {

namespace {

bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool makeCa(const std::string& dir, const std::string& name) {
    return run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", dir + "/" + name + ".key", "-out", dir + "/" + name + ".pem", "-days", "2", "-subj",
                "/CN=Korvessa test " + name});
}

bool makeCertificates(const std::string& dir) {
    {
        std::ofstream ext(dir + "/ext.cnf");
        ext << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    }
    return makeCa(dir, "ca") && makeCa(dir, "other_ca") &&
           run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                dir + "/server.key", "-out", dir + "/server.csr", "-subj", "/CN=127.0.0.1"}) &&
           run({"openssl", "x509", "-req", "-in", dir + "/server.csr", "-CA", dir + "/ca.pem", "-CAkey",
                dir + "/ca.key", "-CAcreateserial", "-out", dir + "/server.pem", "-days", "2", "-extfile",
                dir + "/ext.cnf"});
}

std::string envelope(const Answer& a) {
    gs_protocol::Response r;
    r.set_text_1("ok");
    r.set_server_time(a.serverTime ? *a.serverTime : static_cast<int32_t>(time(nullptr)));
    r.set_success(a.success);
    if (!a.body.empty()) r.set_body(a.body);
    if (!a.errorTitle.empty()) {
        gs_protocol::Error* e = r.mutable_error();
        e->set_code(a.errorCode);
        e->set_title(a.errorTitle);
        e->set_message(a.errorMessage);
        if (!a.errorTrace.empty()) e->set_trace(a.errorTrace);
    }
    if (a.debug) r.set_debug(*a.debug);
    return r.SerializeAsString();
}

}  // namespace

std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
    std::string out;
    char hex[3];
    for (unsigned i = 0; i < len; ++i) {
        snprintf(hex, sizeof(hex), "%02x", digest[i]);
        out += hex;
    }
    return out;
}

ReceivedRequest readGameRequest(const std::string& path, const std::string& contentType, const std::string& userAgent,
                                const std::string& body, const std::string& signingKey) {
    ReceivedRequest rec;
    rec.path = path.starts_with('/') ? path.substr(1) : path;
    rec.envelope = body;
    gs_protocol::Request env;
    if (contentType != "application/octet-stream") {
        rec.problem = "content type '" + contentType + "'";
    } else if (userAgent != "quv") {
        rec.problem = "user agent";
    } else if (!env.ParseFromString(body)) {
        rec.problem = "envelope does not parse or lacks a required part";
    } else {
        const gs_protocol::ClientInfo& ci = env.client_info();
        rec.accountId = ci.account().id();
        rec.accountKind = ci.account().account_kind();
        rec.language = ci.account().language();
        rec.deviceId = ci.device().id().id();
        rec.countryCode = ci.location().country_code();
        rec.signature = env.signature();
        for (const gs_protocol::KeyValue& kv : env.params()) rec.params.emplace_back(kv.key(), kv.value());
        const std::string expected = md5Hex(path + "win32" + rec.accountId + rec.deviceId + signingKey);
        if (ci.env().platform() != "win32" || ci.env().env_kind() != 3 || ci.os().os_kind() != 3 ||
            ci.device().id().id_kind() != 4 || ci.application().version() != KORVESSA_VERSION) {
            rec.problem = "client information";
        } else if (env.signature() != expected) {
            rec.problem = "signature";
        }
    }
    rec.valid = rec.problem.empty();
    return rec;
}

struct GsTestServer::Impl {
    std::unique_ptr<httplib::SSLServer> server;
    std::string signingKey;
    mutable std::mutex mutex;
    std::condition_variable stallCv;
    bool stopping = false;
    uint64_t stallGeneration = 0;
    std::map<std::string, Answer> answers;
    std::map<std::string, std::shared_ptr<const Responder>> responders;
    std::map<std::string, std::deque<Behaviour>> behaviours;
    std::map<std::string, std::pair<std::string, FileMode>> files;
    std::string definitions;
    std::map<std::string, std::string> chatHistories;  // room jid -> answer body
    std::vector<ReceivedRequest> received;
    std::vector<Download> downloads;
    std::vector<std::string> definitionRequests;
};

GsTestServer::GsTestServer(std::string signingKey) : mImpl(std::make_unique<Impl>()) {
    mImpl->signingKey = std::move(signingKey);
    // Named with the process id, so that whoever started a server that was killed can
    // remove what it left (scripts/play.sh does).
    mDir = temporary_folder::make("korvessa_gs_" + std::to_string(getpid()));
    if (mDir.empty()) return;
    if (!makeCertificates(mDir)) return;
    mImpl->server = std::make_unique<httplib::SSLServer>((mDir + "/server.pem").c_str(), (mDir + "/server.key").c_str());
    if (!mImpl->server->is_valid()) return;
    Impl* impl = mImpl.get();
    httplib::SSLServer& srv = *mImpl->server;
    srv.set_keep_alive_max_count(100000);
    srv.set_keep_alive_timeout(kServerKeepAliveSeconds);
    srv.set_tcp_nodelay(true);
    // One worker per kept-alive connection: room for every parallel request and download.
    srv.new_task_queue = [] { return new httplib::ThreadPool(64); };  // small answers must not wait for delayed acknowledgements

    srv.Post(R"(/proto_gs_api/.*)", [this, impl](const httplib::Request& req, httplib::Response& res) {
        const Handled handled =
            handle(req.path, req.get_header_value("Content-Type"), req.get_header_value("User-Agent"), req.body);
        const Answer& answer = handled.answer;
        if (!handled.request.valid) {
            res.status = 400;
            res.set_content("bad request: " + handled.request.problem, "text/plain");
            return;
        }
        switch (handled.behaviour) {
            case Behaviour::Status503:
                res.status = 503;
                return;
            case Behaviour::Status404:
                res.status = 404;
                res.set_content("<html>not found</html>", "text/html");
                return;
            case Behaviour::Truncated: {
                std::string full = envelope(answer);
                res.set_content(full.substr(0, full.size() / 2), "application/octet-stream");
                return;
            }
            case Behaviour::Garbage:
                res.set_content(std::string("\x01\xff garbage \x00\x07", 14), "application/octet-stream");
                return;
            case Behaviour::Stall: {
                std::unique_lock<std::mutex> lock(impl->mutex);
                uint64_t generation = impl->stallGeneration;
                impl->stallCv.wait_for(lock, std::chrono::milliseconds(mStallMs), [&] {
                    return impl->stopping || impl->stallGeneration != generation;
                });
                res.status = 503;
                return;
            }
            case Behaviour::Drop:
                res.set_content_provider(
                    1000, "application/octet-stream",
                    [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            case Behaviour::Normal:
                break;
        }
        if (!answer.location.empty()) {
            res.set_redirect(answer.location, answer.httpStatus);
            return;
        }
        res.status = answer.httpStatus;
        res.set_content(envelope(answer), "application/octet-stream");
    });

    srv.Get(R"(/files/(.+))", [this, impl](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        std::pair<std::string, FileMode> file;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(impl->mutex);
            impl->downloads.push_back({name, req.get_header_value("Range"), req.get_header_value("User-Agent"),
                                       req.get_header_value("Content-Type")});
            auto it = impl->files.find(name);
            if (it != impl->files.end()) {
                file = it->second;
                found = true;
            }
        }
        if (!found) {
            res.status = 404;
            res.set_content("<html><body>404 Not Found</body></html>", "text/html");
            return;
        }
        if (file.second == FileMode::Stalled) {
            std::unique_lock<std::mutex> lock(impl->mutex);
            uint64_t generation = impl->stallGeneration;
            impl->stallCv.wait_for(lock, std::chrono::milliseconds(mStallMs), [&] {
                return impl->stopping || impl->stallGeneration != generation;
            });
        }
        if (file.second != FileMode::Chunked) {
            res.set_content(file.first, "application/octet-stream");  // Range handled by the server library
            return;
        }
        auto bytes = std::make_shared<std::string>(file.first);
        res.set_chunked_content_provider("application/octet-stream",
                                         [bytes](size_t offset, httplib::DataSink& sink) {
                                             if (offset < bytes->size()) {
                                                 size_t n = std::min<size_t>(4096, bytes->size() - offset);
                                                 sink.write(bytes->data() + offset, n);
                                             } else {
                                                 sink.done();
                                             }
                                             return true;
                                         });
    });

    srv.Get(R"(/api/get/.*)", [impl](const httplib::Request& req, httplib::Response& res) {
        std::string full = req.path;
        std::string query;
        for (const auto& [k, v] : req.params) query += (query.empty() ? "?" : "&") + k + "=" + v;
        std::lock_guard<std::mutex> lock(impl->mutex);
        impl->definitionRequests.push_back(full + query);
        res.set_content(impl->definitions, "text/xml");
    });

    mPort = srv.bind_to_any_port("127.0.0.1");
    if (mPort <= 0) {
        mPort = 0;
        return;
    }
    mThread = std::thread([impl] { impl->server->listen_after_bind(); });
    while (!srv.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

GsTestServer::~GsTestServer() {
    if (mImpl->server) {
        {
            std::lock_guard<std::mutex> lock(mImpl->mutex);
            mImpl->stopping = true;
        }
        mImpl->stallCv.notify_all();
        mImpl->server->stop();
    }
    if (mThread.joinable()) mThread.join();
    if (!mDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }
}

GsTestServer::Handled GsTestServer::handle(const std::string& path, const std::string& contentType,
                                           const std::string& userAgent, const std::string& body) {
    Impl* impl = mImpl.get();
    Handled handled;
    ReceivedRequest& rec = handled.request;
    rec = readGameRequest(path, contentType, userAgent, body, impl->signingKey);
    if (rec.valid) mActions.noteRequest(rec.accountId, rec.path);

    std::shared_ptr<const Responder> responder;
    ReceivedRequest fresh;  // what the responder sees: the batch's new actions only
    {
        std::lock_guard<std::mutex> lock(impl->mutex);
        auto b = impl->behaviours.find(rec.path);
        if (b != impl->behaviours.end() && !b->second.empty()) {
            handled.behaviour = b->second.front();
            b->second.pop_front();
        }
        // A batch is applied when it is answered; one whose answer breaks is applied
        // with its resend. A repeat is found whatever was queued.
        fresh = rec;
        if (rec.valid && ActionLedger::isActionsPath(rec.path)) {
            if (handled.behaviour == Behaviour::Normal)
                fresh.params = mActions.apply(rec.accountId, rec.path, rec.params, rec.repeated);
            else
                rec.repeated = mActions.repeats(rec.accountId, rec.path, rec.params);
        }
        impl->received.push_back(rec);
        auto a = impl->answers.find(rec.path);
        if (a != impl->answers.end()) handled.answer = a->second;
        auto r = impl->responders.find(rec.path);
        if (r != impl->responders.end()) responder = r->second;
        if (rec.path == "proto_gs_api/chat/get_chat_history") {
            for (const auto& [key, value] : rec.params) {
                auto h = key == "chat_jid" ? impl->chatHistories.find(value) : impl->chatHistories.end();
                if (h != impl->chatHistories.end()) handled.answer.body = h->second;
            }
        }
    }
    if (!rec.valid) return handled;
    // A batch already applied is answered with an empty success, whatever was queued for
    // its path (the queued behaviour is used up all the same).
    if (rec.repeated) {
        handled.behaviour = Behaviour::Normal;
        handled.answer = Answer{};
        return handled;
    }
    if (responder && handled.behaviour == Behaviour::Normal) handled.answer = (*responder)(fresh);
    return handled;
}

const std::string* ReceivedRequest::find(const std::string& key) const {
    for (const auto& [k, v] : params)
        if (k == key) return &v;
    return nullptr;
}

std::string ReceivedRequest::param(const std::string& key) const {
    const std::string* value = find(key);
    return value ? *value : std::string();
}

bool ActionLedger::isActionsPath(const std::string& path) {
    constexpr std::string_view kActions = "/apply_actions";
    return std::string_view(path).ends_with(kActions);
}

ActionLedger::Params ActionLedger::apply(const std::string& accountId, const std::string& path, const Params& params,
                                         bool& repeated) {
    return sift(accountId, path, params, true, repeated);
}

bool ActionLedger::repeats(const std::string& accountId, const std::string& path, const Params& params) {
    bool repeated = false;
    sift(accountId, path, params, false, repeated);
    return repeated;
}

ActionLedger::Params ActionLedger::sift(const std::string& accountId, const std::string& path, const Params& params,
                                        bool record, bool& repeated) {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto known = mLastApplied.find({accountId, path});
    int64_t last = known == mLastApplied.end() ? -1 : known->second;
    Params fresh;
    bool anyAction = false, anyNew = false;
    for (const auto& [key, value] : params) {
        if (key == "action") {
            anyAction = true;
            game_logic::user_actions::StarBaseUserAction action;
            if (action.ParseFromString(value) && action.has_action_index()) {
                if (static_cast<int64_t>(action.action_index()) <= last) continue;
                last = action.action_index();
            }
            anyNew = true;
        }
        fresh.emplace_back(key, value);
    }
    repeated = anyAction && !anyNew;
    if (record) mLastApplied[{accountId, path}] = last;
    return fresh;
}

void forEachAction(const ReceivedRequest& batch,
                   const std::function<void(const game_logic::user_actions::StarBaseUserAction&)>& take,
                   std::vector<std::string>* problems) {
    for (const auto& [key, value] : batch.params) {
        if (key != "action") continue;
        game_logic::user_actions::StarBaseUserAction action;
        if (action.ParseFromString(value))
            take(action);
        else if (problems)
            problems->push_back("an action of a batch does not parse");
    }
}

void ActionLedger::noteRequest(const std::string& accountId, const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    const std::string_view action = std::string_view(path).substr(slash + 1);
    if (action != "enter" && action != "search" && action != "preview" && action != "replay") return;
    std::lock_guard<std::mutex> lock(mMutex);
    mLastApplied.erase({accountId, path.substr(0, slash) + "/apply_actions"});
}

void ActionLedger::clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mLastApplied.clear();
}

std::string GsTestServer::baseUrl() const { return "https://127.0.0.1:" + std::to_string(mPort) + "/"; }

void GsTestServer::setAnswer(const std::string& path, const Answer& answer) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->answers[path] = answer;
}

void GsTestServer::setResponder(const std::string& path, Responder responder) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    if (responder) mImpl->responders[path] = std::make_shared<const Responder>(std::move(responder));
    else mImpl->responders.erase(path);
}

ServerSide::~ServerSide() {
    for (const std::string& path : mPaths) mServer.setResponder(path, {});
}

void ServerSide::answer(const std::string& path, Responder responder) {
    mServer.setResponder(path, std::move(responder));
    mPaths.push_back(path);
}

void GsTestServer::pushBehaviour(const std::string& path, Behaviour behaviour) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->behaviours[path].push_back(behaviour);
}

void GsTestServer::addFile(const std::string& name, const std::string& bytes, FileMode mode) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->files[name] = {bytes, mode};
}

void GsTestServer::setDefinitions(const std::map<std::string, std::string>& entries) {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : entries) body += "  <key>" + k + "</key>\n  <string>" + v + "</string>\n";
    body += "</dict>\n</plist>\n";
    setDefinitionsRaw(body);
}

void GsTestServer::answerStartUp(const std::string& accountId) {
    auto dict = [](const std::string& entries) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" + entries +
               "</dict>\n</plist>\n";
    };
    setDefinitions({});
    Answer generate;
    generate.body = dict("<key>id</key><string>" + accountId + "</string>");
    setAnswer("proto_gs_api/credentials/init/generate", generate);
    Answer noConfigs;
    noConfigs.body = dict("");
    setAnswer("proto_gs_api/configs/check_updates", noConfigs);
    Answer noContent;
    noContent.body = dict("<key>info</key><array/>");
    setAnswer("proto_gs_api/static_content/check_updates", noContent);
}

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

namespace {

std::string plistKey(const std::string& key, const std::string& value) {
    return "<key>" + xmlEscaped(key) + "</key><string>" + xmlEscaped(value) + "</string>";
}

std::string plistDocument(const std::string& root) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + root + "\n</plist>\n";
}

}  // namespace

void GsTestServer::answerChatCredentials(const ChatCredentials& c) {
    std::string dict = plistKey("web_socket_connection_url", c.url) + plistKey("jid", c.jid) +
                       plistKey("password", c.password) + plistKey("group_chat_domain", c.groupChatDomain) +
                       plistKey("client_domain", c.clientDomain) + "<key>custom_port</key><integer>" +
                       std::to_string(c.port) + "</integer>" + plistKey("system_chat", c.systemChat) +
                       plistKey("global_chat", c.globalChat);
    if (c.runtimeTimeout)
        dict += "<key>chat_runtime_timeout</key><integer>" + std::to_string(*c.runtimeTimeout) + "</integer>";
    Answer answer;
    answer.body = plistDocument("<dict>" + dict + "</dict>");
    setAnswer("proto_gs_api/chat/get_credentials", answer);
}

void GsTestServer::setChatHistory(const std::string& roomJid, const std::vector<ChatHistoryEntry>& entries) {
    std::string array;
    for (const ChatHistoryEntry& e : entries) {
        std::string body = plistKey("#text", e.text);
        for (const auto& [name, value] : e.attributes) body += plistKey("@" + name, value);
        array += "<dict><key>body</key><dict>" + body + "</dict></dict>";
    }
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->chatHistories[roomJid] = plistDocument("<array>" + array + "</array>");
}

void GsTestServer::setDefinitionsRaw(const std::string& body) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->definitions = body;
}

std::vector<ReceivedRequest> GsTestServer::received() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->received;
}

std::vector<ReceivedRequest> GsTestServer::takeReceived() {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    std::vector<ReceivedRequest> taken;
    taken.swap(mImpl->received);
    return taken;
}

std::vector<Download> GsTestServer::downloads() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->downloads;
}

std::vector<std::string> GsTestServer::definitionRequests() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->definitionRequests;
}

int GsTestServer::count(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    int n = 0;
    for (const ReceivedRequest& r : mImpl->received) n += r.path == path;
    return n;
}

void GsTestServer::reset() {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->answers.clear();
    mImpl->responders.clear();
    mImpl->behaviours.clear();
    mImpl->files.clear();
    mImpl->definitions.clear();
    mImpl->chatHistories.clear();
    mImpl->received.clear();
    mImpl->downloads.clear();
    mImpl->definitionRequests.clear();
    mActions.clear();
}

void GsTestServer::releaseStalls() {
    {
        std::lock_guard<std::mutex> lock(mImpl->mutex);
        ++mImpl->stallGeneration;
    }
    mImpl->stallCv.notify_all();
}

}  // namespace test
