#pragma once

#include <QString>
#include <QStringList>

// The two scripts the browser injects into every frame. The bridge gives a page whose whole
// origin (scheme, host and port, as window.location.origin writes it) is in `allowedOrigins`
// window.chrome.webview.postMessage, forwarding to the "nimbrel" channel; a frame of the same
// host on another port gets nothing. The other posts "delete" when the address's query or
// fragment of a page whose host is in `allowedHosts` mentions "deleted".
QString bridgeScript(const QStringList &allowedOrigins);
QString deletedProfileScript(const QStringList &allowedHosts);

// Keeps a form that is aimed at a new window ("_blank") in the browser's own view, with its
// method and body: a new-window request carries only an address, so a POST would arrive as
// an empty GET. Runs in the application's own script world, in every frame.
QString sameViewFormScript();

// document.documentElement.style.colorScheme for an AppTheme value: "light", "dark" or ''.
QString colorSchemeScript(const QString &appTheme);
