#pragma once
// One picture on an element: a sprite of a material, sized to the element, on the
// element's global layer.

#include "ui/elems/UIProp.h"

class Material;

class UIPImage : public UISpriteProp {
public:
    static constexpr int kType = tImage;
    explicit UIPImage(UIElement* owner) : UISpriteProp(owner, false) {}

    int getType() const override { return kType; }
    void onPositionChanged(const glm::vec2& pos) override;
    void onSizeChanged(const glm::vec2& size) override;
    void onScale(const glm::vec2& ratio) override;

    virtual void setSprite(Sprite* sprite);
    virtual void setMaterial(const char* name, bool useMaterialSize);
    virtual void setMaterial(Material* material, bool useMaterialSize);

    Material* getMaterial() const;
    void setAddEffect(bool on);
    void setNearestFiltering(bool on);
    void setFlipX(bool on);
    void setFlipY(bool on);
    void setColor(uint32_t argb);
    void setAngle(float angle);
    float getAngle() const { return mAngle; }
    bool adjustColor(float hue, float saturation, float brightness);
    Sprite* getImageSprite() const { return mSprite; }

private:
    void setFlag(bool& field, uint32_t bit, bool on);

    bool mAddEffect = false;
    bool mNearestFiltering = false;
    bool mFlipX = false;
    bool mFlipY = false;
    float mAngle = 0.f;
};
