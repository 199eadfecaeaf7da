#include "platform/packageresources.h"

#include "buildconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

PackageResources::PackageResources(QString directory, std::optional<QString> shortVersion)
    : m_directory(std::move(directory))
    , m_shortVersion(std::move(shortVersion))
{}

PackageResources PackageResources::forRunningApplication()
{
    const QDir appDir(QCoreApplication::applicationDirPath());
    const QStringList candidates = {
        appDir.filePath(QStringLiteral("../share/nimbrel")),
        appDir.filePath(QStringLiteral("../Resources")),
        QStringLiteral(NIMBREL_SOURCE_RESOURCES_DIR),
    };
    QString found = candidates.constLast();
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(QDir(candidate).filePath(QStringLiteral("sites.json")))) {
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
    return QDir(QStringLiteral(NIMBREL_BUILT_DATA_DIR)).filePath(name);
}
