#pragma once
// Named, reference-counted texture rectangles that sprites draw, kept in one list sorted
// by name; single pictures and atlases (one texture plus a property list of frames).

#include <cstdint>

#include <vector>

#include "core/containers/RefCount.h"
#include "core/containers/simple_string.h"

class Texture;
namespace plist {
class Elem;
}
namespace task {
struct CriticalSection;
}

// Payload of event 121 (atlas problem).
struct AtlasProblemEvent {
    int32_t code;
    simple_string<128> text;
};

class Material : public RefCount {
public:
    static Material* create(Texture* texture, const char* name);
    static Material* createFromFile(const char* name, const char* folder, int storage);
    static Material* clone(const Material* material, const char* newName);
    static Material* find(const char* name);
    // The material of that name, found or else loaded from `folder` ("" for the root) of
    // the storage, with one more reference that the caller owns; null when it cannot be
    // loaded. A name or folder that would leave the storage is refused (logged) before
    // any file is read.
    static Material* acquire(const char* name, const char* folder, int storage);
    static void remove(Material* material);
    static bool loadAtlas(const char* name, const char* folder, int storage);
    static bool unloadAtlas(const char* name);
    // One frame of an atlas document: its material name, texture corners and offset.
    struct AtlasFrame {
        simple_string<128> name;
        simple_string<128> frameName;  // as the document spells it
        float x1 = 0.f, y1 = 0.f, x2 = 0.f, y2 = 0.f;
        float offsetX = 0.f, offsetY = 0.f;
    };
    // Reads the frames of an atlas document (either layout); false, with the atlas problem
    // posted and logged, when its format is wrong. `name` names the atlas in messages.
    static bool readAtlasFrames(const plist::Elem& doc, const char* name, bool is2x, std::vector<AtlasFrame>& out);
    static int getNumMaterials();

    static void init();
    static void shutdown();
    static task::CriticalSection* getLock();

    // Bumped by an application restart; a load that outlives one gives up.
    static void setRunNumberQuery(uint32_t (*query)());

    const char* getName() const { return mName.c_str(); }
    Texture* getTexture() const { return mTexture; }
    uint32_t getWidth() const;
    uint32_t getHeight() const;
    float getTexCoordX1() const { return mX1; }
    float getTexCoordY1() const { return mY1; }
    float getTexCoordX2() const { return mX2; }
    float getTexCoordY2() const { return mY2; }
    void setTexCoordX1(float v) { mX1 = v; }
    void setTexCoordY1(float v) { mY1 = v; }
    void setTexCoordX2(float v) { mX2 = v; }
    void setTexCoordY2(float v) { mY2 = v; }
    float getTexOffsetX() const { return mOffsetX; }
    float getTexOffsetY() const { return mOffsetY; }
    void setTexOffsetX(float v) { mOffsetX = v; }
    void setTexOffsetY(float v) { mOffsetY = v; }
    bool isAtlasMember() const { return mAtlasMember; }

    ~Material() override;

private:
    Material(Texture* texture, const char* name);

    simple_string<128> mName;
    Texture* mTexture = nullptr;
    float mX1 = 0.f, mY1 = 0.f, mX2 = 1.f, mY2 = 1.f;
    float mOffsetX = 0.f, mOffsetY = 0.f;
    bool mAtlasMember = false;
};
