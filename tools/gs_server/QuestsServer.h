#pragma once
// The quests side of the test game server: the quest content packs the client downloads
// through the content check, and the quest actions of its action batches.
//
//   test::GsTestServer server;
//   test::QuestsServer quests(server);            // answers the content check on `server`
//   quests.offer("quest_q2", zip, fingerprint);   // GET files/quest_q2.zip, listed by the check
//   quests.setBroken("quest_q2", true);           // serves other bytes: the download fails
//   ... the client checks, downloads and claims ...
//   quests.actions()                              // "quest_*" actions received, in order
//
// Paths:
//   proto_gs_api/static_content/check_updates   lists every offered pack whose name the
//       request carries, as a new package with its size and fingerprint.
//   files/<pack>.zip                             the pack's archive (broken: as many other
//       bytes, which fail the fingerprint check).
// The GsTestServer must outlive this object; the check is answered until this object goes.

#include <memory>
#include <string>
#include <vector>

#include "tools/gs_server/GsTestServer.h"
#include "user_actions.pb.h"

namespace test {

class QuestsServer {
public:
    static constexpr const char* kCheckPath = "proto_gs_api/static_content/check_updates";

    explicit QuestsServer(GsTestServer& server);

    // `fingerprint`: the content fingerprint the client computes for the archive.
    void offer(const std::string& pack, const std::string& zipBytes, const std::string& fingerprint);
    void setBroken(const std::string& pack, bool broken);
    // The quest actions ("quest_claim_reward", "quest_set_progress", "quest_set_is_fail")
    // of the action batches received so far.
    std::vector<game_logic::user_actions::StarBaseUserAction> actions() const;

private:
    struct State;
    void serve(const std::string& pack);

    // Shared with the responder, which may still run on a server thread after this object is gone.
    std::shared_ptr<State> mState;
    ServerSide mSide;
};

}  // namespace test
