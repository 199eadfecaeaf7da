/*
 * Checks for a newer version by fetching the release notes page, the hosted version record and, on
 * platforms that ask a store, the store's answer. performCheck runs the requests in order and lets
 * decide choose between the sources; checkForUpdates adds the checking flag around it, and
 * checkInBackground turns the result into a number and the pending flag. Without the notes page
 * the check fails, whereas an unusable record or store answer only drops that source. The manager
 * may be destroyed while a request is under way, so a QPointer is tested before members are used
 * again.
 */
#include "updates/appupdatemanager.h"

#include "platform/httpclient.h"
#include "platform/jsonvalue.h"
#include "services/contentaddress.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <limits>

namespace {

// The integer pieces of a dotted version. Other pieces are left out, not counted as 0: "1.x.3"
// gives 1 and 3, and "1..2" gives 1 and 2.
QList<qint64> versionNumbers(const QString &text)
{
    QList<qint64> numbers;
    for (const QString &piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        // An optional sign, then digits only: toLongLong alone would also take blanks.
        const QString digits = piece.startsWith(QLatin1Char('+')) || piece.startsWith(QLatin1Char('-'))
                                   ? piece.mid(1)
                                   : piece;
        if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            }))
            continue;
        // A run of digits can still be too large for 64 bits; such a piece is left out as well.
        bool ok = false;
        const qint64 value = piece.toLongLong(&ok);
        if (ok)
            numbers.append(value);
    }
    return numbers;
}

AppUpdateManager::CheckResult failed()
{
    // The kind keeps its default, networkError, which is what marks this result as a failure.
    AppUpdateManager::CheckResult result;
    result.message = QCoreApplication::translate("AppUpdateManager",
                                                 "Could not fetch release notes — check your connection.");
    return result;
}

} // namespace

AppUpdateManager::AppUpdateManager(HttpClient &http, Endpoints endpoints, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_endpoints(std::move(endpoints))
{}

void AppUpdateManager::setHasPendingAppUpdate(bool value)
{
    // No signal when nothing changes, so repeated background checks with the same outcome do not
    // notify listeners again.
    if (m_hasPendingAppUpdate == value)
        return;
    m_hasPendingAppUpdate = value;
    emit hasPendingAppUpdateChanged();
}

void AppUpdateManager::setIsCheckingForUpdates(bool value)
{
    if (m_isCheckingForUpdates == value)
        return;
    m_isCheckingForUpdates = value;
    emit isCheckingForUpdatesChanged();
}

QString AppUpdateManager::currentAppVersion() const
{
    return m_endpoints.appVersion().isEmpty() ? QStringLiteral("1.0") : m_endpoints.appVersion();
}

QString AppUpdateManager::notesBase() const
{
    QString base = m_endpoints.appWhatsNewBaseURL().toString();
    // File names are appended to this text directly; without the slash, a base ending in "notes"
    // would lead to "notesversion.json".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

bool AppUpdateManager::isNewerVersion(const QString &a, const QString &b)
{
    const QList<qint64> left = versionNumbers(a);
    const QList<qint64> right = versionNumbers(b);
    // The shorter version is padded with zeros, so "1.2" and "1.2.0" are equal and neither is
    // newer. Pieces compare as numbers: "1.10" is newer than "1.9" because 10 is greater than 9.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? left.at(i) : 0;
        const qint64 y = i < right.size() ? right.at(i) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

std::optional<AppUpdateManager::Offer> AppUpdateManager::decide(const QString &running,
                                                                const std::optional<HostedVersion> &hosted,
                                                                const std::optional<QString> &store,
                                                                const QUrl &filesBase)
{
    const bool hostedNewer = hosted && isNewerVersion(hosted->version, running);
    const bool storeNewer = store && isNewerVersion(*store, running);
    // A tie goes to the store. With 1.0 running and both sources at 1.2 the store is offered; a
    // record at 1.3 would win. A source that gave no answer counts as not newer.
    if (hostedNewer && (!storeNewer || isNewerVersion(hosted->version, *store))) {
        if (hosted->downloadURL)
            return Offer{hosted->version, hosted->downloadURL, hosted->sha256};
        return Offer{hosted->version, filesBase, std::nullopt};
    }
    if (storeNewer)
        return Offer{*store, std::nullopt, std::nullopt};
    return std::nullopt;
}

QString AppUpdateManager::fillTemplate(QString html, const QString &version)
{
    html.replace(QStringLiteral("{{VERSION}}"), version);
    html.replace(QStringLiteral("{{BUILD_DATE}}"), Endpoints::buildDate());
    return html;
}

QCoro::Task<AppUpdateManager::CheckResult> AppUpdateManager::checkForUpdates()
{
    QPointer<AppUpdateManager> self(this);
    setIsCheckingForUpdates(true);
    CheckResult result = co_await performCheck();
    // After the wait the manager may be gone, and the setter would then write to a deleted object.
    if (self)
        setIsCheckingForUpdates(false);
    co_return result;
}

QCoro::Task<int> AppUpdateManager::checkInBackground(std::function<bool()> stillWanted)
{
    QPointer<AppUpdateManager> self(this);
    // Calls performCheck directly, so a background check leaves isCheckingForUpdates alone.
    const CheckResult result = co_await performCheck();
    // A failed check says nothing about versions, so the pending flag keeps the last known answer.
    if (result.kind == CheckResult::networkError)
        co_return -1;
    const bool available = result.kind == CheckResult::updateAvailable;
    // An empty stillWanted means the check is wanted. When it was given up, only the flag is left
    // untouched; the caller still gets the real outcome.
    if (self && (!stillWanted || stillWanted()))
        setHasPendingAppUpdate(available);
    co_return available ? 1 : 0;
}

QCoro::Task<AppUpdateManager::CheckResult> AppUpdateManager::performCheck()
{
    QPointer<AppUpdateManager> self(this);
    // One timestamp is shared by the requests to the content server in this check.
    const qint64 timestamp = checkTimestamp();
    const QString running = currentAppVersion();
    const QUrl filesBase = m_endpoints.appFilesBaseURL();

    const auto notes = co_await fetchText(
        m_http, cacheBustedURL(notesBase() + QStringLiteral("whatsnew.html"), timestamp));
    // The test of self has to come before the code below, which uses members again.
    if (!notes || !self)
        co_return failed();

    // Both sources are asked at once; tasks start running when they are created. A platform
    // without an app store has only the record.
    auto hostedTask = fetchHostedVersion(timestamp);
    std::optional<QString> store;
    if (m_endpoints.platform().asksAppStore)
        store = co_await fetchStoreVersion();
    // The store answer, if asked for, has been waited for by now, so the two requests together
    // take about as long as the slower one.
    const std::optional<HostedVersion> hosted = co_await hostedTask;
    if (!self)
        co_return failed();

    const std::optional<Offer> offer = decide(running, hosted, store, filesBase);
    CheckResult result;
    // With no offer the notes are filled in with the running version, so the placeholder is
    // replaced either way.
    result.whatsNewHTML = fillTemplate(*notes, offer ? offer->version : running);
    // Nothing after this wait touches a member, so self is not tested again. An archive that
    // cannot be fetched comes back as an empty list and does not fail the check.
    result.archives = co_await fetchReleaseArchive(timestamp);
    if (offer) {
        result.kind = CheckResult::updateAvailable;
        result.storeVersion = offer->version;
        result.downloadURL = offer->downloadURL;
        result.downloadSha256 = offer->sha256;
    } else {
        result.kind = CheckResult::current;
    }
    co_return result;
}

QCoro::Task<std::optional<AppUpdateManager::HostedVersion>> AppUpdateManager::fetchHostedVersion(
    qint64 timestamp)
{
    const auto url = parseAddress(cacheBustedURL(notesBase() + QStringLiteral("version.json"), timestamp));
    if (!url)
        co_return std::nullopt;
    // Only the local response is used after this wait, and the parser is static, so no QPointer is
    // needed here.
    const HttpResponse response = co_await m_http.get(*url);
    if (!response.transportOk)
        co_return std::nullopt;
    co_return parseHostedVersion(response.body);
}

std::optional<AppUpdateManager::HostedVersion> AppUpdateManager::parseHostedVersion(const QByteArray &body)
{
    const auto document = parseJsonValue(body);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonObject record = document->toObject();
    const QJsonValue version = record.value(QLatin1String("version"));
    // Refusing an empty version here is what keeps HostedVersion::version from ever being empty.
    if (!version.isString() || version.toString().isEmpty())
        return std::nullopt;
    HostedVersion hosted{version.toString(), std::nullopt};
    const QJsonValue download = record.value(QLatin1String("downloadURL"));
    if (download.isString()) {
        const auto address = parseAddress(download.toString());
        // A relative address such as "files/app.dmg" is dropped, and decide then offers the files
        // folder instead.
        if (address && !address->isRelative())
            hosted.downloadURL = address;
    }
    // A checksum that is not text still promises a check: it is kept empty, which nothing
    // matches, rather than dropped.
    const QJsonValue sha256 = record.value(QLatin1String("sha256"));
    // The checksum is stored even if the address above was dropped; decide then leaves it out of
    // the offer.
    if (!sha256.isUndefined() && !sha256.isNull())
        hosted.sha256 = sha256.isString() ? sha256.toString() : QString();
    return hosted;
}

QCoro::Task<std::optional<QString>> AppUpdateManager::fetchStoreVersion()
{
    const HttpResponse response = co_await m_http.get(m_endpoints.storeLookupURL());
    if (!response.transportOk)
        co_return std::nullopt;
    co_return parseStoreVersion(response.body);
}

std::optional<QString> AppUpdateManager::parseStoreVersion(const QByteArray &body)
{
    const auto document = parseJsonValue(body);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonValue results = document->toObject().value(QLatin1String("results"));
    if (!results.isArray() || results.toArray().isEmpty())
        return std::nullopt;
    const QJsonArray list = results.toArray();
    // One entry that is not an object rejects the whole answer, although only the first is read:
    // [{"version":"2.0"}, 5] gives none.
    if (!std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isObject(); }))
        return std::nullopt;
    const QJsonValue version = list.first().toObject().value(QLatin1String("version"));
    // An empty text passes, unlike in the version record. It has no integer pieces, so
    // isNewerVersion treats it as 0, which is not newer than a running 1.0.
    if (!version.isString())
        return std::nullopt;
    return version.toString();
}

QCoro::Task<QList<ArchiveEntry>> AppUpdateManager::fetchReleaseArchive(qint64 timestamp)
{
    // Kept in a local because it is needed again after the wait, when the manager may no longer
    // exist.
    const QString folder = notesBase() + QStringLiteral("Previous_Releases/");
    const auto url = parseAddress(cacheBustedURL(folder + QStringLiteral("index.json"), timestamp));
    if (!url)
        co_return QList<ArchiveEntry>();
    const HttpResponse response = co_await m_http.get(*url);
    if (!response.transportOk)
        co_return QList<ArchiveEntry>();
    co_return parseArchiveIndex(response.body, folder);
}
