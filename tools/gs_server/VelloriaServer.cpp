#include "tools/gs_server/VelloriaServer.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <mutex>

#include "core/plist/plist.h"

namespace test {

namespace {

std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

}  // namespace

struct VelloriaServer::State {
    mutable std::mutex lock;
    int version = 0;
    std::string snapshot;
    std::string content;
    std::vector<ReceivedRequest> saves;
    int refused = 0;
    std::function<void(int, const std::string&)> taken;
};

VelloriaServer::VelloriaServer(GsTestServer& server) : mState(std::make_shared<State>()), mSide(server) {
    std::weak_ptr<State> weak = mState;
    const Responder answerState = [weak](const ReceivedRequest&) {
        auto s = weak.lock();
        if (!s) return Answer{.success = false, .errorCode = 500, .errorTitle = "gone"};
        std::lock_guard<std::mutex> guard(s->lock);
        // Binary, so that the snapshot text (itself a property list) travels as it is.
        plist::Element* root = plist::createDict(nullptr, nullptr);
        const plist::Elem dict(root);
        dict.addInt("state_version", s->version);
        dict.addString("state_snapshot", s->snapshot.c_str());
        dict.addString("content", base64(s->content).c_str());
        uint32_t size = 0;
        char* bytes = plist::save(root, true, &size);
        delete root;
        Answer answer{.body = bytes ? std::string(bytes, size) : std::string()};
        std::free(bytes);
        return answer;
    };
    const Responder answerSave = [weak](const ReceivedRequest& r) {
        auto s = weak.lock();
        if (!s) return Answer{.success = false, .errorCode = 500, .errorTitle = "gone"};
        std::lock_guard<std::mutex> guard(s->lock);
        s->saves.push_back(r);
        int version = 0;
        try {
            version = std::stoi(r.param("state_version"));
        } catch (const std::exception&) {
            version = 0;
        }
        if (version <= s->version) {
            ++s->refused;
            return Answer{.success = false,
                          .errorCode = 409,
                          .errorTitle = "old version",
                          .errorMessage = "the state version is not above the kept one"};
        }
        s->version = version;
        s->snapshot = r.param("state_snapshot");
        if (s->taken) s->taken(s->version, s->snapshot);
        return Answer{.body = ""};
    };
    mSide.answer(kStatePath, answerState);
    mSide.answer(kSavePath, answerSave);
}

void VelloriaServer::setState(int version, const std::string& snapshot, const std::string& content) {
    std::lock_guard<std::mutex> guard(mState->lock);
    mState->version = version;
    mState->snapshot = snapshot;
    mState->content = content;
}

int VelloriaServer::version() const {
    std::lock_guard<std::mutex> guard(mState->lock);
    return mState->version;
}

std::string VelloriaServer::snapshot() const {
    std::lock_guard<std::mutex> guard(mState->lock);
    return mState->snapshot;
}

std::string VelloriaServer::content() const {
    std::lock_guard<std::mutex> guard(mState->lock);
    return mState->content;
}

std::vector<ReceivedRequest> VelloriaServer::saves() const {
    std::lock_guard<std::mutex> guard(mState->lock);
    return mState->saves;
}

int VelloriaServer::refusedSaves() const {
    std::lock_guard<std::mutex> guard(mState->lock);
    return mState->refused;
}

void VelloriaServer::onSaveTaken(std::function<void(int, const std::string&)> taken) {
    std::lock_guard<std::mutex> guard(mState->lock);
    mState->taken = std::move(taken);
}

void VelloriaServer::addSceneFile(const std::string& name, const std::string& bytes, File variant) {
    std::string served = bytes;
    switch (variant) {
        case File::Intact: break;
        case File::BadCrc:
            if (!served.empty()) served[served.size() / 2] = static_cast<char>(served[served.size() / 2] ^ 0x5a);
            break;
        case File::Short: served.resize(served.size() / 2); break;
        case File::WrongSize: served += std::string(64, 'x'); break;
    }
    mSide.server().addFile(name, served);
}

std::string VelloriaServer::url(const std::string& name) const { return mSide.server().baseUrl() + "files/" + name; }

}  // namespace test
