#pragma once

#include "background/servicebadges.h"

#include <QIcon>

// `icon` with the badge drawn over its top right corner: a red dot, or a count in it where the
// icon is large enough to read one. Without a badge, `icon` itself.
QIcon badgedIcon(const QIcon &icon, const ServiceBadge &badge);

// The text beside a service in a menu: its name, and the count where there is one.
QString badgedServiceName(const QString &service, const ServiceBadge &badge);
