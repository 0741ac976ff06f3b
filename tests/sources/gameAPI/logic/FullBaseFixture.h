#pragma once
// The research, production and special buildings' tests: the star base fixture with the
// documents of tests/data/starbase/full/*.plist, a base to build from build records,
// and the queued actions compared byte for byte with the record they must be.

#include <string>
#include <tuple>
#include <vector>

#include "gs_protocol.pb.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {

// One argument as it is sent: a 32-bit integer (signed or unsigned alike) or a boolean.
struct WireArg {
    std::string name;
    int32_t value;
    bool isBool = false;
};

// The record of a queued action without its time and number.
inline std::string wireAction(const std::string& name, const std::vector<WireArg>& args) {
    game_logic::user_actions::StarBaseUserAction record;
    record.set_name(name);
    record.set_time(0);
    for (const WireArg& a : args) {
        auto* arg = record.add_args();
        arg->set_name(a.name);
        if (a.isBool) {
            arg->set_bool_value(a.value != 0);
            arg->set_data(std::string(1, static_cast<char>(a.value != 0)));
        } else {
            const uint32_t bits = static_cast<uint32_t>(a.value);
            std::string bytes;
            for (int i = 0; i < 4; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
            arg->set_int_value(a.value);
            arg->set_data(bytes);
        }
    }
    return record.SerializeAsString();
}

class FullBaseTest : public StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        useDocument(4, "full/buildings");
        useDocument(5, "full/limited_time");
        useDocument(6, "full/mercenary");
        useDocument(7, "full/limits");
        useDocument(8, "full/mining");
        useDocument(9, "full/star_port");
        useDocument(10, "full/star_port_ship");
        useDocument(11, "full/towers");
        useDocument(12, "full/units");
        useDocument(13, "full/heroes");
        useDocument(14, "full/techs");
        useDocument(19, "full/corporate_hq");
        useDocument(21, "full/attack");
        useDocument(25, "full/corporation_bonuces");
        useDocument(30, "full/tech_facility");
        useDocument(38, "full/pvp_duel");
        useDocument(40, "full/daily_rewards");
        useDocument(48, "full/level_limits");
        useDocument(49, "full/space_star_base");
        useDocument(50, "full/research_unlocks");
    }

    // The fixture's own base with its headquarters (uid 1), drone pod (uid 2) and titan
    // storage (uid 3) and the given records added.
    static game_logic::profile_data::ProfileData profileWith(
        const std::vector<std::tuple<uint32_t, int32_t, uint32_t>>& builds) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        for (const auto& [uid, type, level] : builds) addBuild(profile.mutable_star_base(), uid, type, level, 40, 40);
        return profile;
    }

    gameAPI::StarBase& loadBase(game_logic::profile_data::ProfileData profile) {
        gameAPI::StarBase& base = load(std::move(profile));
        mSeen = gameAPI::protocol::getPendingBatch().values_size();
        return base;
    }

    // The actions queued since the last call, each without its time and number.
    std::vector<std::string> queued() {
        std::vector<std::string> out;
        const gs_protocol::KeyValues& batch = gameAPI::protocol::getPendingBatch();
        if (batch.values_size() < mSeen) mSeen = 0;
        for (int i = mSeen; i < batch.values_size(); ++i) {
            game_logic::user_actions::StarBaseUserAction record;
            if (!record.ParseFromString(batch.values(i).value())) continue;
            record.set_time(0);
            record.clear_action_index();
            out.push_back(record.SerializeAsString());
        }
        mSeen = batch.values_size();
        return out;
    }

    int mSeen = 0;
};

}  // namespace starbase_test
