#pragma once

#include <QLoggingCategory>

// What becomes of the pages' desktop notifications, and why one is not shown.
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)
