#pragma once
// The battle map's dressing once its scene is set up: the background tiles of the base's
// surface and the drifting clouds of the map description ("idles"), configured by
// "configs/idle.plist". Clouds live in update queue 13, only at medium performance and
// above, never in an attack or on a space base. Also the source of the heroes' 3D models.
// Main thread only.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/Vary.h"
#include "core/plist/plist.h"

class Entity;
class Sprite;
namespace gameAPI {
class StarBase;
}

namespace map {

// The background tiles of `base`'s surface (the first tile set without a base), then the
// idle scenery; true when the map description is loaded and the tiles were made.
bool createScenery(gameAPI::StarBase* base);

}  // namespace map

namespace idle {

constexpr const char* kConfigPath = "configs/idle.plist";

// Creates queue 13 and the clouds of the map description when the device and `base`
// allow them.
void init(const gameAPI::StarBase* base);
// Frees the idle configuration (the map's end destroys queue 13 with the clouds).
void shutdown();
// One idle object of the map description ("type", "x", "y").
void createIdle(plist::Elem description);
// Whether queue 13 exists.
bool hasObjects();

// A random fraction in [0, 1] from the platform's generator.
float randomFraction();
// `format` with its one integer conversion replaced by `value`; false (nothing written) for a
// format with no conversion, more than one, or one of another kind.
bool formatIndexName(const char* format, int32_t value, char* out, size_t outSize);

class IdleObject : public Vary {
public:
    virtual glm::vec2 getPosition() const = 0;
    virtual void setPosition(glm::vec2 position) = 0;
};

class CloudObject final : public IdleObject {
public:
    static constexpr int32_t kLayer = 5999;

    explicit CloudObject(plist::Elem configuration);
    ~CloudObject() override;
    CloudObject(const CloudObject&) = delete;
    CloudObject& operator=(const CloudObject&) = delete;

    bool update(float dt) override;
    void onRemovedFromQueue() override { delete this; }
    glm::vec2 getPosition() const override;
    void setPosition(glm::vec2 position) override;

    // A new random trip, waiting its delay.
    void startMoving();
    // The trip's point at the current time, spread and scaled by the camera's zoom.
    void place();

    Sprite* getSprite() const { return mSprite; }
    bool isMoving() const { return mMoving; }
    float getScale() const { return mScale; }
    glm::vec2 getStart() const { return mStart; }
    glm::vec2 getEnd() const { return mEnd; }

private:
    plist::Elem mConfig;
    Sprite* mSprite = nullptr;
    glm::vec2 mPosition{0.f, 0.f};
    bool mMoving = false;
    glm::vec2 mStart{0.f, 0.f};
    glm::vec2 mEnd{0.f, 0.f};
    float mDuration = 0.f;
    float mDelay = 0.f;
    float mElapsed = 0.f;
    float mDelayElapsed = 0.f;
    float mScale = 0.f;
};

}  // namespace idle

namespace hero3d {

// The hero model, its skin and its animations (idle, walk, fire) in the data storage.
constexpr const char* kFolder = "models/hero";
constexpr const char* kModel = "hero_model.md5mesh";
constexpr const char* kSkin = "hero_skin";

// A hero's 3D entity of the hero model, which the resource loader loads (and keeps) with its
// skin and animations at the first call. Null, with a logged error, when the model or its
// skin cannot be loaded or no entity is free; null without a renderer. A missing animation
// is logged and left out of the model's table.
Entity* createHero();
// Makes createHero the heroes' source of models for the scene.
void install();

}  // namespace hero3d
