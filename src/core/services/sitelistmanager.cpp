/*
 * Loads the service list from disk and compares it with the server's copy. performCheck fetches
 * the list, following at most one redirect document, and hands the fetched bytes back without
 * touching m_sites. Given to applyPendingSiteData, such bytes are written to the cache, and
 * loadSites then replaces m_sites and emits sitesChanged. checkForUpdates and checkInBackground
 * both wrap performCheck: the first drives the busy flag, the second the pending flag.
 */
#include "services/sitelistmanager.h"

#include "platform/atomicfile.h"
#include "platform/httpclient.h"
#include "platform/jsonvalue.h"
#include "services/contentaddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>

namespace {

// A missing document and one that does not decode give the same empty result, so loadSites falls
// back in both cases.
std::optional<QList<Site>> readSiteList(const std::optional<QByteArray> &document)
{
    if (!document)
        return std::nullopt;
    return decodeSiteList(*document);
}

std::optional<QByteArray> readPackagedFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

const QString listFileName = QStringLiteral("sites.json");

// The "source_url" of a redirect document, when the body is one.
std::optional<QString> redirectTarget(const QByteArray &body)
{
    // A redirect is a JSON object and a list is a JSON array, so a list is never taken for a
    // redirect.
    const auto document = parseJsonValue(body);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonValue target = document->toObject().value(QLatin1String("source_url"));
    if (!target.isString() || target.toString().isEmpty())
        return std::nullopt;
    return target.toString();
}

// A list reached over HTTPS may only send the check on over HTTPS: an "http" target would let
// anyone on the way hand over the list. From a plain start, either web scheme will do.
bool keepsTheSecurityOf(const QUrl &start, const QUrl &target)
{
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && start.scheme().toLower() == QLatin1String("http");
}

SiteListManager::CheckResult failed(const QString &message)
{
    return {SiteListManager::CheckResult::networkError, {}, std::nullopt, {}, message};
}

} // namespace

SiteListManager::SiteListManager(AppFolders folders, PackageResources resources, HttpClient &http,
                                 Endpoints endpoints, QObject *parent)
    : QObject(parent)
    , m_folders(std::move(folders))
    , m_resources(std::move(resources))
    , m_http(http)
    , m_endpoints(std::move(endpoints))
{
    // The sitesChanged emitted here comes before anyone can connect to it, so users read sites()
    // once after construction.
    loadSites();
}

QString SiteListManager::cachedSitesURL() const
{
    const QString data = m_folders.nimbrelData();
    if (data.isEmpty())
        return {};
    return QDir(data).filePath(QStringLiteral("sites/sites.json"));
}

void SiteListManager::loadSites()
{
    auto sites = readSiteList(readProfileFile(cachedSitesURL()));
    // The packaged copy is read only when the cached one is absent or does not decode. A cached
    // empty array does decode, so it counts as the list and gives no services.
    if (!sites)
        sites = readSiteList(readPackagedFile(
            m_resources.path(QStringLiteral("sites"), QStringLiteral("json")).value_or(QString())));
    m_sites = sites.value_or(QList<Site>());
    emit sitesChanged();
}

void SiteListManager::applyPendingSiteData(const QByteArray &data)
{
    const QString cached = cachedSitesURL();
    if (!cached.isEmpty()) {
        const QString folder = QFileInfo(cached).absolutePath();
        makeFolder(folder);
        if (QFileInfo::exists(cached)) {
            const QString backup = QDir(folder).filePath(QStringLiteral("sites.json.bak"));
            // QFile::copy does not overwrite, so the older backup has to go first.
            QFile::remove(backup);
            QFile::copy(cached, backup);
        }
        // Written atomically: a crash while writing must not leave a truncated cached list.
        writeFileAtomically(cached, data);
    }
    setHasPendingSiteUpdate(false);
    // Reads the file back instead of decoding `data`, so m_sites matches what the next start will
    // load.
    loadSites();
}

void SiteListManager::setHasPendingSiteUpdate(bool value)
{
    if (m_hasPendingSiteUpdate == value)
        return;
    m_hasPendingSiteUpdate = value;
    emit hasPendingSiteUpdateChanged();
}

void SiteListManager::setIsCheckingForUpdates(bool value)
{
    if (m_isCheckingForUpdates == value)
        return;
    m_isCheckingForUpdates = value;
    emit isCheckingForUpdatesChanged();
}

QCoro::Task<SiteListManager::CheckResult> SiteListManager::checkForUpdates(std::optional<QString> source)
{
    QPointer<SiteListManager> self(this);
    setIsCheckingForUpdates(true);
    CheckResult result = co_await performCheck(std::move(source));
    // The manager may be destroyed while the check is awaited; the QPointer is then null and the
    // flag is left alone.
    if (self)
        setIsCheckingForUpdates(false);
    co_return result;
}

QCoro::Task<int> SiteListManager::checkInBackground(std::optional<QString> source,
                                                    std::function<bool()> stillWanted)
{
    QPointer<SiteListManager> self(this);
    const CheckResult result = co_await performCheck(std::move(source));
    if (result.kind == CheckResult::networkError)
        co_return -1;
    const bool available = result.kind == CheckResult::updateAvailable;
    // A result of "current" also clears a flag set by an earlier check. The return value reports
    // what was found even when stillWanted turns the flag change down.
    if (self && (!stillWanted || stillWanted()))
        setHasPendingSiteUpdate(available);
    co_return available ? 1 : 0;
}

QCoro::Task<SiteListManager::CheckResult> SiteListManager::performCheck(std::optional<QString> source)
{
    QPointer<SiteListManager> self(this);
    // One timestamp serves the list, the redirect target, the news page and the archive index of
    // this check.
    const qint64 timestamp = checkTimestamp();
    // An empty source counts as none, so the default address is used.
    const QString start = source && !source->isEmpty() ? *source : m_endpoints.sitesURL().toString();

    const auto startURL = parseAddress(cacheBustedURL(start, timestamp));
    if (!startURL)
        co_return failed(QCoreApplication::translate("SiteListManager", "Invalid sites URL: %1").arg(start));
    HttpResponse response = co_await m_http.get(*startURL);
    if (!response.transportOk)
        co_return failed(QCoreApplication::translate("SiteListManager",
                                                     "Network request failed — check your connection."));

    // Kept as it was before cacheBustedURL, because fetchSitesWhatsNew and fetchSitesArchive
    // derive their own addresses from it and apply cacheBustedURL themselves.
    QString listAddress = start;
    if (const auto target = redirectTarget(response.body)) {
        const QString redirectFailed = QCoreApplication::translate("SiteListManager",
                                                                   "Failed to fetch redirected sites URL: %1")
                                           .arg(*target);
        const auto targetURL = parseAddress(cacheBustedURL(*target, timestamp));
        if (!targetURL || !keepsTheSecurityOf(*startURL, *targetURL))
            co_return failed(redirectFailed);
        // This second body goes straight to decodeSiteList, so redirects do not chain: another
        // redirect document is an object, not an array, and ends as a parse failure.
        response = co_await m_http.get(*targetURL);
        if (!response.transportOk)
            co_return failed(redirectFailed);
        listAddress = *target;
    }

    const auto fetched = decodeSiteList(response.body);
    if (!fetched)
        co_return failed(
            QCoreApplication::translate("SiteListManager", "Remote sites.json could not be parsed."));
    if (!self)
        co_return failed(QString());
    // The decoded entries are compared, not the bytes: other spacing or extra keys still give the
    // same list, while a changed order of entries counts as an update.
    const bool same = *fetched == m_sites;

    CheckResult result;
    // The outcome rests on the list alone: whatever these two requests bring, `kind` follows the
    // comparison above.
    result.whatsNewHTML = co_await fetchSitesWhatsNew(listAddress, timestamp);
    result.archives = co_await fetchSitesArchive(listAddress, timestamp);
    result.kind = same ? CheckResult::current : CheckResult::updateAvailable;
    if (!same)
        result.pendingData = response.body;
    co_return result;
}

QCoro::Task<std::optional<QString>> SiteListManager::fetchSitesWhatsNew(QString listAddress, qint64 timestamp)
{
    // Only the last "sites.json" is replaced and the text after it stays: "lists/sites.json?v=2"
    // becomes "lists/whatsnew.html?v=2". An address without that name falls back to the default
    // page.
    const qsizetype at = listAddress.lastIndexOf(listFileName);
    const QString page =
        at < 0 ? m_endpoints.sitesWhatsNewURL().toString()
               : QString(listAddress).replace(at, listFileName.size(), QStringLiteral("whatsnew.html"));
    co_return co_await fetchText(m_http, cacheBustedURL(page, timestamp));
}

QCoro::Task<QList<ArchiveEntry>> SiteListManager::fetchSitesArchive(QString listAddress, qint64 timestamp)
{
    const qsizetype at = listAddress.lastIndexOf(listFileName);
    if (at < 0)
        co_return QList<ArchiveEntry>();
    // Unlike the news page, this drops what follows the folder: for "lists/sites.json?v=2", `at`
    // is 6, the folder is "lists/" and the index is "lists/archive/index.json".
    const QString folder = listAddress.left(at);
    const auto url = parseAddress(cacheBustedURL(folder + QStringLiteral("archive/index.json"), timestamp));
    if (!url)
        co_return QList<ArchiveEntry>();
    const HttpResponse response = co_await m_http.get(*url);
    if (!response.transportOk)
        co_return QList<ArchiveEntry>();
    co_return parseArchiveIndex(response.body, folder + QStringLiteral("archive/"));
}
