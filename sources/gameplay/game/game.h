#pragma once
// The game session: turns a star base that arrived from the server into a running scene
// (the game scripts, the chat, the battle map, camera and input, the content check, the
// scene's resources and the base's map objects) and then listens to application, chat,
// input and star-base events on behalf of the scripts. It starts on the first frame in
// which the window is active after event 130 and ends with event 148. Main thread.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include <lua.hpp>

namespace gameAPI {
class Building;
class Decoration;
class GameSession;
class Garbage;
class StarBase;
class StarBaseView;
struct ScriptArg;
struct ScriptCallback;
struct ScriptResult;
}  // namespace gameAPI

namespace game {

// The program's start: the handler of event 130 for the scripts' star-base requests and
// the session's process-wide values. The program's end: the session shut down when it
// runs and the handler taken back.
void initModule();
void shutdownModule();

// Starts the session for gStarBase in `mode` (the deferred start calls it).
void init(int mode);
// Ends the session; when it is not started, only stops listening for the scene's loading
// and the next base.
void shutdown();
// The content and resource check that leads to the scene's loading.
void startSceneLoading();
// Finishes the scene once its resources are loaded.
void onResourcesLoaded();
// The session's one event handler.
void onEvent(uint8_t event, void* data);

// Switches the own base between the planet and the space base without leaving the
// session; the result of the profile module's switch.
bool toggleSpaceStarBase();
// The corporation's chat rooms from the star base (only while the chat is connected).
void updateCorporationChatRoomAddress();
// The speed of the battle's update queues (10 to 14 and 16).
void setBattleSpeed(int speed);
// "video_disable_duration" of the player settings ("1w2d", "36h", ...) in whole hours.
int getVideoDisableDurationHours();

// The per-frame update the scripts call: the camera, the input's hold, the submit countdown.
void update(float dt);
// The scripts listen to input from now on: event 128, then event 142.
void startListenInput();
// Whether the scripts' "luaOnGotDownloadContentSize" gets the content size (event 143).
void setCanReceiveDownloadSize(bool can);
const char* getDownloadSizeReceiver();
// Only the first call asks the platform for push notifications.
void registerForPushNotifications();
// The next start opens the space base when the player has one.
void setDesiredSpaceStarBase(bool desired);
bool isDesiredSpaceStarBase();

bool isStarted();
// The session's side of what the model reaches of it (whether it runs, the battle speed);
// the root installs it once.
gameAPI::GameSession& modelSide();
// Seconds of the battle's game time (queue 16, so it follows the battle speed).
double getGameTime();
int getBattleLayer();

// What the session reaches in the layers above it: the script classes of the star base
// and its objects, the game root and the restart checker. Each may stay null; the
// session then does without (a nil argument, no restart, no handler).
struct Hooks {
    // Makes the scripts' game-API event handler ("luaCreateGameAPIEventHandler") the
    // base's view, its map-object calls going to `map`; the previous handler goes.
    void (*attachEventHandler)(gameAPI::StarBase& base, gameAPI::StarBaseView& map) = nullptr;
    // Frees the handler and gives the base its null view.
    void (*releaseEventHandler)() = nullptr;
    // Each pushes exactly one value: the object as a userdata of its script class, or nil.
    void (*pushStarBase)(lua_State* L, gameAPI::StarBase* base) = nullptr;
    // The same for a map object's model object, or nothing and false for one whose type
    // has no script class (asserted): its twin then hears nothing of it.
    bool (*pushBuilding)(lua_State* L, gameAPI::Building* building) = nullptr;
    bool (*pushGarbage)(lua_State* L, gameAPI::Garbage* garbage) = nullptr;
    bool (*pushDecoration)(lua_State* L, gameAPI::Decoration* decoration) = nullptr;
    // The game root's restart, run as the restart checker runs it.
    void (*restartGame)() = nullptr;
    // The restart checker's activity time becomes now.
    void (*markActivity)() = nullptr;
    // The page to go back to after a scene that did not start, through a fade of `seconds`.
    void (*showReturnPage)(float seconds) = nullptr;
};
void setHooks(const Hooks& hooks);
const Hooks& getHooks();

// Every call the session makes into scripts, declared once with its argument kinds: the
// global functions ("Table.name" for a function of a table) and the method the base's
// map objects hear.
std::span<const gameAPI::ScriptCallback> scriptCallbacks();
const gameAPI::ScriptCallback* findScriptCallback(std::string_view name);
// Calls the declared global `name` through the script layer; a missing function or an
// error is logged as a warning and the session goes on. An undeclared name is logged as an
// error and not called. `result` (may be null) gets the first value given back.
bool callScript(std::string_view name, std::initializer_list<gameAPI::ScriptArg> args = {},
                gameAPI::ScriptResult* result = nullptr);

}  // namespace game
