// What the garbage and decoration models answer the scripts: a removal's time only while
// it runs, and the type names by number, where a number outside the list is asserted.
#include "sources/gameAPI/logic/garbage/Garbage.h"

#include <gtest/gtest.h>

#include <string>

#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Decoration;
using gameAPI::Garbage;

// An asteroid takes a minute to remove, for 100 titan.
const char* kGarbageDocument =
    "<plist version=\"1.0\"><dict><key>asteroid1</key><dict><key>remove_time</key><string>1m</string>"
    "<key>remove_cost_resource</key><string>titan</string>"
    "<key>remove_cost</key><integer>100</integer></dict></dict></plist>";

using GarbageTest = StarBaseTest;

TEST_F(GarbageTest, TheRemoveTimeIsAnsweredOnlyWhileARemovalRuns) {
    useDocumentText(15, kGarbageDocument);
    game_logic::profile_data::ProfileData profile = ownProfile();
    auto* g = profile.mutable_star_base()->add_garbages();
    g->set_uid(50);
    g->mutable_position()->set_x(10);
    g->mutable_position()->set_y(12);
    g->set_type(game_logic::garbage::GARBAGE_ASTEROID1);
    gameAPI::StarBase& base = load(profile);
    Garbage* asteroid = base.getGarbageByIndex(0);
    ASSERT_NE(asteroid, nullptr);

    EXPECT_EQ(asteroid->getRunningRemoveTime(), 0.0f);
    EXPECT_TRUE(mLog->asserted("mRemoveProcess"));
    mLog->clear();
    ASSERT_TRUE(asteroid->startRemove());
    EXPECT_EQ(asteroid->getRunningRemoveTime(), 60.0f);
    EXPECT_FALSE(mLog->asserted("mRemoveProcess"));
}

TEST_F(GarbageTest, ATypeNumberOutsideTheListIsAssertedAndNamedEmpty) {
    struct Case {
        const char* (*name)(int32_t);
        int32_t type;
        const char* expected;
        const char* assertText;  // null: quiet
    };
    for (const Case& c : {
             Case{&Garbage::getTypeNameChecked, 25, "phantom_dron_pod", nullptr},
             Case{&Garbage::getTypeNameChecked, Garbage::numGarbageTypes, "", "type < numGarbageTypes"},
             Case{&Garbage::getTypeNameChecked, -1, "", "type < numGarbageTypes"},
             Case{&Decoration::getTypeNameChecked, 0, "flag_rus", nullptr},
             Case{&Decoration::getTypeNameChecked, Decoration::numDecorationTypes, "", "type < numDecorationTypes"},
             Case{&Decoration::getTypeNameChecked, -1, "", "type < numDecorationTypes"},
         }) {
        SCOPED_TRACE(std::string(c.expected) + " " + std::to_string(c.type));
        mLog->clear();
        EXPECT_STREQ(c.name(c.type), c.expected);
        if (c.assertText)
            EXPECT_TRUE(mLog->asserted(c.assertText));
        else
            EXPECT_TRUE(mLog->assertions().empty());
    }
}

}  // namespace
}  // namespace starbase_test
