#include <gtest/gtest.h>

#include <string>

#include "analytics.pb.h"

namespace {

using quv_proto::analytics::EventKwarg;
using quv_proto::analytics::ExceptionEvent;
using quv_proto::analytics::TrackEventRequest;

TEST(AnalyticsMessages, MissingRequiredFieldsSerialiseButDoNotParse) {
    ExceptionEvent noCategory;
    noCategory.add_kwargs()->set_key("msg");
    ExceptionEvent kwargWithoutKey;
    kwargWithoutKey.set_category("lua");
    kwargWithoutKey.add_kwargs()->set_string_value("no key");
    for (const ExceptionEvent* e : {&noCategory, &kwargWithoutKey}) {
        std::string bytes = e->SerializePartialAsString();
        EXPECT_FALSE(bytes.empty());
        ExceptionEvent parsed;
        EXPECT_FALSE(parsed.ParseFromString(bytes));
    }
}

TEST(AnalyticsMessages, ExceptionReportRoundTripsWithSeveralValuesPerKwarg) {
    ExceptionEvent e;
    e.set_category("script [init.lua:12] 3141");
    EventKwarg* kw = e.add_kwargs();
    kw->set_key("msg");
    kw->set_string_value("attempt to index nil");
    kw->set_int_value(-7);
    kw->set_float_value(0.5f);
    kw->set_bool_value(true);
    kw->set_bytes_value(std::string("\0\1", 2));
    ExceptionEvent back;
    ASSERT_TRUE(back.ParseFromString(e.SerializeAsString()));
    ASSERT_EQ(back.kwargs_size(), 1);
    EXPECT_EQ(back.category(), e.category());
    EXPECT_EQ(back.kwargs(0).string_value(), "attempt to index nil");
    EXPECT_EQ(back.kwargs(0).int_value(), -7);
    EXPECT_EQ(back.kwargs(0).float_value(), 0.5f);
    EXPECT_TRUE(back.kwargs(0).bool_value());
    EXPECT_EQ(back.kwargs(0).bytes_value(), std::string("\0\1", 2));
}

TEST(AnalyticsMessages, UnknownFieldsAreWrittenBackUnchanged) {
    // category "c" (field 1), then fields 2..5 that an exception event does not know.
    const std::string wire("\x0a\x01" "c" "\x10\x05" "\x1a\x02hi" "\x25\x00\x00\x80\x3f" "\x28\x01", 16);
    ExceptionEvent e;
    ASSERT_TRUE(e.ParseFromString(wire));
    EXPECT_EQ(e.category(), "c");
    EXPECT_EQ(e.SerializeAsString(), wire);
}

TEST(AnalyticsMessages, EmptyTrackRequestIsZeroBytes) {
    TrackEventRequest r;
    EXPECT_EQ(r.SerializeAsString().size(), 0u);
    EXPECT_EQ(r.GetTypeName(), "quv_proto.analytics.TrackEventRequest");
}

}  // namespace
