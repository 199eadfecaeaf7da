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

// The token a page's clipboard read is asked for with, followed by a number for the answer.
inline const QString clipboardReadToken = QStringLiteral("\u2063nimbrel-clipboard-read ");

// Makes navigator.clipboard.readText() and read() ask first: the call logs the token and a
// number through the console (captured before the page's own scripts run), and waits for
// clipboardReadAnswerScript with that number. Allowed, the engine's own read runs;
// denied, the page gets the engine's usual NotAllowedError.
QString clipboardReadScript();
QString clipboardReadAnswerScript(int request, bool allowed);
// Logged by documentCommittedScript as a new document of the top frame begins.
inline const QString documentCommittedToken = QStringLiteral("\u2063nimbrel-document-committed");
// Tells the application, through the console, that the top frame has its new document: the
// load has an answer and the page shows it from now on. A page could log the token itself;
// that only says what its own new document would.
QString documentCommittedScript();

// Keeps a form that is aimed at a new window ("_blank") in the browser's own view, with its
// method and body: a new-window request carries only an address, so a POST would arrive as
// an empty GET. Sent by a button, requestSubmit() or submit(). Runs in the page's world,
// where its scripts call submit(), in every frame.
QString sameViewFormScript();

// document.documentElement.style.colorScheme for an AppTheme value: "light", "dark" or ''.
QString colorSchemeScript(const QString &appTheme);
