#include "tools/gs_server/QuestsServer.h"

namespace test {

namespace {

std::string xml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

}  // namespace

QuestsServer::QuestsServer(GsTestServer& server) : mServer(server) {
    mServer.setResponder(kCheckPath, [this](const ReceivedRequest& request) {
        std::string items;
        std::lock_guard<std::mutex> lock(mMutex);
        for (const auto& [key, value] : request.params) {
            auto it = mPacks.find(key);
            if (it == mPacks.end()) continue;
            items += "<dict><key>name</key><string>" + xml(key) + "</string><key>type</key><string>new</string>" +
                     "<key>url</key><string>files/" + xml(key) + ".zip</string><key>size</key><integer>" +
                     std::to_string(it->second.bytes.size()) + "</integer><key>state</key><string>" +
                     xml(it->second.fingerprint) + "</string></dict>";
        }
        Answer answer;
        answer.body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>info</key><array>" + items +
            "</array></dict></plist>";
        return answer;
    });
}

void QuestsServer::serve(const std::string& pack) {
    const Pack& p = mPacks[pack];
    std::string bytes = p.bytes;
    // The same length, other bytes: the transfer completes and the check refuses it.
    if (p.broken)
        for (char& c : bytes) c = static_cast<char>(c ^ 0x5A);
    mServer.addFile(pack + ".zip", bytes);
}

void QuestsServer::offer(const std::string& pack, const std::string& zipBytes, const std::string& fingerprint) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPacks[pack] = {zipBytes, fingerprint, false};
    serve(pack);
}

void QuestsServer::setBroken(const std::string& pack, bool broken) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPacks[pack].broken = broken;
    serve(pack);
}

std::vector<game_logic::user_actions::StarBaseUserAction> QuestsServer::actions() const {
    std::vector<game_logic::user_actions::StarBaseUserAction> out;
    for (const ReceivedRequest& r : mServer.received()) {
        if (r.path != "proto_gs_api/star_base/owner/apply_actions") continue;
        for (const auto& [key, value] : r.params) {
            game_logic::user_actions::StarBaseUserAction action;
            if (action.ParseFromString(value) && action.name().rfind("quest_", 0) == 0) out.push_back(action);
        }
    }
    return out;
}

}  // namespace test
