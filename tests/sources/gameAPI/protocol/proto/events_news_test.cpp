#include <gtest/gtest.h>

#include "news.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using namespace game_logic::news;
using wire::bytesOf;
using wire::hex;

namespace {

const std::string kTitle = wire::len(1, "t");

std::string news(const std::string& extra = "") {
  return wire::len(1, "n") + wire::vint(2, 1) + wire::vint(3, 2) + wire::len(4, kTitle) + wire::len(5, kTitle) + extra;
}

std::string privateMessage() { return wire::len(1, "m1") + wire::vint(2, 0) + wire::len(3, kTitle) + wire::len(4, kTitle); }

std::string gdpr(uint64_t type) {
  return wire::vint(1, 1) + wire::vint(2, 2) + wire::vint(3, type) + wire::len(4, "v") + wire::len(5, "n") +
         wire::len(6, "x");
}

}  // namespace

TEST(NewsWire, EmptyAnswerParses) {
  NewsServiceResponse answer;
  ASSERT_TRUE(answer.ParseFromString(""));
  EXPECT_EQ(answer.news_size(), 0);
  EXPECT_EQ(answer.private_messages_size(), 0);
  EXPECT_FALSE(answer.has_message_of_the_day());
  EXPECT_EQ(answer.message_of_the_day().show_interval(), 0u);
}

TEST(NewsWire, AnswerParsesFieldByField) {
  const std::string item = news(wire::len(6, hex("08 02 12 01 75")) + wire::vint(7, 3) + wire::vint(8, 4) +
                                wire::len(9, "f") + wire::len(10, wire::len(1, "e1") + wire::len(2, "english")) +
                                wire::len(11, wire::len(1, "\xff\xfe")) + wire::vint(12, 1) + wire::vint(13, 1) +
                                wire::vint(14, 1) + wire::vint(15, 77));
  const std::string in = wire::len(1, item) + wire::len(2, privateMessage() + wire::len(7, "u") + wire::vint(8, 1)) +
                         wire::len(3, wire::len(1, kTitle) + wire::vint(2, 3600) + wire::len(3, kTitle));
  NewsServiceResponse answer;
  ASSERT_TRUE(answer.ParseFromString(in));
  const News& n = answer.news(0);
  EXPECT_EQ(n.name(), "n");
  EXPECT_EQ(n.start_timestamp(), 1u);
  EXPECT_EQ(n.end_timestamp(), 2u);
  EXPECT_EQ(n.title().text(), "t");
  EXPECT_EQ(n.images(0).scale(), SCALE_1X);
  EXPECT_EQ(n.images(0).url(), "u");
  EXPECT_EQ(n.like_count(), 3u);
  EXPECT_EQ(n.dislike_count(), 4u);
  EXPECT_EQ(n.forum_url(), "f");
  EXPECT_EQ(n.titles(0).language(), "english");
  EXPECT_EQ(n.messages(0).text(), "\xff\xfe");  // texts are bytes, kept as they arrive
  EXPECT_TRUE(n.voted());
  EXPECT_TRUE(n.player_see());
  EXPECT_TRUE(n.flag_14());
  EXPECT_EQ(n.event_start_timestamp(), 77u);
  EXPECT_EQ(answer.private_messages(0).message_id(), "m1");
  EXPECT_EQ(answer.private_messages(0).forum_url(), "u");
  EXPECT_EQ(answer.message_of_the_day().show_interval(), 3600u);
  EXPECT_EQ(answer.message_of_the_day().messages_size(), 1);
  EXPECT_EQ(answer.SerializeAsString(), in);
}

TEST(NewsWire, MissingRequiredFieldsOrOutOfRangeEnumsFailTheAnswer) {
  const struct {
    const char* what;
    std::string body;
    bool complete;
  } cases[] = {
      {"complete news", wire::len(1, news()), true},
      {"news without name", wire::len(1, news().substr(3)), false},
      {"news without message", wire::len(1, wire::len(1, "n") + hex("08 01 10 02") + wire::len(4, kTitle)), false},
      {"title without text", wire::len(1, wire::len(1, "n") + hex("10 01 18 02") + wire::len(4, "") + wire::len(5, kTitle)),
       false},
      {"image scale 3", wire::len(1, news(wire::len(6, hex("08 03 12 01 75")))), false},
      {"image without url", wire::len(1, news(wire::len(6, hex("08 01")))), false},
      {"complete private message", wire::len(2, privateMessage()), true},
      {"private message without value_2", wire::len(2, wire::len(1, "m") + wire::len(3, kTitle) + wire::len(4, kTitle)),
       false},
      {"day message without interval", wire::len(3, wire::len(1, kTitle)), false},
      {"day message without text", wire::len(3, hex("10 05")), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewsServiceResponse answer;
    EXPECT_EQ(answer.ParseFromString(c.body), c.complete);
  }

  Image image;
  ASSERT_TRUE(image.ParsePartialFromString(hex("08 03")));
  EXPECT_EQ(image.scale(), SCALE_2X);
  EXPECT_EQ(image.unknown_fields(), hex("08 03"));
}

TEST(GdprWire, ListNeedsItsTimesAndCompleteAgreements) {
  GdprList list;
  ASSERT_TRUE(list.ParseFromString(wire::len(1, gdpr(3) + wire::len(7, wire::len(1, "Name") + wire::len(2, "german")) +
                                                 wire::len(8, wire::len(1, "Text"))) +
                                   hex("10 05 18 06")));
  EXPECT_EQ(list.agreements(0).type(), OPTING_OUT);
  EXPECT_EQ(list.agreements(0).names(0).language(), "german");
  EXPECT_EQ(list.agreements(0).texts(0).text(), "Text");
  EXPECT_EQ(list.showed_timestamp(), 5u);
  EXPECT_EQ(list.finish_timestamp(), 6u);

  EXPECT_FALSE(list.ParseFromString(hex("10 05")));
  EXPECT_FALSE(list.ParseFromString(hex("18 06")));
  EXPECT_FALSE(list.ParseFromString(wire::len(1, gdpr(4)) + hex("10 05 18 06")));
  EXPECT_FALSE(list.ParseFromString(wire::len(1, gdpr(1).substr(2)) + hex("10 05 18 06")));
  EXPECT_FALSE(list.ParseFromString(wire::len(1, gdpr(1) + wire::len(7, "")) + hex("10 05 18 06")));
  EXPECT_FALSE(list.ParseFromString(wire::len(1, gdpr(1) + wire::len(8, wire::len(2, "english"))) + hex("10 05 18 06")));

  Gdpr unset;
  EXPECT_EQ(unset.type(), TERMS_OF_SERVICE);
}

TEST(NewsWire, SerialisesToHandComputedBytes) {
  News item;
  item.set_name("n");
  item.set_start_timestamp(1);
  item.set_end_timestamp(2);
  item.mutable_title()->set_text("t");
  item.mutable_message()->set_text("m");
  auto* image = item.add_images();
  image->set_scale(SCALE_1X);
  image->set_url("u");
  EXPECT_EQ(bytesOf(item), "0a 01 6e 10 01 18 02 22 03 0a 01 74 2a 03 0a 01 6d 32 05 08 02 12 01 75");

  GdprList list;
  auto* agreement = list.add_agreements();
  agreement->set_id(1);
  agreement->set_effective_timestamp(2);
  agreement->set_type(PRIVACY_POLICY);
  agreement->set_version("v");
  agreement->set_name("n");
  agreement->set_text("x");
  list.set_showed_timestamp(5);
  list.set_finish_timestamp(6);
  EXPECT_EQ(bytesOf(list), "0a 0f 08 01 10 02 18 02 22 01 76 2a 01 6e 32 01 78 10 05 18 06");
}
