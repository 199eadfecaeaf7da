#include "platform/packageresources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

PackageResources::PackageResources(QString directory, std::optional<QString> shortVersion)
    : m_directory(std::move(directory))
    , m_shortVersion(std::move(shortVersion))
{}

namespace {

// A build folder names the source tree's resources in a file of its own, found from an
// executable anywhere in it; no path is compiled in, so an installed program never looks into
// the folder it was built in.
QString buildTreeResources(const QDir &appDir)
{
    QDir folder = appDir;
    for (int level = 0; level < 3; ++level) {
        QFile marker(folder.filePath(QLatin1String(PackageResources::buildTreeMarker)));
        if (marker.open(QIODevice::ReadOnly))
            return QString::fromUtf8(marker.readAll().trimmed());
        if (!folder.cdUp())
            break;
    }
    return QString();
}

} // namespace

PackageResources PackageResources::forRunningApplication()
{
    const QDir appDir(QCoreApplication::applicationDirPath());
    const QStringList candidates = {
        appDir.filePath(QStringLiteral("../share/nimbrel")),
        appDir.filePath(QStringLiteral("../Resources")),
        buildTreeResources(appDir),
    };
    QString found = candidates.constFirst();
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty()
            && QFileInfo::exists(QDir(candidate).filePath(QStringLiteral("sites.json")))) {
            found = QDir(candidate).canonicalPath();
            break;
        }
    }
    const QString version = QCoreApplication::applicationVersion();
    return PackageResources(found, version.isEmpty() ? std::nullopt : std::optional(version));
}

std::optional<QString> PackageResources::path(const QString &name, const QString &extension) const
{
    const QString file = QDir(m_directory).filePath(name + QLatin1Char('.') + extension);
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    return file;
}

std::optional<QByteArray> PackageResources::read(const QString &name, const QString &extension) const
{
    const auto file = path(name, extension);
    if (!file)
        return std::nullopt;
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}
