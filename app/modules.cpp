#include "app/modules.h"

#include "game/script/game_sound_exports.h"
#include "game/shaker.h"
#include "graphics/script/entity_exports.h"
#include "graphics/script/graphics_exports.h"
#include "graphics/script/sprite_exports.h"
#include "media/script/video_exports.h"
#include "sources/affectors/affector_buffer.h"
#include "sources/pages/ScriptPages.h"
#include "ui/script/ui_exports.h"

namespace startup {

// Game modules first, then the engine's. Everything called here runs before main, so it
// may only touch state that is constant-initialised or made on first use. Modules whose
// contributions are global objects with their initial values need no call.
void registerModules() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    affector_buffer::registerCreators();
    pages::registerAll();  // page creators, page functions, "InitPageType"

    // The engine's script exports: textures and materials, sprites, 3D entities, the
    // screen shaker, game sounds, UI elements; then the video functions.
    registerGraphicsExports();
    registerSpriteExports();
    registerEntityExports();
    shaker::registerScriptFunctions();
    registerGameSoundExports();
    ui_lua::registerExports();
    registerVideoExports();
}

}  // namespace startup
