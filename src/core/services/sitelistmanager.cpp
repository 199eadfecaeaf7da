#include "services/sitelistmanager.h"

#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::optional<QList<Site>> readSiteList(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeSiteList(file.readAll());
}

} // namespace

SiteListManager::SiteListManager(AppFolders folders, PackageResources resources, QObject *parent)
    : QObject(parent)
    , m_folders(std::move(folders))
    , m_resources(std::move(resources))
{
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
    auto sites = readSiteList(cachedSitesURL());
    if (!sites)
        sites = readSiteList(m_resources.path(QStringLiteral("sites"), QStringLiteral("json")).value_or(QString()));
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
            QFile::remove(backup);
            QFile::copy(cached, backup);
        }
        // Written atomically: a crash while writing must not leave a truncated cached list.
        writeFileAtomically(cached, data);
    }
    setHasPendingSiteUpdate(false);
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
