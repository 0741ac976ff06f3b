// The JSON reader against the texts its callers meet: values of every kind, escapes,
// strictness about commas and trailing text, duplicate keys and nesting bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tools/json/json.h"

namespace {

std::unique_ptr<json::Value> parse(const std::string& text) { return std::unique_ptr<json::Value>(json::parse(text.c_str())); }

TEST(Json, ReadsEveryKindOfValue) {
    auto v = parse(" [1, 2.5, -3e2, true, NULL, \"a\\u00e9\", {\"k\": false}, [], {}] ");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->type, json::tArray);
    ASSERT_EQ(v->items.size(), 9u);
    EXPECT_EQ(v->items[0]->type, json::tNumber);
    EXPECT_DOUBLE_EQ(v->items[0]->number, 1);
    EXPECT_DOUBLE_EQ(v->items[1]->number, 2.5);
    EXPECT_DOUBLE_EQ(v->items[2]->number, -300);
    EXPECT_EQ(v->items[3]->type, json::tBool);
    EXPECT_TRUE(v->items[3]->flag);
    EXPECT_EQ(v->items[4]->type, json::tNull);
    EXPECT_EQ(v->items[5]->type, json::tString);
    EXPECT_EQ(v->items[5]->text, "a\xC3\xA9");
    EXPECT_EQ(v->items[6]->type, json::tObject);
    ASSERT_TRUE(v->items[6]->hasMember("k"));
    EXPECT_FALSE(v->items[6]->child("k")->flag);
    EXPECT_TRUE(v->items[7]->items.empty());
    EXPECT_EQ(v->items[8]->type, json::tObject);
    // Only an object has members.
    EXPECT_FALSE(v->hasMember("k"));
    EXPECT_EQ(v->child("k"), nullptr);
    EXPECT_EQ(v->items[6]->child("missing"), nullptr);
}

TEST(Json, NumbersAndEscapes) {
    struct Case {
        const char* text;
        double number;
    } numbers[] = {{"0", 0}, {"-0.5", -0.5}, {"12.25e1", 122.5}, {"5E+2", 500}, {"25e-2", 0.25}, {"1e400", HUGE_VAL},
                   {"1e-999999999999", 0}};
    for (const Case& c : numbers) {
        auto v = parse(c.text);
        ASSERT_NE(v, nullptr) << c.text;
        EXPECT_DOUBLE_EQ(v->number, c.number) << c.text;
    }
    auto s = parse(R"("\"\/\\\b\f\n\r\t\ud83d\ude00\uD800x	")");
    ASSERT_NE(s, nullptr);
    // An unpaired high surrogate is written like any other code point; a tab is kept.
    EXPECT_EQ(s->text, std::string("\"/\\\b\f\n\r\t\xF0\x9F\x98\x80\xED\xA0\x80x\t"));
    auto pair = parse(R"("\uD83D\uDE00")");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->text, "\xF0\x9F\x98\x80");
    // A high half followed by an escape that is no low half stays alone.
    auto lone = parse(R"("\ud800\u0041")");
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->text, "\xED\xA0\x80" "A");
}

TEST(Json, LiteralsInAnyCase) {
    auto t = parse("TRUE");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->flag);
    auto f = parse("fAlSe");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, json::tBool);
    EXPECT_FALSE(f->flag);
    auto n = parse("Null");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->type, json::tNull);
}

TEST(Json, RefusesMalformedText) {
    const char* bad[] = {"",         "   ",        "[1,]",      "{\"a\":1,}", "{a:1}",      "01",
                         "1.",       "-",          "[1] x",     "truex",      "\"a\nb\"",   "\"abc",
                         "[1 2]",    "{\"a\" 1}",  "{\"a\":}",  "[",          "\"\\x\"",    "\"\\u12G4\"",
                         "\"\\u12\"", "1e",        "1e+",       "+1",         "{\"a\":1",   "[1,",
                         "nul",      "{\"a\":1}}", "// c\n1",   ".5",         "[,]",        "{,}"};
    for (const char* text : bad) EXPECT_EQ(parse(text), nullptr) << text;
    EXPECT_EQ(json::parse(nullptr), nullptr);
}

TEST(Json, RepeatedKeyKeepsTheLastValueAndKeysAreOrderedByBytes) {
    auto v = parse(R"({"b": 1, "a": 2, "b": 3, "ab": 4})");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->members.size(), 3u);
    auto it = v->members.begin();
    EXPECT_EQ(it->first, "a");
    EXPECT_DOUBLE_EQ(it->second->number, 2);
    EXPECT_EQ((++it)->first, "ab");
    EXPECT_EQ((++it)->first, "b");
    EXPECT_DOUBLE_EQ(it->second->number, 3);
}

TEST(Json, NestingIsBounded) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NE(parse(nested(json::kMaxDepth)), nullptr);
    EXPECT_EQ(parse(nested(json::kMaxDepth + 1)), nullptr);
    // Far deeper than any stack would take by plain recursion.
    EXPECT_EQ(parse(std::string(1000000, '[')), nullptr);
    std::string objects;
    for (int i = 0; i < json::kMaxDepth + 1; ++i) objects += "{\"a\":";
    objects += "1" + std::string(json::kMaxDepth + 1, '}');
    EXPECT_EQ(parse(objects), nullptr);
}

}  // namespace
