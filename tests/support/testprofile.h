#pragma once

#include "buildconfig.h"
#include "platform/appfolders.h"
#include "platform/packageresources.h"
#include "platform/preferences.h"

#include <QTemporaryDir>

#include <memory>

// A fresh user profile in a temporary folder: application data, Downloads, a preference
// store and a package-resources folder, all empty until a test fills them.
class TestProfile
{
public:
    TestProfile();

    QString root() const { return m_dir.path(); }
    AppFolders folders() const;
    QString nimbrelData() const { return folders().nimbrelData(); }
    QString preferencesFile() const;
    std::unique_ptr<Preferences> openPreferences() const;
    QString resourcesDir() const;
    PackageResources resources(std::optional<QString> shortVersion = QStringLiteral(NIMBREL_VERSION)) const;

    // Writes `data` to root()/relativePath, creating folders; returns the full path.
    QString writeFile(const QString &relativePath, const QByteArray &data) const;
    static QByteArray readFile(const QString &path);

private:
    QTemporaryDir m_dir;
};
