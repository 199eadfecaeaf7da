/*
 * Info messages and above are on by default, debug ones off.
 */
#include "notifications/notificationslog.h"

Q_LOGGING_CATEGORY(lcNotifications, "nimbrel.notifications", QtInfoMsg)
