#include "tools/gs_server/MassacreServer.h"

#include <cstdint>
#include <mutex>
#include <utility>

namespace test {

namespace cm = game_logic::corp_massacre;
namespace m = game_logic::massacre;

namespace {

constexpr const char* kCorpBase = "proto_gs_api/corporation_massacre";
constexpr const char* kPlayerBase = "proto_gs_api/massacre";

Answer refusal(const std::string& message) {
    Answer a;
    a.success = false;
    a.errorCode = 400;
    a.errorTitle = "bad request";
    a.errorMessage = message;
    return a;
}

// The flag as the client sends it; nullopt (with the reason) for anything else.
std::optional<bool> resetFlag(const ReceivedRequest& r, std::string& problem) {
    const std::string* v = r.find("reset_progress");
    if (!v) {
        problem = "'reset_progress' is missing";
        return std::nullopt;
    }
    if (v->size() != 4) {
        problem = "'reset_progress' has " + std::to_string(v->size()) + " bytes, not 4";
        return std::nullopt;
    }
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<uint8_t>((*v)[static_cast<size_t>(i)]);
    if (bits > 1) {
        problem = "'reset_progress' is " + std::to_string(bits);
        return std::nullopt;
    }
    return bits == 1;
}

}  // namespace

struct MassacreServer::State {
    std::mutex mutex;
    cm::CorporationMassacreState corp;
    m::MassacreState player;
    std::optional<std::string> corpRaw;
    std::optional<std::string> playerRaw;
    std::vector<std::string> places;

    State() {
        corp.set_status(cm::NO_ACTIVE);
        player.set_status(m::NO_ACTIVE);
    }

    Answer corpAnswer() {
        Answer a;
        a.body = corpRaw ? *corpRaw : corp.SerializeAsString();
        return a;
    }
    Answer playerAnswer() {
        Answer a;
        a.body = playerRaw ? *playerRaw : player.SerializeAsString();
        return a;
    }

    Answer corpStart() {
        std::lock_guard<std::mutex> lock(mutex);
        corp.set_status(cm::ACTIVE);
        return corpAnswer();
    }
    Answer playerStart() {
        std::lock_guard<std::mutex> lock(mutex);
        player.set_status(m::ACTIVE);
        return playerAnswer();
    }
    Answer corpStateAnswer(const ReceivedRequest& r) {
        std::string problem;
        const std::optional<bool> reset = resetFlag(r, problem);
        if (!reset) return refusal(problem);
        std::lock_guard<std::mutex> lock(mutex);
        if (*reset) {
            corp.set_current_destroy_percent(0);
            corp.set_blue_credits(0);
        }
        return corpAnswer();
    }
    Answer playerStateAnswer(const ReceivedRequest& r) {
        std::string problem;
        const std::optional<bool> reset = resetFlag(r, problem);
        if (!reset) return refusal(problem);
        std::lock_guard<std::mutex> lock(mutex);
        if (*reset) player.set_blue_credits(0);
        return playerAnswer();
    }
    Answer rating(const ReceivedRequest& r) {
        std::lock_guard<std::mutex> lock(mutex);
        std::string body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
            "version=\"1.0\"><dict><key>corporation_id</key><string>" +
            xmlEscaped(r.param("corporation_id")) + "</string><key>places</key><array>";
        for (const std::string& place : places) body += "<string>" + xmlEscaped(place) + "</string>";
        body += "</array></dict></plist>";
        Answer a;
        a.body = body;
        return a;
    }
};

MassacreServer::MassacreServer(GsTestServer& server) : mState(std::make_shared<State>()), mSide(server) {
    // The responders hold the state, so an answer still running outlives this object safely.
    std::shared_ptr<State> state = mState;
    auto install = [this](const std::string& path, Responder responder) { mSide.answer(path, std::move(responder)); };
    const std::string corp = kCorpBase;
    const std::string player = kPlayerBase;
    install(corp + "/start_massacre", [state](const ReceivedRequest&) { return state->corpStart(); });
    install(corp + "/massacre_state", [state](const ReceivedRequest& r) { return state->corpStateAnswer(r); });
    install(corp + "/massacre_rating", [state](const ReceivedRequest& r) { return state->rating(r); });
    install(player + "/start_massacre", [state](const ReceivedRequest&) { return state->playerStart(); });
    install(player + "/massacre_state", [state](const ReceivedRequest& r) { return state->playerStateAnswer(r); });
}

void MassacreServer::setCorpState(const cm::CorporationMassacreState& state) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->corp = state;
}

void MassacreServer::setPlayerState(const m::MassacreState& state) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->player = state;
}

void MassacreServer::setCorpRawBody(std::optional<std::string> body) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->corpRaw = std::move(body);
}

void MassacreServer::setPlayerRawBody(std::optional<std::string> body) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->playerRaw = std::move(body);
}

void MassacreServer::setRatingPlaces(std::vector<std::string> places) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->places = std::move(places);
}

cm::CorporationMassacreState MassacreServer::corpState() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->corp;
}

m::MassacreState MassacreServer::playerState() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->player;
}

}  // namespace test
