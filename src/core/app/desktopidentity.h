#pragma once

#include <QString>

// The name of the installed desktop entry without ".desktop": the Wayland app id, the
// notifications' "desktop-entry" hint and the autostart entry's file name all carry it, so that
// docks, notification settings and the tray attribute the windows and notices to the launcher.
inline const QString desktopFileId = QStringLiteral("com.kestmoor.nimbrel");
