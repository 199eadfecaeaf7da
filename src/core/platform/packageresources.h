#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The files delivered with the application (service list, pages, themes, icons) and the
// package's short version. An installed build finds them in share/nimbrel, a macOS bundle in
// Contents/Resources, and a run from the build tree in the source tree's resources folder,
// which the build folder's marker file names.
class PackageResources
{
public:
    // The marker's name, in the build folder (an executable's folder or one or two above it).
    static constexpr char buildTreeMarker[] = "nimbrel-source-resources";

    PackageResources(QString directory, std::optional<QString> shortVersion);

    // Resources of the running executable; the short version is the application version
    // that the build compiled in.
    static PackageResources forRunningApplication();

    QString directory() const { return m_directory; }
    // Path of the resource "name.extension" (extension without the dot), or none when the
    // package has no such file.
    std::optional<QString> path(const QString &name, const QString &extension) const;
    std::optional<QByteArray> read(const QString &name, const QString &extension) const;
    // The folder `name` of files the build makes for the package (the spelling dictionaries,
    // the translations): beside the resources when installed, in the build folder when run from
    // the build tree.
    QString builtFolder(const QString &name) const;
    std::optional<QString> shortVersion() const { return m_shortVersion; }

private:
    QString m_directory;
    std::optional<QString> m_shortVersion;
};
