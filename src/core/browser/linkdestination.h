#pragma once

#include <QUrl>

// Where a link chosen in a page of our own HTML goes (release notes, a notification body):
// such pages never become something else in place.
namespace LinkDestination {

enum class Where {
    inPage,      // the view follows it (a link within the page)
    mainBrowser, // the main window's browser
    desktop,     // the desktop's handler for the scheme (mail program, store, web browser)
    nowhere,     // dropped
};

enum class Policy {
    // Web links open in the main browser, mail links on the desktop, also when they ask for a
    // new window; anything else stays in the page (or, asking for a new window, goes nowhere).
    releaseNotes,
    // Nothing stays in the page: web links open in the main browser, or on the desktop when
    // they ask for a new window; mail and store links on the desktop; other schemes nowhere.
    notificationBody,
};

Where of(Policy policy, const QUrl &url, bool newWindow);

// A link of any page that the desktop's web browser can open (web and mail links); others
// (javascript:, blob:, data:) it cannot.
bool opensInDesktopBrowser(const QUrl &link);

} // namespace LinkDestination
