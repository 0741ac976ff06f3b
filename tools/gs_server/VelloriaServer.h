#pragma once
// The dates side of the test game server: the player's saved state with the dates
// content, the saves the client sends, and the scene files it downloads.
//
//   test::GsTestServer server;
//   test::VelloriaServer dates(server);   // installs its responders on `server`
//   dates.setState(3, snapshotText, contentBytes);   // what get_player_state answers
//   dates.addSceneFile("scene1.zip", zipBytes, test::VelloriaServer::File::BadCrc);
//   ... the client loads its content, downloads and saves ...
//   dates.saves()                          // every save request, in order
//
// Paths (each with and without a leading "/"):
//   proto_gs_api/velloria/get_player_state    a text property list: "state_version"
//                                             (integer), "state_snapshot" (string) and
//                                             "content" (the content bytes in base64)
//   proto_gs_api/velloria/save_player_state   taken when its "state_version" is above the
//                                             kept one: version and snapshot replace the
//                                             kept ones; otherwise refused (success
//                                             false, 409)
//
// A new object answers an empty state: version 0, no snapshot, no girls. The responders
// share the server's threads; the state is guarded by one lock. The GsTestServer must
// outlive this object; its reset() removes the responders and the files.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/gs_server/GsTestServer.h"

namespace test {

class VelloriaServer {
public:
    static constexpr const char* kStatePath = "proto_gs_api/velloria/get_player_state";
    static constexpr const char* kSavePath = "proto_gs_api/velloria/save_player_state";

    explicit VelloriaServer(GsTestServer& server);

    // `content`: the serialised content message (proto_zr7 VelPlayerState).
    void setState(int version, const std::string& snapshot, const std::string& content);
    int version() const;
    std::string snapshot() const;
    std::string content() const;
    // Every save request as received (taken and refused), in order.
    std::vector<ReceivedRequest> saves() const;
    int refusedSaves() const;
    // Called with the new version and snapshot after each save taken, under the state's
    // lock, so that calls come in the order the saves were taken.
    void onSaveTaken(std::function<void(int version, const std::string& snapshot)> taken);

    // A scene file served at url(name): as given, with one byte of its middle changed
    // (a zip then fails its CRC), cut to half its length, or with bytes added.
    enum class File { Intact, BadCrc, Short, WrongSize };
    void addSceneFile(const std::string& name, const std::string& bytes, File variant = File::Intact);
    std::string url(const std::string& name) const;

    struct State;

private:
    std::shared_ptr<State> mState;
    ServerSide mSide;
};

}  // namespace test
