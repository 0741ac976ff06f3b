// The premium shop on the own base of tests/data/starbase: the built-in crystal packs,
// server tabs and offers listed once their pictures arrived, the discount tab, seen tabs
// kept in "offer_seen_tabs.info", the forced pop-up and the reward items.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/sources/gameAPI/logic/premium_shop/ShopImagesFake.h"
#include "tests/sources/gameAPI/logic/premium_shop/ShopOfferMessages.h"

namespace starbase_test {
namespace {

using gameAPI::ShopOffer;
using gameAPI::ShopOfferRewardItem;
using gameAPI::ShopOffers;
using namespace shop_test;

constexpr int64_t kShopNow = 1'700'000'000;

std::vector<std::string> uids(const ShopOffers::Offers& offers) {
    std::vector<std::string> out;
    for (const auto& offer : offers) out.push_back(offer->getUid());
    return out;
}

std::vector<std::string> tabUids(const ShopOffers::Tabs& tabs) {
    std::vector<std::string> out;
    for (const auto& tab : tabs) out.push_back(tab->getUid());
    return out;
}

class ShopOffersTest : public StarBaseFilesTest {
protected:
    void SetUp() override {
        StarBaseFilesTest::SetUp();
        mClock.setServerTime(kShopNow);
        shop_test::install();
        ShopOffers::resetForcedOfferTime();
    }
    void TearDown() override {
        mBase.reset();
        shop_test::uninstall();
        StarBaseFilesTest::TearDown();
    }
    ShopOffers& loadShop(const ho::PlayerOffers& offers) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        *profile.mutable_player_offers() = offers;
        load(std::move(profile));
        return shop();
    }
    ShopOffers& shop() { return mBase->getShopOffers(); }
    void writeDocument(const std::string& name, const std::string& text) {
        std::ofstream(mDocuments + "/" + name) << text;
    }
};

TEST_F(ShopOffersTest, EmptyProfileHoldsOnlyTheCrystalPacks) {
    ShopOffers& s = loadShop({});
    const std::vector<std::string> packs = {"crys500", "crys1200", "crys2500", "crys6500", "crys14000"};
    EXPECT_EQ(uids(s.getOffers(nullptr, false, false)), packs);
    EXPECT_EQ(uids(s.getOffers(s.getCrystalsTab(), true, false)), packs);
    EXPECT_TRUE(s.getOffers(nullptr, true, true).empty());
    EXPECT_EQ(tabUids(s.getTabs(false)), std::vector<std::string>{"Crystals"});

    ShopOffer* pack = s.getOfferByUid("crys2500");
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(pack->isCrystals());
    EXPECT_EQ(pack->getProductKey(), "crys2500");
    EXPECT_EQ(pack->crystalsCount(), 2000u);
    EXPECT_EQ(pack->freeCrystalsCount(), 800u);
    EXPECT_EQ(pack->getAvailableCount(), 4294967295u);
    ASSERT_EQ(pack->getReward().getItemsCount(), 1u);
    EXPECT_EQ(pack->getReward().getItem(0)->getType(), ShopOfferRewardItem::tCrystals);
    EXPECT_EQ(pack->getReward().getItem(0)->getCount(), 2800);
    EXPECT_EQ(pack->getContent()->getCrystalBackgroundName(), "crystal_offer_3");
    // Built-in pictures are found by name, never downloaded.
    EXPECT_EQ(pack->getContent()->createAndGetBackgroundMaterial(), token(1000));
    EXPECT_EQ(s.getCrystalsTab()->getIconMaterial(), token(1000));
    EXPECT_EQ(images().found, (std::vector<std::string>{"crystal_offer_3", "crystal_offers_tab_icon"}));
    EXPECT_TRUE(images().loads.empty());

    EXPECT_EQ(s.getOfferByUid(""), nullptr);
    EXPECT_TRUE(mLog->asserted("uid && *uid"));
    EXPECT_EQ(s.getLoadedOfferIndex("nothing"), -1);
    EXPECT_EQ(s.getLoadedOfferIndex("crys6500"), 3);
}

TEST_F(ShopOffersTest, ServerOffersAreListedOnceTheirIconsArrived) {
    ho::PlayerOffers offers;
    // A title in another language only: the default title stands.
    auto* russian = addTab(offers, "first", 0)->add_titles();
    russian->set_text("Vkladka");
    russian->set_language(localisations::RUSSIAN);
    addOffer(offers, 0, "first", kShopNow);
    addOffer(offers, 6, "first", kShopNow);
    // Ended, and sold out: listed only without the time check.
    addOffer(offers, 7, "first", kShopNow)->set_end_timestamp(static_cast<uint32_t>(kShopNow - 1));
    addOffer(offers, 8, "first", kShopNow)->set_available_count(0);
    // A tab no loaded tab has: dropped.
    addOffer(offers, 9, "missing", kShopNow);
    // An item of an unknown kind is left out; the others stay.
    addItem(offers.mutable_offers(0)->mutable_reward(), 4, 1);
    addItem(offers.mutable_offers(0)->mutable_reward(), 0, 70);
    // Without content: rejected.
    addOffer(offers, 10, "first", kShopNow)->clear_content();
    ShopOffers& s = loadShop(offers);
    EXPECT_TRUE(mLog->asserted("it != mOffersTabs.end()"));

    // Nothing arrived yet: the server offers and their tab wait.
    EXPECT_EQ(s.getOffers(nullptr, true, true).size(), 0u);
    EXPECT_EQ(tabUids(s.getTabs(true)), std::vector<std::string>{"Crystals"});
    for (int id : {0, 6, 7, 8}) EXPECT_EQ(images().finish(pictureUrl("icon_" + std::to_string(id)), true), 1);
    EXPECT_EQ(images().finish(pictureUrl("tab_first"), true), 1);

    EXPECT_EQ(uids(s.getOffers(nullptr, true, false)),
              (std::vector<std::string>{"0", "crys500", "crys1200", "crys2500", "crys6500", "crys14000", "6"}));
    EXPECT_EQ(uids(s.getOffers(nullptr, false, true)), (std::vector<std::string>{"0", "6", "7", "8"}));
    EXPECT_EQ(tabUids(s.getTabs(true)), (std::vector<std::string>{"first", "Crystals"}));
    EXPECT_EQ(s.getTabByUid("first", true)->getRemainedTime(), 1000u);
    EXPECT_STREQ(s.getTabByUid("first", true)->getTitle(), "Tab first");
    EXPECT_EQ(s.getLoadedOfferIndex("6"), 1);
    // The lists by index, as the scripts walk them; past the end there is nothing.
    EXPECT_EQ(s.getLoadedOffersCount(nullptr, true, false), 7u);
    EXPECT_EQ(s.getLoadedOffer(6, nullptr, true, false)->getUid(), "6");
    EXPECT_EQ(s.getLoadedOffer(7, nullptr, true, false), nullptr);
    EXPECT_EQ(s.getLoadedOffer(1, s.getTabByUid("first", true), false, false)->getUid(), "6");
    EXPECT_EQ(s.getLoadedTabsCount(true), 2u);
    EXPECT_EQ(s.getLoadedTab(1, true)->getUid(), "Crystals");
    EXPECT_EQ(s.getLoadedTab(2, true), nullptr);

    ShopOffer* first = s.getOfferByUid("0");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getReward().getItemsCount(), 2u);
    EXPECT_EQ(first->getReward().getItem(1)->getType(), ShopOfferRewardItem::tAntimatter);
    EXPECT_EQ(first->getReward().getItem(2), nullptr);
    EXPECT_TRUE(mLog->asserted("index < getItemsCount()"));

    // A reward copy grows while the offer's own reward keeps its items, even added to itself.
    gameAPI::ShopOfferReward copy = first->getReward();
    copy.addReward(copy);
    EXPECT_EQ(copy.getItemsCount(), 4u);
    EXPECT_EQ(first->getReward().getItemsCount(), 2u);
}

TEST_F(ShopOffersTest, ANewListReplacesTheOldOne) {
    ho::PlayerOffers offers;
    addTab(offers, "first", 0);
    addOffer(offers, 6, "first", kShopNow);
    addTab(offers, "sale", 5, true);
    addDiscount(offers, "sale", kShopNow, 1);
    ShopOffers& s = loadShop(offers);
    images().finish(pictureUrl("icon_6"), true);
    images().finish(pictureUrl("tab_first"), true);
    ASSERT_EQ(s.allTabs().size(), 3u);
    ASSERT_NE(s.getOfferByUid("6"), nullptr);

    ASSERT_TRUE(s.load({}));
    EXPECT_EQ(tabUids(s.allTabs()), std::vector<std::string>{"Crystals"});
    EXPECT_EQ(uids(s.getOffers(nullptr, false, false)),
              (std::vector<std::string>{"crys500", "crys1200", "crys2500", "crys6500", "crys14000"}));
    EXPECT_EQ(s.getDiscountTab(), nullptr);
    EXPECT_EQ(s.getOfferByUid("6"), nullptr);
}

TEST_F(ShopOffersTest, AnIconThatDoesNotLoadKeepsTheOfferOut) {
    ho::PlayerOffers offers;
    addTab(offers, "first", 0);
    ho::PlayerOffer* broken = addOffer(offers, 1, "first", kShopNow);
    broken->mutable_content()->mutable_icon()->mutable_hd_urls(0)->set_url("https://img.test/broken.png");
    ShopOffers& s = loadShop(offers);
    images().finish(pictureUrl("tab_first"), true);
    images().finish("https://img.test/broken.png", true);
    EXPECT_TRUE(mLog->contains("Fail to load icon for offer '1'. Removing offer..."));
    EXPECT_TRUE(s.getOffers(nullptr, false, true).empty());
    EXPECT_TRUE(s.allTabs()[1]->offers()[0]->isFailed());
}

TEST_F(ShopOffersTest, BackgroundsFollowTheLanguageAndHoldBackTheListWhileFetched) {
    ho::PlayerOffers offers;
    addTab(offers, "first", 0);
    ho::PlayerOffer* offer = addOffer(offers, 1, "first", kShopNow);
    // Only language index 0 has backgrounds, the later one of the two wins.
    for (const char* name : {"bg_old", "bg_new"}) {
        auto* background = offer->mutable_content()->add_backgrounds();
        background->set_language(game_logic::special_offers::ENGLISH);
        setUrl(background->mutable_url(), name);
    }
    addOffer(offers, 2, "first", kShopNow);  // no backgrounds at all
    ShopOffers& s = loadShop(offers);
    images().finish(pictureUrl("tab_first"), true);
    images().finish(pictureUrl("icon_1"), true);
    images().finish(pictureUrl("icon_2"), true);
    EXPECT_FALSE(images().requested(pictureUrl("bg_old")));
    ASSERT_TRUE(images().requested(pictureUrl("bg_new")));

    // While the background is fetched only the crystal packs are listed, and only there.
    EXPECT_EQ(s.getOffers(nullptr, false, false).size(), 5u);
    EXPECT_TRUE(s.getOffers(s.allTabs()[1].get(), false, false).empty());
    EXPECT_EQ(tabUids(s.getTabs(false)), std::vector<std::string>{"Crystals"});

    ASSERT_EQ(images().finish(pictureUrl("bg_new"), true), 1);
    EXPECT_EQ(uids(s.getOffers(nullptr, false, true)), (std::vector<std::string>{"1", "2"}));
    gameAPI::ShopOfferContent* content = s.getOfferByUid("1")->getContent();
    const int created = images().created;
    Material* background = content->createAndGetBackgroundMaterial();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(content->createAndGetBackgroundMaterial(), background);
    EXPECT_EQ(images().created, created + 1);
    EXPECT_EQ(s.getOfferByUid("2")->getContent()->createAndGetBackgroundMaterial(), nullptr);

    // Freed, then made again from the kept record.
    const int released = images().released;
    s.freeOffersMaterials();
    EXPECT_EQ(images().released, released + 1);
    EXPECT_NE(content->createAndGetBackgroundMaterial(), nullptr);
}

TEST_F(ShopOffersTest, DiscountOffersNeedTheDiscountPictures) {
    for (bool withShopImage : {true, false}) {
        SCOPED_TRACE(withShopImage);
        images() = ImageLoads();
        ho::PlayerOffers offers;
        addTab(offers, "sale", 5, true);
        addDiscount(offers, "sale", kShopNow, 2, withShopImage);
        ShopOffers& s = loadShop(offers);
        EXPECT_TRUE(images().requested(pictureUrl("hud")));
        EXPECT_TRUE(images().requested(pictureUrl("sale_tab")));
        images().finish(pictureUrl("tab_sale"), true);
        const ShopOffers::Offers listed = s.getOffers(nullptr, true, false);
        if (!withShopImage) {
            EXPECT_EQ(listed.size(), 5u);
            EXPECT_EQ(s.getDiscountTab(), nullptr);
            continue;
        }
        ASSERT_EQ(listed.size(), 7u);
        ShopOffer* offer = s.getOfferByUid("sale7_dblCrys2");
        ASSERT_NE(offer, nullptr);
        EXPECT_TRUE(offer->isDiscountOffer());
        EXPECT_TRUE(offer->isSeen());
        EXPECT_EQ(offer->getAvailableCount(), 4294967295u);
        EXPECT_EQ(offer->normalCrystalsCount(), 10u);
        EXPECT_EQ(offer->getReward().getItem(0)->getCount(), 25);
        ASSERT_NE(s.getDiscountTab(), nullptr);
        // The sale-tab icon stands for a discount tab's icon once it arrived.
        images().finish(pictureUrl("sale_tab"), true);
        EXPECT_EQ(s.getDiscountTab()->getIconMaterial(), s.getDiscountTab()->getIconSaleTabMaterial());
        EXPECT_EQ(s.getDiscountTab()->getIconShopImageMaterial(), nullptr);
    }
}

TEST_F(ShopOffersTest, SeenTabsSurviveARestart) {
    writeDocument(ShopOffers::kSeenTabsFile,
                  "<plist><dict><key>first</key><true/><key>second</key><false/><key>third</key><integer>1</integer>"
                  "</dict></plist>");
    ho::PlayerOffers offers;
    for (const char* uid : {"first", "second", "third", "fourth"}) addTab(offers, uid, 1);
    ShopOffers& s = loadShop(offers);
    const auto& tabs = s.allTabs();
    ASSERT_EQ(tabs.size(), 5u);
    EXPECT_TRUE(tabs[1]->isSeen());
    EXPECT_FALSE(tabs[2]->isSeen());
    EXPECT_FALSE(tabs[3]->isSeen());
    tabs[4]->setSeen();

    loadShop(offers);
    EXPECT_TRUE(shop().allTabs()[1]->isSeen());
    EXPECT_TRUE(shop().allTabs()[4]->isSeen());
    EXPECT_FALSE(shop().allTabs()[2]->isSeen());

    // A damaged file counts as empty.
    writeDocument(ShopOffers::kSeenTabsFile, "REV3_PBH garbage");
    loadShop(offers);
    for (const auto& tab : shop().allTabs()) EXPECT_FALSE(tab->isSeen());
}

TEST_F(ShopOffersTest, SeenOffersStartOverOnceAllAreSeenAndTheForcedPopUpWaits) {
    ho::PlayerOffers offers;
    addTab(offers, "first", 0);
    addOffer(offers, 1, "first", kShopNow)->set_seen(true);
    addOffer(offers, 2, "first", kShopNow)->set_popup_order(-5);
    ShopOffers& s = loadShop(offers);
    for (const char* name : {"tab_first", "icon_1", "icon_2"}) images().finish(pictureUrl(name), true);

    EXPECT_EQ(s.canShowOfferForcibly()->getUid(), "2");
    ShopOffers::notifyAboutShowingForcedOffer();
    EXPECT_EQ(s.canShowOfferForcibly(), nullptr);
    mClock.setServerTime(kShopNow + 299);
    EXPECT_EQ(s.canShowOfferForcibly(), nullptr);
    mClock.setServerTime(kShopNow + 300);
    EXPECT_EQ(s.canShowOfferForcibly()->getUid(), "2");

    s.getOfferByUid("2")->setPopupIsShown(true);
    s.resetSeenOffers();
    EXPECT_FALSE(s.getOfferByUid("1")->isSeen());
    EXPECT_FALSE(s.getOfferByUid("2")->isSeen());
    EXPECT_TRUE(s.getOfferByUid("crys500")->isSeen());
    // A crystal pack is always seen: marking it sends nothing and changes nothing.
    s.getOfferByUid("crys500")->setSeen();
    EXPECT_TRUE(s.getOfferByUid("crys500")->isSeen());
}

TEST_F(ShopOffersTest, RewardItemsLoadByKindAndGrantToTheBase) {
    namespace rw = game_logic::rewards;
    struct Case {
        int32_t type;
        uint32_t count;
        bool accepted;
        int32_t itemType;
    };
    const Case cases[] = {
        {0, 5, true, ShopOfferRewardItem::tAntimatter},
        {1, 5, true, ShopOfferRewardItem::tCrystals},
        {2, 5, true, ShopOfferRewardItem::tTitan},
        {3, 5, true, ShopOfferRewardItem::tEnergy},
        {10, 0, true, ShopOfferRewardItem::tArtifact},
        {13, 4, true, ShopOfferRewardItem::tResourceWS},
        {14, 0, true, ShopOfferRewardItem::tItemSet},
        {15, 0, true, ShopOfferRewardItem::tRandomItemSet},
        {4, 5, false, 0},
        {6, 1, false, 0},  // a module without its record
        {7, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        rw::RewardItem record;
        record.set_type(static_cast<rw::RewardItemType>(c.type));
        record.set_count(c.count);
        record.set_artifact_type(static_cast<game_logic::modules::ArtifactType>(3));
        record.set_resource_ws_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(2));
        record.mutable_item_safe()->set_item_type(rw::IT_FREE_TRAINING);
        record.mutable_item_safe()->set_count(6);
        record.set_random_item_type(static_cast<rw::RandomItemType>(25));
        ShopOfferRewardItem item;
        ASSERT_EQ(item.load(record), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(item.getType(), c.itemType);
        if (c.type == 10) EXPECT_EQ(item.getArtifactType(), 2);
        if (c.type == 10) EXPECT_EQ(item.getCount(), 1);
        if (c.type == 13) EXPECT_EQ(item.getResourceWSType(), 1);
        if (c.type == 14) EXPECT_EQ(item.getItemType(), ShopOfferRewardItem::itFreeTraining);
        if (c.type == 14) EXPECT_EQ(item.getCount(), 6);
        if (c.type == 15) EXPECT_EQ(item.getRandomItemType(), 24);
    }

    loadShop({});
    gameAPI::StarBase& base = *mBase;
    const int32_t crystals = base.getCrystals();
    const int32_t titan = base.getResource(gameAPI::resources::rtTitan);
    const int32_t training = base.getPlayerInfo().getForceUnitCounter();
    gameAPI::ShopOfferReward reward;
    rw::RewardItem record;
    for (auto [type, count] : {std::pair{1, 40u}, {2, 30u}, {13, 3u}}) {
        record.set_type(static_cast<rw::RewardItemType>(type));
        record.set_count(count);
        record.set_resource_ws_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(1));
        ShopOfferRewardItem item;
        ASSERT_TRUE(item.load(record));
        reward.add(item);
    }
    record.set_type(rw::ITEM_SAFE);
    record.mutable_item_safe()->set_item_type(rw::IT_FREE_TRAINING);
    record.mutable_item_safe()->set_count(2);
    ShopOfferRewardItem training2;
    ASSERT_TRUE(training2.load(record));
    reward.add(training2);
    mView.calls.clear();
    reward.apply(base);
    EXPECT_EQ(base.getCrystals(), crystals + 40);
    EXPECT_EQ(base.getResource(gameAPI::resources::rtTitan), titan + 30);
    EXPECT_EQ(base.getResourceWS().getCount(0), 3u);
    EXPECT_EQ(base.getPlayerInfo().getForceUnitCounter(), training + 2);
    EXPECT_TRUE(mView.called("onChangeResourcesCount()"));
    // Once collected, never again.
    reward.apply(base);
    EXPECT_TRUE(mLog->asserted("!mCollected"));
    EXPECT_EQ(base.getCrystals(), crystals + 40);
}

}  // namespace
}  // namespace starbase_test
