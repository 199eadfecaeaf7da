#pragma once

#include <QIcon>
#include <QString>

class PackageResources;

// The icon for a system symbol name ("chevron.left", "bell.fill", …): the desktop's icon
// theme when it has a matching icon, otherwise our own drawing in resources/icons.
QIcon symbolIcon(const PackageResources &resources, const QString &symbol);
