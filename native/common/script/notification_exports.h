#pragma once
// Script exports of local notifications: the "notification_" global functions, which
// pass their arguments to the platform's hooks (false where the platform has none).

// Adds the functions to the registration lists.
void registerNotificationExports();
