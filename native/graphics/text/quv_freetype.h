#pragma once
// Fonts loaded through FreeType, the glyph records of the text being laid out, a cache of
// rendered glyph bitmaps kept for the whole run, and the text renderer that lays out a
// marked-up string (bidirectional, wrapped, shrunk to fit) into an RGBA pixel buffer.

#include <cstdint>
#include <vector>

#include "core/containers/simple_string.h"

typedef struct FT_FaceRec_* FT_Face;

namespace quv_freetype {

// A font's file is mapped (or read when it cannot be) when the font is loaded, and its
// face made on first use: the pages of a font no text needs are never read.
struct FontInfo {
    int32_t index = 0;
    simple_string<64> name;
    FT_Face face = nullptr;  // null until open() made it
    uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    bool mapped = false;  // data is a file mapping (else malloc'd)
    bool broken = false;  // the face could not be made: the font draws nothing
    simple_string<256> path;

    static bool load(const char* name, const char* path);
    // The font of that name, its face made; null when there is none or it is broken.
    static FontInfo* find(const char* name);
    // Makes the face on first use; false for a broken font.
    bool open();
    bool setCharSize(int32_t size);
};

struct GlyphBitmap {
    uint32_t glyphIndex = 0;
    int32_t advance = 0;
    int32_t bearingX = 0;
    int32_t bearingY = 0;
    uint32_t rows = 0;
    uint32_t width = 0;
    uint32_t pitch = 0;
    uint8_t* pixels = nullptr;
    uint32_t byteSize = 0;
};

struct GlyphInfo {
    int32_t charCode = 0;
    int32_t glyphIndex = -1;
    FontInfo* font = nullptr;
    uint32_t color = 0;  // red in the lowest byte
    int32_t size = 0;
    GlyphBitmap* bitmap = nullptr;

    void create(int32_t c, FontInfo* font, int32_t size, uint32_t color);
    GlyphBitmap* getBitmap();
};

struct EmbeddedRect {
    int32_t x, y, width, height;
};

struct TextParams {
    const void* text = nullptr;
    bool wide = false;
    int32_t width = 0;
    const char* fontName = nullptr;
    int32_t fontSize = 0;
    uint32_t color = 0xFFFFFFFF;  // 0xAARRGGBB, alpha ignored
    int32_t height = 0;
    int32_t maxLines = 0;
    int32_t alignment = 1;  // 0 centre, 2 right, else natural
    bool ellipsis = false;
    int32_t lineSpacing = 0;
    bool powerOfTwo = false;
};

struct RenderResult {
    int32_t fitWidth = 0;
    int32_t fitHeight = 0;
    int32_t bufferWidth = 0;
    int32_t bufferHeight = 0;
    uint32_t format = 0;  // always tfRGBA8888
    // The given buffer, or a new malloc'd one when the text needed more room.
    uint8_t* pixels = nullptr;
    uint32_t byteSize = 0;
};

bool init();
void shutdown();
bool isInitialized();
bool loadFont(const char* name, const char* path);

bool renderText(const TextParams& params, uint8_t* buffer, uint32_t bufferSize, RenderResult* result);
bool isLastTextRTL();
const std::vector<EmbeddedRect>& getEmbeddedRects();

// Number of glyphs rasterised so far (cache misses).
uint32_t getRasterisedGlyphCount();
uint32_t getCachedGlyphCount();
// Number of loaded fonts whose face has been made (by a text that needed them).
uint32_t getOpenFontCount();

}  // namespace quv_freetype
