#pragma once

#include "permissions/enginepermissions.h"
#include "permissions/permissionprompt.h"
#include "permissions/sitepermission.h"
#include "permissions/sitepermissionstore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <optional>

// Answers the permission requests of the pages it is given: from a remembered decision at
// once, or else by asking the user in a prompt over the page's view. Requests wait in turn,
// one prompt at a time; none is left unanswered.
class SitePermissionBroker : public QObject
{
    Q_OBJECT

public:
    explicit SitePermissionBroker(SitePermissionStore &store, QObject *parent = nullptr);

    // The page's requests are asked over `view` (where the prompt is anchored).
    void attach(QWebEnginePage *page, QWidget *view);

    // Asks for `permission` on behalf of `page` as if the engine had; `reply` gets the answer.
    void request(QWebEnginePage *page, const QUrl &origin, SitePermission permission,
                 std::function<void(bool)> reply);

    PermissionPrompt *prompt() const { return m_prompt; }

private:
    struct Request
    {
        QPointer<QWebEnginePage> page;
        QUrl origin;
        SitePermission permission;
        std::function<void(bool)> reply;
        std::optional<SitePermission> engineAsked; // engine requests, for withdrawal
    };

    void onEngineRequest(QPointer<QWebEnginePage> page, EnginePermissions::Request request);
    void onEngineWithdrawn(QWebEnginePage *page, const QUrl &origin, SitePermission permission);
    void dropOrphanedPrompt();
    void tellEngine();
    void enqueue(Request request);
    void showNext();
    void finish(bool allowed, bool remember);

    SitePermissionStore &m_store;
    QList<Request> m_waiting; // the first one is on screen while m_prompt is
    QPointer<PermissionPrompt> m_prompt;
    QList<QPointer<QWebEnginePage>> m_pages;
    QList<SitePermissionDecision> m_toldEngine;
};
