#include "tests/support/FaultServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "core/temporary_folder.h"

namespace test {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* x) const { X509_free(x); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// A certificate for `key` named `commonName`, signed by the issuer (itself when none).
Cert makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial) {
    Cert cert(X509_new());
    if (!cert) return nullptr;
    X509* x = cert.get();
    X509_NAME* name = X509_get_subject_name(x);
    const bool isCa = issuer == nullptr;
    bool ok = X509_set_version(x, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(x), serial) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(x), -3600) && X509_gmtime_adj(X509_getm_notAfter(x), 2 * 86400) &&
              X509_set_pubkey(x, key) == 1 &&
              X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) == 1 &&
              X509_set_issuer_name(x, isCa ? name : X509_get_subject_name(issuer)) == 1;
    if (ok && isCa) {
        ok = addExtension(x, x, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(x, x, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else if (ok) {
        ok = addExtension(x, issuer, NID_basic_constraints, "CA:FALSE") &&
             addExtension(x, issuer, NID_subject_alt_name, "IP:127.0.0.1");
    }
    if (!ok || X509_sign(x, isCa ? key : issuerKey, EVP_sha256()) <= 0) return nullptr;
    return cert;
}

bool writePem(const std::string& path, X509* cert) {
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    const bool written = PEM_write_X509(f, cert) == 1;
    return fclose(f) == 0 && written;
}

const char* reasonText(int status) {
    switch (status) {
        case 200: return "OK";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

std::string answerText(int status, const std::string& body, size_t announced) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reasonText(status) +
           "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(announced) + "\r\n\r\n" +
           body;
}

}  // namespace

struct FaultServer::Impl {
    Handler handler;
    SSL_CTX* ssl = nullptr;
    std::string dir;
    int port = 0;
    int listenFd = -1;
    int stopPipe[2] = {-1, -1};
    std::thread acceptor;

    mutable std::mutex mutex;
    bool stopping = false;
    std::deque<Fault> faults;
    std::vector<std::thread> connections;
    std::set<int> openFds;
    int seen = 0;
    int accepted = 0;

    bool start();
    void acceptLoop();
    void serve(int fd, int number);
    bool readRequest(SSL* ssl, std::string& buffer, Request& out);
};

bool FaultServer::Impl::start() {
    dir = temporary_folder::make("korvessa_fault");
    if (dir.empty()) return false;
    Key caKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) return false;
    Cert ca = makeCertificate(caKey.get(), "Korvessa fault CA", nullptr, nullptr, 1);
    Cert server = ca ? makeCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2) : nullptr;
    if (!server || !writePem(dir + "/ca.pem", ca.get())) return false;

    ssl = SSL_CTX_new(TLS_server_method());
    if (!ssl || SSL_CTX_use_certificate(ssl, server.get()) != 1 || SSL_CTX_use_PrivateKey(ssl, serverKey.get()) != 1)
        return false;

    if (pipe(stopPipe) != 0) return false;
    listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(addr);
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(listenFd, 64) != 0 ||
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        return false;
    port = ntohs(addr.sin_port);
    acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void FaultServer::Impl::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) {
            close(fd);
            return;
        }
        openFds.insert(fd);
        connections.emplace_back([this, fd, number = ++accepted] { serve(fd, number); });
    }
}

// One request read whole into `out`; false when the client left or broke the connection.
bool FaultServer::Impl::readRequest(SSL* s, std::string& buffer, Request& out) {
    char chunk[16384];
    size_t headerEnd = std::string::npos;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        const int n = SSL_read(s, chunk, sizeof(chunk));
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    const std::string head = buffer.substr(0, headerEnd);
    const size_t firstSpace = head.find(' ');
    const size_t secondSpace = head.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return false;
    out.method = head.substr(0, firstSpace);
    out.path = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    size_t bodyLength = 0;
    for (size_t line = head.find("\r\n"); line != std::string::npos; line = head.find("\r\n", line + 2)) {
        static const char kLength[] = "content-length:";
        if (strncasecmp(head.c_str() + line + 2, kLength, sizeof(kLength) - 1) == 0)
            bodyLength = strtoul(head.c_str() + line + 2 + sizeof(kLength) - 1, nullptr, 10);
    }
    const size_t total = headerEnd + 4 + bodyLength;
    while (buffer.size() < total) {
        const int n = SSL_read(s, chunk, sizeof(chunk));
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    out.body = buffer.substr(headerEnd + 4, bodyLength);
    buffer.erase(0, total);
    return true;
}

void FaultServer::Impl::serve(int fd, int number) {
    // A write to a connection the client has already left must fail, not end the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    SSL* s = SSL_new(ssl);
    bool orderlyClose = false;
    if (s && SSL_set_fd(s, fd) == 1 && SSL_accept(s) == 1) {
        std::string buffer;
        Request request;
        request.connection = number;
        bool open = true;
        while (open && readRequest(s, buffer, request)) {
            const Reply reply = handler(request);
            std::optional<Fault> fault;
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++seen;
                if (!faults.empty()) {
                    fault = faults.front();
                    faults.pop_front();
                }
            }
            const std::string answer = answerText(reply.status, reply.body, reply.body.size());
            auto send = [s](const std::string& bytes) { return SSL_write(s, bytes.data(), int(bytes.size())) > 0; };
            if (!fault) {
                open = send(answer);
                continue;
            }
            switch (*fault) {
                case Fault::Drop:
                    open = false;
                    break;
                case Fault::Reset: {
                    const linger abort = {1, 0};
                    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
                    open = false;
                    break;
                }
                case Fault::HalfAnswer:
                    send(answerText(reply.status, reply.body.substr(0, reply.body.size() / 2), reply.body.size()));
                    open = false;
                    break;
                case Fault::Stall: {
                    // Silent until the client gives up (or the server stops).
                    char byte;
                    while (SSL_read(s, &byte, 1) > 0) {
                    }
                    open = false;
                    break;
                }
                case Fault::TwoAnswers:
                    open = send(answer) && send(answer);
                    break;
                case Fault::Status500:
                    open = send(answerText(500, "internal error", 14));
                    break;
                case Fault::Status503:
                    open = send(answerText(503, "", 0));
                    break;
            }
        }
        orderlyClose = open;
    }
    if (s && orderlyClose) SSL_shutdown(s);
    SSL_free(s);
    std::lock_guard<std::mutex> lock(mutex);
    openFds.erase(fd);
    close(fd);
}

FaultServer::FaultServer(Handler handler) : mImpl(std::make_unique<Impl>()) {
    mImpl->handler = std::move(handler);
    if (!mImpl->start()) mImpl->port = 0;
}

FaultServer::~FaultServer() {
    {
        std::lock_guard<std::mutex> lock(mImpl->mutex);
        mImpl->stopping = true;
        // Blocked reads of open connections return at once.
        for (int fd : mImpl->openFds) shutdown(fd, SHUT_RDWR);
    }
    if (mImpl->stopPipe[1] >= 0 && write(mImpl->stopPipe[1], "x", 1) < 0) {
    }
    if (mImpl->acceptor.joinable()) mImpl->acceptor.join();
    // The acceptor has ended: no connection is added any more.
    for (std::thread& t : mImpl->connections) t.join();
    for (int fd : {mImpl->listenFd, mImpl->stopPipe[0], mImpl->stopPipe[1]})
        if (fd >= 0) close(fd);
    SSL_CTX_free(mImpl->ssl);
    if (!mImpl->dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(mImpl->dir, ec);
    }
}

bool FaultServer::ok() const { return mImpl->port > 0; }
std::string FaultServer::baseUrl() const { return "https://127.0.0.1:" + std::to_string(mImpl->port) + "/"; }
std::string FaultServer::caFile() const { return mImpl->dir + "/ca.pem"; }

void FaultServer::pushFaults(Fault fault, int count) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    for (int i = 0; i < count; ++i) mImpl->faults.push_back(fault);
}

int FaultServer::faultsLeft() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return static_cast<int>(mImpl->faults.size());
}

int FaultServer::requestsSeen() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->seen;
}

int FaultServer::connectionsAccepted() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->accepted;
}

}  // namespace test
