// How the cross-game messages write, read and keep what they do not know:
// zero values, negative numbers, floats, unknown records, packed lists, oneofs,
// UTF-8 checks and empty sub-messages.

#include "tests/sources/gameAPI/protocol/proto/proto_zr7/wire_bytes.h"

#include "proto_zr7/commanders.pb.h"
#include "proto_zr7/downloaded_static.pb.h"
#include "proto_zr7/incentives.pb.h"
#include "proto_zr7/localizations.pb.h"
#include "proto_zr7/resources.pb.h"
#include "proto_zr7/special_offers.pb.h"
#include "proto_zr7/units.pb.h"
#include "proto_zr7/velloria.pb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace z = proto_zr7;
namespace v = proto_zr7::velloria;

const float kNanF = std::numeric_limits<float>::quiet_NaN();

using wire::Golden;
using wire::blank;
using wire::filled;

void expectWire(const Golden* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) wire::expectGolden(cases[i]);
}

TEST(Zr7Wire, ZeroValuesNegativeZeroAndNanFollowTheValueTest) {
    const Golden cases[] = {
        {"text and localization zero", filled<z::LocalizedText>([](auto& m) { m.set_text(""); m.set_localization(0); }), ""},
        {"summon offer all zero", filled<z::special_offers::SummonOffer>([](auto& m) {
             m.set_value_1(0); m.set_value_2(0); m.set_value_3(0); }), ""},
        {"save request all zero", filled<v::SavePlayerStateRequest>([](auto& m) {
             m.set_state_version(0); m.set_state_snapshot(""); m.set_value_5(0); }), ""},
        {"scene not debug", filled<v::Scene>([](auto& m) { m.set_is_debug(false); }), ""},
        {"position at zero", filled<v::Position>([](auto& m) { m.set_x(0.0); m.set_y(0.0); }), ""},
        {"position at negative zero", filled<v::Position>([](auto& m) { m.set_x(-0.0); m.set_y(-0.0); }), ""},
        {"milestone negative zero", filled<v::SceneVideo>([](auto& m) { m.set_milestone_time(-0.0); }), ""},
        {"commander state negative zero", filled<z::CommanderState>([](auto& m) { m.set_value_2(-0.0f); }), ""},
        {"commander state NaN", filled<z::CommanderState>([](auto& m) { m.set_value_2(kNanF); }), "15 00 00 C0 7F"},
        {"power compensation NaN, -0, 1.5", filled<z::PowerCompensation>([](auto& m) {
             m.set_value_1(kNanF); m.set_value_2(-0.0f); m.set_value_3(1.5f); }),
         "0D 00 00 C0 7F 1D 00 00 C0 3F"},
        {"position 1.5, 0", filled<v::Position>([](auto& m) { m.set_x(1.5); m.set_y(0.0); }), "09 00 00 00 00 00 00 F8 3F"},
        {"video with playback only", filled<v::VelVideo>([](auto& m) { m.set_playback_option(1); }), "10 01"},
        {"playback outside 0..4", filled<v::VelVideo>([](auto& m) { m.set_playback_option(99); }), "10 63"},
    };
    expectWire(cases, std::size(cases));
}

TEST(Zr7Wire, NegativeAndWideIntegers) {
    const Golden cases[] = {
        {"int32 -1", filled<z::ApplyCommanderSummonVolume>([](auto& m) { m.set_value_1(-1); }),
         "08 FF FF FF FF FF FF FF FF FF 01"},
        {"int32 -5", filled<z::Summon>([](auto& m) { m.set_value_1(-5); }), "08 FB FF FF FF FF FF FF FF FF 01"},
        {"negative localization", filled<z::LocalizedText>([](auto& m) { m.set_localization(-1); }),
         "10 FF FF FF FF FF FF FF FF FF 01"},
        {"negative commander type", filled<v::Girl>([](auto& m) { m.set_commander_type(-2); }),
         "18 FE FF FF FF FF FF FF FF FF 01"},
        {"int64 -1", filled<v::VelPlayerState>([](auto& m) { m.set_value_5(-1); }), "28 FF FF FF FF FF FF FF FF FF 01"},
        {"int64 -1 in resource", filled<z::Resource>([](auto& m) { m.set_value_2(-1); }), "10 FF FF FF FF FF FF FF FF FF 01"},
        {"int64 above 2^32", filled<z::Resource>([](auto& m) { m.set_value_2((int64_t{1} << 32) + 5); }), "10 85 80 80 80 10"},
    };
    expectWire(cases, std::size(cases));

    z::Resource r;
    ASSERT_TRUE(r.ParseFromString(wire::hex("10 85 80 80 80 10")));
    EXPECT_EQ(r.value_2(), (int64_t{1} << 32) + 5);
    v::Girl g;
    ASSERT_TRUE(g.ParseFromString(wire::hex("18 FE FF FF FF FF FF FF FF FF 01")));
    EXPECT_EQ(g.commander_type(), -2);
    v::VelPlayerState s;
    ASSERT_TRUE(s.ParseFromString(wire::hex("28 FF FF FF FF FF FF FF FF FF 01")));
    EXPECT_EQ(s.value_5(), -1);
}

TEST(Zr7Wire, UnknownRecordsAreKeptAndWrittenAfterTheKnownFields) {
    const wire::Reparse cases[] = {
        {"commander info field 1", blank<z::CommanderInfo>(), "08 07 10 02", "10 02 08 07"},
        {"unit info field 1", blank<z::UnitInfo>(), "08 07 20 04 10 02", "10 02 20 04 08 07"},
        {"content fields 2 to 10", blank<z::Content>(),
         "12 01 41 18 05 55 01 02 03 04 5A 00 0A 00", "0A 00 5A 00 12 01 41 18 05 55 01 02 03 04"},
        {"option mask field 1", blank<v::VideoOptionMask>(), "0A 00 12 00", "12 00 0A 00"},
        {"arena content field 2 and 3", blank<v::ArenaEventExtraContent>(),
         "12 01 00 0A 00 18 09", "0A 00 12 01 00 18 09"},
        {"player state field 6 and wrong wire types", blank<v::VelPlayerState>(),
         "30 01 2D 01 02 03 04 0A 01 73 10 01", "0A 01 73 30 01 2D 01 02 03 04 10 01"},
        {"save response keeps everything", blank<v::SavePlayerStateResponse>(),
         "08 01 12 02 61 62 1D 00 00 80 3F", "08 01 12 02 61 62 1D 00 00 80 3F"},
        {"resource url: order of fields, variants, unknown", blank<z::ResourceUrl>(),
         "A0 01 05 28 05 22 02 08 01 12 01 75 22 03 12 01 76", "12 01 75 22 02 08 01 22 03 12 01 76 28 05 A0 01 05"},
        {"resource url: later url wins, variants append", blank<z::ResourceUrl>(),
         "12 01 61 22 00 12 01 62 22 02 10 05", "12 01 62 22 00 22 02 10 05"},
    };
    for (const wire::Reparse& c : cases) wire::expectReparse(c);

    v::VelPlayerState s;
    ASSERT_TRUE(s.ParseFromString(wire::hex("2D 01 02 03 04 10 01")));
    EXPECT_EQ(s.value_5(), 0);
    EXPECT_EQ(s.girls_size(), 0);
}

TEST(Zr7Wire, PackedListsReadBothFormsAndWriteOnePackedRecord) {
    z::CommanderFuse fuse;
    ASSERT_TRUE(fuse.ParseFromString(wire::hex("10 01 10 02 12 03 03 04 05")));
    ASSERT_EQ(fuse.values_2_size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fuse.values_2(i), uint32_t(i + 1));
    EXPECT_EQ(wire::serialized(fuse), "12 05 01 02 03 04 05");

    z::Unit unit;
    for (uint32_t x : {1u, 300u, 0u}) unit.add_values_3(x);
    EXPECT_EQ(wire::serialized(unit), "1A 04 01 AC 02 00");
    z::Unit plain;
    EXPECT_EQ(wire::reserialized(plain, "18 01 18 AC 02 18 00"), "1A 04 01 AC 02 00");
}

TEST(Zr7Wire, OneofKeepsTheLastAlternativeAndMergesTheSameOne) {
    z::CommanderActions a;
    ASSERT_TRUE(a.ParseFromString(wire::hex("2A 02 08 01 32 02 08 02")));
    EXPECT_EQ(a.action_case(), z::CommanderActions::kCommanderLock6);
    EXPECT_EQ(int(a.action_case()), 6);
    EXPECT_FALSE(a.has_commander_lock());
    EXPECT_EQ(a.commander_lock_6().value_1(), 2u);
    EXPECT_EQ(wire::serialized(a), "32 02 08 02");

    ASSERT_TRUE(a.ParseFromString(wire::hex("32 02 08 07 32 00")));
    EXPECT_EQ(a.commander_lock_6().value_1(), 7u);
    ASSERT_TRUE(a.ParseFromString(wire::hex("32 02 08 07 32 02 08 09")));
    EXPECT_EQ(a.commander_lock_6().value_1(), 9u);

    z::CommanderActions target;
    target.mutable_buy_commander_slots()->set_value_1(1);
    z::CommanderActions source;
    source.mutable_commander_upgrade()->set_value_1(1);
    source.mutable_commander_upgrade()->set_value_2(2);
    target.MergeFrom(source);
    EXPECT_EQ(target.action_case(), z::CommanderActions::kCommanderUpgrade);
    EXPECT_FALSE(target.has_buy_commander_slots());
    EXPECT_EQ(wire::serialized(target), "1A 04 08 01 10 02");

    EXPECT_EQ(wire::serialized(z::CommanderActions()), "");
}

TEST(Zr7Wire, MergeSkipsZeroAndNegativeZeroButCopiesNan) {
    z::CommanderState target;
    target.set_value_1(5);
    target.set_value_2(2.0f);
    z::CommanderState zeros;
    zeros.set_value_2(-0.0f);
    target.MergeFrom(zeros);
    EXPECT_EQ(target.value_1(), 5u);
    EXPECT_EQ(target.value_2(), 2.0f);

    z::CommanderState nan;
    nan.set_value_2(kNanF);
    target.MergeFrom(nan);
    EXPECT_TRUE(std::isnan(target.value_2()));
}

TEST(Zr7Wire, InvalidUtf8FailsTheWholeParse) {
    auto state = blank<v::VelPlayerState>();
    const Golden cases[] = {
        {"girl name", state, "12 03 0A 01 FF"},
        {"state snapshot", state, "0A 01 FF"},
        {"incentive offer id", state, "22 05 0A 03 0A 01 FF"},
        {"scene dialogue url", state, "12 07 12 05 12 03 12 01 FF"},
        {"platform variant url", state, "12 09 12 07 12 05 22 03 12 01 FF"},
        {"redeem", blank<z::incentives::StartIncentiveRequest>(), "12 01 FF"},
        {"template id element", blank<v::EventScene>(), "22 00 22 01 FF"},
    };
    wire::ProtobufLog quiet;
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.make()->ParseFromString(wire::hex(c.bytes)));
    }

    z::incentives::StartIncentiveRequest ok;
    ASSERT_TRUE(ok.ParseFromString(wire::hex("12 02 C3 A9")));
    EXPECT_EQ(ok.redeem(), "\xC3\xA9");
}

TEST(Zr7Wire, InvalidUtf8IsWrittenUnchangedWithALoggedError) {
    z::incentives::StartIncentiveRequest r;
    r.set_redeem("\xFF");
    wire::ProtobufLog log;
    EXPECT_EQ(wire::serialized(r), "12 01 FF");
    EXPECT_NE(log.text().find("proto_zr7.incentives.StartIncentiveRequest.redeem"), std::string::npos) << log.text();
}

TEST(Zr7Wire, PresentEmptySubMessagesAndEmptyElementsAreWritten) {
    const Golden cases[] = {
        {"present empty incentive states", filled<z::incentives::StartIncentiveResponse>([](auto& m) {
             m.mutable_incentive_states(); }), "0A 00"},
        {"empty url_3", filled<v::ActivityEventImages>([](auto& m) { m.mutable_url_3(); }), "1A 00"},
        {"empty daily counter, no offer", filled<z::Summon>([](auto& m) { m.mutable_daily_counter(); }), "22 00"},
        {"option with a position at zero", filled<v::VideoOption>([](auto& m) { m.mutable_position(); }), "0A 00"},
        {"empty state element", filled<z::incentives::IncentiveStates>([](auto& m) {
             m.add_states();
             auto* s = m.add_states();
             s->set_offer_id("x");
             s->set_value_2(3); }),
         "0A 00 0A 05 0A 01 78 10 03"},
        {"empty template id kept in order", filled<v::EventScene>([](auto& m) {
             m.add_activity_event_template_ids("a");
             m.add_activity_event_template_ids("");
             m.add_activity_event_template_ids("b"); }),
         "22 01 61 22 00 22 01 62"},
        {"same localization twice", filled<v::VideoOption>([](auto& m) {
             auto* a = m.add_text_localizations(); a->set_text("a"); a->set_localization(1);
             auto* b = m.add_text_localizations(); b->set_text("b"); b->set_localization(1); }),
         "1A 05 0A 01 61 10 01 1A 05 0A 01 62 10 01"},
        {"only images or videos", filled<v::ActivityEventExtraContent>([](auto& m) {
             m.mutable_images_or_videos()->mutable_url_1()->mutable_url()->set_url("a");
             m.mutable_images_or_videos()->mutable_url_2()->add_localizations()->set_text("b"); }),
         "1A 0E 0A 05 0A 03 12 01 61 12 05 12 03 0A 01 62"},
    };
    expectWire(cases, std::size(cases));

    z::incentives::StartIncentiveResponse absent;
    EXPECT_EQ(wire::serialized(absent), "");
    EXPECT_EQ(&absent.incentive_states(), &z::incentives::IncentiveStates::default_instance());

    z::Summon summon;
    EXPECT_EQ(&summon.summon_offer(), &z::special_offers::SummonOffer::default_instance());

    v::ActivityEventImages images;
    ASSERT_TRUE(images.ParseFromString(wire::hex("1A 00")));
    EXPECT_TRUE(images.has_url_3());
    EXPECT_FALSE(images.has_url_2());
}

TEST(Zr7Wire, PlayerStateWithoutGirlsParsesToAnEmptyList) {
    v::VelPlayerState s;
    ASSERT_TRUE(s.ParseFromString(""));
    EXPECT_EQ(s.girls_size(), 0);
    EXPECT_TRUE(s.IsInitialized());
}

}  // namespace
