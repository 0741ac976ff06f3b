// Every field of every cross-game message, set to a small value (sub-messages
// empty), against the bytes computed by hand from the field tables: catches a
// wrong number, wire type, label or package.

#include "tests/sources/gameAPI/protocol/proto/proto_zr7/wire_bytes.h"

#include "proto_zr7/commanders.pb.h"
#include "proto_zr7/counters.pb.h"
#include "proto_zr7/downloaded_static.pb.h"
#include "proto_zr7/incentives.pb.h"
#include "proto_zr7/localizations.pb.h"
#include "proto_zr7/resources.pb.h"
#include "proto_zr7/special_offers.pb.h"
#include "proto_zr7/units.pb.h"
#include "proto_zr7/velloria.pb.h"

#include <gtest/gtest.h>


namespace {

using wire::filled;

namespace z = proto_zr7;
namespace v = proto_zr7::velloria;

const wire::Golden kGolden[] = {
    // downloaded_static, localizations
    {"proto_zr7.PlatformResourceUrl", filled<z::PlatformResourceUrl>([](auto& m) {
         m.set_format(1); m.set_url("u"); m.set_size(3); }),
     "08 01 12 01 75 18 03"},
    {"proto_zr7.ResourceUrl", filled<z::ResourceUrl>([](auto& m) {
         m.set_format("f"); m.set_url("u"); m.set_value_3(3); m.add_platform_urls();
         m.set_width(5); m.set_height(6); m.set_size(7); m.set_width_hd(8); m.set_height_hd(9); }),
     "0A 01 66 12 01 75 18 03 22 00 28 05 30 06 38 07 40 08 48 09"},
    {"proto_zr7.LocalisedContent", filled<z::LocalisedContent>([](auto& m) {
         m.add_urls_1(); m.mutable_url_2(); m.mutable_url_3(); }),
     "0A 00 12 00 1A 00"},
    {"proto_zr7.Content", filled<z::Content>([](auto& m) { m.mutable_url_1(); m.mutable_url_11(); }),
     "0A 00 5A 00"},
    {"proto_zr7.ActivityEventContent", filled<z::ActivityEventContent>([](auto& m) {
         m.mutable_url_1(); m.mutable_url_2(); m.mutable_url_3(); }),
     "0A 00 12 00 1A 00"},
    {"proto_zr7.LocalizedText", filled<z::LocalizedText>([](auto& m) { m.set_text("t"); m.set_localization(2); }),
     "0A 01 74 10 02"},
    // counters, resources, special_offers
    {"proto_zr7.DailyCounter", filled<z::DailyCounter>([](auto& m) { m.set_value_1(1); m.set_value_2(2); }),
     "08 01 10 02"},
    {"proto_zr7.Resource", filled<z::Resource>([](auto& m) { m.set_value_1(1); m.set_value_2(2); }),
     "08 01 10 02"},
    {"proto_zr7.special_offers.SummonOffer", filled<z::special_offers::SummonOffer>([](auto& m) {
         m.set_value_1(1); m.set_value_2(2); m.set_value_3(3); }),
     "08 01 10 02 18 03"},
    // incentives
    {"proto_zr7.incentives.IncentiveState", filled<z::incentives::IncentiveState>([](auto& m) {
         m.set_offer_id("o"); m.set_value_2(2); }),
     "0A 01 6F 10 02"},
    {"proto_zr7.incentives.IncentiveStates", filled<z::incentives::IncentiveStates>([](auto& m) { m.add_states(); }),
     "0A 00"},
    {"proto_zr7.incentives.StartIncentiveRequest", filled<z::incentives::StartIncentiveRequest>([](auto& m) {
         m.set_offer_id("o"); m.set_redeem("r"); }),
     "0A 01 6F 12 01 72"},
    {"proto_zr7.incentives.StartIncentiveResponse", filled<z::incentives::StartIncentiveResponse>([](auto& m) {
         m.mutable_incentive_states(); }),
     "0A 00"},
    {"proto_zr7.incentives.TrackTimeIncentiveRequest", filled<z::incentives::TrackTimeIncentiveRequest>([](auto& m) {
         m.set_value_1(1); }),
     "08 01"},
    {"proto_zr7.incentives.TrackTimeIncentiveResponse", filled<z::incentives::TrackTimeIncentiveResponse>([](auto& m) {
         m.mutable_incentive_states(); }),
     "0A 00"},
    // commanders
    {"proto_zr7.CommanderInfo", filled<z::CommanderInfo>([](auto& m) { m.set_value_2(2); m.set_value_3(3); m.set_value_4(4); }),
     "10 02 18 03 20 04"},
    {"proto_zr7.Commander", filled<z::Commander>([](auto& m) {
         m.set_value_1(1); m.mutable_commander_info(); m.set_value_3(true); }),
     "08 01 12 00 18 01"},
    {"proto_zr7.Commanders", filled<z::Commanders>([](auto& m) {
         m.set_value_1(1); m.add_commanders(); m.set_value_3(3); m.set_value_4(4); }),
     "08 01 12 00 18 03 20 04"},
    {"proto_zr7.CommanderState", filled<z::CommanderState>([](auto& m) { m.set_value_1(1); m.set_value_2(1.5f); }),
     "08 01 15 00 00 C0 3F"},
    {"proto_zr7.CommanderStates", filled<z::CommanderStates>([](auto& m) { m.add_states(); }), "0A 00"},
    {"proto_zr7.BuyCommanderSlots", filled<z::BuyCommanderSlots>([](auto& m) { m.set_value_1(1); }), "08 01"},
    {"proto_zr7.CommanderReset", filled<z::CommanderReset>([](auto& m) { m.set_value_1(1); }), "08 01"},
    {"proto_zr7.CommanderUpgrade", filled<z::CommanderUpgrade>([](auto& m) { m.set_value_1(1); m.set_value_2(2); }),
     "08 01 10 02"},
    {"proto_zr7.CommanderFuse", filled<z::CommanderFuse>([](auto& m) {
         m.set_value_1(1); m.add_values_2(2); m.add_values_2(3); }),
     "08 01 12 02 02 03"},
    {"proto_zr7.CommanderLock", filled<z::CommanderLock>([](auto& m) { m.set_value_1(1); }), "08 01"},
    {"proto_zr7.CommanderUnlock", filled<z::CommanderUnlock>([](auto& m) { m.set_value_1(1); }), "08 01"},
    {"proto_zr7.ApplyCommanderSummonVolume", filled<z::ApplyCommanderSummonVolume>([](auto& m) {
         m.set_value_1(1); m.set_value_2(2); }),
     "08 01 10 02"},
    {"proto_zr7.CommanderActions", filled<z::CommanderActions>([](auto& m) { m.mutable_buy_commander_slots(); }), "0A 00"},
    {"proto_zr7.CommanderActions", filled<z::CommanderActions>([](auto& m) { m.mutable_commander_reset(); }), "12 00"},
    {"proto_zr7.CommanderActions", filled<z::CommanderActions>([](auto& m) { m.mutable_commander_upgrade(); }), "1A 00"},
    {"proto_zr7.CommanderActions", filled<z::CommanderActions>([](auto& m) { m.mutable_commander_fuse(); }), "22 00"},
    {"proto_zr7.CommanderActions", filled<z::CommanderActions>([](auto& m) { m.mutable_commander_lock(); }), "2A 00"},
    {"proto_zr7.CommanderActions", filled<z::CommanderActions>([](auto& m) { m.mutable_commander_lock_6(); }), "32 00"},
    {"proto_zr7.CommanderActions", filled<z::CommanderActions>([](auto& m) { m.mutable_apply_commander_summon_volume(); }),
     "3A 00"},
    // units
    {"proto_zr7.UnitInfo", filled<z::UnitInfo>([](auto& m) { m.set_value_2(2); m.set_value_3(3); m.set_value_4(4); }),
     "10 02 18 03 20 04"},
    {"proto_zr7.Unit", filled<z::Unit>([](auto& m) {
         m.set_value_1(1); m.mutable_unit_info(); m.add_values_3(2); m.set_value_4(true); }),
     "08 01 12 00 1A 01 02 20 01"},
    {"proto_zr7.UnitState", filled<z::UnitState>([](auto& m) { m.set_value_1(1); m.set_value_2(1.5f); m.set_value_3(2.0f); }),
     "08 01 15 00 00 C0 3F 1D 00 00 00 40"},
    {"proto_zr7.UnitStates", filled<z::UnitStates>([](auto& m) { m.add_states(); }), "0A 00"},
    {"proto_zr7.Units", filled<z::Units>([](auto& m) { m.set_value_1(1); m.add_units(); m.set_value_3(3); m.set_value_4(4); }),
     "08 01 12 00 18 03 20 04"},
    {"proto_zr7.Summon", filled<z::Summon>([](auto& m) {
         m.set_value_1(1); m.set_value_2(2); m.set_value_3(3); m.mutable_daily_counter(); m.mutable_summon_offer();
         m.set_value_6(6); }),
     "08 01 10 02 18 03 22 00 2A 00 30 06"},
    {"proto_zr7.UnitJournalInfo", filled<z::UnitJournalInfo>([](auto& m) {
         m.set_value_1(1); m.set_value_2(true); m.set_value_3(true); }),
     "08 01 10 01 18 01"},
    {"proto_zr7.UnitsJournal", filled<z::UnitsJournal>([](auto& m) { m.add_unit_journal_infos(); }), "0A 00"},
    {"proto_zr7.PowerCompensation", filled<z::PowerCompensation>([](auto& m) {
         m.set_value_1(1.5f); m.set_value_2(2.0f); m.set_value_3(1.0f); }),
     "0D 00 00 C0 3F 15 00 00 00 40 1D 00 00 80 3F"},
    // velloria
    {"proto_zr7.velloria.VelPlayerState", filled<v::VelPlayerState>([](auto& m) {
         m.set_state_snapshot("s"); m.add_girls(); m.add_campaign_stories(); m.mutable_incentive_states();
         m.set_value_5(5); }),
     "0A 01 73 12 00 1A 00 22 00 28 05"},
    {"proto_zr7.velloria.SavePlayerStateRequest", filled<v::SavePlayerStateRequest>([](auto& m) {
         m.set_state_snapshot("s"); m.set_state_version(2); m.add_spent_resources(); m.add_added_resources();
         m.set_value_5(5); }),
     "0A 01 73 10 02 1A 00 22 00 28 05"},
    {"proto_zr7.velloria.SavePlayerStateResponse", filled<v::SavePlayerStateResponse>([](auto&) {}), ""},
    {"proto_zr7.velloria.Girl", filled<v::Girl>([](auto& m) {
         m.set_name("n"); m.add_scenes(); m.set_commander_type(3); m.add_order_skins(); m.add_event_scenes();
         m.mutable_url_6(); m.mutable_url_7(); m.set_black_deck_card_id("b"); }),
     "0A 01 6E 12 00 18 03 22 00 2A 00 32 00 3A 00 C2 3E 01 62"},
    {"proto_zr7.velloria.Scene", filled<v::Scene>([](auto& m) {
         m.set_is_debug(true); m.mutable_dialog_url(); m.add_images(); m.add_videos(); m.add_audios();
         m.add_loop_items(); m.add_finish_images(); m.mutable_dialog_audio(); m.add_videos_9(); }),
     "08 01 12 00 1A 00 22 00 2A 00 32 00 3A 00 42 00 4A 00"},
    {"proto_zr7.velloria.EventScene", filled<v::EventScene>([](auto& m) {
         m.mutable_scene(); m.set_activity_event_template_id("a"); m.set_scene_name("s");
         m.add_activity_event_template_ids("x"); m.mutable_localized_url(); }),
     "0A 00 12 01 61 1A 01 73 22 01 78 2A 00"},
    {"proto_zr7.velloria.OrderSkin", filled<v::OrderSkin>([](auto& m) {
         m.set_value_1(1); m.set_value_2(2); m.mutable_url_3(); m.mutable_url_4(); }),
     "08 01 10 02 1A 00 22 00"},
    {"proto_zr7.velloria.CampaignStory", filled<v::CampaignStory>([](auto& m) {
         m.set_flag_1(true); m.mutable_url(); m.add_videos(); m.set_value_4(4); m.set_value_5(5); m.set_value_6(6);
         m.mutable_audio(); }),
     "08 01 12 00 1A 00 20 04 28 05 30 06 3A 00"},
    {"proto_zr7.velloria.SceneLoopItem", filled<v::SceneLoopItem>([](auto& m) {
         m.set_value_1(1); m.mutable_image(); m.mutable_video(); }),
     "08 01 12 00 1A 00"},
    {"proto_zr7.velloria.SceneImage", filled<v::SceneImage>([](auto& m) { m.mutable_image_url(); m.mutable_image_preview(); }),
     "0A 00 12 00"},
    {"proto_zr7.velloria.ImagePreview", filled<v::ImagePreview>([](auto& m) {
         m.mutable_unlocked_image_url(); m.mutable_locked_image_url(); }),
     "0A 00 12 00"},
    {"proto_zr7.velloria.SceneVideo", filled<v::SceneVideo>([](auto& m) {
         m.mutable_video(); m.set_milestone_time(0.5); m.mutable_option_mask(); m.mutable_image_preview(); }),
     "0A 00 11 00 00 00 00 00 00 E0 3F 1A 00 22 00"},
    {"proto_zr7.velloria.VelVideo", filled<v::VelVideo>([](auto& m) { m.mutable_video_url(); m.set_playback_option(2); }),
     "0A 00 10 02"},
    {"proto_zr7.velloria.VideoOptionMask", filled<v::VideoOptionMask>([](auto& m) { m.add_video_options(); }), "12 00"},
    {"proto_zr7.velloria.VideoOption", filled<v::VideoOption>([](auto& m) {
         m.mutable_position(); m.set_text_align(2); m.add_text_localizations(); m.set_value_4(4); }),
     "0A 00 10 02 1A 00 20 04"},
    {"proto_zr7.velloria.Position", filled<v::Position>([](auto& m) { m.set_x(1.5); m.set_y(0.5); }),
     "09 00 00 00 00 00 00 F8 3F 11 00 00 00 00 00 00 E0 3F"},
    {"proto_zr7.velloria.SceneAudio", filled<v::SceneAudio>([](auto& m) { m.mutable_audio_url(); }), "0A 00"},
    {"proto_zr7.velloria.LocalizedResourceUrl", filled<v::LocalizedResourceUrl>([](auto& m) {
         m.mutable_url(); m.add_localizations(); }),
     "0A 00 12 00"},
    {"proto_zr7.velloria.ActivityEventImages", filled<v::ActivityEventImages>([](auto& m) {
         m.mutable_url_1(); m.mutable_url_2(); m.mutable_url_3(); m.mutable_url_4(); m.mutable_url_5(); m.mutable_url_6(); }),
     "0A 00 12 00 1A 00 22 00 2A 00 32 00"},
    {"proto_zr7.velloria.ActivityEventVideos", filled<v::ActivityEventVideos>([](auto& m) {
         m.mutable_url_1(); m.mutable_url_2(); m.mutable_url_3(); }),
     "0A 00 12 00 1A 00"},
    {"proto_zr7.velloria.ActivityEventImagesOrVideos", filled<v::ActivityEventImagesOrVideos>([](auto& m) {
         m.mutable_url_1(); m.mutable_url_2(); }),
     "0A 00 12 00"},
    {"proto_zr7.velloria.ActivityEventExtraContent", filled<v::ActivityEventExtraContent>([](auto& m) {
         m.mutable_images(); m.mutable_videos(); m.mutable_images_or_videos(); }),
     "0A 00 12 00 1A 00"},
    {"proto_zr7.velloria.ArenaEventImages", filled<v::ArenaEventImages>([](auto& m) {
         m.mutable_url_1(); m.mutable_url_2(); m.mutable_url_3(); m.mutable_url_4(); }),
     "0A 00 12 00 1A 00 22 00"},
    {"proto_zr7.velloria.ArenaEventExtraContent", filled<v::ArenaEventExtraContent>([](auto& m) { m.mutable_images(); }),
     "0A 00"},
};

TEST(Zr7Schema, EveryFieldSerialisesToTheHandComputedBytesAndParsesBack) {
    for (const wire::Golden& g : kGolden) {
        wire::expectGolden(g);
        EXPECT_EQ(g.make()->GetTypeName(), g.what);
    }
}

}  // namespace
