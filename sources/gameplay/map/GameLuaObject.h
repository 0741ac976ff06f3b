#pragma once
// A battle map object: its place on the grid and the logic it owns, bound to a script
// object by reference. Held elsewhere by checked references (LiveObject), since the
// battle deletes it when it leaves the map.

#include <cstdint>

#include "core/live_object.h"
#include "sources/gameplay/map/GamePosition.h"

class UpdateLogic;

class GameLuaObject : public LiveObject {
public:
    GameLuaObject() = default;
    GameLuaObject(const GameLuaObject&) = delete;
    GameLuaObject& operator=(const GameLuaObject&) = delete;
    virtual ~GameLuaObject();

    GamePosition& getGamePosition() { return mPosition; }
    const GamePosition& getGamePosition() const { return mPosition; }
    UpdateLogic* getUpdateLogic() const { return mLogic; }
    // Takes ownership; the old logic is deleted first. The logic gets the script reference.
    void setUpdateLogic(UpdateLogic* logic);
    int32_t getScriptRef() const { return mScriptRef; }
    void setScriptRef(int32_t ref);

private:
    int32_t mScriptRef = -1;
    GamePosition mPosition;
    UpdateLogic* mLogic = nullptr;
};

namespace gameplay {

// Calls a script object's method by name with the object as its only argument and gives
// the number it answers; a failed call is logged by the script side and answers 0.
using ScriptNumberCall = float (*)(int32_t scriptRef, const char* method);
// Installed by the script layer; null leaves the model without script calls.
void setScriptNumberCall(ScriptNumberCall call);

}  // namespace gameplay

// The script object's answer to `method` as a number; 0 after a logged error when the
// call fails or no script layer is installed.
float callLuaObjFunc(int32_t scriptRef, const char* method);
