#include "permissions/sitepermission.h"

#include <array>

namespace {

struct Wording
{
    SitePermission permission;
    const char *key;
    const char *title;
    const char *request; // completes "<host> wants to …"
};

constexpr std::array<Wording, 10> wordings{{
    {SitePermission::microphone, "microphone", "Microphone", "use your microphone"},
    {SitePermission::camera, "camera", "Camera", "use your camera"},
    {SitePermission::cameraAndMicrophone, "camera-and-microphone", "Camera and microphone",
     "use your camera and microphone"},
    {SitePermission::screenSharing, "screen-sharing", "Screen sharing", "share your screen"},
    {SitePermission::notifications, "notifications", "Notifications", "show notifications"},
    {SitePermission::location, "location", "Location", "know your location"},
    {SitePermission::pointerLock, "pointer-lock", "Pointer lock", "lock and hide your pointer"},
    {SitePermission::clipboardRead, "clipboard-read", "Clipboard",
     "see text and images copied to the clipboard"},
    {SitePermission::popups, "pop-ups", "Pop-ups", "open pop-up windows"},
    {SitePermission::multipleDownloads, "multiple-downloads", "Multiple downloads",
     "download multiple files"},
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
    return QString::fromLatin1(wordingOf(permission).title);
}

QString promptHost(const QUrl &origin)
{
    const QString host = origin.host();
    return origin.port() < 0 ? host : host + QLatin1Char(':') + QString::number(origin.port());
}

QString permissionQuestion(const QUrl &origin, SitePermission permission)
{
    return promptHost(origin) + QStringLiteral(" wants to ")
           + QString::fromLatin1(wordingOf(permission).request);
}
