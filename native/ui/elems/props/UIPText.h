#pragma once
// A text rendered once into a text material and drawn as one sprite placed by a content
// mode. Inline markup ("[img:...]", "[ui:(w,h)]", "[templ:...]") reserves rectangles in
// the text and puts child elements "emb_1", "emb_2", ... on them.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "ui/elems/UIProp.h"

class Material;

class UIPText : public UISpriteProp {
public:
    static constexpr int kType = tText;
    enum ContentMode { cmParentFit = 0, cmDockLeftTop = 1, cmDockLeftCenter = 2, cmDockCenter = 3, numContentModes = 4 };

    // What the text renderer is given and answers (the renderer's text-material call).
    struct RenderRequest {
        const void* text;  // UTF-8, or UTF-16 when `wide`
        bool wide;
        int maxWidth;
        int maxHeight;
        const char* fontName;
        int fontSize;
        uint32_t color;
        int align;
        bool ellipsis;
        int maxLines;
        int lineSpacing;
    };
    struct RenderResult {
        bool rtl = false;
        std::vector<glm::vec4> rects;  // reserved rectangles in text order
    };
    // Renders a text into a new material (one reference for the caller), null on failure.
    // The engine's text renderer by default; none given puts it back.
    using Renderer = Material* (*)(const RenderRequest& request, RenderResult& result);
    static void setRenderer(Renderer renderer);
    // Makes the element of a "[templ:name]" tag: (name, the text property, requested size).
    using TemplateFactory = std::function<UIElement*(const char* name, UIPText* text, const glm::vec2& size)>;
    static void setTemplateFactory(TemplateFactory factory);

    explicit UIPText(UIElement* owner) : UISpriteProp(owner, false) {}

    int getType() const override { return kType; }
    void onPositionChanged(const glm::vec2&) override { updateSpritePosition(); }
    void onSizeChanged(const glm::vec2&) override { updateSpritePosition(); }
    void onScale(const glm::vec2& ratio) override;

    bool setup(const char* text, const char* fontName, int fontSize, uint32_t color, const glm::vec2& size,
               int contentMode, int textAlign, bool ellipsis, int lineSpacing);
    // `text` is UTF-8, or UTF-16 (char16_t, zero-terminated) when `wide`.
    bool createText(const void* text, bool wide);
    bool createText(const char* text) { return createText(text, false); }
    bool change(const char* text) { return createText(text, false); }
    void updateSpritePosition();

    const char* getFontName() const { return mFontName.c_str(); }
    int getFontSize() const { return mFontSize; }
    uint32_t getFontColor() const { return mFontColor; }
    void setFontColor(uint32_t color) { mFontColor = color; }
    int getTextAlign() const { return mTextAlign; }
    Sprite* getTextSprite() const { return mSprite; }
    bool isRTLText() const { return mIsRTL; }
    void setAngle(float angle);
    float getAngle() const { return mAngle; }
    int getContentMode() const { return mContentMode; }
    void setSpriteVisible(bool visible);

private:
    struct Embed {
        int kind;  // 0 picture, 1 placeholder, 2 template element
        Material* material;
        UIElement* element;
    };
    // Replaces the markup tags of `text` by reserved rectangles; the entries in order.
    void processMarkup(std::string& text, std::vector<Embed>& embeds);

    int mContentMode = cmParentFit;
    simple_string<32> mFontName = "Bender";
    int mFontSize = 14;
    uint32_t mFontColor = 0xFFFFFFFF;
    int mTextAlign = 0;
    float mMaxWidth = 0.f;
    float mMaxHeight = 0.f;
    int mMaxLines = 0;
    bool mEllipsis = false;
    int mLineSpacing = 0;
    float mAngle = 0.f;
    bool mIsRTL = false;
};
