/*
 * Looks up the user's folders through Qt and derives the data path from them, creating nothing on
 * disk.
 */
#include "platform/appfolders.h"

#include <QDir>
#include <QStandardPaths>

AppFolders AppFolders::standard()
{
    return {
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
    };
}

QString AppFolders::nimbrelData() const
{
    // An empty QDir path means the working directory.
    if (applicationSupport.isEmpty())
        return {};
    return QDir(applicationSupport).filePath(QStringLiteral("Kestmoor/Nimbrel"));
}
