#pragma once

#include "platform/appfolders.h"
#include "platform/packageresources.h"
#include "services/site.h"

#include <QObject>

// Owns the service list offered to the user. The list comes from the cached copy written by
// the last applied update, else the copy shipped with the application, else nothing.
class SiteListManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isCheckingForUpdates READ isCheckingForUpdates NOTIFY isCheckingForUpdatesChanged)
    Q_PROPERTY(bool hasPendingSiteUpdate READ hasPendingSiteUpdate WRITE setHasPendingSiteUpdate
                   NOTIFY hasPendingSiteUpdateChanged)

public:
    SiteListManager(AppFolders folders, PackageResources resources, QObject *parent = nullptr);

    const QList<Site> &sites() const { return m_sites; }
    bool isCheckingForUpdates() const { return m_isCheckingForUpdates; }
    bool hasPendingSiteUpdate() const { return m_hasPendingSiteUpdate; }
    void setHasPendingSiteUpdate(bool value);

    // applicationSupport/Kestmoor/Nimbrel/sites/sites.json; empty without such a folder.
    QString cachedSitesURL() const;
    void loadSites();
    // Installs a fetched list document as the cached copy, keeping the previous cached copy
    // as sites.json.bak, and reloads.
    void applyPendingSiteData(const QByteArray &data);

signals:
    void sitesChanged();
    void isCheckingForUpdatesChanged();
    void hasPendingSiteUpdateChanged();

protected:
    void setIsCheckingForUpdates(bool value);

private:
    AppFolders m_folders;
    PackageResources m_resources;
    QList<Site> m_sites;
    bool m_isCheckingForUpdates = false;
    bool m_hasPendingSiteUpdate = false;
};
