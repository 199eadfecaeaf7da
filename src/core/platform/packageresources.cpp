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

// A build folder holds a file of its own that names the source tree's resources, found from
// an executable anywhere in it; no path is compiled in, so an installed program never looks
// into the folder it was built in. The build folder and the resources it names; empty when
// this executable is not in one.
struct BuildTree
{
    QString folder;
    QString resources;
};

BuildTree buildTree()
{
    QDir folder(QCoreApplication::applicationDirPath());
    for (int level = 0; level < 3; ++level) {
        QFile marker(folder.filePath(QLatin1String(PackageResources::buildTreeMarker)));
        if (marker.open(QIODevice::ReadOnly))
            return {folder.path(), QString::fromUtf8(marker.readAll().trimmed())};
        if (!folder.cdUp())
            break;
    }
    return {};
}

} // namespace

PackageResources PackageResources::forRunningApplication()
{
    const QDir appDir(QCoreApplication::applicationDirPath());
    const QStringList candidates = {
        appDir.filePath(QStringLiteral("../share/nimbrel")),
        appDir.filePath(QStringLiteral("../Resources")),
        buildTree().resources,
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

QString PackageResources::builtFolder(const QString &name) const
{
    const QString installed = QDir(m_directory).filePath(name);
    if (QFileInfo(installed).isDir())
        return installed;
    const QString build = buildTree().folder;
    return build.isEmpty() ? installed : QDir(build).filePath(QStringLiteral("share/") + name);
}
