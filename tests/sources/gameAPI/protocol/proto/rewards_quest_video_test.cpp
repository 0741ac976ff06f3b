// Quest state and battle-video messages: every field against bytes computed by
// hand, defaults and required fields.

#include "tests/sources/gameAPI/protocol/proto/proto_zr7/wire_bytes.h"

#include "quests.pb.h"
#include "video.pb.h"

#include <gtest/gtest.h>

namespace {

namespace q = game_logic::quests;
namespace vd = game_logic::video;
using wire::blank;
using wire::filled;
using wire::Golden;

void fillForcedVideo(vd::ForcedAdsVideo* f) {
    f->set_video_id("v");
    auto* item = f->mutable_reward()->add_items();
    item->set_type(game_logic::rewards::CRYSTALS);
    item->set_count(5);
}

const Golden kGolden[] = {
    {"game_logic.quests.Quest", filled<q::Quest>([](auto& m) {
         m.set_name("q");
         m.set_action_completed(true);
         m.set_progress(-1);
         m.set_reward_claimed(true);
         m.set_group("g");
         m.set_action_failed(true); }),
     "0A 01 71 10 01 18 FF FF FF FF FF FF FF FF FF 01 20 01 2A 01 67 30 01"},
    {"game_logic.video.VideoReward", filled<vd::VideoReward>([](auto& m) {
         auto* item = m.add_items();
         item->set_type(game_logic::rewards::CRYSTALS);
         item->set_count(5); }),
     "0A 04 10 01 18 05"},
    {"game_logic.video.ForcedAdsVideo", filled<vd::ForcedAdsVideo>([](auto& m) { fillForcedVideo(&m); }),
     "0A 01 76 12 06 0A 04 10 01 18 05"},
    {"game_logic.video.VideoInfo", filled<vd::VideoInfo>([](auto& m) {
         m.set_type(vd::VIDEO_MULTIPLICATION_OF_RESOURCES);
         fillForcedVideo(m.mutable_forced_ads_video());
         m.set_last_watch_timestamp(1000); }),
     "08 02 12 0B 0A 01 76 12 06 0A 04 10 01 18 05 18 E8 07"},
    {"game_logic.video.PlayerVideo", filled<vd::PlayerVideo>([](auto& m) {
         auto* info = m.add_videos();
         info->set_type(vd::VIDEO_MULTIPLICATION_OF_RESOURCES);
         fillForcedVideo(info->mutable_forced_ads_video());
         info->set_last_watch_timestamp(1000); }),
     "0A 12 08 02 12 0B 0A 01 76 12 06 0A 04 10 01 18 05 18 E8 07"},
};

TEST(QuestAndVideoMessages, EveryFieldSerialisesToTheHandComputedBytesAndParsesBack) {
    for (const Golden& g : kGolden) {
        wire::expectGolden(g);
        std::unique_ptr<google::protobuf::MessageLite> m = g.make();
        EXPECT_EQ(m->GetTypeName(), g.what);
        EXPECT_TRUE(m->IsInitialized()) << g.what;
    }
}

TEST(QuestAndVideoMessages, QuestNeedsOnlyItsName) {
    q::Quest quest;
    EXPECT_FALSE(quest.ParseFromString(wire::hex("10 01 18 05")));

    ASSERT_TRUE(quest.ParseFromString(wire::hex("0A 01 71")));
    EXPECT_EQ(quest.progress(), 0);
    EXPECT_FALSE(quest.action_completed());
    EXPECT_FALSE(quest.action_failed());
    EXPECT_FALSE(quest.reward_claimed());
    EXPECT_EQ(quest.group(), "");

    ASSERT_TRUE(quest.ParseFromString(wire::hex("0A 01 71 30 01 10 00")));
    EXPECT_TRUE(quest.action_failed());
    EXPECT_TRUE(quest.has_action_completed());
    EXPECT_FALSE(quest.action_completed());

    wire::Reparse unknown{"quest field 7", blank<q::Quest>(), "38 01 0A 01 71", "0A 01 71 38 01"};
    wire::expectReparse(unknown);
}

TEST(QuestAndVideoMessages, VideoKindsAndRequiredFields) {
    for (int kind = 0; kind <= 6; ++kind) {
        vd::VideoInfo info;
        EXPECT_TRUE(info.ParseFromString(std::string{0x08, char(kind)})) << kind;
        EXPECT_EQ(int(info.type()), kind);
    }

    // Kind 7 stays absent, so the entry and the list holding it are rejected.
    vd::VideoInfo seven;
    ASSERT_TRUE(seven.ParsePartialFromString(wire::hex("08 07")));
    EXPECT_FALSE(seven.has_type());
    EXPECT_EQ(seven.SerializePartialAsString(), wire::hex("08 07"));

    const Golden rejected[] = {
        {"kind 7", blank<vd::PlayerVideo>(), "0A 02 08 07"},
        {"entry without kind", blank<vd::PlayerVideo>(), "0A 02 18 05"},
        {"forced video without id", blank<vd::VideoInfo>(), "08 01 12 02 12 00"},
        {"forced video without reward", blank<vd::VideoInfo>(), "08 01 12 03 0A 01 76"},
        {"reward item without type", blank<vd::ForcedAdsVideo>(), "0A 01 76 12 04 0A 02 18 05"},
    };
    for (const Golden& c : rejected) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.make()->ParseFromString(wire::hex(c.bytes)));
    }

    vd::PlayerVideo list;
    ASSERT_TRUE(list.ParseFromString(wire::hex("0A 02 08 01 0A 04 08 02 18 00")));
    ASSERT_EQ(list.videos_size(), 2);
    EXPECT_FALSE(list.videos(0).has_forced_ads_video());
    EXPECT_EQ(list.videos(0).forced_ads_video().video_id(), "");
    EXPECT_EQ(list.videos(1).last_watch_timestamp(), 0u);
}

}  // namespace
