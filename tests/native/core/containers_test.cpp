#include <gtest/gtest.h>

#include <string>

#include "core/containers/FlagSet.h"
#include "core/containers/RefCount.h"
#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/containers/uni_param.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(SimpleString, AssignCutsAtCapacity) {
    test::LogCapture cap;
    simple_string<16> s("0123456789abcdefXYZ");
    EXPECT_STREQ(s.c_str(), "0123456789abcde");
    EXPECT_EQ(s.length(), 15u);
    EXPECT_EQ(cap.assertions().size(), 1u);
    EXPECT_TRUE(cap.asserted("!*p"));
}

TEST(SimpleString, FormatCutsAndAsserts) {
    test::LogCapture cap;
    simple_string<32> s;
    std::string t(40, 'q');
    s.format("%s", t.c_str());
    EXPECT_EQ(s.length(), 31u);
    EXPECT_EQ(std::string(s.c_str()), t.substr(0, 31));
    EXPECT_TRUE(cap.asserted("numChars < (int)bufLen"));
}

TEST(SimpleString, AppendRules) {
    test::LogCapture cap;
    simple_string<4> s("ab");
    s += 'c';
    EXPECT_STREQ(s.c_str(), "abc");
    s += 'd';
    EXPECT_STREQ(s.c_str(), "abc");
    EXPECT_TRUE(cap.asserted("mLength+1 < SIZE"));
    cap.clear();
    s.assign(nullptr);
    EXPECT_TRUE(cap.asserted("v"));
    EXPECT_TRUE(s.empty());
}

TEST(SimpleString, EditingOperations) {
    test::LogCapture cap;
    simple_string<32> s("a-b-c");
    EXPECT_EQ(s.find("-"), 1);
    EXPECT_EQ(s.find("x"), -1);
    EXPECT_EQ(simple_string<8>().find("a"), -1);
    s.replace("-", "--");
    EXPECT_STREQ(s.c_str(), "a--b--c");
    s.erase(1, 2);
    EXPECT_STREQ(s.c_str(), "ab--c");
    EXPECT_STREQ(s.substr(2, 2).c_str(), "--");
    s.removeLast(3);
    EXPECT_STREQ(s.c_str(), "ab");
    EXPECT_EQ(s.last(), 'b');
    EXPECT_TRUE(cap.assertions().empty());

    s.erase(1, 5);
    EXPECT_TRUE(cap.asserted("toPos < mLength"));
    s.substr(1, 5);
    EXPECT_TRUE(cap.asserted("fromPos+count <= mLength"));
    s.removeLast(9);
    EXPECT_TRUE(cap.asserted("mLength >= num"));
    EXPECT_STREQ(s.c_str(), "ab");
}

TEST(SimpleString, ReplaceStopsWhereItWouldNotFit) {
    simple_string<8> s("a.b.c");
    s.replace(".", "___");
    // "a___b.c" fits (7 chars); the second replacement would need 9.
    EXPECT_STREQ(s.c_str(), "a___b.c");
}

TEST(SimpleString, WideFormat) {
    simple_wstring<32> w;
    w.appendFormat("Loading %d%%", 45);
    EXPECT_EQ(std::u16string(w.c_str()), u"Loading 45%");
}

TEST(SimpleArray, CapacityAndOrder) {
    test::LogCapture cap;
    simple_array<int, 4> a;
    for (int v : {10, 20, 30, 40}) a.add(v);
    EXPECT_FALSE(a.add(50));
    EXPECT_TRUE(cap.asserted("canAdd()"));
    EXPECT_EQ(a.size(), 4u);
    a.removeAt(1);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[1], 30);
    EXPECT_EQ(a[2], 40);
    a.insert(a.begin() + 1, 20);
    EXPECT_EQ(a[1], 20);
    EXPECT_EQ(a.size(), 4u);
    cap.clear();
    a.add() = 5;  // full: a scratch slot, never past the end
    EXPECT_TRUE(cap.asserted("canAdd()"));
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(a.back(), 40);
}

TEST(SimpleArray, EmptyAndOutOfRange) {
    test::LogCapture cap;
    simple_array<int, 2> a;
    a.pop();
    EXPECT_TRUE(cap.asserted("!empty()"));
    EXPECT_EQ(a.size(), 0u);
    (void)a[0];
    EXPECT_TRUE(cap.asserted("index < mNumElems"));
    EXPECT_EQ(a.popValue(), 0);
    EXPECT_TRUE(cap.asserted("mNumElems > 0"));
    a.resize(3);
    EXPECT_TRUE(cap.asserted("size <= SIZE"));
    EXPECT_EQ(a.size(), 2u);
}

TEST(UniParam, TypedValues) {
    UniParam<64> p("count", 42);
    EXPECT_TRUE(p.is<int>());
    EXPECT_FALSE(p.is<unsigned>());
    EXPECT_EQ(p.get<int>(), 42);
    EXPECT_STREQ(p.getName(), "count");
    EXPECT_NE(uniParamTypeId<int>(), uniParamTypeId<float>());
    EXPECT_GT(uniParamTypeId<int16_t>(), 0);

    UniParam<64> empty;
    EXPECT_FALSE(empty.is<int>());
    EXPECT_TRUE(empty.isEmpty());

    test::LogCapture cap;
    EXPECT_EQ(p.get<float>(), 0.0f);
    EXPECT_TRUE(cap.asserted("!\"Invalid value type!\""));
    EXPECT_STREQ(p.getText(), "");
    EXPECT_TRUE(cap.asserted("!\"Wrong value type, not string!\""));
}

TEST(UniParam, Texts) {
    UniParam<64> t("name", "hello");
    EXPECT_STREQ(t.getText(), "hello");
    EXPECT_EQ(t.getSize(), 6u);

    const char* held = "by reference";
    UniParam<64> r;
    r.setTextRef(&held);
    EXPECT_STREQ(r.getText(), "by reference");

    test::LogCapture cap;
    std::string longText(64, 'x');
    UniParam<64> tooLong("n", longText.c_str());
    EXPECT_TRUE(tooLong.isEmpty());
    EXPECT_STREQ(tooLong.getName(), "n");
    EXPECT_TRUE(cap.contains("String for UniParam is too long (64), max len is 63"));
    EXPECT_TRUE(cap.asserted("!\"String is too long\""));

    UniParam<64> fits("n", std::string(63, 'y').c_str());
    EXPECT_FALSE(fits.isEmpty());
}

TEST(UniParam, ClearCallsFirstCallableAndKeepsName) {
    int calls = 0;
    UniParam<64> p("n", 1.5f);
    p.setOnClear([&](UniParam<64>&) { ++calls; });
    UniParam<64> copy = p;
    EXPECT_EQ(copy.get<float>(), 1.5f);
    p.clear();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(p.isEmpty());
    EXPECT_STREQ(p.getName(), "n");
    p.clear();
    EXPECT_EQ(calls, 1);
}

struct Counted : RefCount {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

TEST(RefCount, SafeReleaseDeletesAtZero) {
    Counted* c = new Counted();
    c->addRef();
    c->release();
    EXPECT_EQ(Counted::alive, 1);
    RefCount::safeRelease(c);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(Counted::alive, 0);
    RefCount::safeRelease(c);  // null: nothing
}

TEST(FlagSet, SetsAndClears) {
    enum F : unsigned char { fA = 1, fB = 4 };
    FlagSet<unsigned char, unsigned char> f;
    f.setFlag(fA);
    f.setFlag(fB);
    EXPECT_TRUE(f.hasFlag(fA));
    f.clearFlag(fA);
    EXPECT_FALSE(f.hasFlag(fA));
    EXPECT_TRUE(f.hasFlag(fB));
}

}  // namespace
