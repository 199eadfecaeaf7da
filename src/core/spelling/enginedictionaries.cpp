/*
 * Prepares the folder of spelling dictionaries and hands it to the web engine through an
 * environment variable. The choice is remembered in a function-local static, which current
 * compares with the variable. Call prepare before the engine starts.
 */
#include "spelling/enginedictionaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace EngineDictionaries {

namespace {

const char variable[] = "QTWEBENGINE_DICTIONARIES_PATH";

Folder &prepared()
{
    static Folder folder;
    return folder;
}

void linkShipped(const QString &shipped, const QString &ownFolder)
{
    QDir own(ownFolder);
    const QDir source(shipped);
    const QStringList dictionaries = source.entryList({QStringLiteral("*.bdic")}, QDir::Files);
    // Only links are ours to remove: the personal dictionary is a file of its own.
    for (const QFileInfo &entry : own.entryInfoList(QDir::Files | QDir::System)) {
        if (!entry.isSymLink())
            continue;
        const QString wanted = source.absoluteFilePath(entry.fileName());
        // A link to another place, such as an earlier install folder, is removed too and made anew
        // by the loop below.
        if (!dictionaries.contains(entry.fileName())
            || entry.symLinkTarget() != QFileInfo(wanted).canonicalFilePath())
            QFile::remove(entry.absoluteFilePath());
    }
    for (const QString &dictionary : dictionaries) {
        if (!QFileInfo(own.filePath(dictionary)).isSymLink())
            QFile::link(QFileInfo(source.filePath(dictionary)).canonicalFilePath(), own.filePath(dictionary));
    }
}

} // namespace

Folder prepare(const QString &shipped, const QString &ownFolder)
{
    if (qEnvironmentVariableIsEmpty(variable) && !ownFolder.isEmpty() && QDir().mkpath(ownFolder)) {
        linkShipped(shipped, ownFolder);
        qputenv(variable, QFile::encodeName(ownFolder));
        prepared() = {ownFolder, true};
    }
    return current();
}

Folder current()
{
    const QString path = qEnvironmentVariable(variable);
    // The folder counts as ours only while the variable still names it.
    if (prepared().own && path == prepared().path)
        return prepared();
    return {path, false};
}

} // namespace EngineDictionaries
