// The galaxy space map on the model: items from the profile, the places kept in
// "sm.plist" of a documents folder of the test's own (placed, kept, forgotten, rebuilt
// from a damaged file), the new-point notice and its action, and the walk by player id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/file/file.h"
#include "core/plist/plist.h"
#include "sources/gameAPI/logic/space_map/SpaceMap.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::SpaceMap;

class SpaceMapTest : public StarBaseFilesTest {
protected:
    static game_logic::profile_data::ProfileData withPlayers(const std::vector<std::string>& ids) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        for (const std::string& id : ids) {
            auto* record = profile.add_space_maps();
            record->set_player_id(id);
            record->set_player_name("name-" + id);
            record->set_expire_time(1000);
            record->set_antimatter(50);
        }
        return profile;
    }
    std::string stored() const {
        std::ifstream in(mRoot / "documents" / "sm.plist", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void store(const std::string& text) const {
        std::ofstream(mRoot / "documents" / "sm.plist", std::ios::binary) << text;
    }
};

TEST_F(SpaceMapTest, PointKeyIsTheCrcOfTheId) {
    EXPECT_STREQ(SpaceMap::pointKey("abc").c_str(), "352441c2");
}

TEST_F(SpaceMapTest, NewPlayersFillTheSectorsAndTheirPlacesAreKept) {
    const std::vector<std::string> ids = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
    SpaceMap& map = load(withPlayers(ids)).getSpaceMap();
    ASSERT_EQ(map.getItemsCount(), 9);
    std::set<int32_t> firstEight;
    for (int32_t i = 0; i < 9; ++i) {
        const SpaceMap::Item* item = map.getItem(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->playerName, "name-" + ids[static_cast<size_t>(i)]);
        if (i < 8) firstEight.insert(item->sectorId);
        EXPECT_GE(item->posInSector[0], 0.2f);
        EXPECT_LE(item->posInSector[0], 0.8f);
        EXPECT_GE(item->posInSector[1], 0.4f);
        EXPECT_LE(item->posInSector[1], 0.9f);
    }
    EXPECT_EQ(firstEight.size(), 8u);
    // Written beside the file and renamed over it, in the text form.
    EXPECT_EQ(files(), std::vector<std::string>{"sm.plist"});
    EXPECT_NE(stored().find("<key>" + std::string(SpaceMap::pointKey("p9").c_str()) + "</key>"), std::string::npos);

    std::vector<SpaceMap::Item> before;
    for (int32_t i = 0; i < 9; ++i) before.push_back(*map.getItem(i));
    SpaceMap& again = load(withPlayers(ids)).getSpaceMap();
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(again.getItem(i)->sectorId, before[static_cast<size_t>(i)].sectorId);
        EXPECT_EQ(again.getItem(i)->posInSector[0], before[static_cast<size_t>(i)].posInSector[0]);
        EXPECT_EQ(again.getItem(i)->posInSector[1], before[static_cast<size_t>(i)].posInSector[1]);
    }
}

TEST_F(SpaceMapTest, StaleChildrenLeaveAndDamagedFilesArePlacedAnew) {
    const std::string key = SpaceMap::pointKey("abc").c_str();
    // A stored place with a sector outside the map, and a player no longer listed.
    store("<plist version=\"1.0\"><dict>"
          "<key>" + key + "</key><dict><key>sector</key><integer>-3</integer>"
          "<key>posX</key><real>0.5</real><key>posY</key><real>0.6</real></dict>"
          "<key>deadbeef</key><dict><key>sector</key><integer>2</integer></dict>"
          "</dict></plist>");
    SpaceMap& map = load(withPlayers({"abc"})).getSpaceMap();
    ASSERT_EQ(map.getItemsCount(), 1);
    EXPECT_GE(map.getItem(0)->sectorId, 0);
    EXPECT_LT(map.getItem(0)->sectorId, 8);
    EXPECT_FLOAT_EQ(map.getItem(0)->posInSector[0], 0.5f);
    // Rewritten with no new player: the stale child is gone.
    EXPECT_EQ(stored().find("deadbeef"), std::string::npos);
    EXPECT_NE(stored().find(key), std::string::npos);

    store("REV3_PBH\xff\x01garbage");
    SpaceMap& fresh = load(withPlayers({"abc"})).getSpaceMap();
    EXPECT_GE(fresh.getItem(0)->posInSector[0], 0.2f);
    EXPECT_TRUE(mLog->contains("unreadable"));
    plist::Element* root = plist::load(stored().data(), static_cast<uint32_t>(stored().size()), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(plist::Elem(root).get(key.c_str()).isNull());
    delete root;

    // A damaged name that only begins with the key is not the player's place: the point is
    // placed anew and written under its own key.
    store("<plist version=\"1.0\"><dict><key>" + key + "x</key><dict><key>sector</key><integer>2</integer>"
          "<key>posX</key><real>0.1</real></dict></dict></plist>");
    SpaceMap& renamed = load(withPlayers({"abc"})).getSpaceMap();
    EXPECT_GE(renamed.getItem(0)->posInSector[0], 0.2f);
    root = plist::load(stored().data(), static_cast<uint32_t>(stored().size()), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(plist::Elem(root).get(key.c_str()).isNull());
    EXPECT_TRUE(plist::Elem(root).get((key + "x").c_str()).isNull());
    delete root;
}

TEST_F(SpaceMapTest, TheSeenFlagRaisesTheNoticeAndOneActionClearsIt) {
    game_logic::profile_data::ProfileData profile = withPlayers({"a", "b"});
    profile.mutable_space_maps(0)->set_seen(true);
    SpaceMap& seen = load(profile).getSpaceMap();
    EXPECT_FALSE(seen.hasNewMapPointNotif());  // field 6 absent on "b"

    profile.mutable_space_maps(1)->set_seen(false);
    SpaceMap& map = load(profile).getSpaceMap();
    EXPECT_TRUE(map.hasNewMapPointNotif());
    map.sendGalaxyMapHaveSeen();
    map.sendGalaxyMapHaveSeen();
    const std::vector<Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "see_space_map");
    EXPECT_FALSE(map.hasNewMapPointNotif());
}

TEST_F(SpaceMapTest, NextPlayerWrapsAndUnknownIdsAndIndexesAreRefused) {
    game_logic::profile_data::ProfileData profile = withPlayers({"A", "B", "C"});
    profile.add_space_maps()->set_player_name("nobody");  // no id: dropped
    SpaceMap& map = load(profile).getSpaceMap();
    EXPECT_TRUE(mLog->asserted("!newItem.playerId.empty()"));
    ASSERT_EQ(map.getItemsCount(), 3);
    EXPECT_STREQ(map.getNextPlayerId("A"), "B");
    EXPECT_STREQ(map.getNextPlayerId("C"), "A");
    EXPECT_STREQ(map.getNextPlayerId("Z"), "");
    EXPECT_TRUE(mLog->asserted("!\"Fail to find space map item with this playerId!\""));
    EXPECT_EQ(map.getItem(3), nullptr);
    EXPECT_EQ(map.getItem(-1), nullptr);
    EXPECT_TRUE(mLog->asserted("!\"Invalid space map item index!\""));
}

TEST_F(SpaceMapTest, AnAttackedSpaceBaseKeepsItsPointsUnplaced) {
    game_logic::profile_data::ProfileData profile = withPlayers({"A", "B"});
    profile.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(3));
    profile.mutable_attack_mode_data();
    profile.mutable_star_base()->set_is_space(true);
    gameAPI::StarBase& base = load(profile);
    ASSERT_EQ(base.getState(), gameAPI::StarBase::stateSpace);
    EXPECT_EQ(base.getSpaceMap().getItemsCount(), 0);
    const SpaceMap& map = base.getAttackerSpaceMap();
    ASSERT_EQ(map.getItemsCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(map.getItem(i)->sectorId, 0);
        EXPECT_EQ(map.getItem(i)->posInSector[0], 0.0f);
        EXPECT_EQ(map.getItem(i)->posInSector[1], 0.0f);
    }
    EXPECT_TRUE(files().empty());
}

}  // namespace
}  // namespace starbase_test
