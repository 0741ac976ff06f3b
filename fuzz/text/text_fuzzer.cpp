// Texts from localisation files and the server, as the UI shows them: the UI text replaces
// its inline tags ("[img:]", "[ui:(w,h)]", "[templ:]") by reserved rectangles, then the
// renderer reads its own markup, decodes UTF-8 (or UTF-16), orders right-to-left runs and
// lays the text out into pixels. The first three bytes pick the layout; the rest is text.
// Whatever the text, the picture is no larger than its buffer and every pixel readable.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/file/file.h"
#include "fuzz/support/quiet.h"
#include "graphics/render/Texture.h"
#include "graphics/text/quv_freetype.h"
#include "ui/UIElement.h"
#include "ui/elems/props/UIPText.h"

namespace {

UIElement* gOwner = nullptr;
std::vector<uint8_t> gBuffer(256 * 256 * 4);

void check(const quv_freetype::RenderResult& r) {
    if (r.format != tfRGBA8888 || !r.pixels || r.bufferWidth <= 0 || r.bufferHeight <= 0 ||
        r.fitWidth > r.bufferWidth || r.fitHeight > r.bufferHeight ||
        uint64_t(r.bufferWidth) * r.bufferHeight * 4 > r.byteSize)
        __builtin_trap();
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < r.byteSize; ++i) sum = sum + r.pixels[i];
}

// The UI text's renderer call, answered by the CPU renderer alone (no texture here).
Material* render(const UIPText::RenderRequest& req, UIPText::RenderResult& result) {
    quv_freetype::TextParams p;
    p.text = req.text;
    p.wide = req.wide;
    p.width = req.maxWidth;
    p.height = req.maxHeight;
    p.fontName = req.fontName;
    p.fontSize = req.fontSize;
    p.color = req.color;
    p.alignment = req.align;
    p.ellipsis = req.ellipsis;
    p.maxLines = req.maxLines;
    p.lineSpacing = req.lineSpacing;
    quv_freetype::RenderResult out;
    if (quv_freetype::renderText(p, gBuffer.data(), uint32_t(gBuffer.size()), &out)) {
        check(out);
        if (out.pixels != gBuffer.data()) free(out.pixels);
    }
    result.rtl = quv_freetype::isLastTextRTL();
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    file::Roots roots;
    roots.data = KORVESSA_DATA_DIR;
    file::init(roots);
    quv_freetype::init();
    quv_freetype::loadFont("Bender", "fonts/Bender.otf");
    quv_freetype::loadFont("farsi", "fonts/farsi-bold.ttf");
    quv_freetype::loadFont("default", "fonts/default.ttf");
    UIPText::setRenderer(render);
    gOwner = UIElement::create("owner", true);
    gOwner->setSize({300.f, 120.f});
    // The glyph cache lives for the whole run, as in the game.
    std::atexit([] { quv_freetype::shutdown(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 4096) return 0;
    const uint8_t flags = data[0];
    const bool wide = flags & 1;
    const int align = (flags >> 1) & 3;
    const bool ellipsis = flags & 8;
    const char* font = (flags & 16) ? "farsi" : "Bender";
    const float width = float(data[1] % 4) * 100.f;           // 0: the owner's width
    const float height = data[2] < 128 ? -float(data[2] % 5) : float(data[2] % 4) * 20.f;  // negative: lines
    const uint8_t* text = data + 3;
    const size_t n = size - 3;
    UIPText* prop = gOwner->obtainTextProp();
    if (wide) {
        std::u16string units(n / 2, u'\0');
        memcpy(units.data(), text, units.size() * 2);
        units.resize(std::char_traits<char16_t>::length(units.c_str()));
        prop->setup("", font, 14 + (flags >> 5) * 4, 0xFFFFFFFF, {width, height}, 0, align, ellipsis, flags >> 6);
        prop->createText(units.c_str(), true);
    } else {
        const std::string narrow(reinterpret_cast<const char*>(text), n);
        prop->setup(narrow.c_str(), font, 14 + (flags >> 5) * 4, 0xFFFFFFFF, {width, height}, 0, align, ellipsis,
                    flags >> 6);
    }
    return 0;
}
