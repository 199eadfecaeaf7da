#pragma once

#include "buildconfig.h"
#include "platform/appfolders.h"
#include "platform/packageresources.h"
#include "platform/preferences.h"

#include <QList>
#include <QTemporaryDir>
#include <QUrl>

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
    // Stores what a run before leaves behind, so that the application starts on its pages and
    // not on the questions of a first start: the consent question asked, and first use over
    // unless `firstUse` (then the registration page opens first).
    void skipStartQuestions(bool firstUse = false) const;

    // Writes `data` to root()/relativePath, creating folders; returns the full path.
    QString writeFile(const QString &relativePath, const QByteArray &data) const;
    static QByteArray readFile(const QString &path);

    // One entry of a site list: the name the selector shows and the address it opens.
    struct ListedSite
    {
        QString service;
        QUrl url;
    };
    // A site list document naming `sites` in their order, each with an empty description.
    static QByteArray siteList(const QList<ListedSite> &sites);
    // Writes that document as the profile's cached site list, the one the application loads
    // at start; returns its path.
    QString writeSiteList(const QList<ListedSite> &sites) const;
    // A profile the application starts on the first of `sites`: the start questions skipped,
    // `sites` as its site list and the first one as the service chosen last.
    void startOn(const QList<ListedSite> &sites) const;

private:
    QTemporaryDir m_dir;
};
