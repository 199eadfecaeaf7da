#pragma once

class QWebEnginePage;
class QWidget;
class SitePermissionBroker;
class UserGestures;

// What engines from Qt WebEngine 6.7 on ask of the application beyond 6.4's requests: which
// screen or window a page may capture (our picker; the engine would otherwise take the whole
// first screen), and passkeys and security keys (our dialog). On older engines the pages keep
// what they had: the engine chooses the screen itself, and a passkey request fails.
namespace NewerEngineRequests {

// Whether this build's engine asks these questions, and why not when it does not.
bool available();
const char *unavailableReason();

// Answers `page`'s requests in dialogs over `anchor`'s window. What the page may not have
// without asking `permissions` (a capture without a gesture) is refused before any dialog; a
// passkey request after the user cancelled one waits for the user's next input to the page in
// `gestures`.
void attach(QWebEnginePage *page, QWidget *anchor, SitePermissionBroker &permissions, UserGestures &gestures);

} // namespace NewerEngineRequests
