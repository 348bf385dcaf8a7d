/*
 * Gives every caller the same hub, created on first use.
 */
#include "app/app_notification_hub.h"

namespace orvel {

AppNotificationHub &AppNotificationHub::shared()
{
    static AppNotificationHub hub;
    return hub;
}

} // namespace orvel
