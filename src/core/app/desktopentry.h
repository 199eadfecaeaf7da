#pragma once

#include <QString>

// The name the desktop knows the application by: the id of its desktop entry (the .desktop
// file's name without the extension), which is also the class of its X11 windows (the entry's
// StartupWMClass) and its Wayland app id. One value, so that the shell ties the windows, the
// notifications and the launcher to the same entry.
namespace DesktopEntry {

inline QString id()
{
    return QStringLiteral("com.kestmoor.nimbrel");
}

} // namespace DesktopEntry
