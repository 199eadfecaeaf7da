/*
 * Lays out a throwaway user profile and fills it with the files and preferences a test starts
 * from. The paths all derive from root(), the temporary folder that is removed with the
 * TestProfile, so the profile has to outlive whatever works in it. startOn() combines the other
 * helpers into a profile that opens on a given site.
 */
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TestProfile::TestProfile()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("resources"));
    // Past the notice of an old web engine, so that a window's sheets are those a test asks
    // for on every engine; the notice's own test clears this.
    openPreferences()->setBool(PreferenceKeys::olderEngineNoticeShown, true);
}

AppFolders TestProfile::folders() const
{
    return {QDir(root()).filePath(QStringLiteral("data")),
            QDir(root()).filePath(QStringLiteral("Downloads"))};
}

QString TestProfile::preferencesFile() const
{
    return QDir(root()).filePath(QStringLiteral("preferences.ini"));
}

std::unique_ptr<Preferences> TestProfile::openPreferences() const
{
    // Each call opens the same file anew, so settings pass between the helpers and the application
    // through that file.
    return Preferences::atPath(preferencesFile());
}

QString TestProfile::resourcesDir() const
{
    return QDir(root()).filePath(QStringLiteral("resources"));
}

PackageResources TestProfile::resources(std::optional<QString> shortVersion) const
{
    return PackageResources(resourcesDir(), std::move(shortVersion));
}

void TestProfile::skipStartQuestions(bool firstUse) const
{
    auto preferences = openPreferences();
    preferences->setBool(PreferenceKeys::firstUse, firstUse);
    preferences->setBool(PreferenceKeys::analyticsConsentShown, true);
}

QString TestProfile::writeFile(const QString &relativePath, const QByteArray &data) const
{
    const QString path = QDir(root()).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
    return path;
}

// A file that cannot be opened reads as empty, just like one without content.
QByteArray TestProfile::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TestProfile::siteList(const QList<ListedSite> &sites)
{
    QJsonArray list;
    for (const ListedSite &site : sites) {
        // The address is written fully encoded, so that a space in it stays `%20` in the document.
        list.append(QJsonObject{{QStringLiteral("service"), site.service},
                                {QStringLiteral("url"), site.url.toString(QUrl::FullyEncoded)},
                                {QStringLiteral("description"), QString()}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QString TestProfile::writeSiteList(const QList<ListedSite> &sites) const
{
    // `data` is the same folder that folders() names first, so the two have to change together.
    return writeFile(QStringLiteral("data/Kestmoor/Nimbrel/sites/sites.json"), siteList(sites));
}

void TestProfile::startOn(const QList<ListedSite> &sites) const
{
    skipStartQuestions();
    writeSiteList(sites);
    // The preference holds the service's name, not its position. With an empty list it is left as
    // it was.
    if (!sites.isEmpty())
        openPreferences()->setString(PreferenceKeys::siteIndex, sites.first().service);
}
