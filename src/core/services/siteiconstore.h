#pragma once

#include <QByteArray>
#include <QString>

// The icons of visited services, kept as PNG files in the data folder so that the selector
// shows them from the next start on. A service's name is list text and may hold anything, so
// the file is named by a hash of it: no name can reach outside the folder.
class SiteIconStore
{
public:
    // `folder` is created on the first save; with none, nothing is kept.
    explicit SiteIconStore(QString folder);

    QString pathFor(const QString &service) const;
    // The stored PNG bytes, empty when there are none.
    QByteArray load(const QString &service) const;
    // Replaces the stored icon atomically; false when nothing was written.
    bool save(const QString &service, const QByteArray &png) const;
    // Deletes the stored icon; true when none is left.
    bool remove(const QString &service) const;

private:
    QString m_folder;
};

// The letter shown for a service that has no icon yet: its first letter or digit, upper case,
// or "?" when its name has none.
QString siteBadgeLetter(const QString &service);
