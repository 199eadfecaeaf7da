#pragma once

#include <QDBusContext>
#include <QDBusError>
#include <QList>
#include <QObject>
#include <QStringList>

// Stands in for the desktop's file manager on the test's own bus: records what it is asked to
// show, or refuses. Registered at /org/freedesktop/FileManager1 under that name.
class FileManagerStandIn
    : public QObject
    , protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;
    bool refuses = false;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        if (refuses) {
            sendErrorReply(QDBusError::NotSupported, QStringLiteral("not here"));
            return;
        }
        shown.append(uris);
    }
};
