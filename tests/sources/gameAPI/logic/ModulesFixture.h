#pragma once
// The module tests' base: the full-base fixture with the army documents of
// tests/data/starbase/army (modules: stats tier x 1000 + level x 10 + attribute, parts of
// levels 0 to 4 as 0, 1, 5, 12, 20, upgrades of an hour priced 100 x (level + 1) x
// (tier + 1) titan, 3 free summons; supply packs: a crystal pack with four kinds of
// slots, a titan pack and a tutorial pack), and module records of the wire.

#include <cstdint>
#include <vector>

#include "modules.pb.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace starbase_test {

// A module as the server sends it; type and tier in the program's numbering.
struct WireModule {
    int32_t type;
    int32_t tier;
    uint32_t level = 0;
    bool active = false;
    uint32_t parts = 0;
    uint32_t upgradeEnd = 0;
    uint32_t unseen = 0;
};

inline void addWireModule(game_logic::modules::PlayerModules* list, const WireModule& m) {
    game_logic::modules::Module* record = list->add_modules();
    record->set_type(static_cast<game_logic::modules::ModuleType>(m.type + 1));
    record->set_tier(static_cast<game_logic::modules::ModuleTier>(m.tier + 1));
    record->set_level(m.level);
    record->set_active(m.active);
    record->set_parts_count(m.parts);
    record->set_upgrade_end_time(m.upgradeEnd);
    record->set_not_seen_count(m.unseen);
    record->set_upgrade_notification_shown(true);
}

class ModulesTest : public FullBaseTest {
protected:
    void SetUp() override {
        FullBaseTest::SetUp();
        useDocument(34, "army/modules");
        useDocument(47, "army/supply_packs");
    }

    static game_logic::profile_data::ProfileData profileWithModules(const std::vector<WireModule>& modules) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        for (const WireModule& m : modules) addWireModule(profile.mutable_star_base()->mutable_modules(), m);
        return profile;
    }

    gameAPI::Inventory& loadModules(const std::vector<WireModule>& modules) {
        return loadBase(profileWithModules(modules)).getInventory();
    }
};

}  // namespace starbase_test
