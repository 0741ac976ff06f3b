#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "common/localization.h"
#include "core/file/file.h"
#include "graphics/text/quv_freetype.h"
#include "tests/support/LogCapture.h"

namespace qf = quv_freetype;

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        file::Roots roots;
        roots.data = KORVESSA_DATA_DIR;
        file::init(roots);
        ASSERT_TRUE(qf::init());
        ASSERT_TRUE(qf::loadFont("default_add", "fonts/default.ttf"));
        ASSERT_TRUE(qf::loadFont("Bender", "fonts/Bender.otf"));
    }
    void TearDown() override {
        qf::shutdown();
        localization::_setLanguageImpl(localization::lEnglish, false);
        file::shutdown();
    }

    struct Rendered {
        bool ok = false;
        qf::RenderResult r;
        std::vector<uint8_t> pixels;
        uint8_t at(int x, int y, int c) const { return pixels[(size_t(y) * size_t(r.bufferWidth) + size_t(x)) * 4 + size_t(c)]; }
    };

    static Rendered render(const char* text, qf::TextParams p = qf::TextParams()) {
        if (!p.fontName) p.fontName = "default_add";
        if (p.fontSize == 0) p.fontSize = 20;
        p.text = text;
        Rendered out;
        std::vector<uint8_t> buffer(16);
        out.ok = qf::renderText(p, buffer.data(), uint32_t(buffer.size()), &out.r);
        if (out.ok) {
            out.pixels.assign(out.r.pixels, out.r.pixels + out.r.byteSize);
            if (out.r.pixels != buffer.data()) free(out.r.pixels);
        }
        return out;
    }

    static int faceAscender(int size) {
        qf::FontInfo* f = qf::FontInfo::find("default_add");
        f->setCharSize(size);
        return int(f->face->size->metrics.ascender >> 6);
    }
};

TEST_F(TextTest, FontLoadingRefusesDuplicatesAndBadInput) {
    test::LogCapture cap;
    EXPECT_FALSE(qf::loadFont("default_add", "fonts/Arial-Bold.ttf"));
    EXPECT_TRUE(cap.contains("loadFont: font 'default_add' already loaded"));
    EXPECT_STREQ(qf::FontInfo::find("default_add")->path.c_str(), "fonts/default.ttf");
    EXPECT_FALSE(qf::loadFont("nope", "fonts/missing.ttf"));
    EXPECT_TRUE(cap.contains("loadFont: couldn't load data for font 'nope'"));
    EXPECT_FALSE(qf::loadFont(nullptr, "x"));
    EXPECT_TRUE(cap.contains("loadFont: font name is empty"));
    // Text that is not a font.
    EXPECT_FALSE(qf::loadFont("broken", "fonts/README.md"));
    EXPECT_TRUE(cap.contains("loadFont: couldn't load font 'broken' with error"));
    EXPECT_EQ(qf::FontInfo::find("broken"), nullptr);
    EXPECT_EQ(qf::FontInfo::find("Bender")->index, 1);
}

TEST_F(TextTest, GlyphCacheKeepsEverySizeApart) {
    qf::FontInfo* font = qf::FontInfo::find("default_add");
    auto glyph = [&](int size) {
        qf::GlyphInfo g;
        g.create('A', font, size, 0);
        return g.getBitmap();
    };
    const uint32_t before = qf::getRasterisedGlyphCount();
    qf::GlyphBitmap* a20 = glyph(20);
    qf::GlyphBitmap* a21 = glyph(21);
    EXPECT_NE(a20, a21);
    EXPECT_EQ(qf::getRasterisedGlyphCount(), before + 2);
    EXPECT_EQ(glyph(20), a20);
    EXPECT_EQ(qf::getRasterisedGlyphCount(), before + 2);
    // Sizes that only differ above seven bits must not share an entry.
    qf::GlyphBitmap* a10 = glyph(10);
    qf::GlyphBitmap* a138 = glyph(138);
    EXPECT_NE(a10, a138);
    EXPECT_GT(a138->rows, a10->rows * 5);
}

TEST_F(TextTest, SpaceHasAdvanceButNoPixels) {
    qf::GlyphInfo g;
    g.create(' ', qf::FontInfo::find("default_add"), 20, 0);
    qf::GlyphBitmap* bm = g.getBitmap();
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->pixels, nullptr);
    EXPECT_GT(bm->advance, 0);
}

TEST_F(TextTest, MissingCharactersFallBackInLoadOrderThenToWhiteQuestionMark) {
    qf::FontInfo* regular = qf::FontInfo::find("default_add");
    qf::FontInfo* condensed = qf::FontInfo::find("Bender");
    // A character that only one of the two faces has.
    int32_t code = 0;
    for (int32_t c = 0x20; c < 0x20000 && code == 0; ++c)
        if ((FT_Get_Char_Index(condensed->face, FT_ULong(c)) == 0) != (FT_Get_Char_Index(regular->face, FT_ULong(c)) == 0))
            code = c;
    ASSERT_NE(code, 0);
    const bool regularHasIt = FT_Get_Char_Index(regular->face, FT_ULong(code)) != 0;
    qf::GlyphInfo g;
    g.create(code, regularHasIt ? condensed : regular, 20, 0x112233);
    EXPECT_EQ(g.font, regularHasIt ? regular : condensed);
    EXPECT_EQ(g.color, 0x112233u);

    qf::GlyphInfo none;
    none.create(0x4E00, condensed, 20, 0x112233);  // no loaded font has CJK
    EXPECT_EQ(none.font, condensed);
    EXPECT_EQ(none.color, 0xFFFFFFFFu);
    EXPECT_EQ(none.glyphIndex, int32_t(FT_Get_Char_Index(condensed->face, '?')));
}

TEST_F(TextTest, ColourMarkupPaintsOnlyTheTaggedWord) {
    qf::TextParams p;
    p.color = 0xFF00FF00;  // green
    Rendered r = render("aaa <clr:#FF0000>mmm</clr> aaa", p);
    ASSERT_TRUE(r.ok);
    int red = 0, green = 0;
    bool mixed = false;
    for (int y = 0; y < r.r.fitHeight; ++y) {
        for (int x = 0; x < r.r.fitWidth; ++x) {
            if (r.at(x, y, 3) == 0) continue;
            const bool isRed = r.at(x, y, 0) == 255 && r.at(x, y, 1) == 0;
            const bool isGreen = r.at(x, y, 1) == 255 && r.at(x, y, 0) == 0;
            mixed |= !isRed && !isGreen;
            if (isRed) {
                ++red;
                EXPECT_GT(x, r.r.fitWidth / 4);
                EXPECT_LT(x, r.r.fitWidth * 3 / 4);
            }
            green += isGreen;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_FALSE(mixed);
    // The decimal form gives the same picture.
    Rendered d = render("aaa <clr:(255,0,0)>mmm</clr> aaa", p);
    EXPECT_EQ(d.pixels, r.pixels);
}

TEST_F(TextTest, MalformedMarkupAssertsAndDropsTheAttribute) {
    struct Case {
        const char* text;
        const char* assertion;
    } cases[] = {
        {"a<clr:(1,2,3>b", "!\"Fail to find closing brace for Color attribute\""},
        {"a<clr:#FF0000b", "!\"Fail to find closing corner for Color attribute\""},
        {"a<fnt:nosuchfont>b", "!\"Fail to find Font from attribute! Ignore it...\""},
        {"a<fnt:Bender", "!\"Fail to find closing corner for Font attribute\""},
        {"a<sz:12", "!\"Fail to find closing corner for Size attribute\""},
        {"a<rct:(1,2,3>", "!\"Fail to find closing brace for Rect attribute\""},
        {"a<rct:(1,2,3)", "!\"Fail to find closing corner for Rect attribute\""},
    };
    for (const Case& c : cases) {
        test::LogCapture cap;
        EXPECT_TRUE(render(c.text).ok) << c.text;
        EXPECT_TRUE(cap.asserted(c.assertion)) << c.text;
    }
}

TEST_F(TextTest, PictureTagReservesARectangleAroundTheBaseline) {
    Rendered r = render("Ab<rct:(20,20,4)>c");
    ASSERT_TRUE(r.ok);
    const auto& rects = qf::getEmbeddedRects();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].width, 20);
    EXPECT_EQ(rects[0].height, 20);
    EXPECT_GT(rects[0].x, 0);
    const int baseline = faceAscender(20);
    EXPECT_EQ(rects[0].y + rects[0].height, baseline + 4);
}

// Texts come from localisation files and the server: the sizes their markup asks for are
// capped, so a few characters never decide a huge glyph or rectangle.
TEST_F(TextTest, MarkupSizesAreCapped) {
    // Every one of these asks for a "W" larger than the cap: all three get the same glyph.
    struct Case {
        const char* text;
        int fontSize;
    } cases[] = {{"<sz:20000>W</sz>", 20}, {"W", 100000}, {"<sz:999999999>W</sz>", 30}};
    const uint32_t before = qf::getCachedGlyphCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qf::TextParams p;
        p.fontSize = c.fontSize;
        Rendered r = render(c.text, p);
        ASSERT_TRUE(r.ok);
        EXPECT_LE(r.r.fitHeight, 2 * 256) << "one glyph of the largest size";
    }
    EXPECT_EQ(qf::getCachedGlyphCount(), before + 1);
    // Rectangles are capped at the largest text picture before any arithmetic on them.
    qf::TextParams tall;
    tall.height = 4096;
    Rendered r = render("a<rct:(100,2147483647,-2147483647)>b", tall);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(qf::getEmbeddedRects().size(), 1u);
    EXPECT_LE(qf::getEmbeddedRects()[0].height, 2048);
}

TEST_F(TextTest, WrapsAtSpacesAndBreaksLongWords) {
    qf::TextParams p;
    const Rendered one = render("mmmm", p);
    p.width = 100;
    Rendered words = render("mmmm mmmm mmmm", p);
    ASSERT_TRUE(words.ok);
    EXPECT_LE(words.r.fitWidth, 100);
    EXPECT_EQ(words.r.fitHeight, 3 * one.r.fitHeight);
    p.width = one.r.fitWidth / 2;
    Rendered broken = render("mmmm", p);
    ASSERT_TRUE(broken.ok);
    EXPECT_LE(broken.r.fitWidth, p.width);
    EXPECT_GE(broken.r.fitHeight, 2 * one.r.fitHeight);
}

TEST_F(TextTest, EllipsisKeepsSevenCharactersWhenTheEleventhOverflows) {
    qf::TextParams p;
    const int eleven = render("0123456789a").r.fitWidth;
    const int ten = render("0123456789").r.fitWidth;
    ASSERT_LT(ten, eleven);
    p.width = eleven - 1;
    p.ellipsis = true;
    Rendered cut = render("0123456789abc", p);
    Rendered expected = render("0123456...");
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.r.fitWidth, expected.r.fitWidth);
    EXPECT_EQ(cut.pixels, expected.pixels);
}

TEST_F(TextTest, ShrinksOnePixelAtATimeUntilTheHeightFits) {
    qf::TextParams p;
    const int h20 = render("Hg", p).r.fitHeight;
    p.fontSize = 19;
    const int h19 = render("Hg", p).r.fitHeight;
    ASSERT_LT(h19, h20);
    p.fontSize = 20;
    p.height = h19;
    Rendered shrunk = render("Hg", p);
    ASSERT_TRUE(shrunk.ok);
    p.fontSize = 19;
    p.height = 0;
    EXPECT_EQ(shrunk.pixels, render("Hg", p).pixels);

    test::LogCapture cap;
    p.height = 1;
    EXPECT_FALSE(render("Hg", p).ok);
    EXPECT_TRUE(cap.contains("textRenderer: Couldn't fit text in specified rect (2048,1), font size is '19'"));
}

TEST_F(TextTest, MaxLinesStopsAtTheLimit) {
    qf::TextParams p;
    p.maxLines = 2;
    Rendered limited = render("one\ntwo\nthree", p);
    Rendered two = render("one\ntwo");
    ASSERT_TRUE(limited.ok);
    EXPECT_EQ(limited.pixels, two.pixels);
}

TEST_F(TextTest, RightToLeftFollowsTheTextOrTheIranianInterface) {
    const char* mixed = "abc \xD8\xA7 def";  // one Arabic alef among Latin words
    ASSERT_TRUE(render(mixed).ok);
    EXPECT_FALSE(qf::isLastTextRTL());
    localization::setLanguageSupported(localization::lIran, true);
    ASSERT_TRUE(localization::_setLanguageImpl(localization::lIran, false));
    ASSERT_TRUE(render(mixed).ok);
    EXPECT_TRUE(qf::isLastTextRTL());
    ASSERT_TRUE(render("abc def").ok);
    EXPECT_FALSE(qf::isLastTextRTL());
    // An Arabic-only text is right-to-left whatever the language.
    localization::_setLanguageImpl(localization::lEnglish, false);
    ASSERT_TRUE(render("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85").ok);
    EXPECT_TRUE(qf::isLastTextRTL());
}

TEST_F(TextTest, BufferSidesArePowersOfTwoAndLargeTextsGetANewBuffer) {
    qf::TextParams p;
    p.powerOfTwo = true;
    Rendered r = render("Hello, world", p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.r.bufferWidth & (r.r.bufferWidth - 1), 0);
    EXPECT_EQ(r.r.bufferHeight & (r.r.bufferHeight - 1), 0);
    EXPECT_GE(r.r.bufferWidth, r.r.fitWidth);
    EXPECT_LT(r.r.bufferWidth, 2 * r.r.fitWidth);
    EXPECT_EQ(r.r.byteSize, uint32_t(r.r.bufferWidth * r.r.bufferHeight * 4));
}

TEST_F(TextTest, RenderingFailuresAreLogged) {
    test::LogCapture cap;
    qf::TextParams p;
    p.fontName = "unknown";
    EXPECT_FALSE(render("abc", p).ok);
    EXPECT_TRUE(cap.contains("textRenderer: Couldn't find font 'unknown', must be loaded at first!"));
    EXPECT_FALSE(render("").ok);
    EXPECT_TRUE(cap.contains("textRenderer: no utf32 characters in string"));
    EXPECT_FALSE(render("<clr:#FF0000></clr>").ok);
    // Broken UTF-8 is skipped, not read past.
    EXPECT_TRUE(render("a\xC3").ok);
}

}  // namespace

// East Asian text must find its glyphs in the shipped files (in the client's load
// order) rather than fall back to "?".
TEST_F(TextTest, ShippedEastAsianFontsCoverTheirScripts) {
    const char* const fonts[][2] = {
        {"japan", "fonts/japan.ttf"}, {"chinese", "fonts/chinese.ttf"}, {"korean", "fonts/korean.otf"}};
    for (const auto& f : fonts) {
        ASSERT_TRUE(qf::loadFont(f[0], f[1])) << f[1];
        EXPECT_NE(FT_Get_Char_Index(qf::FontInfo::find(f[0])->face, FT_ULong(0x4E2D)), 0u) << f[1];
    }
    const int32_t codes[] = {0x3042 /* hiragana */, 0x4E2D /* han */, 0xD55C /* hangul */};
    for (int32_t code : codes) {
        SCOPED_TRACE(code);
        qf::GlyphInfo g;
        g.create(code, qf::FontInfo::find("default_add"), 20, 0x112233);
        ASSERT_NE(g.font, nullptr);
        EXPECT_NE(FT_Get_Char_Index(g.font->face, FT_ULong(code)), 0u);
        EXPECT_EQ(g.color, 0x112233u);
    }
}

// Fonts are opened when a text first needs them, yet a glyph comes from the same font as
// when all were opened at load: the requested one, else the first in load order that
// has it (a font that cannot be opened is passed over), else the requested one's "?".
TEST_F(TextTest, FontsOpenOnFirstUseAndFallBackInLoadOrder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("korvessa_fonts_" + std::to_string(getpid()));
    fs::create_directories(root / "fonts");
    const char* const shipped[] = {"default.ttf", "Bender.otf", "japan.ttf", "chinese.ttf", "korean.otf"};
    for (const char* f : shipped)
        fs::create_symlink(fs::path(KORVESSA_DATA_DIR) / "fonts" / f, root / "fonts" / f);
    {
        // A font cut short: its header is whole, its tables are not.
        std::ifstream in(fs::path(KORVESSA_DATA_DIR) / "fonts/korean.otf", std::ios::binary);
        std::string head(65536, '\0');
        in.read(head.data(), std::streamsize(head.size()));
        std::ofstream(root / "fonts/cut.otf", std::ios::binary) << head;
    }
    qf::shutdown();
    file::shutdown();
    file::Roots roots;
    const std::string rootText = root.string();
    roots.data = rootText.c_str();
    file::init(roots);
    ASSERT_TRUE(qf::init());

    test::LogCapture cap;
    const char* const order[][2] = {{"default_add", "fonts/default.ttf"}, {"Bender", "fonts/Bender.otf"},
                                    {"cut", "fonts/cut.otf"},             {"japan", "fonts/japan.ttf"},
                                    {"chinese", "fonts/chinese.ttf"},     {"korean", "fonts/korean.otf"}};
    for (const auto& f : order) qf::loadFont(f[0], f[1]);
    EXPECT_EQ(qf::getOpenFontCount(), 0u);

    // The oracle: every file opened whole with FreeType alone.
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    std::vector<FT_Face> faces;
    for (const auto& f : order) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, (root / f[1]).c_str(), 0, &face) != 0) face = nullptr;
        if (face) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        faces.push_back(face);
    }
    ASSERT_EQ(faces[2], nullptr);  // the cut font is broken

    qf::GlyphInfo latin;
    latin.create('A', qf::FontInfo::find("default_add"), 20, 0);
    EXPECT_EQ(qf::getOpenFontCount(), 1u);  // Latin text opens no other font

    const int32_t codes[] = {0x3042 /* hiragana */, 0x4E2D /* han */, 0xD55C /* hangul */, 0x0E01 /* thai: none */};
    for (int32_t code : codes) {
        SCOPED_TRACE(code);
        size_t expected = 0;
        bool found = false;
        for (size_t i = 0; i < faces.size() && !found; ++i)
            if (faces[i] && FT_Get_Char_Index(faces[i], FT_ULong(code)) != 0) {
                expected = i;
                found = true;
            }
        qf::GlyphInfo g;
        g.create(code, qf::FontInfo::find("default_add"), 20, 0x112233);
        ASSERT_NE(g.font, nullptr);
        if (code == codes[0]) {
            // The walk opened the fonts before the one it took, and none after it.
            ASSERT_TRUE(found);
            uint32_t opened = 0;
            for (size_t i = 0; i <= expected; ++i) opened += faces[i] ? 1u : 0u;
            EXPECT_EQ(qf::getOpenFontCount(), opened);
        }
        if (found) {
            EXPECT_STREQ(g.font->path.c_str(), order[expected][1]);
            EXPECT_EQ(g.color, 0x112233u);
        } else {
            EXPECT_STREQ(g.font->name.c_str(), "default_add");
            EXPECT_EQ(g.glyphIndex, int32_t(FT_Get_Char_Index(faces[0], 63)));
            EXPECT_EQ(g.color, 0xFFFFFFFFu);
        }
    }
    EXPECT_TRUE(cap.contains("loadFont: couldn't load font 'cut' with error"));
    EXPECT_EQ(qf::FontInfo::find("cut"), nullptr);
    for (FT_Face face : faces)
        if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    fs::remove_all(root);
}
