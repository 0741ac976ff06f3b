#include "ui/elems/props/UIPText.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/quv_log.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/text/quv_freetype.h"
#include "graphics/text/text_material.h"
#include "tools/tools.h"
#include "ui/elems/props/UIPImage.h"

namespace {

// The text renderer of the engine: a text material, the direction and the reserved rectangles.
Material* renderWithFreeType(const UIPText::RenderRequest& r, UIPText::RenderResult& result) {
    Material* m = quv_freetype::createTextMaterial(r.text, r.wide, r.maxWidth, r.fontName, r.fontSize, r.color,
                                                   r.maxHeight, r.align, r.ellipsis, r.maxLines, r.lineSpacing);
    if (!m) return nullptr;
    result.rtl = quv_freetype::isLastTextRTL();
    for (const quv_freetype::EmbeddedRect& e : quv_freetype::getEmbeddedRects())
        result.rects.emplace_back(static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.width),
                                  static_cast<float>(e.height));
    return m;
}

UIPText::Renderer gRenderer = &renderWithFreeType;
UIPText::TemplateFactory gTemplateFactory;

// Reads the optional ";sz:(W,H)" and ";off:O" parts of a tag.
void readSizeAndOffset(const std::string& tag, int& w, int& h, int& o, bool& hasSize) {
    size_t p = tag.find(";sz:(");
    if (p != std::string::npos && sscanf(tag.c_str() + p, ";sz:(%d,%d)", &w, &h) == 2) hasSize = true;
    p = tag.find(";off:");
    if (p != std::string::npos) sscanf(tag.c_str() + p, ";off:%d", &o);
}

// The name of "[img:NAME]" / "[img:NAME;...]" (the same for "templ:"); false when too long.
bool readName(const std::string& tag, size_t prefixLen, std::string& name) {
    const bool hasParts = tag.find(";sz:(") != std::string::npos || tag.find(";off:") != std::string::npos;
    const size_t start = prefixLen;
    size_t end = hasParts ? tag.find(';', start) : tag.size() - 1;
    if (end == std::string::npos) end = tag.size() - 1;
    name = tag.substr(start, end - start);
    return name.size() < 256;
}

// Always the three-value form: the text renderer reads "<rct:(W,H,O)>" only, and an
// offset of 0 reserves the same rectangle as the two-value form.
std::string rectTag(int w, int h, int o) {
    char buf[64];
    snprintf(buf, sizeof(buf), "<rct:(%d,%d,%d)>", w, h, o);
    return buf;
}
}  // namespace

void UIPText::setRenderer(Renderer renderer) { gRenderer = renderer ? renderer : &renderWithFreeType; }
void UIPText::setTemplateFactory(TemplateFactory factory) { gTemplateFactory = std::move(factory); }


void UIPText::onScale(const glm::vec2& ratio) {
    if (mSprite) mSprite->setSize(mSprite->getSize()[0] * ratio.x, mSprite->getSize()[1] * ratio.y);
    updateSpritePosition();
}
void UIPText::setSpriteVisible(bool visible) { ui::setSpriteVisible(mSprite, visible); }

void UIPText::setAngle(float angle) {
    mAngle = angle;
    updateSpritePosition();
}

bool UIPText::setup(const char* text, const char* fontName, int fontSize, uint32_t color, const glm::vec2& size,
                    int contentMode, int textAlign, bool ellipsis, int lineSpacing) {
    mFontName.clear();
    if (fontName) mFontName = fontName;
    mFontSize = fontSize;
    mFontColor = color;
    mTextAlign = textAlign;
    mEllipsis = ellipsis;
    mLineSpacing = lineSpacing;
    if (contentMode < 0 || contentMode >= numContentModes) QUV_ASSERT_AT(__FILE__, __LINE__, "contentMode < numContentModes");
    mContentMode = contentMode;
    const glm::vec2 own = mOwner ? mOwner->getSize() : glm::vec2(0.f);
    mMaxWidth = size.x > 0.f ? size.x : own.x;
    mMaxHeight = size.y > 0.f ? size.y : (size.y == 0.f ? own.y : 0.f);
    mMaxLines = size.y < 0.f ? static_cast<int>(-size.y) : 0;
    return createText(text);
}

void UIPText::processMarkup(std::string& text, std::vector<Embed>& embeds) {
    size_t pos = 0;
    while ((pos = text.find('[', pos)) != std::string::npos) {
        const bool img = text.compare(pos, 5, "[img:") == 0;
        const bool ui = text.compare(pos, 5, "[ui:(") == 0;
        const bool templ = text.compare(pos, 7, "[templ:") == 0;
        if (!img && !ui && !templ) {
            ++pos;
            continue;
        }
        const size_t close = text.find(']', pos);
        if (close == std::string::npos) {
            QUV_ASSERT(!"Fail to find closing tag!");
            return;
        }
        std::string tag = text.substr(pos, close - pos + 1);
        int w = 0, h = 0, o = 0;
        bool hasSize = false;
        std::string replacement;
        if (img) {
            readSizeAndOffset(tag, w, h, o, hasSize);
            std::string name;
            Material* m = nullptr;
            if (!readName(tag, 5, name)) QUV_ASSERT_AT(__FILE__, __LINE__, "strlen(imageName) < ARR_SZ(imageName)");
            else m = Material::find(name.c_str());
            if (m) {
                if (!hasSize) {
                    w = static_cast<int>(m->getWidth());
                    h = static_cast<int>(m->getHeight());
                }
                replacement = rectTag(w, h, o);
                embeds.push_back({0, m, nullptr});
            } else {
                QUV_ASSERT_AT(__FILE__, __LINE__, "image");
            }
        } else if (ui) {
            sscanf(tag.c_str(), "[ui:(%d,%d)", &w, &h);
            bool dummy = false;
            int w2 = 0, h2 = 0;
            readSizeAndOffset(tag, w2, h2, o, dummy);
            replacement = rectTag(w, h, o);
            embeds.push_back({1, nullptr, nullptr});
        } else {
            for (size_t p; (p = tag.find(": ")) != std::string::npos;) tag.erase(p + 1, 1);
            for (size_t p; (p = tag.find("; ")) != std::string::npos;) tag.erase(p + 1, 1);
            readSizeAndOffset(tag, w, h, o, hasSize);
            std::string name;
            UIElement* e = nullptr;
            if (!readName(tag, 7, name)) QUV_ASSERT_AT(__FILE__, __LINE__, "strlen(templName) < ARR_SZ(templName)");
            else if (gTemplateFactory) e = gTemplateFactory(name.c_str(), this, glm::vec2(w, h));
            if (e) {
                if (!hasSize) {
                    w = static_cast<int>(e->getSize().x);
                    h = static_cast<int>(e->getSize().y);
                }
                replacement = rectTag(w, h, o);
                embeds.push_back({2, nullptr, e});
            } else {
                QUV_ASSERT_AT(__FILE__, __LINE__, "templElem");
            }
        }
        text.replace(pos, close - pos + 1, replacement);
        pos += replacement.size();
    }
}

bool UIPText::createText(const void* text, bool wide) {
    if (!text || mFontName.empty() || mFontSize == 0 || !mOwner) return false;
    if (wide ? *static_cast<const char16_t*>(text) == 0 : *static_cast<const char*>(text) == 0) {
        ui::destroySprite(mSprite);
        return true;
    }
    for (int i = 1;; ++i) {
        char name[32];
        snprintf(name, sizeof(name), "emb_%d", i);
        UIElement* old = mOwner->getChild(name);
        if (!old) break;
        old->remove();
    }
    // Markup and log lines work on UTF-8; an unmarked wide text is rendered as given.
    std::string utf8;
    if (wide) tools::wideToUtf8(static_cast<const char16_t*>(text), &utf8);
    const char* narrow = wide ? utf8.c_str() : static_cast<const char*>(text);
    std::string processed;
    std::vector<Embed> embeds;
    if (strchr(narrow, '[')) {
        processed = narrow;
        processMarkup(processed, embeds);
    }
    const bool marked = !embeds.empty();
    RenderResult result;
    Material* m = nullptr;
    if (gRenderer) {
        RenderRequest req{marked ? processed.c_str() : text,
                          !marked && wide,
                          static_cast<int>(mMaxWidth),
                          static_cast<int>(mMaxHeight),
                          mFontName.c_str(),
                          mFontSize,
                          mFontColor,
                          mTextAlign,
                          mEllipsis,
                          mMaxLines,
                          mLineSpacing};
        m = gRenderer(req, result);
    }
    // Template elements that no embedded child takes are removed, or nothing would free them.
    auto dropTemplates = [&embeds] {
        for (const Embed& e : embeds)
            if (e.kind == 2 && e.element) e.element->remove();
    };
    if (!m) {
        quv_log(elError, __FILE__, "UIPText::createText", __LINE__, "Could not render text '%s' with fontName '%s'\n",
                marked ? processed.c_str() : narrow, mFontName.c_str());
        dropTemplates();
        return false;
    }
    mIsRTL = result.rtl;
    if (!embeds.empty()) {
        if (embeds.size() != result.rects.size()) {
            QUV_ASSERT(!"Invalid text rects count!");
            dropTemplates();
        } else {
            for (size_t i = 0; i < embeds.size(); ++i) {
                char name[32];
                snprintf(name, sizeof(name), "emb_%d", static_cast<int>(i + 1));
                UIElement* e = UIElement::create(name, true);
                e->setLayer(1);
                mOwner->addChild(e);
                if (embeds[i].kind == 2) e->addChild(embeds[i].element);
                else if (embeds[i].kind == 0) e->obtainImageProp()->setMaterial(embeds[i].material, true);
                const glm::vec4& r = result.rects[i];
                e->setPosition({r.x, r.y}, true);
                e->setSize({r.z, r.w});
            }
        }
    }
    if (mSprite) {
        mSprite->setMaterial(m, true);
    } else {
        mSprite = Sprite::create(m, mOwner->getGlobalLayer());
        setupSprite(mSprite);
    }
    m->release();
    if (mContentMode == cmParentFit) mOwner->setSize({mSprite->getSize()[0], mSprite->getSize()[1]});
    updateSpritePosition();
    return mSprite != nullptr;
}

void UIPText::updateSpritePosition() {
    if (!mSprite || !mOwner) return;
    const glm::vec2 P = mOwner->getGlobalPositionLT();
    const glm::vec2 S = mOwner->getSize();
    const float h = mSprite->getSize()[1];
    switch (mContentMode) {
        case cmDockLeftCenter: ui::placeSprite(mSprite, {P.x, P.y + S.y / 2 - h / 2}); break;
        case cmDockCenter: ui::setSpritePosFromCenter(mSprite, P + S * 0.5f); break;
        default: ui::placeSprite(mSprite, P); break;
    }
    mSprite->setRotation(mAngle);
}
