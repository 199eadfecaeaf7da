/*
 * Picks the folder for downloads by trying two candidates in turn and taking the first usable one.
 */
#include "downloads/downloadfolder.h"

#include "platform/atomicfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Creates the folder before checking it, since QFileInfo reports a missing path as neither a
// folder nor writable.
bool isWritableFolder(const QString &folder)
{
    if (folder.isEmpty() || !makeFolder(folder))
        return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

QString downloadFolder(const AppFolders &folders)
{
    if (isWritableFolder(folders.downloads))
        return folders.downloads;
    const QString data = folders.nimbrelData();
    if (data.isEmpty())
        return {};
    const QString own = QDir(data).filePath(QStringLiteral("Downloads"));
    return isWritableFolder(own) ? own : QString();
}
