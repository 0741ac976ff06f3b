// PlayerRewardItem and PlayerReward from a script: the reward's items by index with the
// defaults outside them, the strongest-top checkpoints, the constant tables, wrong
// arguments, and handles that outlive their reward.

#include <gtest/gtest.h>

#include <memory>

#include "rewards.pb.h"
#include "sources/gameAPI/logic/rewards/PlayerReward.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

namespace rw = game_logic::rewards;
using gameAPI::PlayerReward;

// 14 items (crystals 0..13), the first a rare module, the second 100 blue credits; one
// strongest-top checkpoint and one massacre corporation.
rw::PlayerReward fourteenItems() {
    rw::PlayerReward m;
    m.set_id(77);
    m.set_event_type(rw::STRONGEST_TOP);
    for (uint32_t i = 0; i < 14; ++i) {
        rw::RewardItem* item = m.add_items();
        item->set_type(rw::CRYSTALS);
        item->set_count(i);
    }
    rw::RewardItem* module = m.mutable_items(0);
    module->set_type(rw::MODULE);
    module->mutable_module()->set_type(game_logic::modules::ModuleType(1));
    module->mutable_module()->set_tier(game_logic::modules::TIER_RARE);
    module->mutable_module()->set_level(2);
    rw::RewardItem* credits = m.mutable_items(1);
    credits->set_type(rw::RESOURCE_WITHOUT_STORAGE);
    credits->set_count(100);
    credits->set_resource_ws_type(game_logic::resources::ResourceWithoutStorageType(41));
    auto* checkpoint = m.mutable_strongest_top_info()->add_checkpoints();
    checkpoint->set_date("2026-12-01");
    checkpoint->set_position(5);
    auto* corporation = m.mutable_corporation_massacre_info()->add_corporations();
    corporation->set_name("Ravens");
    corporation->mutable_logo()->set_shape(6);
    return m;
}

class PlayerRewardScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        loadBase(ownProfile());
        mReward = std::make_unique<PlayerReward>();
        ASSERT_TRUE(mReward->load(fourteenItems(), mBase.get()));
        lua::push(L, mReward.get());
        lua_setglobal(L, "reward");
        lua::push(L, mReward->getItem(0));
        lua_setglobal(L, "moduleItem");
        lua::push(L, mReward->getItem(1));
        lua_setglobal(L, "creditsItem");
        const PlayerReward::MassacreCorporation* corporation = mReward->getCorpMassacreCorporation(0);
        lua_support::push(L, lua_support::logoOf<lua_support::lkPlayerReward>(corporation, corporation));
        lua_setglobal(L, "logo");
    }

    std::unique_ptr<PlayerReward> mReward;
};

TEST_F(PlayerRewardScriptTest, TheRewardShowsItsItemsAndCheckpoints) {
    check({
        {"getmetatable(reward) == PlayerReward", "true", ""},
        {"reward:getId()", "77", ""},
        {"reward:getItemsCount()", "11", ""},
        {"reward:getItemType(0) == PlayerRewardItem.MODULE", "true", ""},
        {"reward:getItemType(10) == PlayerRewardItem.CRYSTALS", "true", ""},
        {"reward:getItemType(reward:getItemsCount())", "14", ""},
        {"reward:getItemType(-1)", "14", ""},
        {"reward:getItemPrizeCount(10)", "10", ""},
        {"reward:getItemPrizeCount(-1)", "0", ""},
        {"reward:getItemResourceWSType(1)", "40", ""},
        {"reward:getItemResourceWSType(-1)", "55", ""},
        {"reward:isCollected()", "false", ""},
        {"reward:getStrongestTopRewardsCount()", "1", ""},
        {"reward:getStrongestTopDate(0)", "2026-12-01", ""},
        {"reward:getStrongestTopPosition(0)", "5", ""},
        {"reward:getStrongestTopDate(reward:getStrongestTopRewardsCount())", "", "index < mStrongestTopInfos.size()"},
        {"reward:getStrongestTopPosition(-1)", "0", "index < mStrongestTopInfos.size()"},
        // Wrong arguments read as index 0, with a warning.
        {"reward:getItemType('x') == PlayerRewardItem.MODULE", "true", "function must return a int"},
        {"reward:getStrongestTopPosition(nil)", "5", "function must return a int"},
        // The class table has no reward to read.
        {"select('#', PlayerReward:getId())", "0", "called on the class table"},
    });
    // A claim shows at once: the handle reads the record.
    mReward->apply(mBase.get());
    EXPECT_EQ(eval("reward:isCollected()"), "true");
}

TEST_F(PlayerRewardScriptTest, AnItemShowsItsPrize) {
    check({
        {"getmetatable(moduleItem) == PlayerRewardItem", "true", ""},
        {"moduleItem:getRewardItemType() == PlayerRewardItem.MODULE", "true", ""},
        {"moduleItem:getModule():getTier() == Module.tRare", "true", ""},
        {"moduleItem:getModule():getLevel()", "2", ""},
        {"moduleItem:getIsModuleRandom()", "false", ""},
        {"creditsItem:getModule()", "nil", ""},
        {"creditsItem:getCount()", "100", ""},
        {"creditsItem:getResourceWSType() == ResourceWS.BLUE_CREDITS", "true", ""},
        {"creditsItem:getArtifactType()", "22", ""},
        {"creditsItem:getArtifactLevel()", "0", ""},
        {"creditsItem:getDronesDuration()", "0", ""},
        {"creditsItem:getMiniBoostType() .. ' ' .. creditsItem:getMiniBoostTarget()", "7 -1", ""},
        {"creditsItem:getHeroCardType() .. ' ' .. creditsItem:getHeroCloneType()", "3 3", ""},
        {"creditsItem:isRandomHeroCard()", "false", ""},
        {"select('#', PlayerRewardItem:getCount())", "0", "called on the class table"},
    });
}

TEST_F(PlayerRewardScriptTest, TheConstantTablesAreReadByNameAndThroughObjects) {
    check({
        {"PlayerRewardItem.REWARD_FOR_CHOOSE_OFFER", "15", ""},
        {"PlayerRewardItem.RewardItemType_END", "14", ""},
        {"PlayerRewardItem.BRONZE_CHEST", "3", ""},
        {"PlayerReward.CORPORATION_LEAGUE_REWARD", "21", ""},
        {"reward.STRONGEST_TOP", "19", ""},
        {"creditsItem.RESOURCE_WITHOUT_STORAGE", "13", ""},
        {"PlayerRewards.NEW .. PlayerRewards.EVENTS .. PlayerRewards.RewardsListType_END", "123", ""},
    });
}

TEST_F(PlayerRewardScriptTest, HandlesKeptPastTheRewardAreRefused) {
    ASSERT_TRUE(run("module = moduleItem:getModule()"));
    check({{"logo:shape()", "6", ""}, {"module:getLevel()", "2", ""}});
    mReward.reset();
    check({
        {"reward:getId()", "0", "PlayerReward object used after it was destroyed"},
        {"reward:getItemType(0)", "14", "PlayerReward object used after it was destroyed"},
        {"reward:getStrongestTopDate(0)", "", "PlayerReward object used after it was destroyed"},
        {"moduleItem:getCount()", "0", "PlayerRewardItem object used after it was destroyed"},
        {"creditsItem:getResourceWSType()", "55", "PlayerRewardItem object used after it was destroyed"},
        {"logo:shape()", "0", "no longer exists"},
    });
    // A module is refused by its own class's rule: a script error, logged.
    mLog->clear();
    EXPECT_NE(eval("module:getLevel()").find("error"), std::string::npos);
    EXPECT_TRUE(mLog->contains("Module object used after it was destroyed"));
}

}  // namespace
}  // namespace lua_support_test
