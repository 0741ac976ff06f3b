#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/plist/plist.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace plist;

struct ElementDeleter {
    void operator()(Element* e) const { delete e; }
};
using OwnedElement = std::unique_ptr<Element, ElementDeleter>;

std::string saved(const Element* root, bool binary) {
    uint32_t len = 0;
    char* buf = save(root, binary, &len);
    std::string s(buf ? buf : "", buf ? len : 0);
    free(buf);
    return s;
}

OwnedElement loaded(const std::string& s) { return OwnedElement(load(s.data(), static_cast<uint32_t>(s.size()), nullptr)); }

// Element-by-element equality, floats by their bits (NaN equal to NaN).
::testing::AssertionResult sameTree(const Element* a, const Element* b, const std::string& at = "root") {
    if (!a || !b) return a == b ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << at << ": null";
    if (a->getType() != b->getType()) return ::testing::AssertionFailure() << at << ": type";
    const char* na = a->getName() ? a->getName() : "";
    const char* nb = b->getName() ? b->getName() : "";
    if (strcmp(na, nb)) return ::testing::AssertionFailure() << at << ": name '" << na << "' vs '" << nb << "'";
    switch (a->getType()) {
        case tBool:
            if (static_cast<const Bool*>(a)->get() != static_cast<const Bool*>(b)->get())
                return ::testing::AssertionFailure() << at << ": bool";
            break;
        case tInt:
            if (static_cast<const Int*>(a)->get() != static_cast<const Int*>(b)->get())
                return ::testing::AssertionFailure() << at << ": int";
            break;
        case tFloat: {
            const float fa = static_cast<const Float*>(a)->get();
            const float fb = static_cast<const Float*>(b)->get();
            if (!(std::isnan(fa) && std::isnan(fb)) && memcmp(&fa, &fb, 4))
                return ::testing::AssertionFailure() << at << ": float " << fa << " vs " << fb;
            break;
        }
        case tData:
        case tString: {
            const Data* da = static_cast<const Data*>(a);
            const Data* db = static_cast<const Data*>(b);
            if (da->getLength() != db->getLength() ||
                (da->getLength() && memcmp(da->getBytes(), db->getBytes(), da->getLength())))
                return ::testing::AssertionFailure() << at << ": payload of " << da->getLength() << " vs "
                                                     << db->getLength() << " bytes";
            break;
        }
        default: {
            const Array* ca = static_cast<const Array*>(a);
            const Array* cb = static_cast<const Array*>(b);
            if (ca->getNumElems() != cb->getNumElems()) return ::testing::AssertionFailure() << at << ": count";
            for (uint32_t i = 0; i < ca->getNumElems(); ++i) {
                auto r = sameTree(ca->getAt(i), cb->getAt(i), at + "/" + std::to_string(i));
                if (!r) return r;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void addData(Elem container, const char* name, const std::string& bytes) {
    Element* e = createData(name, container.element()->getAllocator());
    static_cast<Data*>(e)->setBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    static_cast<Array*>(container.element())->addValue(e);
}

void addBool(Elem container, const char* name, bool v) {
    Element* e = createBool(name, nullptr);
    static_cast<Bool*>(e)->set(v);
    static_cast<Array*>(container.element())->addValue(e);
}

// Everything the formats must carry unchanged.
OwnedElement richTree() {
    OwnedElement root(createDict(nullptr, nullptr));
    Elem d(root.get());
    Elem strings = d.addArray("strings");
    for (const char* s : {"", "plain", "a < b & c", "&amp; stays", "x</y", "</string>", "]]>", "<![CDATA[z]]>",
                          "tail<", "multi\nline\ttext", "\xC3\xA9t\xC3\xA9"})
        strings.addString(nullptr, s);
    Elem data = d.addArray("data");
    std::string bytes;
    for (int n = 0; n <= 10; ++n) {
        addData(data, nullptr, bytes);
        bytes.push_back(static_cast<char>(0xF0 + n));
    }
    Elem floats = d.addArray("floats");
    for (float f : {0.f, -0.f, 1.5f, -2.25f, 1e-10f, 3.4028235e38f, -FLT_MAX, FLT_MIN, 1e-45f, 123456.789f,
                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()})
        floats.addFloat(nullptr, f);
    Elem ints = d.addArray("ints");
    for (int i : {0, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) ints.addInt(nullptr, i);
    addBool(d, "yes", true);
    addBool(d, "no", false);
    Elem nested = d.addDict("nested");
    nested.addDict("empty");
    nested.addArray("none");
    nested.addDict("deeper").addDict("deepest").addString("leaf", "v");
    d.addInt("key with </key> and <![CDATA[", 7);
    d.addInt("a & b < c", 8);
    return root;
}

TEST(PlistFormats, RoundTripKeepsEveryElement) {
    OwnedElement tree = richTree();
    for (const bool binary : {true, false}) {
        const std::string bytes = saved(tree.get(), binary);
        test::LogCapture cap;
        OwnedElement back = loaded(bytes);
        ASSERT_NE(back, nullptr) << (binary ? "binary" : "text");
        EXPECT_TRUE(sameTree(tree.get(), back.get())) << (binary ? "binary" : "text");
        EXPECT_TRUE(cap.assertions().empty());
        // And again through the other form.
        OwnedElement across = loaded(saved(back.get(), !binary));
        EXPECT_TRUE(sameTree(tree.get(), across.get()));
    }
}

TEST(PlistFormats, TextIsWrittenByteExactly) {
    OwnedElement root(createDict(nullptr, nullptr));
    Elem d(root.get());
    d.addInt("a", 1);
    Elem b = d.addArray("b");
    b.addString(nullptr, "x");
    addBool(b, nullptr, true);
    d.addFloat("f", 0.5f);
    addData(d, "g", "a");
    d.addDict("h");
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>a</key>\n\t<integer>1</integer>\n"
        "\t<key>b</key>\n\t<array>\n\t\t<string>x</string>\n\t\t<true/>\n\t</array>\n"
        "\t<key>f</key>\n\t<real>0.500000</real>\n"
        "\t<key>g</key>\n\t<data>YQ==</data>\n"
        "\t<key>h</key>\n\t<dict>\n\t</dict>\n"
        "</dict>\n</plist>";
    EXPECT_EQ(saved(root.get(), false), expected + std::string(1, '\0'));
}

TEST(PlistFormats, BinaryIsWrittenByteExactly) {
    OwnedElement root(createDict(nullptr, nullptr));
    Elem d(root.get());
    d.addInt("a", 1);
    Elem b = d.addArray("b");
    b.addString(nullptr, "x");
    addBool(b, nullptr, true);
    const char expected[] =
        "REV3_PBH\x48\0\0\0"
        "\x06\x02\0\0\0"
        "\x01" "a" "\x01\x01\0\0\0"
        "\x01" "b" "\x05\x02\0\0\0" "\x04\x01\0\0\0" "x" "\x00\x01";
    EXPECT_EQ(root->getMemSize(), 0x48u);
    EXPECT_EQ(saved(root.get(), true), std::string(expected, sizeof(expected) - 1));
}

TEST(PlistFormats, BinaryLoadsIntoItsRecordedArena) {
    OwnedElement tree = richTree();
    const std::string bytes = saved(tree.get(), true);
    OwnedElement back = loaded(bytes);
    ASSERT_NE(back, nullptr);
    Allocator* arena = back->getAllocator();
    ASSERT_NE(arena, nullptr);
    // Names and payloads all came from the block.
    const Element* leaf = Elem(back.get()).getByPath("nested.deeper.deepest.leaf").element();
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(arena->owns(leaf->getName()));
    EXPECT_TRUE(arena->owns(static_cast<const String*>(leaf)->getText()));

    // A zero arena field means "use the data size".
    std::string zeroed = bytes;
    memset(&zeroed[8], 0, 4);
    OwnedElement again = loaded(zeroed);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getAllocator()->getCapacity() >= zeroed.size(), true);
    EXPECT_TRUE(sameTree(tree.get(), again.get()));
}

TEST(PlistFormats, TextReaderAcceptsWhatOlderFilesHold) {
    const struct {
        const char* doc;
        const char* path;
        const char* expect;  // toString of the element at path
    } cases[] = {
        {"<plist version=\"1.0'><integer> 42 </integer></plist>", "", "42"},
        {"<plist><dict><key>s</key><string>&amp;</string></dict></plist>", "s", "&amp;"},
        {"<plist><dict><key>s</key><ustring>abc</ustring></dict></plist>", "s", "abc"},
        {"<plist><dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict></plist>", "k", "2"},
        {"<plist><dict><key>b</key><false/><key>a</key><true/></dict></plist>", "a", "true"},
        {"<plist><dict><key>r</key><real>1e-3</real></dict></plist>", "r", "0.001000"},
        {"<plist><dict><key>e</key><dict/></dict></plist>", "e", "[dict]"},
        {"<plist><dict><key>e</key><array/></dict></plist>", "e", "[array]"},
        {"<plist><dict>\n</dict></plist>", "", "[dict]"},
        {"<plist><string>a < b</string></plist>", "", "a < b"},
    };
    for (const auto& c : cases) {
        OwnedElement root = loaded(c.doc);
        ASSERT_NE(root, nullptr) << c.doc;
        Elem e = *c.path ? Elem(root.get()).getByPath(c.path) : Elem(root.get());
        EXPECT_EQ(e.toString(), c.expect) << c.doc;
    }
    OwnedElement dup = loaded(cases[3].doc);
    EXPECT_EQ(Elem(dup.get()).getNumElems(), 1);
    OwnedElement u = loaded(cases[2].doc);
    EXPECT_NE(saved(u.get(), false).find("<string>abc</string>"), std::string::npos);
}

// Names are text: a key holding a NUL byte ends there, and an empty key is no key.
TEST(PlistFormats, KeysWithNulBytesStayLoadable) {
    const std::string doc("<plist><dict><key>\0x</key><integer>1</integer><key>b\0c</key><integer>2</integer>"
                          "</dict></plist>", 95);
    OwnedElement root = loaded(doc);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(Elem(root.get()).getNumElems(), 1);
    EXPECT_EQ(Elem(root.get()).get("b").getInt(0), 2);
    for (const bool binary : {true, false}) EXPECT_TRUE(sameTree(root.get(), loaded(saved(root.get(), binary)).get()));
}

TEST(PlistFormats, DataKeepsItsExactLength) {
    // Older writers padded nothing extra; the reader now gives the bytes the text holds.
    OwnedElement root = loaded("<plist><data>YQ==</data></plist>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(static_cast<Data*>(root.get())->getLength(), 1u);
    EXPECT_EQ(static_cast<Data*>(root.get())->getBytes()[0], 'a');

    test::LogCapture cap;
    OwnedElement odd = loaded("<plist><data>YQ=</data></plist>");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(static_cast<Data*>(odd.get())->getLength(), 0u);
    EXPECT_TRUE(cap.asserted("!(base64len % 4)"));
}

TEST(PlistFormats, MissingEndTagStillLoadsWithAnAssertion) {
    test::LogCapture cap;
    OwnedElement root = loaded(std::string("<plist><dict><key>a</key><integer>3</integer></dict>\n", 53));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Elem(root.get()).get("a").getInt(0), 3);
    EXPECT_EQ(cap.assertions().size(), 1u);
    EXPECT_TRUE(cap.asserted("isBinary || !strncmp((char*)data + dataPos, \"</plist>\", 8)"));
}

TEST(PlistFormats, SaveEndsTheTextWithOneCountedNul) {
    OwnedElement root(createInt(nullptr, nullptr));
    uint32_t len = 99;
    char* buf = save(root.get(), false, &len);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(len, 61u + 20u + 10u);
    EXPECT_EQ(buf[len - 1], '\0');
    EXPECT_EQ(strlen(buf), len - 1);
    free(buf);
    EXPECT_EQ(save(nullptr, true, &len), nullptr);
    EXPECT_EQ(len, 0u);
}

// Every cut of a valid document either loads or gives null with a logged error, and
// never reads outside the given bytes (the sanitizer checks that).
TEST(PlistFormats, TruncatedDocumentsNeverReadPastTheirEnd) {
    OwnedElement tree = richTree();
    for (const bool binary : {true, false}) {
        std::string bytes = saved(tree.get(), binary);
        if (!binary) bytes.resize(bytes.size() - 1);  // no terminator to stop on
        for (size_t cut = 1; cut < bytes.size(); cut += (binary ? 1 : 3)) {
            const std::unique_ptr<char[]> exact(new char[cut]);  // heap copy of exactly `cut` bytes
            memcpy(exact.get(), bytes.data(), cut);
            test::LogCapture cap;
            OwnedElement root(load(exact.get(), static_cast<uint32_t>(cut), nullptr));
            if (!root) EXPECT_TRUE(cap.contains("Fail to load property list")) << cut;
        }
    }
}

TEST(PlistFormats, DamagedBinaryGivesNullWithoutHugeAllocations) {
    const std::string header("REV3_PBH\0\0\0\0", 12);
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"unknown type", std::string("\x07", 1)},
        {"high type", std::string("\xC8", 1)},
        {"count beyond the data", std::string("\x05\xFF\xFF\xFF\x7F\x00", 6)},
        {"data length beyond the data", std::string("\x03\xF0\xFF\xFF\xFF" "abc", 8)},
        {"name beyond the data", std::string("\x06\x01\0\0\0\x09" "ab", 8)},
        {"nameless dictionary entry", std::string("\x06\x01\0\0\0\x00\x01\x01\0\0\0", 11)},
        {"name starting with a NUL", std::string("\x06\x01\0\0\0\x02\0a\x01\x01\0\0\0", 13)},
        {"string cut short", std::string("\x04\x05\0\0\0" "ab", 7)},
    };
    for (const auto& c : cases) {
        test::LogCapture cap;
        EXPECT_EQ(loaded(header + c.body), nullptr) << c.what;
        EXPECT_TRUE(cap.contains("Fail to load property list")) << c.what;
    }
    // A damaged arena size is not trusted for the allocation.
    test::LogCapture cap;
    OwnedElement ok = loaded(std::string("REV3_PBH\xFF\xFF\xFF\xFF\x01\x05\0\0\0", 17));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(Elem(ok.get()).getInt(0), 5);
    EXPECT_LE(ok->getAllocator()->getCapacity(), 8u * 17 + 64);
}

// Outside a document load (no allocator, or one that is not collecting) the binary reader
// makes every element on its own: whole it gives the same tree, and every cut gives null
// without reading past the cut or leaving anything behind.
TEST(PlistFormats, BinaryElementsReadOutsideALoad) {
    OwnedElement tree = richTree();
    const std::string bytes = saved(tree.get(), true);
    for (const uint32_t arenaSize : {0u, 64u, 1u << 16}) {
        SCOPED_TRACE(arenaSize);
        Allocator* arena = arenaSize ? Allocator::create(arenaSize) : nullptr;
        uint32_t pos = 12;
        OwnedElement back(readElement(bytes.data(), &pos, static_cast<uint32_t>(bytes.size()), true, false, arena));
        EXPECT_TRUE(sameTree(tree.get(), back.get()));
        EXPECT_EQ(pos, bytes.size());
        for (size_t cut = 13; cut < bytes.size(); cut += 7) {
            const std::unique_ptr<char[]> exact(new char[cut]);
            memcpy(exact.get(), bytes.data(), cut);
            test::LogCapture cap;
            pos = 12;
            EXPECT_EQ(readElement(exact.get(), &pos, static_cast<uint32_t>(cut), true, false, arena), nullptr) << cut;
            EXPECT_EQ(pos, 12u) << cut;
        }
        if (arena) arena->release();
    }
}

TEST(PlistFormats, DeepNestingIsRefused) {
    for (const bool binary : {true, false}) {
        std::string doc = binary ? std::string("REV3_PBH\0\0\0\0", 12) : std::string("<plist>");
        for (int i = 0; i < 100000; ++i) doc += binary ? std::string("\x05\x01\0\0\0", 5) : std::string("<array>");
        test::LogCapture cap;
        EXPECT_EQ(loaded(doc), nullptr);
        EXPECT_TRUE(cap.contains("nests deeper than"));
    }
}

// Documents written before sections were understood hold text that starts like one and
// never closes it: that text reads as it stands; closed sections keep their meaning.
TEST(PlistFormats, UnclosedSectionAtTheStartReadsAsPlainText) {
    struct Case {
        const char* doc;
        std::vector<std::string> strings;  // the array's strings, or the dictionary's key and value
    } cases[] = {
        {"<plist><array><string><![CDATA[never closed</string><string>next</string></array></plist>",
         {"<![CDATA[never closed", "next"}},
        {"<plist><array><string><![CDATA[</string></array></plist>", {"<![CDATA["}},
        {"<plist><dict><key><![CDATA[k</key><string><![CDATA[v</string></dict></plist>", {"<![CDATA[k", "<![CDATA[v"}},
        // A later section that never closes makes the whole text plain as well.
        {"<plist><array><string><![CDATA[a]]>b<![CDATA[c</string></array></plist>", {"<![CDATA[a]]>b<![CDATA[c"}},
        {"<plist><array><string><![CDATA[a</b]]></string><string><![CDATA[x]]>y</string></array></plist>",
         {"a</b", "xy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        OwnedElement root = loaded(c.doc);
        ASSERT_NE(root, nullptr);
        const Array* top = static_cast<const Array*>(root.get());
        std::vector<std::string> got;
        for (uint32_t i = 0; i < top->getNumElems(); ++i) {
            if (root->getType() == tDict) got.emplace_back(top->getAt(i)->getName());
            got.emplace_back(Elem(top->getAt(i)).getString(""));
        }
        EXPECT_EQ(got, c.strings);
        // Saved again it reads back the same.
        OwnedElement back = loaded(saved(root.get(), false));
        EXPECT_TRUE(sameTree(root.get(), back.get()));
    }
}

// Keys in any order, duplicates among them: the dictionary holds what a map would, sorted,
// a later key replacing an earlier one; a container's block has the capacity that adding
// its children one by one grows to.
TEST(PlistFormats, TextDictionariesSortAndReplaceLikeAMap) {
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        std::map<std::string, int> oracle;
        std::string doc = "<plist><dict>";
        const int keys = int(rng() % 12);
        const bool ordered = rng() % 2;
        for (int i = 0; i < keys; ++i) {
            const std::string key = ordered ? "k" + std::to_string(10 + i) : std::string(1, char('a' + rng() % 6));
            oracle[key] = i;
            doc += "<key>" + key + "</key>\n\t<integer>" + std::to_string(i) + "</integer>\n";
        }
        doc += "</dict></plist>";
        OwnedElement root = loaded(doc);
        ASSERT_NE(root, nullptr) << doc;
        const Array* dict = static_cast<const Array*>(root.get());
        ASSERT_EQ(dict->getNumElems(), oracle.size()) << doc;
        uint32_t i = 0;
        for (const auto& [key, value] : oracle) {
            EXPECT_EQ(dict->getAt(i)->getName(), key) << doc;
            EXPECT_EQ(Elem(dict->getAt(i)).getInt(-1), value) << doc;
            ++i;
        }
        if (ordered && keys) EXPECT_EQ(dict->getCapacity(), keys <= 4 ? 4u : std::bit_ceil(uint32_t(keys))) << doc;
    }
    // An entry without a key is dropped with the dictionary's assertion; the rest stay.
    test::LogCapture cap;
    OwnedElement root = loaded("<plist><dict><key>a</key><integer>1</integer><integer>2</integer>"
                        "<key>b</key><integer>3</integer></dict></plist>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Elem(root.get()).getNumElems(), 2);
    EXPECT_EQ(Elem(root.get()).get("b").getInt(0), 3);
    EXPECT_TRUE(cap.asserted("v && v->getName()"));
}

TEST(PlistFormats, BrokenTextGivesNull) {
    const char* docs[] = {
        "no root here",
        "<plist><dict><key>a</key><integer>1</integer>",
        "<plist><dict><key>a</key><bogus/></dict></plist>",
        "<plist><array><integer>1</array></plist>",
        "<plist><dict><key>unterminated",
    };
    for (const char* doc : docs) {
        test::LogCapture cap;
        EXPECT_EQ(loaded(doc), nullptr) << doc;
        EXPECT_TRUE(cap.contains("Fail to load property list")) << doc;
    }
}

// A loaded document may be changed in every way the API allows and is then freed whole:
// with the sanitizer's leak check, nothing of it may stay behind or be freed twice. Only
// a document that its arena holds alone, all in the arena's own blocks, may go in one step.
TEST(PlistFormats, LoadedDocumentsChangeAndFreeCleanly) {
    const struct {
        const char* what;
        void (*change)(Elem root);
        int alone;  // holdsOnlyOneDocument afterwards: 1, 0, or -1 for either
    } cases[] = {
        {"unchanged", [](Elem) {}, 1},
        {"child added", [](Elem r) { r.get("nested").addInt("added", 5); }, 0},
        {"heap child added",
         [](Elem r) {
             Element* e = createInt("heap", nullptr);
             static_cast<Array*>(r.get("nested").element())->addValue(e);
         },
         0},
        {"child replaced by a heap one",
         [](Elem r) {
             Element* e = createString("yes", nullptr);
             static_cast<String*>(e)->setText("replaced");
             static_cast<Array*>(r.element())->addValue(e);
         },
         0},
        {"text shortened in place",
         [](Elem r) { static_cast<String*>(r.getByPath("nested.deeper.deepest.leaf").element())->setText(""); }, 1},
        {"text lengthened", [](Elem r) {
             static_cast<String*>(r.getByPath("nested.deeper.deepest.leaf").element())->setText(std::string(300, 'x').c_str());
         }, -1},
        {"subtree removed", [](Elem r) { static_cast<Array*>(r.element())->removeAt(0); }, 1},
        {"array child set",
         [](Elem r) {
             static_cast<Array*>(r.get("ints").element())->setValue(createFloat(nullptr, nullptr), 1);
         },
         0},
    };
    OwnedElement tree = richTree();
    for (const bool binary : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (binary ? " (binary)" : " (text)"));
            OwnedElement back = loaded(saved(tree.get(), binary));
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(back->getAllocator()->holdsOnlyOneDocument());
            OwnedElement expected(cloneElement(tree.get(), nullptr));
            c.change(Elem(back.get()));
            c.change(Elem(expected.get()));
            EXPECT_TRUE(sameTree(expected.get(), back.get()));
            if (c.alone >= 0) EXPECT_EQ(back->getAllocator()->holdsOnlyOneDocument(), c.alone == 1);
            // Saved and loaded again, the changed document is the same.
            EXPECT_TRUE(sameTree(expected.get(), loaded(saved(back.get(), binary)).get()));
        }
    }
}

// Two documents in one caller's arena each go on their own, in either order; in a small
// arena their payloads spill to the heap.
TEST(PlistFormats, DocumentsSharingAnArenaAreFreedEachOnTheirOwn) {
    OwnedElement tree = richTree();
    for (const uint32_t arenaSize : {64u, 1u << 16})
        for (const bool firstGoesFirst : {true, false})
            for (const bool binary : {true, false}) {
                const std::string bytes = saved(tree.get(), binary);
                Allocator* arena = Allocator::create(arenaSize);
                OwnedElement first(load(bytes.data(), static_cast<uint32_t>(bytes.size()), arena));
                OwnedElement second(load(bytes.data(), static_cast<uint32_t>(bytes.size()), arena));
                arena->release();
                ASSERT_NE(first, nullptr);
                ASSERT_NE(second, nullptr);
                EXPECT_FALSE(arena->holdsOnlyOneDocument());
                (firstGoesFirst ? first : second).reset();
                if (arenaSize > 64) EXPECT_TRUE(arena->holdsOnlyOneDocument());
                EXPECT_TRUE(sameTree(tree.get(), (firstGoesFirst ? second : first).get()));
            }
}

// Scalars alone at the root: a string or data that ends the document keeps its exact
// bytes and a string its NUL.
TEST(PlistFormats, BinaryPayloadsAtTheEndOfTheDocument) {
    const struct {
        std::string body;
        int type;
        std::string bytes;  // what getBytes holds, over getLength
    } cases[] = {
        {std::string("\x04\x03\0\0\0abc", 8), tString, std::string("abc\0", 4)},
        {std::string("\x04\0\0\0\0", 5), tString, std::string("\0", 1)},
        {std::string("\x03\x02\0\0\0\xFF\x01", 7), tData, "\xFF\x01"},
        {std::string("\x03\0\0\0\0", 5), tData, ""},
        {std::string("\x05\x02\0\0\0\x04\x01\0\0\0z\x04\x01\0\0\0y", 17), tArray, ""},
    };
    for (const auto& c : cases) {
        OwnedElement root = loaded(std::string("REV3_PBH\0\0\0\0", 12) + c.body);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->getType(), c.type);
        if (c.type == tArray) {
            EXPECT_STREQ(Elem(root.get()).getAt(0).getString(nullptr), "z");
            EXPECT_STREQ(Elem(root.get()).getAt(1).getString(nullptr), "y");
            continue;
        }
        const Data* d = static_cast<const Data*>(root.get());
        ASSERT_TRUE(d->hasPayload());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->getBytes()), d->getLength()), c.bytes);
    }
}

}  // namespace
