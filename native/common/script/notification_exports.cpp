// Binding file of local notifications.

#include "common/script/notification_exports.h"

#include <cstdint>

#include "core/platform_callbacks.h"
#include "lua/luaBind.h"

namespace {

bool schedule(const char* text1, const char* text2, int32_t number1, int32_t number2, bool flag1, bool flag2,
              const char* text3) {
    auto hook = gPlatformCallbacks.scheduleLocalNotification;
    return hook && hook(text1, text2, number1, number2, flag1, flag2, text3);
}

bool cancel(int32_t id) {
    if (!gPlatformCallbacks.cancelLocalNotification) return false;
    gPlatformCallbacks.cancelLocalNotification(id);
    return true;
}

bool cancelAll() {
    if (!gPlatformCallbacks.cancelAllLocalNotifications) return false;
    gPlatformCallbacks.cancelAllLocalNotifications();
    return true;
}

}  // namespace

void registerNotificationExports() {
    lua::addFunction<"notification_scheduleLocalNotification", &schedule>();
    lua::addFunction<"notification_cancelLocalNotification", &cancel>();
    lua::addFunction<"notification_cancelAllLocalNotifications", &cancelAll>();
}
