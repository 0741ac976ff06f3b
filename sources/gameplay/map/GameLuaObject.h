#pragma once
// A battle map object: its place on the grid and the logic it owns, bound one to one to a
// script object by registry reference. It lives in update queue 11, which steps its logic
// at 30 steps a second, and leaving that queue deletes it. Held elsewhere by checked
// references (LiveObject). Script calls go through the hooks of script_calls.h.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/Vary.h"
#include "core/event.h"
#include "core/live_object.h"
#include "sources/gameplay/map/GamePosition.h"

class UpdateLogic;

class GameLuaObject : public Vary, public event::Listener, public LiveObject {
public:
    // The fixed logic step: 1/30 s in single precision.
    static constexpr float kStep = 1.f / 30.f;
    // Logic steps of kStep one update makes at most before the remainder step.
    static constexpr int32_t kMaxSteps = 7;

    GameLuaObject();
    GameLuaObject(const GameLuaObject&) = delete;
    GameLuaObject& operator=(const GameLuaObject&) = delete;
    ~GameLuaObject() override;

    // Makes a map object of the script class `className` (null allowed): the script global
    // "LuaCreateGameObject"(className, object) gives its script object, and the object
    // joins queue 11. Null after a logged error when the script gives no object or the
    // queue refuses it (the object is then destroyed).
    static GameLuaObject* create(const char* className);

    // Places a created object at `position` (its corner cell): the space-platform check for
    // "space_platform", map::checkEstablishHere for every other class. Accepted: the script
    // methods "setupWithAPI" and "establishHere" run and the answer is true. Refused: logged,
    // and the object leaves the update manager and is deleted (`this` is gone); false.
    bool setupLuaMapObject(const char* className, const glm::vec2& position);

    // Whether the object stands for a space platform: a building logic whose script object
    // answers "isProxy" true and "getType" "space_platform".
    bool isSpacePlatform() const;

    // Steps the logic. In a battle: steps of battle::kStep up to the battle clock's count
    // (dt unused). Outside one: one step of dt up to kStep, else up to kMaxSteps steps of
    // kStep and one of the remainder. False at the first step that answers false.
    bool update(float dt) override;
    // Leaving the queue on its own deletes the object.
    void onRemovedFromQueue() override;
    // Forwards to the script method "onEvent"(id).
    void onEvent(uint8_t id, void* data) override;

    GamePosition& getGamePosition() { return mPosition; }
    const GamePosition& getGamePosition() const { return mPosition; }
    // The footprint's corner cell: centre - (size - 1) / 2 on both axes.
    glm::vec2 getCornerCell() const;
    UpdateLogic* getUpdateLogic() const { return mLogic; }
    // Takes ownership; the old logic is deleted first. The logic gets the script reference.
    void setUpdateLogic(UpdateLogic* logic);
    int32_t getScriptRef() const { return mScriptRef; }
    void setScriptRef(int32_t ref);

    // The side game sprites tell when they finish. The model links no sprites, so the
    // script layer makes it (a GameSprite::Listener that calls "onGameSpriteFinish"); the
    // object owns it and deletes it as it goes, which leaves such a sprite nobody to tell.
    class SpriteListenerSide {
    public:
        virtual ~SpriteListenerSide() = default;
    };
    SpriteListenerSide* getSpriteListenerSide() const { return mSpriteListener; }
    // Takes ownership; the previous side is deleted.
    void setSpriteListenerSide(SpriteListenerSide* side);

private:
    int32_t mScriptRef = -1;
    GamePosition mPosition;
    UpdateLogic* mLogic = nullptr;
    int64_t mBattleSteps;  // the battle clock's steps run; -1 made outside a battle
    SpriteListenerSide* mSpriteListener = nullptr;
};

namespace gameplay {

// Calls a script object's method by name with the object as its only argument and gives
// the number it answers; a failed call is logged by the script side and answers 0.
using ScriptNumberCall = float (*)(int32_t scriptRef, const char* method);
// Installed by the script layer; null leaves the model without script calls.
void setScriptNumberCall(ScriptNumberCall call);
ScriptNumberCall scriptNumberCall();

// Called first by every map object's destructor (the battle input drops its selection).
using ObjectDestroyedHook = void (*)(GameLuaObject* object);
void setObjectDestroyedHook(ObjectDestroyedHook hook);

}  // namespace gameplay

// The script object's answer to `method` as a number; 0 after a logged error when the
// call fails or no script layer is installed.
float callLuaObjFunc(int32_t scriptRef, const char* method);
