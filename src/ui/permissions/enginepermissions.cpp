/*
 * Translates between SitePermission and the permission API of Qt WebEngine, with one of two
 * implementations compiled in by engine version. In both, watch turns an engine signal into a
 * Request whose answer callback carries the decision back, so the caller handles no engine types.
 * setKept writes the engine's own record outside any request, and it is meant for just the
 * permissions engineKeeps accepts.
 */
#include "permissions/enginepermissions.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
// The rest of the file tests this macro rather than the version, so the two implementations cannot
// mix. Qt 6.7.3 compares as 0x060703, below 0x060800, and leaves it undefined.
#define NIMBREL_ENGINE_PERMISSION_OBJECTS 1
#endif

namespace EnginePermissions {

bool engineKeeps(SitePermission permission)
{
    // Adding a permission here means extending keptType and keptFeature too: they turn whatever is
    // not notifications into geolocation.
    return permission == SitePermission::notifications || permission == SitePermission::location;
}

#ifdef NIMBREL_ENGINE_PERMISSION_OBJECTS

namespace {

using Type = QWebEnginePermission::PermissionType;

// An empty result travels on in Request::permission. Both desktop capture kinds become
// screenSharing, so the caller cannot tell whether sound was asked for as well.
std::optional<SitePermission> sitePermissionFor(Type type)
{
    switch (type) {
    case Type::Notifications: return SitePermission::notifications;
    case Type::Geolocation: return SitePermission::location;
    case Type::MediaAudioCapture: return SitePermission::microphone;
    case Type::MediaVideoCapture: return SitePermission::camera;
    case Type::MediaAudioVideoCapture: return SitePermission::cameraAndMicrophone;
    case Type::MouseLock: return SitePermission::pointerLock;
    case Type::DesktopVideoCapture:
    case Type::DesktopAudioVideoCapture: return SitePermission::screenSharing;
    case Type::ClipboardReadWrite: return SitePermission::clipboardRead;
    default: return std::nullopt; // local fonts, and kinds of later engines
    }
}

// Requires a permission that engineKeeps accepts; another one, such as camera, would come out as
// Geolocation.
Type keptType(SitePermission permission)
{
    return permission == SitePermission::notifications ? Type::Notifications : Type::Geolocation;
}

} // namespace

// The engine keeps what it is told (from 6.10 even a camera or a screen, for the page's life)
// and would answer the next request itself: a one-time Allow would hold on, a grant removed in
// Settings stay until restart. So each answer is told and then forgotten, and the engine asks
// again each time; the remembered answers are ours. Only the permissions whose state pages read
// stay told (setKept keeps that record in line with the remembered decisions).
void watch(QWebEnginePage *page, QObject *context, std::function<void(Request)> onRequest,
           std::function<void(const QUrl &, SitePermission)>)
{
    // Having `context` as the receiver ends the connection when it is destroyed. The callback for
    // withdrawn requests stays unnamed because nothing here calls it.
    QObject::connect(
        page, &QWebEnginePage::permissionRequested, context, [onRequest](QWebEnginePermission permission) {
            const std::optional<SitePermission> kind = sitePermissionFor(permission.permissionType());
            onRequest({permission.origin(), kind, [permission, kind](bool allowed) {
                           // The closure holds its own copy of the permission object, so the
                           // answer may come long after the signal has returned; by then the
                           // object may no longer be valid.
                           if (!permission.isValid())
                               return;
                           if (allowed)
                               permission.grant();
                           else
                               permission.deny();
                           // Must follow the grant or denial, which it clears from the engine's
                           // record. An allowed camera gets grant() then reset(), allowed
                           // notifications get grant() alone. Testing `!kind` first keeps an empty
                           // optional from being read.
                           if (!kind || !engineKeeps(*kind))
                               permission.reset();
                       }});
        });
}

void setKept(QWebEnginePage *page, const QUrl &origin, SitePermission permission, std::optional<bool> allowed)
{
    // Looks the record up by origin and type, so a decision can be written without the page having
    // asked.
    const QWebEnginePermission kept = page->profile()->queryPermission(origin, keptType(permission));
    if (!allowed)
        kept.reset();
    else if (*allowed)
        kept.grant();
    else
        kept.deny();
}

void keepDecisionsInMemory(QWebEnginePage *page)
{
    // The policy belongs to the profile, so it covers each page that shares it, not just this one.
    page->profile()->setPersistentPermissionsPolicy(
        QWebEngineProfile::PersistentPermissionsPolicy::StoreInMemory);
}

#else

namespace {

using Feature = QWebEnginePage::Feature;

std::optional<SitePermission> sitePermissionFor(Feature feature)
{
    // Without a default label the compiler can warn about an enumerator that is not handled; a
    // value outside the list falls through to the empty result below.
    switch (feature) {
    case QWebEnginePage::Notifications: return SitePermission::notifications;
    case QWebEnginePage::Geolocation: return SitePermission::location;
    case QWebEnginePage::MediaAudioCapture: return SitePermission::microphone;
    case QWebEnginePage::MediaVideoCapture: return SitePermission::camera;
    case QWebEnginePage::MediaAudioVideoCapture: return SitePermission::cameraAndMicrophone;
    case QWebEnginePage::MouseLock: return SitePermission::pointerLock;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture: return SitePermission::screenSharing;
    }
    return std::nullopt;
}

// Same precondition as engineKeeps: anything but notifications is taken for location.
Feature keptFeature(SitePermission permission)
{
    return permission == SitePermission::notifications ? QWebEnginePage::Notifications
                                                       : QWebEnginePage::Geolocation;
}

} // namespace

void watch(QWebEnginePage *page, QObject *context, std::function<void(Request)> onRequest,
           std::function<void(const QUrl &, SitePermission)> onWithdrawn)
{
    QObject::connect(
        page, &QWebEnginePage::featurePermissionRequested, context,
        [page = QPointer<QWebEnginePage>(page), onRequest](const QUrl &origin, Feature feature) {
            // This API has no request object: the answer names the request by origin and feature
            // alone. The guarded page pointer turns an answer given after the page's destruction
            // into a no-op.
            onRequest({origin, sitePermissionFor(feature), [page, origin, feature](bool allowed) {
                           if (page)
                               page->setFeaturePermission(origin, feature,
                                                          allowed ? QWebEnginePage::PermissionGrantedByUser
                                                                  : QWebEnginePage::PermissionDeniedByUser);
                       }});
        });
    QObject::connect(page, &QWebEnginePage::featurePermissionRequestCanceled, context,
                     [onWithdrawn](const QUrl &origin, Feature feature) {
                         // A withdrawn feature without a SitePermission is dropped, as there is
                         // nothing to name it by.
                         if (const auto permission = sitePermissionFor(feature))
                             onWithdrawn(origin, *permission);
                     });
}

void setKept(QWebEnginePage *page, const QUrl &origin, SitePermission permission, std::optional<bool> allowed)
{
    // No value becomes PermissionUnknown, true a grant and false a denial. The empty case is
    // tested first because `*allowed` may be read only when there is a value.
    page->setFeaturePermission(origin, keptFeature(permission),
                               !allowed   ? QWebEnginePage::PermissionUnknown
                               : *allowed ? QWebEnginePage::PermissionGrantedByUser
                                          : QWebEnginePage::PermissionDeniedByUser);
}

void keepDecisionsInMemory(QWebEnginePage *) {}

#endif

} // namespace EnginePermissions
