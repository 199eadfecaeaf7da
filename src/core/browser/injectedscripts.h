#pragma once

#include <QString>
#include <QStringList>

// The two scripts the browser injects into every frame. Both act only on pages whose host
// is in `allowedHosts` (the registration server's): the bridge gives such a page
// window.chrome.webview.postMessage, forwarding to the "nimbrel" channel; the other posts
// "delete" when the page address's query or fragment mentions "deleted".
QString bridgeScript(const QStringList &allowedHosts);
QString deletedProfileScript(const QStringList &allowedHosts);

// The token a page's clipboard read is asked for with, followed by a number for the answer.
inline const QString clipboardReadToken = QStringLiteral("\u2063nimbrel-clipboard-read ");

// Makes navigator.clipboard.readText() and read() ask first: the call logs the token and a
// number through the console (captured before the page's own scripts run), and waits for
// clipboardReadAnswerScript with that number. Allowed, the engine's own read runs;
// denied, the page gets the engine's usual NotAllowedError.
QString clipboardReadScript();
QString clipboardReadAnswerScript(int request, bool allowed);
// Keeps a form that is aimed at a new window ("_blank") in the browser's own view, with its
// method and body: a new-window request carries only an address, so a POST would arrive as
// an empty GET. Runs in the application's own script world, in every frame.
QString sameViewFormScript();

// document.documentElement.style.colorScheme for an AppTheme value: "light", "dark" or ''.
QString colorSchemeScript(const QString &appTheme);
