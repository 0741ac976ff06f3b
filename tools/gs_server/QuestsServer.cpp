#include "tools/gs_server/QuestsServer.h"

#include <map>
#include <mutex>

namespace test {

struct QuestsServer::State {
    struct Pack {
        std::string bytes;
        std::string fingerprint;
        bool broken = false;
    };
    std::mutex mutex;
    std::map<std::string, Pack> packs;

    // Lists every offered pack the request names, as a new package.
    Answer check(const ReceivedRequest& request) {
        std::string items;
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [key, value] : request.params) {
            auto it = packs.find(key);
            if (it == packs.end()) continue;
            items += "<dict><key>name</key><string>" + xmlEscaped(key) +
                     "</string><key>type</key><string>new</string><key>url</key><string>files/" + xmlEscaped(key) +
                     ".zip</string><key>size</key><integer>" + std::to_string(it->second.bytes.size()) +
                     "</integer><key>state</key><string>" + xmlEscaped(it->second.fingerprint) + "</string></dict>";
        }
        Answer answer;
        answer.body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>info</key><array>" + items +
            "</array></dict></plist>";
        return answer;
    }
};

QuestsServer::QuestsServer(GsTestServer& server) : mState(std::make_shared<State>()), mSide(server) {
    auto state = mState;
    mSide.answer(kCheckPath, [state](const ReceivedRequest& request) { return state->check(request); });
}

void QuestsServer::serve(const std::string& pack) {
    const State::Pack& p = mState->packs[pack];
    std::string bytes = p.bytes;
    // The same length, other bytes: the transfer completes and the check refuses it.
    if (p.broken)
        for (char& c : bytes) c = static_cast<char>(c ^ 0x5A);
    mSide.server().addFile(pack + ".zip", bytes);
}

void QuestsServer::offer(const std::string& pack, const std::string& zipBytes, const std::string& fingerprint) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->packs[pack] = {zipBytes, fingerprint, false};
    serve(pack);
}

void QuestsServer::setBroken(const std::string& pack, bool broken) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->packs[pack].broken = broken;
    serve(pack);
}

std::vector<game_logic::user_actions::StarBaseUserAction> QuestsServer::actions() const {
    std::vector<game_logic::user_actions::StarBaseUserAction> out;
    for (const ReceivedRequest& r : mSide.server().received()) {
        if (r.path != "proto_gs_api/star_base/owner/apply_actions") continue;
        forEachAction(r, [&out](const game_logic::user_actions::StarBaseUserAction& action) {
            if (action.name().rfind("quest_", 0) == 0) out.push_back(action);
        });
    }
    return out;
}

}  // namespace test
