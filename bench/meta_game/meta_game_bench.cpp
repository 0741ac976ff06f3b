// The meta-game part of a maximal own-base profile (every list at the models' own limits:
// the discount offers' 16 products, the wheel's 32 items and 8 jackpot winners, the shop's
// tabs and offers, 30 daily reward days, 4 missions, the quest groups, the event missions
// and the event's reward track, the achievements) parsed and loaded into its models the
// way the base loads it, against the bare protobuf parse of the same bytes, both timed in
// the same iteration: x_parse = (parse + load) / parse.
// Goal: x_parse at most 2.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/support/Paired.h"
#include "core/quv_log.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseProgress.h"
#include "sources/gameAPI/logic/achievements/Achievements.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "sources/gameAPI/logic/rewards/PlayerRewards.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"

namespace {

namespace pd = game_logic::profile_data;
namespace so = game_logic::special_offers;
namespace ho = game_logic::how_offers;
using gameAPI::SpecialOffers;

// No model caps these: a shop as large as the server makes them.
constexpr int kShopTabs = 8;
constexpr int kOffersPerTab = 8;
constexpr int kQuestsPerGroup = 8;
constexpr int kAchievements = 64;
constexpr int kEventTrack = 30;
constexpr uint32_t kNow = 1800000000;

constexpr game_logic::resources::ResourceType kResources[] = {game_logic::resources::RESOURCE_TITAN,
                                                              game_logic::resources::RESOURCE_ENERGY,
                                                              game_logic::resources::RESOURCE_ANTIMATTER};

std::string key(const char* prefix, int i) { return prefix + std::to_string(i); }

void fillDiscount(so::SpecialOfferDiscount& d, so::SpecialOfferType type, bool v2) {
    d.set_offer_type(type);
    d.set_offer_key(v2 ? "discount_v2" : "discount");
    d.set_duration(86400);
    d.set_expired_timestamp(kNow + 86400);
    d.set_is_player_see(true);
    for (unsigned i = 0; i < SpecialOffers::kMaxPurchases; ++i) {
        d.add_purchase_product_keys(key("crystals_pack_", int(i)));
        if (!v2) continue;
        so::PurchaseProductKeyToCrystals* p = d.add_purchases_to_crystals();
        p->set_purchase_product_key(key("crystals_pack_", int(i)));
        p->set_normal_crystals_count(500 * (i + 1));
        p->set_crystals_count(600 * (i + 1));
        p->set_free_crystals_count(50 * i);
        p->set_profitability("+20%");
    }
}

std::string maximalProfile() {
    pd::ProfileData p;
    p.set_player_id("5f3a9c0e000001");
    p.set_mode(pd::MODE_OWN);
    game_logic::player_info::PlayerInfo* info = p.mutable_player_info();
    info->set_name("Commander");
    info->set_exp(250000);
    info->set_rank(40);
    info->set_trophies(3000);
    info->set_is_tutorial(false);
    p.mutable_star_base()->set_last_uid(0);
    p.mutable_tutorial()->set_value_1(1);
    p.mutable_tutorial()->set_complete(true);

    fillDiscount(*p.mutable_special_offer_discount(), so::CRYSTALS_DISCOUNT, false);
    fillDiscount(*p.mutable_special_offer_crystals_discount(), so::CRYSTALS_DISCOUNT_V2, true);

    so::SpecialOffer* c = p.mutable_special_offer();
    c->set_offer_key("constructor");
    c->set_expired_timestamp(kNow + 3600);
    c->set_is_player_see(false);
    c->set_offer_type(so::CONSTRUCTOR);
    c->set_crystals_price(300);
    c->set_duration(3600);
    c->set_extra_text("Three builders for the price of two");

    so::SpectiaOfferFortune* f = p.mutable_special_offer_fortune();
    f->set_offer_type(so::WHELL_OF_FORTUNE);
    f->set_offer_key("fortune");
    f->set_expired_timestamp(kNow + 7200);
    f->set_is_player_see(true);
    for (unsigned i = 0; i < SpecialOffers::kMaxFortuneItems; ++i) {
        so::SyncAction* a = f->add_fortune_items()->mutable_action();
        a->set_type(i % 2 ? so::CRYSTALS_ADD : so::SET_RESOURCES_COUNT);
        a->set_count(10 * (i + 1));
        a->mutable_resource()->set_type(kResources[i % 3]);
        a->mutable_resource()->set_count(1000 * (i + 1));
        if (i == 0)
            for (unsigned w = 0; w < SpecialOffers::kMaxJackpotWinners; ++w) {
                so::FortuneJeckpotWinner* j = a->add_jackpot_winners();
                j->set_timestamp(kNow - 60 * w);
                j->set_reward_value(10000 + w);
                j->set_player_name(key("Commander ", int(w)));
                j->set_player_id(key("5f3a9c0e", int(100000 + w)));
            }
    }

    so::SpecialOfferMonetizer* m = p.mutable_special_offer_monetizer();
    m->set_offer_type(so::MONETIZER);
    m->set_offer_key("monetizer");
    m->set_expired_timestamp(kNow + 600);
    m->set_is_player_see(false);
    m->set_link_url("https://example.org/survey");
    m->set_name("Survey");
    m->set_description("Answer a few questions");
    m->set_crystals_reward(50);

    so::SpecialOfferBuildings* b = p.mutable_special_offer_buildings();
    b->set_offer_key("finish_now");
    b->set_expired_timestamp(kNow + 600);
    b->set_is_player_see(true);
    b->set_offer_type(so::BUILDINGS);
    b->set_crystals_price(7);
    b->set_discount_percent(25);
    b->set_building_uid(1);

    ho::PlayerOffers* shop = p.mutable_player_offers();
    for (int t = 0; t < kShopTabs; ++t) {
        ho::OffersTab* tab = shop->add_tabs();
        tab->set_title(key("Tab ", t));
        tab->set_tab_order(uint32_t(t));
        tab->mutable_icon();
        tab->set_uid(key("tab", t));
        tab->set_is_discount(false);
        for (int o = 0; o < kOffersPerTab; ++o) {
            ho::PlayerOffer* offer = shop->add_offers();
            offer->set_uid(t * kOffersPerTab + o + 1);
            offer->set_purchase_product_key(key("shop_pack_", o));
            offer->set_kind_4(ho::OFFER_KIND_1);
            offer->set_start_timestamp(kNow - 3600);
            offer->set_end_timestamp(kNow + 86400);
            offer->set_available_count(3);
            offer->set_tab_uid(tab->uid());
            offer->set_list_order(o);
            auto* name = offer->add_names();
            name->set_text(key("Pack ", o));
            name->set_language(localisations::ENGLISH);
            ho::OfferReward* reward = offer->mutable_reward();
            reward->set_flag_2(false);
            reward->set_value_3(uint32_t(100 * (o + 1)));
            for (int r = 0; r < 3; ++r) {
                game_logic::rewards::RewardItem* item = reward->add_items();
                item->set_type(game_logic::rewards::ANTIMATTER);
                item->set_count(uint32_t(1000 * (r + 1)));
            }
        }
    }

    for (unsigned d = 0; d < gameAPI::DailyRewards::kMaxDays; ++d) {
        auto* day = p.add_daily_rewards();
        day->set_can_take(d == 0);
        day->set_crystals(10 + d);
        day->set_antimatter(100 * d);
        for (unsigned r = 0; r < gameAPI::DailyRewards::kMaxItems; ++r) {
            auto* res = day->add_resources_rewards();
            res->set_resource_type(kResources[r % 3]);
            res->set_percent(10 * (r + 1));
        }
    }
    p.set_daily_rewards_reset_time(kNow + 3600);

    for (unsigned i = 0; i < gameAPI::Missions::kMaxMissions; ++i) {
        auto* level = p.add_mission_levels();
        level->set_level(game_logic::missions::simple);
        level->mutable_mission()->set_type(game_logic::missions::dmCollectTitan);
        level->mutable_mission()->set_required(1000 * (i + 1));
    }

    for (int g = 0; g < gameAPI::QuestList::kMaxGroups; ++g)
        for (int q = 0; q < kQuestsPerGroup; ++q) {
            auto* quest = p.add_quests();
            quest->set_name(key("quest_", g * kQuestsPerGroup + q));
            quest->set_group(key("group_", g));
            quest->set_progress(q);
        }

    for (int i = 0; i < gameAPI::EventMissions::kMaxActive; ++i) {
        auto* mission = p.add_event_missions();
        mission->set_type(game_logic::missions::dmCollectEnergy);
        mission->set_required(5000);
        mission->set_reward(10);
    }
    for (int i = 0; i < kEventTrack; ++i) {
        auto* reward = p.add_event_rewards();
        reward->set_points(uint32_t(100 * (i + 1)));
        reward->mutable_item()->set_type(game_logic::rewards::ANTIMATTER);
        reward->mutable_item()->set_count(uint32_t(500 * (i + 1)));
    }

    for (int i = 0; i < kAchievements; ++i) {
        auto* a = p.add_achievements();
        a->set_name(key("achievement_", i));
        a->set_num_stars(uint32_t(i % (gameAPI::Achievements::kMaxStars + 1)));
        a->set_progress(uint32_t(i));
    }
    if (!p.IsInitialized()) return {};
    return p.SerializeAsString();
}

gameAPI::StarBase& benchBase() {
    static pd::ProfileData profile = [] {
        quv_log_detail::setStandardOutputs(false);
        pd::ProfileData p;
        p.mutable_star_base()->set_last_uid(0);
        p.mutable_tutorial()->set_complete(true);
        return p;
    }();
    static gameAPI::StarBase base(profile);
    return base;
}

// The meta-game lines of the base's own load, in its order, into fresh models as a new
// base gets them (the shop, for one, is loaded once per base).
struct MetaModels {
    std::unique_ptr<gameAPI::PlayerProgress> progress;
    gameAPI::BaseParts parts;  // the progress's parts
    std::unique_ptr<SpecialOffers> offers[SpecialOffers::SOT_END];
    void reset() {
        progress.reset();
        parts = {};
        for (auto& o : offers) o.reset();
    }
};

void loadMetaGame(gameAPI::StarBase& base, const pd::ProfileData& p, MetaModels& models) {
    models.progress = std::make_unique<gameAPI::PlayerProgress>(&base);
    gameAPI::PlayerProgress& progress = *models.progress;
    gameAPI::BaseParts& parts = models.parts;
    progress.listParts(parts);
    auto& offers = models.offers;
    progress.load(p);
    base.getPlayerRewards().load(p, false, true);
    base.getAchievements().load(p.achievements());
    parts.shopOffers->load(p.player_offers());
    progress.loadOwn(p, false, true, true, kNow);
    parts.questList->setStarBase(&base);
    parts.questList->load(p);
    for (int32_t type = 0; type < SpecialOffers::SOT_END; ++type)
        offers[type] = std::make_unique<SpecialOffers>(&base, type);
    offers[SpecialOffers::SOT_CRYSTALS_DISCOUNT]->setupOfferDiscount(p.special_offer_discount());
    offers[SpecialOffers::SOT_CONSTRUCTOR]->setupOffer(p.special_offer());
    offers[SpecialOffers::SOT_WHELL_OF_FORTUNE]->setupOfferFortune(p.special_offer_fortune());
    offers[SpecialOffers::SOT_MONETIZER]->setupOfferMonetizer(p.special_offer_monetizer());
    offers[SpecialOffers::SOT_BUILDINGS]->setupOfferBuildingFinishNow(p.special_offer_buildings());
    offers[SpecialOffers::SOT_CRYSTALS_DISCOUNT_V2]->setupOfferDiscountV2(p.special_offer_crystals_discount());
    parts.eventMissions->load(p, &base);
    base.getPeriodicalEvent().load(p, &base, false);
}

void BM_MetaGameLoad(benchmark::State& state) {
    const std::string bytes = maximalProfile();
    if (bytes.empty()) {
        state.SkipWithError("the profile lacks a required field");
        return;
    }
    gameAPI::StarBase& base = benchBase();
    MetaModels models;
    bench::Paired paired(state, "parse");
    for (auto _ : state) {
        // The last iteration's models go outside both timings.
        models.reset();
        paired.run(
            [&] {
                pd::ProfileData p;
                benchmark::DoNotOptimize(p.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
            },
            [&] {
                pd::ProfileData p;
                if (!p.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return;
                loadMetaGame(base, p, models);
                benchmark::ClobberMemory();
            });
        if (!models.progress || models.parts.dailyRewards->getDaysCount() != int32_t(gameAPI::DailyRewards::kMaxDays))
            state.SkipWithError("the daily rewards did not load");
    }
    paired.report();
    state.counters["bytes"] = benchmark::Counter(double(bytes.size()));
}

}  // namespace

BENCHMARK(BM_MetaGameLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
