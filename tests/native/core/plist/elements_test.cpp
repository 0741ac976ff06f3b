#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "core/plist/plist.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace plist;

struct Deleter {
    void operator()(Element* e) const { delete e; }
};
using Owned = std::unique_ptr<Element, Deleter>;

Owned newDict(Allocator* a = nullptr) { return Owned(createDict(nullptr, a)); }

TEST(PlistDict, KeepsChildrenSortedAndReplacesSameName) {
    Owned root = newDict();
    Elem d(root.get());
    d.addInt("b", 2);
    d.addInt("a", 1);
    d.addInt("c", 3);
    auto* dict = static_cast<Dict*>(root.get());
    ASSERT_EQ(d.getNumElems(), 3);
    EXPECT_STREQ(d.getAt(0).element()->getName(), "a");
    EXPECT_STREQ(d.getAt(1).element()->getName(), "b");
    EXPECT_STREQ(d.getAt(2).element()->getName(), "c");
    EXPECT_EQ(dict->indexOf("b"), 1);
    EXPECT_EQ(dict->indexOf("d"), -1);
    EXPECT_EQ(dict->indexOf(nullptr), -1);

    d.addString("a", "again");
    EXPECT_EQ(d.getNumElems(), 3);
    EXPECT_STREQ(d.get("a").getString(nullptr), "again");

    test::LogCapture cap;
    EXPECT_TRUE(d.addInt(nullptr, 5).isNull());  // unnamed children are refused
    EXPECT_TRUE(cap.asserted("v && v->getName()"));
    EXPECT_EQ(d.getNumElems(), 3);

    // Index-based inserts fall back to the name.
    EXPECT_TRUE(dict->insertValue(createInt("0", nullptr), 3));
    EXPECT_TRUE(cap.contains("!!!Trying to insert elem in DictElem at concrete index!"));
    EXPECT_EQ(dict->indexOf("0"), 0);
}

// Lookups against a set oracle over names that are prefixes of one another, with bytes
// above 0x7F, while keys come and go; a length-bounded key matches only a whole name.
TEST(PlistDict, LookupsFindWholeNamesOnly) {
    const char* names[] = {"a", "ab", "abc", "abd", "b", "ba", "bab", "\xC3\xA9", "\xC3\xA9t", "z", "zz"};
    const char* probes[] = {"a",    "ab",       "abc",       "abcd",       "abd", "ac", "b",  "ba",  "bab", "baa",
                            "\xC3", "\xC3\xA9", "\xC3\xA9t", "\xC3\xA9tt", "y",   "z",  "zz", "zzz", "A",   ""};
    Owned root = newDict();
    auto* dict = static_cast<Dict*>(root.get());
    std::set<std::string> oracle;
    const auto check = [&] {
        for (const char* probe : probes) {
            const int i = dict->indexOf(probe);
            if (oracle.count(probe)) {
                ASSERT_GE(i, 0) << probe;
                EXPECT_STREQ(dict->getAt(uint32_t(i))->getName(), probe);
            } else {
                EXPECT_EQ(i, -1) << probe;
            }
        }
    };
    for (const char* name : names) {
        Elem(root.get()).addInt(name, 1);
        oracle.insert(name);
        check();
    }
    for (const char* gone : {"ab", "a", "zz", "\xC3\xA9"}) {
        dict->removeAt(uint32_t(dict->indexOf(gone)));
        oracle.erase(gone);
        check();
    }
    EXPECT_EQ(dict->indexOf("babble", 3), dict->indexOf("bab"));
    EXPECT_EQ(dict->indexOf("abd", 2), -1);
}

TEST(PlistArray, GrowsAndRefusesBadIndexes) {
    Owned root(createArray(nullptr, nullptr));
    auto* arr = static_cast<Array*>(root.get());
    EXPECT_EQ(arr->getCapacity(), 0u);
    uint32_t capacities[5];
    for (int i = 0; i < 5; ++i) {
        arr->addValue(createInt(nullptr, nullptr));
        capacities[i] = arr->getCapacity();
    }
    EXPECT_EQ(capacities[0], 4u);
    EXPECT_EQ(capacities[3], 4u);
    EXPECT_EQ(capacities[4], 8u);

    Element* first = createInt(nullptr, nullptr);
    static_cast<Int*>(first)->set(42);
    ASSERT_TRUE(arr->insertValue(first, 0));
    EXPECT_EQ(Elem(arr).getAt(0).getInt(0), 42);

    test::LogCapture cap;
    Owned stray(createInt(nullptr, nullptr));
    EXPECT_FALSE(arr->insertValue(stray.get(), 7));
    EXPECT_TRUE(cap.asserted("index <= getNumElems()"));
    EXPECT_FALSE(arr->setValue(stray.get(), 6));
    EXPECT_TRUE(cap.asserted("index < getNumElems()"));
    arr->removeAt(6);
    EXPECT_TRUE(cap.asserted("index < numElems"));

    arr->removeAt(0);
    EXPECT_EQ(arr->getNumElems(), 5u);
    EXPECT_EQ(Elem(arr).getAt(0).getInt(-1), 0);
    EXPECT_TRUE(Elem(arr).getAt(5).isNull());
    EXPECT_TRUE(Elem(arr).getAt(-1).isNull());
}

// Children built in an arena move to a heap dict, merge in name order, and outlive the
// dict they were built in (the sanitizer build catches a freed arena).
TEST(PlistDict, TakesChildrenFromAnArenaDict) {
    Allocator* arena = Allocator::create(64);  // too small: the rest comes from the heap
    Owned staging(createDict(nullptr, arena));
    arena->release();
    Elem from(staging.get());
    from.addInt("c", 3);
    from.addString("a", "new");
    from.addArray("list").addString(nullptr, "row");
    Owned root(createDict(nullptr, nullptr));
    Elem to(root.get());
    to.addString("a", "old");
    to.addInt("b", 2);
    static_cast<Array*>(root.get())->takeChildren(*static_cast<Array*>(staging.get()));
    staging.reset();
    ASSERT_EQ(static_cast<Array*>(root.get())->getNumElems(), 4u);
    const char* names[] = {"a", "b", "c", "list"};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_STREQ(static_cast<Array*>(root.get())->getAt(i)->getName(), names[i]);
    EXPECT_STREQ(to.get("a").getString(""), "new");
    EXPECT_EQ(to.get("c").getInt(0), 3);
    EXPECT_STREQ(to.get("list").getAt(0).getString(""), "row");
}

// A document built in an arena whose elements borrow the builder's reference, then handed
// to a heap root: clearing the root drops it with the arena's blocks when nothing else
// lies in them, visits it otherwise, and the arena is then ready for the next document.
TEST(PlistDict, ClearsAnArenaDocumentAndReusesTheArena) {
    const struct {
        const char* what;
        uint32_t buffer;  // payload and children bytes; too few sends the rest to the heap
        bool lateChild;   // a child added after the build holds a reference of its own
        bool whole;
    } cases[] = {
        {"all in the blocks", 64u << 10, false, true},
        {"payloads on the heap", 64, false, false},
        {"a child with its own reference", 64u << 10, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Allocator* arena = Allocator::create(c.buffer);
        Owned root = newDict();
        Elem(root.get()).addInt("heap", 1);  // not in the arena: always deleted
        for (int round = 0; round < 2; ++round) {
            arena->beginObjects(64);  // small blocks, so that there are several
            Owned staging = newDict(arena);
            Elem rows = Elem(staging.get()).addArray("rows");
            for (int i = 0; i < 40; ++i) {
                Elem row = rows.addDict("row");
                row.addInt("id", i + round);
                row.addString("name", "a name longer than one word");
            }
            arena->endObjects();
            if (c.lateChild) rows.getAt(3).addString("late", "x");
            static_cast<Array*>(root.get())->takeChildren(*static_cast<Array*>(staging.get()));
            staging.reset();
            Elem view(root.get());
            ASSERT_EQ(view.get("rows").getNumElems(), 40);
            EXPECT_EQ(view.get("rows").getAt(39).get("id").getInt(0), 39 + round);
            EXPECT_STREQ(view.get("rows").getAt(0).get("name").getString(""), "a name longer than one word");

            EXPECT_FALSE(c.lateChild && arena->reset());  // refused while the late child lives
            EXPECT_EQ(arena->holdsOnlyOneDocument(), c.whole);
            static_cast<Array*>(root.get())->clearChildren(arena);
            EXPECT_EQ(view.getNumElems(), 0);
            EXPECT_EQ(arena->getRefCount(), 1);
            ASSERT_TRUE(arena->reset());
            EXPECT_EQ(arena->getUsed(), 0u);
        }
        root.reset();
        arena->release();
    }
}

TEST(PlistElem, GettersGiveTheDefaultOnWrongTypes) {
    Owned root = newDict();
    Elem d(root.get());
    d.addFloat("f", 2.9f);
    d.addFloat("neg", -2.9f);
    d.addFloat("huge", 1e30f);
    d.addFloat("nan", std::numeric_limits<float>::quiet_NaN());
    d.addInt("i", 5);
    d.addString("s", "text");
    d.addArray("arr");

    EXPECT_EQ(d.get("f").getInt(7), 2);
    EXPECT_EQ(d.get("neg").getInt(7), -2);
    EXPECT_EQ(d.get("huge").getInt(7), std::numeric_limits<int>::max());  // clamped, not undefined
    EXPECT_EQ(d.get("nan").getInt(7), 7);
    EXPECT_EQ(d.get("s").getInt(7), 7);
    EXPECT_EQ(d.get("i").getFloat(0.f), 5.f);
    EXPECT_EQ(d.get("s").getFloat(1.5f), 1.5f);
    EXPECT_EQ(d.get("i").getBool(true), true);
    EXPECT_STREQ(d.get("i").getString("def"), "def");
    EXPECT_STREQ(d.get("s").getString("def"), "text");
    EXPECT_EQ(d.get("missing").getInt(3), 3);
    EXPECT_EQ(Elem().getInt(4), 4);
    EXPECT_EQ(d.get("i").getNumElems(), 0);
    EXPECT_TRUE(d.get("i").get("x").isNull());
    EXPECT_TRUE(d.get("i").addInt("x", 1).isNull());

    const struct {
        const char* key;
        const char* text;
    } texts[] = {{"f", "2.900000"}, {"i", "5"}, {"s", "text"}, {"arr", "[array]"}, {"missing", ""}};
    for (const auto& t : texts) EXPECT_EQ(d.get(t.key).toString(), t.text) << t.key;
    EXPECT_EQ(d.toString(), "[dict]");
}

TEST(PlistElem, DebugSwitchesRaiseOnlyWhenOn) {
    Owned root = newDict();
    Elem d(root.get());
    d.addInt("i", 5);
    test::LogCapture cap;
    d.get("i").getBool(false);
    d.get("nope");
    EXPECT_TRUE(cap.assertions().empty());

    gTypeValidation = true;
    gCheckForConsistancy = true;
    d.get("i").getBool(false);
    d.get("nope");
    d.get("i").getString(nullptr);
    gTypeValidation = false;
    gCheckForConsistancy = false;
    EXPECT_TRUE(cap.asserted("!gTypeValidation"));
    EXPECT_TRUE(cap.asserted("!gCheckForConsistancy"));
    EXPECT_TRUE(cap.asserted("elem != nullptr || !gCheckForConsistancy"));
    EXPECT_TRUE(cap.asserted("str != nullptr || !gTypeValidation"));
}

TEST(PlistElem, DottedPaths) {
    Owned root = newDict();
    Elem d(root.get());
    d.addDict("game").addInt("max_no_action_time", 600);
    d.addInt("flat", 1);
    EXPECT_EQ(d.getByPath("game.max_no_action_time").getInt(0), 600);
    EXPECT_EQ(d.getByPath("flat").getInt(0), 1);
    EXPECT_TRUE(d.getByPath("game.missing.x").isNull());
    EXPECT_TRUE(d.getByPath("flat.x").isNull());

    test::LogCapture cap;
    const std::string longPart(64, 'a');
    EXPECT_TRUE(d.getByPath((longPart + ".x").c_str()).isNull());
    EXPECT_TRUE(cap.asserted("dotPos-parsePos < ARR_SZ(elemName)"));
}

TEST(PlistElement, NamesOf256CharactersAreRefused) {
    test::LogCapture cap;
    const std::string name(256, 'n');
    Owned e(createInt(name.c_str(), nullptr));
    EXPECT_EQ(e->getName(), nullptr);
    EXPECT_TRUE(cap.asserted("(nameLen < 256)"));
    Owned ok(createInt(std::string(255, 'n').c_str(), nullptr));
    EXPECT_NE(ok->getName(), nullptr);
}

TEST(PlistElement, MemSizeCountsPayloadsNamesAndChildren) {
    Owned root = newDict();
    Elem d(root.get());
    d.addInt("ab", 1);
    d.addString("c", "xyz");
    EXPECT_EQ(root->getMemSize(), 48u);

    Owned empty(createData(nullptr, nullptr));
    EXPECT_EQ(empty->getMemSize(), 8u);
    static_cast<Data*>(empty.get())->allocate(5);
    EXPECT_EQ(empty->getMemSize(), 16u);
    Owned arr(createArray(nullptr, nullptr));
    EXPECT_EQ(arr->getMemSize(), 8u);
    Elem(arr.get()).addString(nullptr, "abcd");  // 8 + 8 + round8(5 + 4)
    EXPECT_EQ(arr->getMemSize(), 32u);
}

TEST(PlistElement, DataAllocateReusesLargerPayloads) {
    Owned e(createData(nullptr, nullptr));
    auto* data = static_cast<Data*>(e.get());
    ASSERT_TRUE(data->setBytes("abcdef", 6));
    const uint8_t* block = data->getBytes();
    ASSERT_TRUE(data->allocate(3));
    EXPECT_EQ(data->getBytes(), block);
    EXPECT_EQ(data->getLength(), 3u);
    EXPECT_EQ(0, memcmp(data->getBytes(), "\0\0\0", 3));
    test::LogCapture cap;
    Owned s(createString(nullptr, nullptr));
    EXPECT_FALSE(static_cast<String*>(s.get())->setText(nullptr));
    EXPECT_TRUE(cap.asserted("str"));
    EXPECT_EQ(static_cast<String*>(s.get())->getText(), nullptr);
}

TEST(PlistElement, CloneIsADeepHeapCopy) {
    Allocator* arena = Allocator::create(4096);
    Owned root(createDict("root", arena));
    arena->release();  // the elements keep it alive
    Elem d(root.get());
    d.addString("s", "hello");
    Elem inner = d.addArray("list");
    inner.addFloat(nullptr, 1.5f);
    inner.addDict(nullptr).addInt("deep", 9);
    d.addInt("a", 1);
    EXPECT_EQ(root->getAllocator(), arena);

    Owned copy(cloneElement(root.get(), "copy"));
    root.reset();
    Elem c(copy.get());
    EXPECT_STREQ(copy->getName(), "copy");
    EXPECT_EQ(copy->getAllocator(), nullptr);
    EXPECT_EQ(c.getAt(1).getAt(0).element()->getAllocator(), nullptr);
    ASSERT_EQ(c.getNumElems(), 3);
    EXPECT_STREQ(c.getAt(0).element()->getName(), "a");
    EXPECT_STREQ(c.getAt(2).getString(nullptr), "hello");
    EXPECT_EQ(c.getByPath("list").getAt(1).get("deep").getInt(0), 9);
    EXPECT_EQ(cloneElement(nullptr, "x"), nullptr);
}

TEST(PlistAllocator, ServesFromTheBlockThenFromTheHeap) {
    Allocator* a = Allocator::create(32);
    void* first = a->alloc(5);
    EXPECT_TRUE(a->owns(first));
    EXPECT_EQ(a->getUsed(), 8u);
    void* second = a->alloc(24);
    EXPECT_TRUE(a->owns(second));
    void* third = a->alloc(1);
    EXPECT_FALSE(a->owns(third));
    a->free(third);
    a->free(first);  // inside the block: nothing to do
    a->release();
}

}  // namespace
