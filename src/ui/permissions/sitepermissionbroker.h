#pragma once

#include "permissions/enginepermissions.h"
#include "permissions/permissionprompt.h"
#include "permissions/permissionqueue.h"
#include "permissions/sitepermission.h"
#include "permissions/sitepermissionstore.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <optional>

class UserGestures;

// Answers the permission requests of the pages it is given through the queue's rules (a
// remembered decision at once, else one prompt at a time over the page that asked), and
// keeps the engine's own record in step with the remembered decisions. This side holds the
// engine calls and the prompt widget.
class SitePermissionBroker : public QObject
{
    Q_OBJECT

public:
    using Answer = PermissionQueue::Answer;
    using Reply = PermissionQueue::Reply;

    SitePermissionBroker(SitePermissionStore &store, UserGestures &gestures, QObject *parent = nullptr);

    // The page's requests are asked over `view` (where the prompt is anchored); they are
    // asked while `view` shows the page.
    void attach(QWebEnginePage *page, QWidget *view);

    // Asks for `permission` on behalf of `origin` in `page` as if the engine had.
    void request(QWebEnginePage *page, const QUrl &origin, SitePermission permission, Reply reply);
    // The same with the question and buttons given (a download): nothing is remembered unless
    // `remembered` names the permission the answer is kept under.
    void ask(QWebEnginePage *page, const QUrl &origin, const QString &question,
             const PermissionPrompt::Choice &choice, std::optional<SitePermission> remembered, Reply reply);

    PermissionPrompt *prompt() const { return m_prompt; }
    // Whose page a prompt is for ("Chat — Work"), said in the prompt; empty names nobody.
    void setPageNamer(std::function<QString(const QWebEnginePage *page)> whose);

    // Whether a request for `permission` of `origin` in `page` would be refused now without
    // asking (a capture without a gesture, a remembered denial, too many dismissals): what
    // asks the user something of its own first (which screen to share) asks here before.
    bool refusesAtOnce(QWebEnginePage *page, const QUrl &origin, SitePermission permission) const;
    // The user chose in a dialog of ours what `page` may capture, on the gesture that let the
    // dialog open: the engine's screen-sharing request that follows counts as made on it,
    // however long the choice took. Only that one request; a new document starts without.
    void captureChosen(QWebEnginePage *page);

    // While `why` is not empty the desktop cannot serve `permission` (notifications with no
    // notification server): a page's request for it is denied at once, unasked and not
    // remembered, and the engine's record reads "denied" for it, remembered grants too, so that
    // the page learns it as the web platform tells it (a notification fires its error event). An
    // empty `why` brings the remembered decisions back and lets the pages ask again.
    void setUnavailable(SitePermission permission, const QString &why);

public slots:
    // A view shows another page now: a prompt over it for the page it showed waits.
    void viewChanged();

signals:
    // The engine was told that `page` may capture (the microphone, the camera, the screen) for
    // `origin`.
    void captureAllowed(QWebEnginePage *page, const QUrl &origin, SitePermission capture);

private:
    void onEngineRequest(QPointer<QWebEnginePage> page, EnginePermissions::Request request);
    // A page's document is gone (null: the page itself): its questions and its chosen capture go.
    void dropRequestsOf(QWebEnginePage *page);
    void showPrompt(const PermissionQueue::Question &question);
    void dropPrompt();
    void tellEngine();
    // `origin` was refused `permission` for the lack of what serves it: the engine reads
    // "denied" until it is there again.
    void denyWhileUnavailable(const QUrl &origin, SitePermission permission);

    SitePermissionStore &m_store;
    UserGestures &m_gestures;
    PermissionQueue *m_queue;
    std::function<QString(const QWebEnginePage *)> m_whose;
    QPointer<PermissionPrompt> m_prompt;
    QList<QPointer<QWebEnginePage>> m_pages;
    QList<QPointer<QWebEnginePage>> m_capturesChosen;
    QList<SitePermissionDecision> m_toldEngine;
    QMap<SitePermission, QString> m_unavailable; // why each is
    QList<SitePermissionDecision> m_deniedWhileUnavailable;
};
