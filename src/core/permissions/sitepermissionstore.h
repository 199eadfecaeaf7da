#pragma once

#include "permissions/sitepermission.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

struct AppFolders;

// One remembered answer: `origin` is scheme://host[:port] of the asking page.
struct SitePermissionDecision
{
    QString origin;
    SitePermission permission;
    bool allowed = false;

    bool operator==(const SitePermissionDecision &) const = default;
};

// The decisions in the permissions file's form, and back. Entries that are not understood
// are left out; of two entries for one origin and permission the later one counts.
QList<SitePermissionDecision> parseSitePermissions(const QByteArray &json);
QByteArray sitePermissionsJson(const QList<SitePermissionDecision> &decisions);

// The user's remembered permission answers per origin, kept in one file in the data folder
// so they survive restarts. Every change replaces the file atomically.
class SitePermissionStore : public QObject
{
    Q_OBJECT

public:
    // Keeps the decisions in `file`, read when they are first asked for (a page asking, the
    // settings list), so the window's first page does not wait for it; an empty path keeps
    // them in memory only.
    explicit SitePermissionStore(QString file, QObject *parent = nullptr);

    // <data folder>/permissions.json, or empty when there is no data folder.
    static QString fileIn(const AppFolders &folders);

    // Sorted by origin, then permission.
    const QList<SitePermissionDecision> &decisions() const;
    std::optional<bool> decision(const QString &origin, SitePermission permission) const;

    void remember(const QString &origin, SitePermission permission, bool allowed);
    void forget(const QString &origin, SitePermission permission);

signals:
    void decisionsChanged();

private:
    void store();
    void writeFile() const;
    QList<SitePermissionDecision> &loaded() const;

    QString m_file;
    mutable std::optional<QList<SitePermissionDecision>> m_decisions;
};
