#pragma once

#include "permissions/enginepermissions.h"
#include "permissions/permissionprompt.h"
#include "permissions/permissionrules.h"
#include "permissions/sitepermission.h"
#include "permissions/sitepermissionstore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <optional>

class UserGestures;

// Answers the permission requests of the pages it is given: from a remembered decision at
// once, or else by asking the user in a prompt over the page's view. Requests wait in turn,
// one prompt at a time, and only over the page that asked: a hidden page's request waits
// until its page is shown, and goes when its page loads another document or closes.
class SitePermissionBroker : public QObject
{
    Q_OBJECT

public:
    enum class Answer { allowed, denied, dismissed };
    using Reply = std::function<void(Answer)>;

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

public slots:
    // A view shows another page now: a prompt over it for the page it showed waits.
    void viewChanged();

signals:
    // The engine was told that `page` may capture (the microphone, the camera, the screen) for
    // `origin`.
    void captureAllowed(QWebEnginePage *page, const QUrl &origin, SitePermission capture);

private:
    struct Request
    {
        QPointer<QWebEnginePage> page;
        QUrl origin;
        std::optional<SitePermission> permission; // none for a question of its own
        QString question;
        PermissionPrompt::Choice choice;
        Reply reply;
        std::optional<SitePermission> engineAsked; // engine requests, for withdrawal
        quint64 id = 0;
    };

    void onEngineRequest(QPointer<QWebEnginePage> page, EnginePermissions::Request request);
    void onEngineWithdrawn(QWebEnginePage *page, const QUrl &origin, SitePermission permission);
    void dropRequestsOf(QWebEnginePage *page);
    void dropPrompt();
    void tellEngine();
    // `gestureSeen`: the request came with a gesture, checked when it arrived.
    void enqueue(Request request, bool gestureSeen = false);
    std::optional<PermissionVerdict> verdictFor(const Request &request, bool gestureSeen) const;
    bool isShown(const Request &request) const;
    void showNext();
    void finish(Answer answer, bool remember);
    Request *promptedRequest();

    SitePermissionStore &m_store;
    UserGestures &m_gestures;
    std::function<QString(const QWebEnginePage *)> m_whose;
    PromptDismissals m_dismissals;
    QList<Request> m_waiting;
    QPointer<PermissionPrompt> m_prompt;
    quint64 m_promptedId = 0; // the request on screen while m_prompt is
    quint64 m_nextId = 1;
    QList<QPointer<QWebEnginePage>> m_pages;
    QList<QPointer<QWebEnginePage>> m_capturesChosen;
    QList<SitePermissionDecision> m_toldEngine;
};
