/*
 * Keeps the wording of the permissions in one table and serves it as stored word, Settings title
 * and prompt question. `wordingOf` finds a row by permission, `permissionFromKey` by word. Titles
 * and questions are translated on each call, so they follow the translators installed at that
 * moment.
 */
#include "permissions/sitepermission.h"

#include <QCoreApplication>

#include <array>

namespace {

struct Wording
{
    SitePermission permission;
    const char *key;
    const char *title;
    const char *request; // %1 is the host
};

// `QT_TRANSLATE_NOOP` only marks a text for extraction; the `translate` calls below must name the
// same context, "SitePermission", or they find no translation. The keys end up in the permissions
// file: after renaming one, answers stored under the old word are left out on the next load. A new
// enumerator needs a row here and a larger array size.
constexpr std::array<Wording, 10> wordings{{
    {SitePermission::microphone, "microphone", QT_TRANSLATE_NOOP("SitePermission", "Microphone"),
     QT_TRANSLATE_NOOP("SitePermission", "%1 wants to use your microphone")},
    {SitePermission::camera, "camera", QT_TRANSLATE_NOOP("SitePermission", "Camera"),
     QT_TRANSLATE_NOOP("SitePermission", "%1 wants to use your camera")},
    {SitePermission::cameraAndMicrophone, "camera-and-microphone",
     QT_TRANSLATE_NOOP("SitePermission", "Camera and microphone"),
     QT_TRANSLATE_NOOP("SitePermission", "%1 wants to use your camera and microphone")},
    {SitePermission::screenSharing, "screen-sharing", QT_TRANSLATE_NOOP("SitePermission", "Screen sharing"),
     QT_TRANSLATE_NOOP("SitePermission", "%1 wants to share your screen")},
    {SitePermission::notifications, "notifications", QT_TRANSLATE_NOOP("SitePermission", "Notifications"),
     QT_TRANSLATE_NOOP("SitePermission", "%1 wants to show notifications")},
    {SitePermission::location, "location", QT_TRANSLATE_NOOP("SitePermission", "Location"),
     QT_TRANSLATE_NOOP("SitePermission", "%1 wants to know your location")},
    {SitePermission::pointerLock, "pointer-lock", QT_TRANSLATE_NOOP("SitePermission", "Pointer lock"),
     QT_TRANSLATE_NOOP("SitePermission", "%1 wants to lock and hide your pointer")},
    {SitePermission::clipboardRead, "clipboard-read", QT_TRANSLATE_NOOP("SitePermission", "Clipboard"),
     QT_TRANSLATE_NOOP("SitePermission", "%1 wants to see text and images copied to the clipboard")},
    {SitePermission::popups, "pop-ups", QT_TRANSLATE_NOOP("SitePermission", "Pop-ups"),
     QT_TRANSLATE_NOOP("SitePermission", "%1 wants to open pop-up windows")},
    {SitePermission::multipleDownloads, "multiple-downloads",
     QT_TRANSLATE_NOOP("SitePermission", "Multiple downloads"),
     QT_TRANSLATE_NOOP("SitePermission", "%1 wants to download multiple files")},
}};

const Wording &wordingOf(SitePermission permission)
{
    for (const Wording &w : wordings) {
        if (w.permission == permission)
            return w;
    }
    return wordings.front(); // every enumerator has a row
}

} // namespace

QString permissionKey(SitePermission permission)
{
    return QString::fromLatin1(wordingOf(permission).key);
}

std::optional<SitePermission> permissionFromKey(const QString &key)
{
    for (const Wording &w : wordings) {
        if (key == QLatin1String(w.key))
            return w.permission;
    }
    return std::nullopt;
}

QString permissionTitle(SitePermission permission)
{
    return QCoreApplication::translate("SitePermission", wordingOf(permission).title);
}

QString promptHost(const QUrl &origin)
{
    const QString host = origin.host();
    // `QUrl::port()` is -1 when the address names no port. Host example.org with port 8443 gives
    // "example.org:8443"; without a port it stays "example.org".
    return origin.port() < 0 ? host : host + QLatin1Char(':') + QString::number(origin.port());
}

QString permissionQuestion(const QUrl &origin, SitePermission permission)
{
    // The host is filled in after translating, because the lookup needs the source text with its
    // %1, and a translation may put the host elsewhere in the sentence.
    return QCoreApplication::translate("SitePermission", wordingOf(permission).request)
        .arg(promptHost(origin));
}
