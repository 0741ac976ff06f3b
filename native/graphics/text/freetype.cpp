#include "graphics/text/quv_freetype.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/file/file.h"
#include "core/quv_log.h"
#include "graphics/text/details/freetype_private.h"
#include "graphics/text/text_material.h"

namespace quv_freetype {
namespace {

FT_Library gLibrary = nullptr;
std::vector<FontInfo*> gFonts;
std::vector<GlyphInfo> gGlyphs;
std::vector<EmbeddedRect> gRects;
bool gLastRTL = false;
uint32_t gRasterised = 0;

// Font index, pixel size and code point each keep their full range, so glyphs of
// different sizes or of many fonts never share an entry.
std::map<uint64_t, GlyphBitmap*> gCache;

uint64_t cacheKey(int32_t fontIndex, int32_t size, int32_t code) {
    return (uint64_t(uint32_t(fontIndex) & 0xFFFFF) << 44) | (uint64_t(uint32_t(size) & 0x7FFFFF) << 21) |
           (uint64_t(uint32_t(code)) & 0x1FFFFF);
}

GlyphBitmap gEmptyBitmap;

// The file mapped read-only; null when it cannot be (then it is read instead).
uint8_t* mapFontFile(const char* path, uint32_t* size) {
    file::Path full;
    if (!file::getFullPath(file::stData, path, full)) return nullptr;
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* p = MAP_FAILED;
    if (fstat(fd, &st) == 0 && st.st_size > 0 && uint64_t(st.st_size) < UINT32_MAX)
        p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return nullptr;
    *size = uint32_t(st.st_size);
    return static_cast<uint8_t*>(p);
}

void releaseFontData(uint8_t* data, uint32_t size, bool mapped) {
    if (!data) return;
    if (mapped) munmap(data, size);
    else free(data);
}

}  // namespace

namespace detail {
std::vector<FontInfo*>& fonts() { return gFonts; }
std::vector<GlyphInfo>& glyphRecords() { return gGlyphs; }
std::vector<EmbeddedRect>& embeddedRects() { return gRects; }
bool& lastTextRTL() { return gLastRTL; }
bool hasLibrary() { return gLibrary != nullptr; }
}  // namespace detail

bool init() {
    if (gLibrary) {
        QUV_LOG_INFO("Freetype library is already initialized!\n");
        return true;
    }
    if (FT_Init_FreeType(&gLibrary) != 0) {
        gLibrary = nullptr;
        QUV_LOG_ERROR("Couldn't initialize Freetype library\n");
        return false;
    }
    gLastRTL = false;
    gRects.clear();
    return true;
}

bool isInitialized() { return gLibrary != nullptr; }

void shutdown() {
    releaseTextBuffer();
    if (!gLibrary) return;
    for (auto& entry : gCache) {
        free(entry.second->pixels);
        delete entry.second;
    }
    gCache.clear();
    gGlyphs.clear();
    for (FontInfo* font : gFonts) {
        if (font->face) FT_Done_Face(font->face);
        releaseFontData(font->data, font->dataSize, font->mapped);
        delete font;
    }
    gFonts.clear();
    FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
    gRasterised = 0;
}

bool loadFont(const char* name, const char* path) {
    if (!name || !path) {
        QUV_LOG_ERROR("loadFont: font name is empty\n");
        return false;
    }
    if (!gLibrary) {
        QUV_LOG_ERROR("loadFont: FreeType not inited");
        return false;
    }
    for (FontInfo* font : gFonts) {
        if (!font->broken && strcmp(font->name.c_str(), name) == 0) {
            QUV_LOG_WARNING("loadFont: font '%s' already loaded", name);
            return false;
        }
    }
    return FontInfo::load(name, path);
}

bool FontInfo::load(const char* name, const char* path) {
    uint32_t size = 0;
    bool mapped = true;
    uint8_t* data = mapFontFile(path, &size);
    if (!data) {
        mapped = false;
        data = reinterpret_cast<uint8_t*>(file::readData(file::stData, path, &size));
    }
    if (!data || size == 0) {
        releaseFontData(data, size, mapped);
        QUV_LOG_ERROR("loadFont: couldn't load data for font '%s'\n", name);
        return false;
    }
    // Only the format is checked now (face index -1 reads the header alone); the face is
    // made when a text first needs the font.
    FT_Face probe = nullptr;
    FT_Error err = FT_New_Memory_Face(gLibrary, data, FT_Long(size), -1, &probe);
    if (probe) FT_Done_Face(probe);
    if (err != 0) {
        QUV_LOG_ERROR("loadFont: couldn't load font '%s' with error '%i'\n", name, err);
        releaseFontData(data, size, mapped);
        return false;
    }
    FontInfo* font = new FontInfo();
    font->index = int32_t(gFonts.size());
    font->name = name;
    font->data = data;
    font->dataSize = size;
    font->mapped = mapped;
    font->path = path;
    gFonts.push_back(font);
    return true;
}

bool FontInfo::open() {
    if (face) return true;
    if (broken || !gLibrary) return false;
    FT_Error err = FT_New_Memory_Face(gLibrary, data, FT_Long(dataSize), 0, &face);
    if (err != 0) {
        QUV_LOG_ERROR("loadFont: couldn't load font '%s' with error '%i'\n", name.c_str(), err);
        face = nullptr;
        broken = true;
        return false;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        QUV_LOG_INFO("loadFont: font '%s' doesn't support unicode\n", name.c_str());
    FT_Set_Pixel_Sizes(face, 0, 36);
    return true;
}

FontInfo* FontInfo::find(const char* name) {
    if (!name) return nullptr;
    for (FontInfo* font : gFonts)
        if (!font->broken && strcmp(font->name.c_str(), name) == 0) return font->open() ? font : nullptr;
    return nullptr;
}

bool FontInfo::setCharSize(int32_t size) {
    FT_Error err = FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 0, 0);
    if (err != 0) {
        QUV_LOG_ERROR("FT_Set_Char_Size error: '%d' font size is '%d', fontName is '%s'\n", err, size, name.c_str());
        return false;
    }
    return true;
}

void GlyphInfo::create(int32_t c, FontInfo* requested, int32_t sz, uint32_t col) {
    glyphIndex = -1;
    color = col;
    font = nullptr;
    bitmap = nullptr;
    FontInfo* used = requested;
    FT_UInt index = (requested && requested->face) ? FT_Get_Char_Index(requested->face, FT_ULong(c)) : 0;
    if (index == 0) {
        // In load order, as ever: a font is opened when the walk first reaches it.
        for (FontInfo* f : gFonts) {
            if (!f->open()) continue;
            FT_UInt i = FT_Get_Char_Index(f->face, FT_ULong(c));
            if (i != 0) {
                used = f;
                index = i;
                break;
            }
        }
    }
    if (index == 0 && requested && requested->face) {
        used = requested;
        index = FT_Get_Char_Index(requested->face, 63);
        color = 0xFFFFFFFF;
        if (index == 0) QUV_LOG_ERROR("Fail to get error UNDEFINED_SYMBOL-glyph for charcode '%u'\n", 63u);
    }
    charCode = c;
    size = sz;
    glyphIndex = int32_t(index);
    font = used;
}

GlyphBitmap* GlyphInfo::getBitmap() {
    if (bitmap) return bitmap;
    if (!font) {
        bitmap = &gEmptyBitmap;
        return bitmap;
    }
    const uint64_t key = cacheKey(font->index, size, charCode);
    auto it = gCache.find(key);
    if (it != gCache.end()) {
        bitmap = it->second;
        return bitmap;
    }
    GlyphBitmap* bm = new GlyphBitmap();
    bm->glyphIndex = uint32_t(glyphIndex > 0 ? glyphIndex : 0);
    if (charCode != 0 && glyphIndex > 0 && font->face && font->setCharSize(size) &&
        FT_Load_Glyph(font->face, FT_UInt(glyphIndex), FT_LOAD_RENDER | FT_LOAD_PEDANTIC) == 0) {
        ++gRasterised;
        FT_GlyphSlot slot = font->face->glyph;
        bm->advance = int32_t(slot->advance.x / 64);
        bm->bearingX = int32_t(slot->metrics.horiBearingX / 64);
        bm->bearingY = int32_t(slot->metrics.horiBearingY / 64);
        const FT_Bitmap& src = slot->bitmap;
        const uint32_t pitch = uint32_t(src.pitch < 0 ? -src.pitch : src.pitch);
        if (src.rows > 0 && pitch > 0 && src.buffer && src.pixel_mode == FT_PIXEL_MODE_GRAY) {
            bm->rows = src.rows;
            bm->width = src.width;
            bm->pitch = pitch;
            bm->byteSize = pitch * src.rows;
            bm->pixels = static_cast<uint8_t*>(malloc(bm->byteSize));
            if (bm->pixels) {
                // A negative pitch stores the rows bottom-up; keep ours top-down.
                for (uint32_t r = 0; r < src.rows; ++r) {
                    const uint32_t from = src.pitch < 0 ? src.rows - 1 - r : r;
                    memcpy(bm->pixels + r * pitch, src.buffer + from * pitch, pitch);
                }
            } else {
                bm->rows = bm->width = bm->pitch = bm->byteSize = 0;
            }
            if (bm->bearingX + int32_t(bm->width) > bm->advance) bm->advance = bm->bearingX + int32_t(bm->width);
        }
    }
    gCache.emplace(key, bm);
    bitmap = bm;
    return bitmap;
}

bool isLastTextRTL() { return gLastRTL; }
const std::vector<EmbeddedRect>& getEmbeddedRects() { return gRects; }
uint32_t getRasterisedGlyphCount() { return gRasterised; }
uint32_t getCachedGlyphCount() { return uint32_t(gCache.size()); }

uint32_t getOpenFontCount() {
    uint32_t n = 0;
    for (const FontInfo* font : gFonts)
        if (font->face) ++n;
    return n;
}

}  // namespace quv_freetype
