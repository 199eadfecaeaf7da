#pragma once

#include <QString>
#include <QStringList>

// The two scripts the browser injects into every frame. Both act only on pages whose host
// is in `allowedHosts` (the registration server's): the bridge gives such a page
// window.chrome.webview.postMessage, forwarding to the "nimbrel" channel; the other posts
// "delete" when the page address's query or fragment mentions "deleted".
QString bridgeScript(const QStringList &allowedHosts);
QString deletedProfileScript(const QStringList &allowedHosts);

// Keeps a form that is aimed at a new window ("_blank") in the browser's own view, with its
// method and body: a new-window request carries only an address, so a POST would arrive as
// an empty GET. Runs in the application's own script world, in every frame.
QString sameViewFormScript();

// document.documentElement.style.colorScheme for an AppTheme value: "light", "dark" or ''.
QString colorSchemeScript(const QString &appTheme);
