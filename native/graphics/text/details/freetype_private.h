#pragma once
// Module state shared by the font and the text-layout halves of quv_freetype.

#include <vector>

#include "graphics/text/quv_freetype.h"

namespace quv_freetype::detail {

std::vector<FontInfo*>& fonts();
std::vector<GlyphInfo>& glyphRecords();
std::vector<EmbeddedRect>& embeddedRects();
bool& lastTextRTL();
bool hasLibrary();

}  // namespace quv_freetype::detail
