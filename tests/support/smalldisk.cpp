/*
 * Mounts a small tmpfs over a folder, so that a test can run out of space; mounting needs the
 * right to do so, and the destructor unmounts only what was mounted.
 */
#include "smalldisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

} // namespace

SmallDisk::SmallDisk(const QString &folder, qint64 bytes)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    m_mounted = run(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=%1").arg(bytes), QStringLiteral("tmpfs"), folder});
}

SmallDisk::~SmallDisk()
{
    // The lazy unmount works even while files there are still open.
    if (m_mounted)
        run(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
}

bool SmallDisk::fill() const
{
    QFile filler(QDir(m_folder).filePath(QStringLiteral("filler")));
    // Unbuffered, so a full disk shows in the write itself.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    // The bound stops at about 4 GB if the disk never fills.
    for (int i = 0; i < 1'000'000; ++i) {
        if (filler.write(block) != block.size())
            return true;
    }
    return false;
}
