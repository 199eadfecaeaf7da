#pragma once

#include "app/endpoints.h"
#include "platform/appfolders.h"
#include "platform/packageresources.h"
#include "services/archiveentry.h"
#include "services/site.h"

#include <QObject>

#include <qcorotask.h>

#include <functional>

class HttpClient;

// Owns the service list offered to the user. The list comes from the cached copy written by
// the last applied update, else the copy shipped with the application, else nothing.
class SiteListManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isCheckingForUpdates READ isCheckingForUpdates NOTIFY isCheckingForUpdatesChanged)
    Q_PROPERTY(bool hasPendingSiteUpdate READ hasPendingSiteUpdate WRITE setHasPendingSiteUpdate NOTIFY
                   hasPendingSiteUpdateChanged)

public:
    struct CheckResult
    {
        enum Kind { updateAvailable, current, networkError };
        Kind kind = networkError;
        QByteArray pendingData;              // updateAvailable: the document exactly as fetched
        std::optional<QString> whatsNewHTML; // updateAvailable, current
        QList<ArchiveEntry> archives;        // updateAvailable, current
        QString message;                     // networkError: shown to the user as is
    };

    SiteListManager(AppFolders folders, PackageResources resources, HttpClient &http, Endpoints endpoints,
                    QObject *parent = nullptr);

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

    // A check started by the user: isCheckingForUpdates is true while it runs.
    QCoro::Task<CheckResult> checkForUpdates(std::optional<QString> source);
    // A check in the background: 1 update available, 0 current, -1 failed. Keeps
    // hasPendingSiteUpdate current (unchanged on failure, and when `stillWanted`, asked once
    // the answer is in, says the check was given up meanwhile).
    QCoro::Task<int> checkInBackground(std::optional<QString> source, std::function<bool()> stillWanted = {});
    // Compares the content server's list (from `source`, else the default address) with
    // `sites`; never changes `sites`.
    QCoro::Task<CheckResult> performCheck(std::optional<QString> source);

signals:
    void sitesChanged();
    void isCheckingForUpdatesChanged();
    void hasPendingSiteUpdateChanged();

private:
    void setIsCheckingForUpdates(bool value);
    QCoro::Task<std::optional<QString>> fetchSitesWhatsNew(QString listAddress, qint64 timestamp);
    QCoro::Task<QList<ArchiveEntry>> fetchSitesArchive(QString listAddress, qint64 timestamp);

    AppFolders m_folders;
    PackageResources m_resources;
    HttpClient &m_http;
    Endpoints m_endpoints;
    QList<Site> m_sites;
    bool m_isCheckingForUpdates = false;
    bool m_hasPendingSiteUpdate = false;
};
