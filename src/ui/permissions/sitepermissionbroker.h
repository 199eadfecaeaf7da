#pragma once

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

// The engine's feature in this application's words; none for a feature it does not ask for.
std::optional<SitePermission> sitePermissionFor(QWebEnginePage::Feature feature);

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
        std::optional<QWebEnginePage::Feature> feature; // engine requests, for cancellation
    };

    void onFeatureRequested(QWebEnginePage *page, const QUrl &origin, QWebEnginePage::Feature feature);
    void onFeatureCanceled(QWebEnginePage *page, const QUrl &origin, QWebEnginePage::Feature feature);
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
