/*
 * On Linux, sends one ShowItems call over the session bus and returns without waiting for the
 * answer; elsewhere the fallback runs before the function returns.
 */
#include "platform/filemanager.h"

#include <QUrl>

#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#endif

namespace FileManager {

void showFile(const QString &filePath, std::function<void()> otherwise)
{
#if defined(Q_OS_LINUX)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        otherwise();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // Addresses as the interface defines them, encoded (a space as %20, not left raw).
    call << QStringList{QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded)} << QString();
    // No answer within 3000 ms counts as an error, so a silent service also ends in the fallback.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
    // The fallback is moved into the handler, which runs after this function has returned; what it
    // captures must live until then.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, otherwise = std::move(otherwise)] {
                         if (watcher->isError())
                             otherwise();
                         watcher->deleteLater();
                     });
#else
    Q_UNUSED(filePath);
    otherwise();
#endif
}

} // namespace FileManager
