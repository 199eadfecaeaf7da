#pragma once

#include "app/endpoints.h"
#include "services/archiveentry.h"

#include <QObject>
#include <QUrl>

#include <qcorotask.h>

#include <functional>
#include <optional>

class HttpClient;

// Finds out whether a newer version of the application exists, from the version record on
// the content server and the store lookup, and gathers the release notes to show with it.
class AppUpdateManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isCheckingForUpdates READ isCheckingForUpdates NOTIFY isCheckingForUpdatesChanged)
    Q_PROPERTY(bool hasPendingAppUpdate READ hasPendingAppUpdate WRITE setHasPendingAppUpdate NOTIFY
                   hasPendingAppUpdateChanged)

public:
    struct HostedVersion
    {
        HostedVersion(QString version, std::optional<QUrl> downloadURL,
                      std::optional<QString> sha256 = std::nullopt)
            : version(std::move(version))
            , downloadURL(std::move(downloadURL))
            , sha256(std::move(sha256))
        {}

        QString version; // never empty
        std::optional<QUrl> downloadURL;
        // The record's "sha256" of the download; the download must match it when present.
        std::optional<QString> sha256;
    };

    struct CheckResult
    {
        enum Kind { updateAvailable, current, networkError };
        Kind kind = networkError;
        QString whatsNewHTML;                  // updateAvailable, current
        QList<ArchiveEntry> archives;          // updateAvailable, current
        std::optional<QString> storeVersion;   // updateAvailable: the version offered
        std::optional<QUrl> downloadURL;       // updateAvailable: present when the record decided
        std::optional<QString> downloadSha256; // with the record's own downloadURL, when it has one
        QString message;                       // networkError
    };

    // The version offered and where to get it; no download address means the store.
    struct Offer
    {
        QString version;
        std::optional<QUrl> downloadURL;
        std::optional<QString> sha256; // what the download must hash to, when known
    };

    AppUpdateManager(HttpClient &http, Endpoints endpoints, QObject *parent = nullptr);

    bool isCheckingForUpdates() const { return m_isCheckingForUpdates; }
    bool hasPendingAppUpdate() const { return m_hasPendingAppUpdate; }
    void setHasPendingAppUpdate(bool value);

    // The package's short version, or "1.0" when it has none.
    QString currentAppVersion() const;

    QCoro::Task<CheckResult> checkForUpdates();
    // 1 update available, 0 current, -1 failed; keeps hasPendingAppUpdate current unless
    // `stillWanted`, asked once the answer is in, says the check was given up meanwhile.
    QCoro::Task<int> checkInBackground(std::function<bool()> stillWanted = {});
    QCoro::Task<CheckResult> performCheck();

    // True when `a` is strictly newer than `b`, comparing dot-separated integers.
    static bool isNewerVersion(const QString &a, const QString &b);
    // The record wins only when it is newer than the running version and strictly newer
    // than a newer store version; a record without an address offers `filesBase`. Only the
    // record's own address carries its checksum.
    static std::optional<Offer> decide(const QString &running, const std::optional<HostedVersion> &hosted,
                                       const std::optional<QString> &store, const QUrl &filesBase);
    // The version record: none unless it is an object with a non-empty "version" text; an
    // absolute "downloadURL" text is kept.
    static std::optional<HostedVersion> parseHostedVersion(const QByteArray &body);
    // The store lookup answer: the "version" text of the first of its "results" objects.
    static std::optional<QString> parseStoreVersion(const QByteArray &body);
    // Fills in "{{VERSION}}" and "{{BUILD_DATE}}".
    static QString fillTemplate(QString html, const QString &version);

signals:
    void isCheckingForUpdatesChanged();
    void hasPendingAppUpdateChanged();

private:
    void setIsCheckingForUpdates(bool value);
    QString notesBase() const; // the release-notes folder, ending in "/"
    QCoro::Task<std::optional<HostedVersion>> fetchHostedVersion(qint64 timestamp);
    QCoro::Task<std::optional<QString>> fetchStoreVersion();
    QCoro::Task<QList<ArchiveEntry>> fetchReleaseArchive(qint64 timestamp);

    HttpClient &m_http;
    Endpoints m_endpoints;
    bool m_isCheckingForUpdates = false;
    bool m_hasPendingAppUpdate = false;
};
