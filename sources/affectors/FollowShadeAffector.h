#pragma once
// Makes the owner's animated sprite a shade of a battle unit or hero: ten times a second
// it records where the unit is, on which layer and with which animation, and walks the
// shade along that path at its own speed, showing the recorded animation. Recording
// stops when the unit dies or leaves the battle (or its picture is destroyed); the shade
// then plays out the path and waits at its end. It cannot be copied.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "core/live_ref.h"
#include "game/GameSprite/GameSpriteAffector.h"
#include "sources/affectors/affector_buffer.h"

class AnimSprite;
class GameLuaObject;

class FollowShadeAffector final : public PooledAffector<FollowShadeAffector, TimeRangeAffector> {
public:
    struct Record {
        glm::vec2 position;
        int32_t layer;
        int32_t framesStorage;  // -1 when the frames are in no storage slot
    };
    static constexpr float kRecordInterval = 0.1f;

    FollowShadeAffector(float start, float end, AnimSprite* target, glm::vec2 speed, GameLuaObject* owner,
                        glm::vec2 offset);
    bool update(GameSprite* owner, float dt) override;
    GameSprite::Affector* clone() const override;

    const std::vector<Record>& getRecords() const { return mRecords; }
    int32_t getCurrentIndex() const { return mCurrentIndex; }
    bool isRecording() const { return mTargetAnimSprite.isSet(); }

private:
    void checkUnit();
    void makeRecord();
    bool bind(GameSprite* owner);
    glm::vec2 ownerScreenPosition();
    void takeRecord(AnimSprite* shade, const Record& r);

    LiveRef<AnimSprite> mTargetAnimSprite;
    glm::vec2 mSpeed;
    LiveRef<AnimSprite> mShadeSprite;
    glm::vec2 mOffset;
    std::vector<Record> mRecords;
    float mRecordTimer = 0.f;
    int32_t mCurrentIndex = -1;
    glm::vec2 mShadePosition{0.f, 0.f};
    LiveRef<GameLuaObject> mOwner;
    glm::vec2 mOwnerCell{0.f, 0.f};
};
