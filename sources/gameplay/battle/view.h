#pragma once
// What the battle model asks of the screen. The model links no graphics: logics hold the
// sprites scripts hand them as opaque handles and place them through the installed view.
// The base view does nothing (headless battles, tests); the client installs the sprite
// view of sources/gameplay/view. Add a kind's needs here as a virtual that does nothing.

#include <cstdint>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "sources/gameAPI/logic/ScriptArg.h"

namespace battle {

// A sprite of the screen, never dereferenced by the model.
struct ViewSprite;
// A playing sound instance, never dereferenced by the model.
struct ViewSound;

class View {
public:
    virtual ~View() = default;

    // A missing sprite counts as hidden.
    virtual bool isVisible(const ViewSprite*) const { return false; }
    // A mark of the sprite as it stands now, and whether the sprite so marked still
    // stands: logics keep scripts' sprites, which a script may destroy at any time.
    virtual uint64_t markSprite(const ViewSprite*) const { return 0; }
    virtual bool isSpriteLive(const ViewSprite*, uint64_t /*mark*/) const { return true; }
    virtual void setVisible(ViewSprite*, bool) {}
    virtual void setPosition(ViewSprite*, glm::vec2) {}
    // The sprite's draw layer (depth).
    virtual void setDepth(ViewSprite*, int32_t) {}
    virtual void setRotation(ViewSprite*, float /*degrees*/) {}
    virtual void setAlpha(ViewSprite*, float) {}
    virtual void setColor(ViewSprite*, float /*r*/, float /*g*/, float /*b*/, float /*a*/) {}
    // Advances an animated sprite; false when the sprite has no animation.
    virtual bool advanceAnimation(ViewSprite*, float /*dt*/) { return true; }
    // Plays a sound template once, without an owner.
    virtual void playSound(const char* /*templateName*/) {}
    // Starts the looping sound of a template; stopping it fades it out over `fadeSeconds`
    // (0 stops it at once).
    virtual void startLoopSound(const char* /*templateName*/) {}
    virtual void stopLoopSound(const char* /*templateName*/, float /*fadeSeconds*/) {}

    // Towers' sprites. Frames 0..lastFrame of a frame pattern (one integer conversion, the
    // frame number) into a frame storage: its id, -1 when none could be loaded.
    virtual int32_t loadAnimFrames(const char* /*pattern*/, int32_t /*lastFrame*/) { return -1; }
    virtual void releaseAnimFrames(int32_t /*storage*/) {}
    // An animated sprite of a frame storage, and a plain sprite by name, on a layer; null
    // when none can be made. The model deletes what it creates.
    virtual ViewSprite* createAnimSprite(int32_t /*storage*/, int32_t /*layer*/) { return nullptr; }
    virtual ViewSprite* createSprite(const char* /*name*/, int32_t /*layer*/) { return nullptr; }
    virtual void deleteSprite(ViewSprite*) {}
    virtual int32_t getAnimStorage(const ViewSprite*) const { return -1; }
    // Switches an animated sprite to another storage, restarting at frame 0.
    virtual void setAnimStorage(ViewSprite*, int32_t /*storage*/) {}
    // Shows a frame; kLastFrame the last one.
    static constexpr int32_t kLastFrame = -1;
    virtual void setFrame(ViewSprite*, int32_t /*frame*/) {}
    virtual bool isAtLastFrame(const ViewSprite*) const { return true; }
    virtual void setFrameRate(ViewSprite*, float /*framesPerSecond*/) {}
    virtual float getAlpha(const ViewSprite*) const { return 1.f; }
    virtual glm::vec2 getPosition(const ViewSprite*) const { return {0.f, 0.f}; }
    // Towers' attack sounds: whether a template of that name exists, a one-shot play at a
    // screen point, and an instance of a looping one (null when none could start).
    virtual bool hasSoundTemplate(const char* /*templateName*/) const { return false; }
    virtual void playSoundAt(const char* /*templateName*/, glm::vec2 /*point*/) {}
    virtual ViewSound* startSoundInstance(const char* /*templateName*/, glm::vec2 /*point*/) { return nullptr; }
    // Pauses an instance (sound state 2), or stops and deletes it.
    virtual void pauseSoundInstance(ViewSound*) {}
    virtual void stopSoundInstance(ViewSound*) {}
};

// Every call the battle makes into scripts, declared once with its argument kinds: the
// methods of map objects' script objects, and the global functions ("Table.name" for a
// function of a table).
std::span<const gameAPI::ScriptCallback> scriptMethods();
std::span<const gameAPI::ScriptCallback> scriptGlobals();
const gameAPI::ScriptCallback* findScriptMethod(std::string_view name);
const gameAPI::ScriptCallback* findScriptGlobal(std::string_view name);
// False, with a logged error, for a name not declared or arguments of other kinds. The
// call still goes ahead: the scripts decide what a stray call does.
bool checkMethodCall(std::string_view name, std::span<const gameAPI::ScriptArg> args);
bool checkGlobalCall(std::string_view name, std::span<const gameAPI::ScriptArg> args);

// The installed view; the base view when none is.
View& view();
// Installs `v` (not owned); null puts the base view back.
void setView(View* v);
// The view installed; null while the base view serves.
View* installedView();

}  // namespace battle
