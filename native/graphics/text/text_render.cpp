// Markup, bidirectional processing, layout and drawing of quv_freetype::renderText.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "common/localization.h"
#include "core/quv_log.h"
#include "graphics/text/details/freetype_private.h"
#include "graphics/text/quv_freetype.h"

namespace quv_freetype {
namespace {

constexpr int32_t kPlaceholder = -1;
constexpr int32_t kDefaultSide = 2048;
constexpr int32_t kDefaultMaxLines = 1024;
// Texts come from localisation files and the server: no size they ask for renders a glyph
// larger than this (a glyph of the size a text names is that many pixels tall).
constexpr int32_t kMaxFontSize = 256;

enum AttrKind : int32_t { akColor = 0, akFont = 1, akSize = 2, akPicture = 3, akNone = 4 };

struct TextAttr {
    int32_t kind = akNone;
    uint8_t color[4] = {0, 0, 0, 0xFF};
    FontInfo* font = nullptr;
    int32_t size = 0;
    int32_t picWidth = 0, picHeight = 0, picOffset = 0;
    int32_t parsedSize = 0, parsedWidth = 0, parsedHeight = 0, parsedOffset = 0;
    int32_t first = -1, last = -1;
};

struct Line {
    int32_t first = 0, end = 0, width = 0, height = 0, ascent = 0, spacing = 0;
};

// One per code point: what layout found, reused by drawing.
struct CharData {
    int32_t picWidth = 0, picHeight = 0, picOffset = 0;
};

std::vector<int32_t> gCodes;
std::vector<TextAttr> gAttrs;
std::vector<Line> gLines;
std::vector<CharData> gChars;

bool matchAt(size_t i, const char* tag) {
    for (size_t k = 0; tag[k]; ++k)
        if (i + k >= gCodes.size() || gCodes[i + k] != int32_t(uint8_t(tag[k]))) return false;
    return true;
}

// Index of `c` at or after `from`, or -1.
int32_t findCode(size_t from, int32_t c) {
    for (size_t k = from; k < gCodes.size(); ++k)
        if (gCodes[k] == c) return int32_t(k);
    return -1;
}

// Narrow copy of codes [from, to) for number parsing; non-ASCII becomes '?'.
void narrow(size_t from, size_t to, char* out, size_t cap) {
    size_t n = 0;
    for (size_t k = from; k < to && n + 1 < cap; ++k) out[n++] = (gCodes[k] > 0 && gCodes[k] < 128) ? char(gCodes[k]) : '?';
    out[n] = 0;
}

int hexDigit(int32_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void eraseCodes(size_t i, size_t count) { gCodes.erase(gCodes.begin() + long(i), gCodes.begin() + long(i + count)); }

void closeLatest(int32_t kind, int32_t endIndex) {
    for (auto it = gAttrs.rbegin(); it != gAttrs.rend(); ++it) {
        if (it->kind == kind && it->last == -1) {
            it->last = endIndex;
            return;
        }
    }
}

// Parses and removes the inline tags; false asks the caller to give up (nothing left).
void parseMarkup() {
    gAttrs.clear();
    size_t i = 0;
    while (i < gCodes.size()) {
        if (gCodes[i] != '<') {
            ++i;
            continue;
        }
        if (matchAt(i, "</clr>")) { closeLatest(akColor, int32_t(i) - 1); eraseCodes(i, 6); continue; }
        if (matchAt(i, "</fnt>")) { closeLatest(akFont, int32_t(i) - 1); eraseCodes(i, 6); continue; }
        if (matchAt(i, "</sz>")) { closeLatest(akSize, int32_t(i) - 1); eraseCodes(i, 5); continue; }
        if (matchAt(i, "<clr:")) {
            TextAttr a;
            a.kind = akColor;
            size_t p = i + 5;
            bool ok = false;
            if (p < gCodes.size() && gCodes[p] == '#') {
                int v[6];
                ok = p + 7 <= gCodes.size();
                for (int k = 0; ok && k < 6; ++k) ok = (v[k] = hexDigit(gCodes[p + 1 + k])) >= 0;
                if (ok) {
                    for (int k = 0; k < 3; ++k) a.color[k] = uint8_t(v[2 * k] * 16 + v[2 * k + 1]);
                    p += 7;
                }
            } else if (p < gCodes.size() && gCodes[p] == '(') {
                int32_t close = findCode(p, ')');
                if (close < 0) {
                    QUV_ASSERT(!"Fail to find closing brace for Color attribute");
                } else {
                    char buf[64];
                    narrow(p + 1, size_t(close), buf, sizeof buf);
                    unsigned char r = 0, g = 0, b = 0;
                    ok = sscanf(buf, "%hhu,%hhu,%hhu", &r, &g, &b) == 3;
                    a.color[0] = r;
                    a.color[1] = g;
                    a.color[2] = b;
                    p = size_t(close) + 1;
                }
            }
            if (ok && (p >= gCodes.size() || gCodes[p] != '>')) {
                QUV_ASSERT(!"Fail to find closing corner for Color attribute");
                ok = false;
            }
            if (!ok) { ++i; continue; }
            eraseCodes(i, p + 1 - i);
            a.first = int32_t(i);
            gAttrs.push_back(a);
            continue;
        }
        if (matchAt(i, "<fnt:")) {
            int32_t close = findCode(i + 5, '>');
            if (close < 0) {
                QUV_ASSERT(!"Fail to find closing corner for Font attribute");
                ++i;
                continue;
            }
            char name[128];
            narrow(i + 5, size_t(close), name, sizeof name);
            FontInfo* font = FontInfo::find(name);
            eraseCodes(i, size_t(close) + 1 - i);
            if (!font) {
                QUV_ASSERT(!"Fail to find Font from attribute! Ignore it...");
                continue;
            }
            TextAttr a;
            a.kind = akFont;
            a.font = font;
            a.first = int32_t(i);
            gAttrs.push_back(a);
            continue;
        }
        if (matchAt(i, "<sz:")) {
            int32_t close = findCode(i + 4, '>');
            if (close < 0) {
                QUV_ASSERT(!"Fail to find closing corner for Size attribute");
                ++i;
                continue;
            }
            char buf[32];
            narrow(i + 4, size_t(close), buf, sizeof buf);
            TextAttr a;
            a.kind = akSize;
            a.size = std::min(atoi(buf), kMaxFontSize);
            eraseCodes(i, size_t(close) + 1 - i);
            if (a.size < 1) continue;
            a.first = int32_t(i);
            gAttrs.push_back(a);
            continue;
        }
        if (matchAt(i, "<rct:")) {
            size_t p = i + 5;
            int32_t closeBrace = (p < gCodes.size() && gCodes[p] == '(') ? findCode(p, ')') : -1;
            if (closeBrace < 0) {
                QUV_ASSERT(!"Fail to find closing brace for Rect attribute");
                ++i;
                continue;
            }
            if (size_t(closeBrace) + 1 >= gCodes.size() || gCodes[size_t(closeBrace) + 1] != '>') {
                QUV_ASSERT(!"Fail to find closing corner for Rect attribute");
                ++i;
                continue;
            }
            char buf[64];
            narrow(p + 1, size_t(closeBrace), buf, sizeof buf);
            TextAttr a;
            a.kind = akPicture;
            const bool ok = sscanf(buf, "%d,%d,%d", &a.picWidth, &a.picHeight, &a.picOffset) == 3 && a.picWidth >= 0 &&
                            a.picHeight >= 0;
            eraseCodes(i, size_t(closeBrace) + 2 - i);
            if (!ok) continue;
            // No reserved rectangle is larger than the largest text picture.
            a.picWidth = std::min(a.picWidth, kDefaultSide);
            a.picHeight = std::min(a.picHeight, kDefaultSide);
            a.picOffset = std::clamp(a.picOffset, -kDefaultSide, kDefaultSide);
            gCodes.insert(gCodes.begin() + long(i), kPlaceholder);
            a.first = a.last = int32_t(i);
            gAttrs.push_back(a);
            ++i;
            continue;
        }
        ++i;
    }
    const int32_t lastIndex = int32_t(gCodes.size()) - 1;
    for (TextAttr& a : gAttrs) {
        if (a.last == -1) a.last = lastIndex;
        a.parsedSize = a.size;
        a.parsedWidth = a.picWidth;
        a.parsedHeight = a.picHeight;
        a.parsedOffset = a.picOffset;
    }
}

bool isRTLCode(int32_t c) {
    static const int32_t kRanges[][2] = {
        {0x05BE, 0x05BE}, {0x05C0, 0x05C0}, {0x05C3, 0x05C3}, {0x05C6, 0x05C6}, {0x05D0, 0x05F4},
        {0x0608, 0x0608}, {0x060B, 0x060B}, {0x060D, 0x060D}, {0x061B, 0x064A}, {0x066D, 0x066F},
        {0x0671, 0x06D5}, {0x06E5, 0x06E6}, {0x06EE, 0x06EF}, {0x06FA, 0x0710}, {0x0712, 0x072F},
        {0x074D, 0x07A5}, {0x07B1, 0x07EA}, {0x07F4, 0x07F5}, {0x07FA, 0x0815}, {0x081A, 0x081A},
        {0x0824, 0x0824}, {0x0828, 0x0828}, {0x0830, 0x0858}, {0x085E, 0x08AC}, {0x200F, 0x200F},
        {0xFB1D, 0xFB1D}, {0xFB1F, 0xFB28}, {0xFB2A, 0xFD3D}, {0xFD50, 0xFDFC}, {0xFE70, 0xFEFC},
        {0x10800, 0x1091B}, {0x10920, 0x10A00}, {0x10A10, 0x10A33}, {0x10A40, 0x10B35}, {0x10B40, 0x10C48},
        {0x1EE00, 0x1EEBB}};
    for (const auto& r : kRanges)
        if (c >= r[0] && c <= r[1]) return true;
    return false;
}

void reverseAttrs(int32_t first, int32_t end) {
    for (TextAttr& a : gAttrs) {
        if (a.first < first || a.last >= end) continue;
        const int32_t f = first + (end - 1 - a.last);
        const int32_t l = first + (end - 1 - a.first);
        a.first = f;
        a.last = l;
    }
}

bool forceRTL() { return localization::getCurrentLanguage() == localization::lIran; }

void processBidi() {
    bool& rtl = detail::lastTextRTL();
    rtl = false;
    if (std::none_of(gCodes.begin(), gCodes.end(), isRTLCode)) return;
    while (!gCodes.empty() && gCodes.back() == ' ') gCodes.pop_back();
    const size_t n = gCodes.size();
    if (n == 0) return;
    std::vector<int32_t> saved(n, 0);
    std::vector<FriBidiChar> str(n);
    for (size_t k = 0; k < n; ++k) {
        if (gCodes[k] == '\n' || gCodes[k] == kPlaceholder) {
            saved[k] = gCodes[k];
            str[k] = ' ';
        } else {
            str[k] = FriBidiChar(gCodes[k]);
        }
    }
    const FriBidiStrIndex len = FriBidiStrIndex(n);
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiLevel> levels(n);
    std::vector<FriBidiArabicProp> arabic(n);
    fribidi_get_bidi_types(str.data(), len, types.data());
    FriBidiParType base = forceRTL() ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), nullptr, len, &base, levels.data())) return;
    fribidi_get_joining_types(str.data(), len, arabic.data());
    fribidi_join_arabic(types.data(), len, levels.data(), arabic.data());
    fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels.data(), len, arabic.data(), str.data());
    for (size_t k = 0; k < n; ++k)
        if (saved[k] != 0) str[k] = FriBidiChar(uint32_t(saved[k]));
    std::vector<FriBidiStrIndex> map(n);
    for (size_t k = 0; k < n; ++k) map[k] = FriBidiStrIndex(k);
    if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), len, 0, base, levels.data(), str.data(), map.data()))
        return;
    // Attributes follow their characters to the visual positions.
    std::vector<int32_t> visualOf(n);
    for (size_t v = 0; v < n; ++v) visualOf[size_t(map[v])] = int32_t(v);
    for (TextAttr& a : gAttrs) {
        if (a.first < 0 || a.last < a.first || size_t(a.last) >= n) continue;
        int32_t lo = visualOf[size_t(a.first)], hi = lo;
        for (int32_t k = a.first; k <= a.last; ++k) {
            lo = std::min(lo, visualOf[size_t(k)]);
            hi = std::max(hi, visualOf[size_t(k)]);
        }
        a.first = lo;
        a.last = hi;
    }
    for (size_t k = 0; k < n; ++k) gCodes[k] = int32_t(str[k]);
    if (FRIBIDI_IS_RTL(base)) {
        std::reverse(gCodes.begin(), gCodes.end());
        reverseAttrs(0, int32_t(n));
        rtl = true;
    }
}

struct Effective {
    uint32_t color;
    FontInfo* font;
    int32_t size;
    const TextAttr* picture;
};

Effective effectiveAt(int32_t index, uint32_t color, FontInfo* font, int32_t size) {
    Effective e{color, font, size, nullptr};
    for (const TextAttr& a : gAttrs) {
        if (index < a.first || index > a.last) continue;
        switch (a.kind) {
            case akColor: e.color = uint32_t(a.color[0]) | uint32_t(a.color[1]) << 8 | uint32_t(a.color[2]) << 16 | 0xFF000000u; break;
            case akFont: e.font = a.font; break;
            case akSize: e.size = a.size; break;
            case akPicture: e.picture = &a; break;
            default: break;
        }
    }
    return e;
}

enum LayoutOutcome { loFit, loFail, loEllipsis };

struct LayoutResult {
    int32_t fitWidth = 0, fitHeight = 0, ellipsisAt = -1;
};

LayoutOutcome layout(const TextParams& p, FontInfo* baseFont, int32_t size, uint32_t baseColor, LayoutResult& out) {
    const int32_t maxWidth = p.width > 0 ? p.width : kDefaultSide;
    const int32_t maxHeight = p.height >= 1 ? p.height : kDefaultSide;
    const int32_t maxLines = p.maxLines >= 1 ? p.maxLines : kDefaultMaxLines;
    std::vector<GlyphInfo>& glyphs = detail::glyphRecords();
    int32_t n = 0;
    while (size_t(n) < gCodes.size() && gCodes[size_t(n)] != 0) ++n;
    glyphs.assign(size_t(n), GlyphInfo());
    gChars.assign(size_t(n), CharData());
    gLines.clear();

    int64_t total = 0;
    int32_t lineStart = 0, width = 0, ascent = 0, descent = 0, visibleEnd = 0, lineSpacingValue = 0;
    bool lineHasChar = false;
    FontInfo* lastFont = nullptr;
    int32_t lastSize = -1;
    struct Break {
        bool valid = false;
        int32_t index = 0, width = 0, ascent = 0, descent = 0, visibleEnd = 0;
    } brk;

    auto endLine = [&](int32_t end, int32_t w, int32_t asc, int32_t desc) -> bool {
        Line line;
        line.first = lineStart;
        line.end = end;
        line.width = w;
        line.ascent = asc;
        line.height = asc + desc;
        line.spacing = gLines.empty() ? 0 : lineSpacingValue;
        total += line.height + line.spacing;
        gLines.push_back(line);
        return total <= maxHeight;
    };
    auto startLine = [&](int32_t at) {
        lineStart = at;
        width = ascent = descent = 0;
        visibleEnd = at;
        lineHasChar = false;
        brk = Break();
    };

    int32_t i = 0;
    while (i < n) {
        const int32_t c = gCodes[size_t(i)];
        if (c == '\n') {
            if (!endLine(visibleEnd, width, ascent, descent)) return loFail;
            if (int32_t(gLines.size()) >= maxLines) break;
            startLine(i + 1);
            ++i;
            continue;
        }
        const Effective e = effectiveAt(i, baseColor, baseFont, size);
        if (!lineHasChar || e.font != lastFont || e.size != lastSize) {
            if (e.font && e.font->face && e.font->setCharSize(e.size)) {
                const int32_t asc = int32_t(e.font->face->size->metrics.ascender >> 6);
                const int32_t desc = int32_t(-(e.font->face->size->metrics.descender >> 6));
                ascent = std::max(ascent, asc);
                descent = std::max(descent, desc);
                lineSpacingValue = p.lineSpacing * (ascent + descent) / 100;
            }
            lastFont = e.font;
            lastSize = e.size;
        }
        lineHasChar = true;
        int32_t advance = 0;
        int32_t newAscent = ascent, newDescent = descent, newWidth = width;
        if (c == kPlaceholder) {
            const TextAttr* a = e.picture;
            CharData& cd = gChars[size_t(i)];
            if (a) {
                cd.picWidth = a->picWidth;
                cd.picHeight = a->picHeight;
                cd.picOffset = a->picOffset;
            }
            advance = cd.picWidth;
            newAscent = std::max(ascent, cd.picHeight - cd.picOffset);
            newDescent = std::max(descent, cd.picOffset);
            glyphs[size_t(i)].charCode = kPlaceholder;
        } else {
            GlyphInfo& g = glyphs[size_t(i)];
            g.create(c, e.font, e.size, e.color);
            GlyphBitmap* bm = g.getBitmap();
            if (!bm) {
                ++i;
                continue;
            }
            if (bm->bearingY <= ascent) newDescent = std::max(descent, int32_t(bm->rows) - bm->bearingY);
            else newAscent = bm->bearingY;
            if (newWidth == 0 && bm->bearingX != 0) newWidth = std::abs(bm->bearingX);
            advance = bm->advance;
            if (c == ' ' || c == '\t') {
                brk.valid = true;
                brk.index = i + 1;
                brk.width = width;
                brk.ascent = ascent;
                brk.descent = descent;
                brk.visibleEnd = visibleEnd;
            }
        }
        if (newWidth + advance > maxWidth) {
            if (p.ellipsis && i > 3) {
                out.ellipsisAt = i - 3;
                return loEllipsis;
            }
            int32_t next;
            if (!brk.valid || brk.index > i) {
                if (width == 0) return loFail;
                if (!endLine(visibleEnd, width, ascent, descent)) return loFail;
                next = i;
            } else {
                if (brk.width == 0) return loFail;
                if (!endLine(brk.visibleEnd, brk.width, brk.ascent, brk.descent)) return loFail;
                next = brk.index;
            }
            if (int32_t(gLines.size()) >= maxLines) return loFail;
            startLine(next);
            i = next;
            continue;
        }
        width = newWidth + advance;
        ascent = newAscent;
        descent = newDescent;
        visibleEnd = i + 1;
        ++i;
    }
    if (i >= n && (lineHasChar || gLines.empty())) {
        if (!endLine(visibleEnd, width, ascent, descent)) return loFail;
    }
    out.fitWidth = 0;
    for (const Line& l : gLines) out.fitWidth = std::max(out.fitWidth, l.width);
    out.fitHeight = int32_t(total);
    return loFit;
}

void rescaleAttrs(int32_t size, int32_t requested) {
    if (requested <= 0) return;
    for (TextAttr& a : gAttrs) {
        if (a.kind == akSize) a.size = std::max(1, size * a.parsedSize / requested);
        if (a.kind == akPicture) {
            a.picWidth = size * a.parsedWidth / requested;
            a.picHeight = size * a.parsedHeight / requested;
            a.picOffset = size * a.parsedOffset / requested;
        }
    }
}

int32_t roundUpPow2(int32_t v) {
    int32_t r = 1;
    while (r < v) r <<= 1;
    return r;
}

void toCodePoints(const TextParams& p) {
    gCodes.clear();
    if (p.wide) {
        for (const char16_t* s = static_cast<const char16_t*>(p.text); *s; ++s) gCodes.push_back(int32_t(*s));
        return;
    }
    const uint8_t* s = static_cast<const uint8_t*>(p.text);
    while (*s) {
        uint32_t c = *s;
        int extra = 0;
        if (c < 0x80) extra = 0;
        else if ((c & 0xE0) == 0xC0) { c &= 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { c &= 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { c &= 0x07; extra = 3; }
        else { ++s; continue; }  // stray continuation byte
        ++s;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++s) {
            if ((*s & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (*s & 0x3F);
        }
        if (ok && c <= 0x10FFFF) gCodes.push_back(int32_t(c));
    }
}

void drawGlyph(const GlyphBitmap* bm, int32_t xPos, int32_t yTop, uint32_t color, const RenderResult& r) {
    const uint8_t red = uint8_t(color), green = uint8_t(color >> 8), blue = uint8_t(color >> 16);
    for (uint32_t row = 0; row < bm->rows; ++row) {
        const int32_t y = yTop + int32_t(row);
        if (y < 0 || y >= r.fitHeight) continue;
        uint8_t* dst = r.pixels + (size_t(y) * size_t(r.bufferWidth)) * 4;
        const uint8_t* src = bm->pixels + size_t(row) * bm->pitch;
        for (uint32_t col = 0; col < bm->width; ++col) {
            const int32_t x = xPos + int32_t(col);
            if (x < 0 || x >= r.fitWidth) continue;
            uint8_t* px = dst + size_t(x) * 4;
            px[0] |= red;
            px[1] |= green;
            px[2] |= blue;
            px[3] |= src[col];
        }
    }
}

void drawLines(const TextParams& p, bool rtl, RenderResult& r) {
    std::vector<GlyphInfo>& glyphs = detail::glyphRecords();
    std::vector<EmbeddedRect>& rects = detail::embeddedRects();
    int32_t y = 0;
    for (const Line& line : gLines) {
        y += line.spacing;
        const int32_t baseline = y + line.ascent;
        if (rtl && line.end > line.first) {
            std::reverse(gCodes.begin() + line.first, gCodes.begin() + line.end);
            std::reverse(glyphs.begin() + line.first, glyphs.begin() + line.end);
            std::reverse(gChars.begin() + line.first, gChars.begin() + line.end);
            reverseAttrs(line.first, line.end);
        }
        int32_t xOffset = 0;
        if (p.alignment == 0) xOffset = (r.fitWidth - line.width) / 2;
        else if (p.alignment == 2 || rtl) xOffset = r.fitWidth - line.width;
        if (!QUV_CHECK(xOffset >= 0)) xOffset = 0;
        int32_t pen = xOffset;
        for (int32_t i = line.first; i < line.end; ++i) {
            if (gCodes[size_t(i)] == kPlaceholder) {
                const CharData& cd = gChars[size_t(i)];
                rects.push_back(EmbeddedRect{pen, baseline + cd.picOffset - cd.picHeight, cd.picWidth, cd.picHeight});
                pen += cd.picWidth;
                continue;
            }
            GlyphInfo& g = glyphs[size_t(i)];
            const GlyphBitmap* bm = g.bitmap;
            if (!bm) continue;
            if (bm->pixels) {
                int32_t xPos = pen + bm->bearingX;
                if (bm->bearingX < 0 && -bm->bearingX > pen) {
                    if (rtl) xPos = 0;
                    else {
                        pen += -bm->bearingX - pen;
                        xPos = 0;
                    }
                }
                const int32_t yPos = baseline - bm->bearingY;
                QUV_ASSERT(xPos >= 0 && xPos + (int)bm->width <= r.fitWidth);
                drawGlyph(bm, xPos, yPos, g.color, r);
            }
            pen += bm->advance;
        }
        y += line.height;
    }
}

}  // namespace

bool renderText(const TextParams& p, uint8_t* buffer, uint32_t bufferSize, RenderResult* result) {
    detail::embeddedRects().clear();
    if (!result || !p.text) return false;
    toCodePoints(p);
    if (gCodes.empty()) {
        QUV_LOG_ERROR("textRenderer: no utf32 characters in string: '%s'\n", p.wide ? "" : static_cast<const char*>(p.text));
        return false;
    }
    parseMarkup();
    if (gCodes.empty()) return false;
    FontInfo* font = FontInfo::find(p.fontName);
    if (!font) {
        QUV_LOG_ERROR("textRenderer: Couldn't find font '%s', must be loaded at first!\n", p.fontName ? p.fontName : "");
        return false;
    }
    processBidi();
    const bool rtl = detail::lastTextRTL();
    const uint32_t baseColor = ((p.color >> 16) & 0xFF) | (p.color & 0xFF00) | ((p.color & 0xFF) << 16) | 0xFF000000u;

    LayoutResult lr;
    int32_t size = std::min(p.fontSize, kMaxFontSize);
    bool fitted = false;
    for (int guard = 0; guard < 4096 && size >= 1;) {
        rescaleAttrs(size, p.fontSize);
        const LayoutOutcome o = layout(p, font, size, baseColor, lr);
        if (o == loFit) {
            fitted = true;
            break;
        }
        if (o == loEllipsis) {
            gCodes.resize(size_t(lr.ellipsisAt));
            gCodes.insert(gCodes.end(), {'.', '.', '.', 0});
            size = p.fontSize;
            ++guard;
            continue;
        }
        --size;
    }
    if (!fitted) {
        QUV_LOG_ERROR("textRenderer: Couldn't fit text in specified rect (%d,%d), font size is '%d'\n",
                      p.width > 0 ? p.width : kDefaultSide, p.height, p.fontSize);
        return false;
    }
    if (lr.fitWidth == 0 || lr.fitHeight == 0) {
        QUV_LOG_ERROR("textRenderer: nothing to render\n");
        return false;
    }
    RenderResult& r = *result;
    r = RenderResult();
    r.fitWidth = lr.fitWidth;
    r.fitHeight = lr.fitHeight;
    r.bufferWidth = p.powerOfTwo ? roundUpPow2(lr.fitWidth) : lr.fitWidth;
    r.bufferHeight = p.powerOfTwo ? roundUpPow2(lr.fitHeight) : lr.fitHeight;
    r.format = 0;
    r.byteSize = uint32_t(r.bufferWidth) * uint32_t(r.bufferHeight) * 4;
    r.pixels = buffer;
    if (!buffer || r.byteSize > bufferSize) {
        r.pixels = static_cast<uint8_t*>(malloc(r.byteSize));
        if (!r.pixels) {
            QUV_LOG_ERROR("textRenderer: nothing to render\n");
            return false;
        }
    }
    memset(r.pixels, 0, r.byteSize);
    drawLines(p, rtl, r);
    return true;
}

}  // namespace quv_freetype
