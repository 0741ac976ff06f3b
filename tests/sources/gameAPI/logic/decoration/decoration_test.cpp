// A decoration's sale, which only its own base makes, and the lookup of its types by name.
#include "sources/gameAPI/logic/decoration/Decoration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sources/gameAPI/logic/StarBase.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using game_logic::profile_data::ProfileData;
using gameAPI::Decoration;

class DecorationTest : public StarBaseTest {
protected:
    // The fixture's base with one Russian flag (uid 60) at (3, 4), in `mode`.
    gameAPI::StarBase& loadWithFlag(game_logic::profile_data::StarBaseEnterMode mode) {
        ProfileData profile = ownProfile();
        profile.set_mode(mode);
        auto* d = profile.mutable_star_base()->add_decorations();
        d->set_uid(60);
        d->mutable_position()->set_x(3);
        d->mutable_position()->set_y(4);
        d->set_type(game_logic::decorations::DECORATION_FLAG_RUS);
        return load(profile);
    }
};

TEST_F(DecorationTest, OnlyTheOwnBaseSellsADecoration) {
    struct Case {
        game_logic::profile_data::StarBaseEnterMode mode;
        bool sold;
    };
    for (const Case c :
         {Case{game_logic::profile_data::MODE_OWN, true}, Case{game_logic::profile_data::MODE_GUEST, false}}) {
        SCOPED_TRACE(c.mode);
        gameAPI::StarBase& base = loadWithFlag(c.mode);
        ASSERT_EQ(base.getNumDecorations(), 1);
        const int32_t crystals = base.getCrystals();
        takeActions();
        mView.calls.clear();

        EXPECT_EQ(base.getDecoration(0)->sell(), c.sold);
        EXPECT_EQ(base.getNumDecorations(), c.sold ? 0 : 1);
        EXPECT_EQ(mView.called("onDecorationSold(60)"), c.sold);
        EXPECT_EQ(takeActions().size(), c.sold ? 1u : 0u);
        EXPECT_EQ(mLog->contains("Decoration:sell works on the own base only"), !c.sold);
        if (!c.sold) EXPECT_EQ(base.getCrystals(), crystals);
    }
}

TEST_F(DecorationTest, AnUnknownTypeNameIsAsserted) {
    EXPECT_EQ(Decoration::getTypeByName("dec_bones"), 26);
    EXPECT_FALSE(mLog->asserted("!\"Unknown decoration type name!\""));
    for (const char* name : {"DEC_BONES", "", static_cast<const char*>(nullptr)}) {
        mLog->clear();
        EXPECT_EQ(Decoration::getTypeByName(name), Decoration::numDecorationTypes);
        EXPECT_TRUE(mLog->asserted("!\"Unknown decoration type name!\""));
    }
}

}  // namespace
}  // namespace starbase_test
