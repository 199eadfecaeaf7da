#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What a page may ask the user for. Clipboard writes after a gesture need no asking. The last
// two are not the engine's: a pop-up without a click and a second download of one click.
enum class SitePermission {
    microphone,
    camera,
    cameraAndMicrophone,
    screenSharing,
    notifications,
    location,
    pointerLock,
    clipboardRead,
    popups,
    multipleDownloads,
};

// The word a decision is stored under in the permissions file ("microphone", …), and back;
// none for a word no permission has.
QString permissionKey(SitePermission permission);
std::optional<SitePermission> permissionFromKey(const QString &key);

// The permission in plain words, as the Settings list names it: "Microphone", …
QString permissionTitle(SitePermission permission);

// The host as the page names it, with the port when the address has one.
QString promptHost(const QUrl &origin);

// The prompt's question: "chatgpt.com wants to use your microphone".
QString permissionQuestion(const QUrl &origin, SitePermission permission);
