#pragma once
// Every event id that the engine and the game send or listen to, declared here and
// nowhere else. Ids are fixed numbers shared by sender and receivers; each sender fixes
// what its data holds (the comment after each id). Engine, application shell and
// platform layer use ids below 128, game modules 128 and up.

#include <cstdint>

// X(name, id)  data
#define KORVESSA_EVENT_IDS(X)                                                                                    \
    X(EVENT_APP_ACTIVATED, 1)               /* none */                                                           \
    X(EVENT_APP_DEACTIVATED, 2)             /* none */                                                           \
    X(EVENT_INPUT, 3)                       /* the input record */                                               \
    X(EVENT_BACK_KEY, 4)                    /* none */                                                           \
    X(EVENT_INITIAL_LOADING_COMPLETE, 5)    /* none */                                                           \
    X(EVENT_MEMORY_WARNING, 6)              /* none */                                                           \
    X(EVENT_MEMORY_ALLOCATION_FAILURE, 7)   /* the requested size */                                             \
    X(EVENT_UNUSED_8, 8)                    /* the game root listens; nothing sends it */                        \
    X(EVENT_NOTIFICATIONS_AVAILABILITY, 9)  /* 0 or 1 */                                                         \
    X(EVENT_RENDER_FRAME_BEGIN, 11)         /* none */                                                           \
    X(EVENT_RENDER_FRAME_END, 12)           /* none */                                                           \
    X(EVENT_APP_BACKGROUND, 13)             /* none */                                                           \
    X(EVENT_APP_FOREGROUND, 14)             /* none */                                                           \
    X(EVENT_APP_SHUTDOWN, 15)               /* none */                                                           \
    X(EVENT_RENDER_SIZE_CHANGED, 20)        /* none */                                                           \
    X(EVENT_DEBUG_DRAW_2D, 21)              /* none; listeners draw in 2D view space */                          \
    X(EVENT_DEBUG_DRAW_3D, 22)              /* none; listeners draw in world space */                            \
    X(EVENT_CONFIG_CHECK_FINISHED, 30)      /* int32_t* result */                                                \
    X(EVENT_CONFIGS_UPDATED, 31)            /* uint64_t* mask of updated documents, null for all */              \
    X(EVENT_CONFIGS_APP_START_ANSWER, 32)   /* plist::Elem* application-start answer */                          \
    X(EVENT_CONTENT_REQUEST_COMPLETE, 33)   /* int32_t* result code */                                           \
    X(EVENT_CONTENT_DOWNLOAD_PROGRESS, 34)  /* progress 0..10000 as the pointer value */                         \
    X(EVENT_CONTENT_DOWNLOAD_COMPLETE, 35)  /* 1 done, 0 failed as the pointer value */                          \
    X(EVENT_CONTENT_PACKAGE_APPLIED, 36)    /* char* package name */                                             \
    X(EVENT_CONTENT_PACKAGE_FAILED, 37)     /* char* package name */                                             \
    X(EVENT_CONTENT_SET_UP, 38)             /* none */                                                           \
    X(EVENT_CONTENT_APP_START_ANSWER, 39)   /* plist::Elem* application-start answer */                          \
    X(EVENT_TASK_FINISHED, 50)              /* task::FinishedTaskInfo* */                                        \
    X(EVENT_VIDEO_AD_SHOWN, 61)             /* {service, success} record */                                     \
    X(EVENT_VIDEO_AD_LOADED, 62)            /* {service, loaded} record */                                       \
    X(EVENT_PURCHASE_PRODUCTS_UPDATED, 66)  /* none: the store's titles and prices arrived */                    \
    X(EVENT_PURCHASE_FINISHED, 67)          /* purchase::PurchaseResult*, valid during the call */               \
    X(EVENT_SOUND_SOURCE_STOPPED, 70)       /* SoundSource* */                                                   \
    X(EVENT_VIDEO_STATUS_CHANGED, 71)       /* video::Instance* */                                               \
    X(EVENT_MUSIC_TRACK_FINISHED, 72)       /* simple_string<256>* track name */                                 \
    X(EVENT_VIDEO_FIRST_FRAME, 73)          /* video::Instance* */                                               \
    X(EVENT_RESOURCE_LOADING_PROGRESS, 75)  /* int32_t* percent */                                               \
    X(EVENT_RESOURCE_LOADING_FINISHED, 76)  /* int32_t* 0 done, 1 cancelled */                                   \
    X(EVENT_GS_REQUEST_FINISHED, 80)        /* GSResponseInfo* */                                                \
    X(EVENT_GS_QUEUE_EMPTY, 81)             /* GSQueue* */                                                       \
    X(EVENT_GS_REQUEST_NOTICE, 82)          /* GSConnectionState* */                                             \
    X(EVENT_GS_REQUEST_RETRIED, 83)         /* GSResponseInfo* */                                                \
    X(EVENT_GAME_SOUND_FINISHED, 90)        /* GameSound* leaving the active list */                             \
    X(EVENT_PUSH_REGISTERED, 95)            /* 1 success, 0 failure as the pointer value */                      \
    X(EVENT_GAME_CENTER_LOGGED_IN, 100)     /* none: the game center's login ended */                            \
    X(EVENT_ACHIEVEMENTS, 101)              /* none: nothing sends it; the achievements stop listening */        \
    X(EVENT_CHAT_MESSAGE, 110)              /* chat::AbstractMessageResponse*, valid during the call */          \
    X(EVENT_CHAT_CONNECTION, 111)           /* none: connected (not after a silent rejoin) or failed */          \
    X(EVENT_CHAT_DISCONNECTED, 112)         /* none: down after chat::disconnect */                              \
    X(EVENT_CHAT_ROOM_HISTORY, 113)         /* the room index as the pointer value */                            \
    X(EVENT_ACCOUNT_AUTHENTICATED, 116)     /* none */                                                           \
    X(EVENT_ACCOUNT_SERVICE_CHANGED, 117)   /* int32_t* service index */                                         \
    X(EVENT_DEFINITIONS_ANSWERED, 118)      /* none */                                                           \
    X(EVENT_LANGUAGE_CHANGED, 120)          /* none */                                                           \
    X(EVENT_ATLAS_LOAD_FAILED, 121)         /* AtlasProblemEvent* */                                             \
    X(EVENT_BATTLE_INPUT, 128)              /* app::InputEvent* of a touch that no page took */                  \
    X(EVENT_SERVER_ERROR, 129)              /* GSResponseInfo* of the failed request */                          \
    X(EVENT_STAR_BASE_READY, 130)           /* gameAPI::StarBase*: the new current star base */                  \
    X(EVENT_SCENE_LOADED, 131)              /* gameAPI::StarBase*: the scene of the base runs */                 \
    X(EVENT_STAR_BASE_REMOVED, 132)         /* gameAPI::StarBase* or null, before the base is deleted */         \
    X(EVENT_ATTACK_STARTED, 133)            /* none */                                                           \
    X(EVENT_ATTACK_FINISHED, 134)           /* GSResponseInfo* of the finish answer */                           \
    X(EVENT_PLAYER_NAME_ANSWERED, 135)      /* gameAPI::profile::PlayerNameAnswer* */                            \
    X(EVENT_PLAYER_FOUND, 136)              /* gameAPI::profile::PlayerFound* */                                 \
    X(EVENT_ATTACK_STATUS_CHANGED, 137)     /* none: the attack session's status changed */                      \
    X(EVENT_CONTENT_QUERY_FINISHED, 139)    /* none: the content query ended (the tier's state tells how) */     \
    X(EVENT_CONTENT_DOWNLOAD_FINISHED, 140) /* bool*: the starter content was opened; null after a failure */    \
    X(EVENT_CONTENT_PROGRESS_CHANGED, 141)  /* none */                                                           \
    X(EVENT_GAME_LISTENS_TO_INPUT, 142)     /* none */                                                           \
    X(EVENT_CONTENT_DOWNLOAD_SIZE, 143)     /* the size in bytes as the pointer value */                         \
    X(EVENT_NEWS_WAITING, 144)              /* none: an unseen news item or a private message waits */           \
    X(EVENT_VIDEO_PACK_DOWNLOADED, 145)     /* none: a video pack's archive was written */                       \
    X(EVENT_VIDEO_PACK_REFUSED, 146)        /* none: a video pack waits for Wi-Fi */                             \
    X(EVENT_IMAGE_WORKER_IDLE, 147)         /* none: the image worker handed back its last task */               \
    X(EVENT_GAME_SHUTDOWN, 148)             /* none: the game session ended */                                   \
    X(EVENT_BASE_SIDE_SWITCHED, 149)        /* none: the own base switched between planet and space */         \
    X(EVENT_VIP_LEVEL_UP, 150)              /* none: a VIP level was reached */

enum EventId : uint8_t {
#define KORVESSA_EVENT_ID_ENUMERATOR(name, id) name = id,
    KORVESSA_EVENT_IDS(KORVESSA_EVENT_ID_ENUMERATOR)
#undef KORVESSA_EVENT_ID_ENUMERATOR
};

namespace event_ids {

constexpr uint8_t kAll[] = {
#define KORVESSA_EVENT_ID_VALUE(name, id) id,
    KORVESSA_EVENT_IDS(KORVESSA_EVENT_ID_VALUE)
#undef KORVESSA_EVENT_ID_VALUE
};

constexpr bool allDistinct() {
    for (unsigned i = 0; i < sizeof(kAll); ++i)
        for (unsigned j = i + 1; j < sizeof(kAll); ++j)
            if (kAll[i] == kAll[j]) return false;
    return true;
}
// Two names for one id is how senders and receivers drift apart.
static_assert(allDistinct(), "an event id is declared twice");

}  // namespace event_ids
