#pragma once

#include "permissions/sitepermission.h"

#include <QUrl>

#include <functional>
#include <optional>

class QObject;
class QWebEnginePage;

// The engine's permission requests in this application's words, the same on every Qt version:
// Qt WebEngine 6.8 replaced the page's feature signals and its setFeaturePermission by
// QWebEnginePermission objects. Everything that differs between the two lives here.
namespace EnginePermissions {

struct Request
{
    QUrl origin;
    // None for a kind this application does not ask for (it is denied).
    std::optional<SitePermission> permission;
    // Grants or denies the request; does nothing once the page is gone.
    std::function<void(bool allowed)> answer;
};

// Hands each permission request of `page` to `onRequest`, and a withdrawn one (the page no
// longer wants it) to `onWithdrawn`; both for as long as `context` lives. Engines from 6.8 on
// do not report a withdrawn request: answering it later does nothing.
void watch(QWebEnginePage *page, QObject *context, std::function<void(Request)> onRequest,
           std::function<void(const QUrl &origin, SitePermission permission)> onWithdrawn);

// The permissions whose state the engine keeps per origin for the run and lets pages read
// (Notification.permission, the Permissions API); other decisions are given per request.
bool engineKeeps(SitePermission permission);

// Sets the engine's record for `origin` on the profile of `page`: allowed, denied, or asked
// again (none). Only for a permission the engine keeps.
void setKept(QWebEnginePage *page, const QUrl &origin, SitePermission permission,
             std::optional<bool> allowed);

// Makes the profile's engine keep decisions in memory only: the remembered decisions are this
// application's (its permissions file); the engine must not keep its own copy on disk that
// would outlive a removal in Settings. Nothing to do before 6.8.
void keepDecisionsInMemory(QWebEnginePage *page);

} // namespace EnginePermissions
