/*
 * Makes folders for the running user alone and tests for them, by owner and mode bits on Unix and
 * by being a real folder on Windows.
 */
#include "platform/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if !defined(Q_OS_WIN)
#include <unistd.h>
#endif

namespace {

constexpr QFileDevice::Permissions othersMay = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                               | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                               | QFileDevice::WriteOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions ownerMay = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner;

} // namespace

bool isPrivateFolder(const QString &path)
{
    const QFileInfo folder(path);
    // isDir() follows links, so a link to a folder is turned away only by isSymLink().
    if (path.isEmpty() || !folder.isDir() || folder.isSymLink())
        return false;
#if defined(Q_OS_WIN)
    // Sockets are named pipes there, not files in a folder.
    return true;
#else
    // Mode 0750 fails the first mask, 0500 the second.
    return folder.ownerId() == ::getuid() && (folder.permissions() & othersMay) == 0
           && (folder.permissions() & ownerMay) == ownerMay;
#endif
}

bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    // mkpath also succeeds on a folder that already exists, whatever its mode; the test below
    // judges the outcome.
    QFile::setPermissions(path, ownerMay);
    return isPrivateFolder(path);
}
