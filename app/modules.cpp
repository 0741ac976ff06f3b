#include "app/modules.h"

#include "common/script/account_exports.h"
#include "common/script/consent_exports.h"
#include "common/script/engine_exports.h"
#include "common/script/game_center_exports.h"
#include "common/script/localization_exports.h"
#include "common/script/notification_exports.h"
#include "common/script/resource_loader_exports.h"
#include "core/file/script/file_exports.h"
#include "core/plist/script/elem_exports.h"
#include "core/script/time_date_exports.h"
#include "game/GameSprite/script/game_sprite_exports.h"
#include "game/script/game_sound_exports.h"
#include "game/script/shaker_exports.h"
#include "graphics/script/debug_draw_exports.h"
#include "graphics/script/entity_exports.h"
#include "graphics/script/material_exports.h"
#include "graphics/script/sprite_exports.h"
#include "media/script/video_exports.h"
#include "network/GSProtocol/script/response_exports.h"
#include "network/chat/script/chat_exports.h"
#include "sources/account/script/game_account_exports.h"
#include "sources/affectors/affector_buffer.h"
#include "sources/affectors/script/affector_exports.h"
#if KORVESSA_DEVELOPER_TOOLS
#include "sources/developer/script/dev_center_exports.h"
#endif
#include "sources/gameAPI/dates/script/dates_exports.h"
#include "sources/gameAPI/logic/script/StarBaseRequests_exports.h"
#include "sources/gameAPI/logic/script/StarBaseSupport.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"
#include "sources/gameplay/perf_manager/script/perf_manager_exports.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/gameplay/script/gamesprite_listener_exports.h"
#include "sources/network/script/gs_async_exports.h"
#include "sources/pages/ScriptPages.h"
#include "sources/root/script/root_exports.h"
#include "sources/tools/lua_support/GameSession_exports.h"
#include "sources/tools/lua_support/ProfileSupport.h"
#include "sources/tools/script/game_random_exports.h"
#include "sources/tools/script/game_tools_exports.h"
#include "sources/tools/script/popup_queue_exports.h"
#include "tools/performance_tester/script/performance_tester_exports.h"
#include "ui/script/ui_element_exports.h"
#include "ui/script/ui_prop_exports.h"

namespace startup {

// Game modules first, then the engine's. Everything called here runs before main, so it
// may only touch state that is constant-initialised or made on first use. Modules whose
// contributions are global objects with their initial values need no call. Each call
// adds its contributions once, however often it runs.
void registerModules() {
    affector_buffer::registerCreators();
    pages::registerAll();  // page creators, page functions, "InitPageType"
    registerGameplayExports();        // map objects and positions as effect arguments
    registerToolFunctionExports();    // durations and animation-frame groups
    registerGameRandomExports();
    registerGameSpriteToolExports();  // game-sprite variants, particle templates and queues
    registerAffectorExports();        // affector factories and controls
    registerPopupQueueExports();
    registerGSAsyncExports();         // script-driven server requests
    registerRootExports();
    registerGameToolsExports();
#if KORVESSA_DEVELOPER_TOOLS
    registerDevCenterExports();  // the developer center's globals
#endif
    registerGameSpriteListenerExports();  // the last tool function
    registerStarBaseSupportExports();  // the star base, its buildings and their constants
    registerProfileSupportExports();   // the army helpers, heroes, modules and artifacts
    registerStarBaseRequestExports();  // the scripts' star-base requests
    registerPurchaseExports();         // the purchase items
    registerGameSessionSupport();      // the game session's globals and its script hooks
    registerBigRequestLoaderExports(); // large cached requests
    registerProtocolExports();         // the user-action queue and the scripts' own actions
    registerNewsExports();             // the news
    registerGdprExports();             // the privacy agreements
    registerVideoRequestLoaderExports();  // the video packs
    registerPerfManagerExports();      // the performance tier and its content zips
    registerMigrationExports();        // account migration and coupons
    registerGameAccountExports();      // the game account
    registerDatesExports();            // the dates feature
    registerTextureModeExports();     // the entry module's texture-mode questions

    // The engine's script exports: property lists, times, files and resources; engine
    // services and the chat; localization, the account and the engine's flags; materials
    // and textures, sprites, 3D entities, the screen shaker, game sprites, game sounds, UI
    // elements and their properties; then the version, the game center, the video
    // functions and text case.
    registerElemExports();  // property lists, files, local time, the resource loader
    registerFileExports();
    registerTimeDateExports();
    registerResourceLoaderExports();
    registerPerformanceTesterExports();  // engine services
    registerNotificationExports();
    registerConsentExports();
    registerDebugDrawExports();
    registerResponseExports();
    registerChatExports();  // the chat's functions and its message class
    registerLocalizationExports();  // localization, the account, the engine's flags
    registerAccountExports();
    registerEngineFlagExports();
    registerMaterialExports();
    registerSpriteExports();
    registerEntityExports();
    registerShakerExports();
    registerGameSpriteExports();
    registerGameSoundExports();
    registerUIPropExports();
    registerUIElementExports();
    registerEngineVersionExport();  // the engine's last functions
    registerGameCenterExports();
    registerVideoExports();
    registerTextCaseExports();
}

}  // namespace startup
