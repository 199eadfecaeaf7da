#pragma once

#include <QUrl>

#include <functional>

// Where a request to open an address in the window's browser comes from. Each request is
// carried out as it comes: the same address asked for twice loads twice.
enum class OpenOrigin {
    serviceMenu,     // a service chosen in the selector, or the one remembered from the last run
    serviceShortcut, // Control+digit, the Go menu, the tray's list of services
    notification,    // a click on a page's desktop notice
    urlBar,          // an address typed in URL mode
    urlModeLeft,     // the service chosen before URL mode, shown again on leaving it
    toolbar,         // Help, Profile
    dialogLink,      // a link in a sheet or dialog
    commandLine,     // an address given on the command line or handed over by a later start
    library,         // a saved conversation's address
};

// What a dialog that only opens addresses is given instead of the window's state.
using OpenInBrowser = std::function<void(const QUrl &address)>;
// The same for a part of the window that opens addresses for more than one reason.
using BrowserOpener = std::function<void(const QUrl &address, OpenOrigin origin)>;
