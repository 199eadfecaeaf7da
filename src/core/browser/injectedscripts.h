#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The two scripts the browser injects into every frame. The bridge gives a page whose whole
// origin (scheme, host and port, as window.location.origin writes it) is in `allowedOrigins`
// window.chrome.webview.postMessage, forwarding to the "nimbrel" channel; a frame of the same
// host on another port gets nothing. The other posts "delete" when the address's query or
// fragment of a page whose host is in `allowedHosts` mentions "deleted".
QString bridgeScript(const QStringList &allowedOrigins);
QString deletedProfileScript(const QStringList &allowedHosts);

// The token a page's clipboard read is asked for with, followed by the page's secret, the
// request's name and the asking document's origin.
inline const QString clipboardReadToken = QStringLiteral("\u2063nimbrel-clipboard-read ");

// One clipboard read a document asked for, as its console message carries it.
struct ClipboardReadRequest
{
    QString request;
    QString origin;
};
// The request in a console message, when it carries the page's `secret`. The secret is known
// to the script in each frame and to no page script, so a frame cannot ask in another's name.
std::optional<ClipboardReadRequest> parseClipboardReadRequest(const QString &message, const QString &secret);

// Makes navigator.clipboard.readText() and read() ask first, in every frame: the call logs
// the token, `secret`, a request name and the document's own origin (taken before the page's
// own scripts run) through the console, and waits for clipboardReadAnswerScript with that
// name. Allowed, the engine's own read runs; denied, the page gets the engine's usual
// NotAllowedError.
QString clipboardReadScript(const QString &secret);
// Run in the top document's isolated world: hands the answer to every frame of the page.
QString clipboardReadAnswerScript(const QString &request, bool allowed);

// The token a document logs when every capture (microphone, camera, screen) it started has
// ended, followed by the page's secret.
inline const QString captureEndedToken = QStringLiteral("\u2063nimbrel-capture-ended ");
// Follows the captures a document starts; `window.__nimbrelStopCapture()` ends them all (and
// those still on their way as they arrive) and logs the token.
QString captureTrackingScript(const QString &secret);
inline const QString captureStopScript = QStringLiteral(
    "window.__nimbrelStopCapture && window.__nimbrelStopCapture()");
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
