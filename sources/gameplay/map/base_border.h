#pragma once
// The current base border visualiser: which part of the battle map belongs to the base, and
// the geometry that shows it. It works on blocks of 2 x 2 cells (42 x 42 of them). A ground
// base's area is every shown building's footprint widened by about a block; a space base's
// is its platforms, with two rings around them outside an attack. The model keeps the area
// and the meshes' vertices; the client's view (installed as a factory) draws them. Every
// user allows the visualiser to be absent. Main thread only.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace base_border {

enum Type : int32_t { tGround = 0, tSpace = 1 };

constexpr int32_t kBlocks = 42;
// The meshes' vertex capacity: 18 vertices a block.
constexpr uint32_t kMaxVertices = kBlocks * kBlocks * 18;

// Position then texture coordinates: 16 bytes.
struct Vertex {
    float x, y, u, v;
};

class StarBaseBorderVisualizatorBase {
public:
    virtual ~StarBaseBorderVisualizatorBase() = default;
    virtual int32_t getType() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Rebuilds the base area and its drawing.
    virtual void recreate() = 0;
    virtual bool isInsideBase(glm::vec2 cell) const = 0;
    virtual bool isOutsideSpace(glm::vec2 cell) const = 0;
    virtual void setAlwaysVisible(bool on) = 0;
    // The scripts' set-up: show time, fill and outline colours (ARGB), outline layer offset.
    virtual void setup(float showTime, int32_t fillColor, int32_t outlineColor, int32_t outlineLayerOffset) = 0;

    // A block's value; 0 off the blocks.
    uint8_t getBlock(int32_t i, int32_t j) const;
    // The block of a cell (both halves rounding toward zero); false off the blocks.
    static bool blockOf(glm::vec2 cell, int32_t& i, int32_t& j);

protected:
    std::vector<uint8_t> mBlocks = std::vector<uint8_t>(size_t(kBlocks) * kBlocks, 0);
};

// A ground base: blocks 1 inside, 0 outside; fill and outline meshes.
class StarBaseBorderVisualizator : public StarBaseBorderVisualizatorBase {
public:
    static constexpr int32_t kFillLayer = 1020;
    static constexpr float kFillAlpha = 0.15f;
    static constexpr float kOutlineAlpha = 0.6f;

    int32_t getType() const override { return tGround; }
    void show() override {}
    void hide() override {}
    // The area from the shown buildings of update queue 11 (their scripts' "isHidden" and
    // "isBuilding"), then the meshes' vertices.
    void recreate() override;
    bool isInsideBase(glm::vec2 cell) const override;
    bool isOutsideSpace(glm::vec2) const override { return false; }
    void setAlwaysVisible(bool on) override { mAlwaysVisible = on; }
    void setup(float showTime, int32_t fillColor, int32_t outlineColor, int32_t outlineLayerOffset) override;

    // Marks the widened footprint of a building of `size` cells centred on `centre`.
    void addBuilding(glm::vec2 centre, int32_t size);
    void clearBlocks();
    // The fill's and the outline's triangles from the blocks (a full buffer asserts "0").
    void buildMeshes();

    const std::vector<Vertex>& getFillVertices() const { return mFill; }
    const std::vector<Vertex>& getOutlineVertices() const { return mOutline; }
    float getShowTime() const { return mShowTime; }
    int32_t getColor(int32_t index) const { return mColors[index & 1]; }
    int32_t getOutlineLayerOffset() const { return mOutlineLayerOffset; }
    bool isAlwaysVisible() const { return mAlwaysVisible; }

protected:
    std::vector<Vertex> mFill;
    std::vector<Vertex> mOutline;
    int32_t mColors[2] = {0, 0};
    float mShowTime = 2.f;
    int32_t mOutlineLayerOffset = 0;
    bool mAlwaysVisible = false;

private:
    bool isSet(int32_t i, int32_t j) const { return getBlock(i, j) != 0; }
    void addOutlineSide(int32_t i, int32_t j, int32_t side);
};

// A space base: blocks 1 under a platform, 2 and 3 on the rings around them, 99 elsewhere;
// a frame around the buildable area while a space platform is selected.
class StarBaseBorderVisualizatorSpace : public StarBaseBorderVisualizatorBase {
public:
    static constexpr int32_t kFrameLayer = 5900;
    static constexpr float kFrameAlpha = 0.6f;

    int32_t getType() const override { return tSpace; }
    void show() override {}
    void hide() override {}
    // The area from the current star base's space platforms.
    void recreate() override;
    bool isInsideBase(glm::vec2 cell) const override;
    bool isOutsideSpace(glm::vec2 cell) const override;
    void setAlwaysVisible(bool on) override { mAlwaysVisible = on; }
    void setup(float showTime, int32_t fillColor, int32_t outlineColor, int32_t outlineLayerOffset) override;

    // Marks a platform at `position` (its 5 x 5 blocks) and, unless `attack`, its two rings.
    void addPlatform(glm::vec2 position, bool attack);
    void fillOutside();
    int32_t getColor() const { return mColor; }
    // The frame's eight triangles around the buildable area.
    static std::vector<Vertex> frameVertices();
    // The frame's alpha after `dt` toward `target` (fades over 0.25 s, kept in [0, 0.6]).
    static float fadeAlpha(float alpha, float target, float dt);

protected:
    // The frame takes the colour at once, keeping its alpha (the view's frame sprite).
    virtual void onColorChanged() {}
    int32_t mColor = int32_t(0xFFFFFFFFu);
    bool mAlwaysVisible = false;
};

// Makes the visualiser of a space or a ground base; the client installs one that draws.
using Factory = StarBaseBorderVisualizatorBase* (*)(bool isSpace);
void setFactory(Factory factory);
Factory factory();

// Creates the visualiser of a space or a ground base (replacing one left over).
void create(bool isSpace);
void destroy();
// Null when none exists.
StarBaseBorderVisualizatorBase* get();

// The scripts' globals: each does nothing without a visualiser.
void scriptRecreate();
void scriptShow();
void scriptHide();
void scriptSetAlwaysVisible(bool on);
void scriptSetup(float showTime, int32_t fillColor, int32_t outlineColor, int32_t outlineLayerOffset);

}  // namespace base_border
