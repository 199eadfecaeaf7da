#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

Q_LOGGING_CATEGORY(fileLog, "nimbrel.files")

// Whether the written bytes are on the disk; the rename comes only after that.
bool syncToDisk(QSaveFile &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// The temporaries QSaveFile makes for `path`: its name, a dot and six letters or digits.
void removeLeftoverTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDir folder = target.absoluteDir();
    for (const QString &name : folder.entryList({target.fileName() + QStringLiteral(".*")},
                                                QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!temporary.match(name).hasMatch())
            continue;
        if (QFile::remove(folder.filePath(name)))
            qCInfo(fileLog) << "removed a temporary left by an unfinished write:" << folder.filePath(name);
    }
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &data,
                         const std::function<void()> &beforeCommit)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(fileLog) << "cannot write" << path << ":" << file.errorString();
        return false;
    }
    // Every step is checked before the rename: on a full disk the last buffered bytes fail
    // only when flushed, and a commit would rename the short file over the old one anyway.
    if (file.write(data) != data.size() || !file.flush() || !syncToDisk(file)) {
        qCWarning(fileLog) << "cannot write" << path << ", the old file is kept:" << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (beforeCommit)
        beforeCommit();
    if (!file.commit()) {
        qCWarning(fileLog) << "cannot replace" << path << ", the old file is kept:" << file.errorString();
        return false;
    }
    return true;
}

std::optional<QByteArray> readProfileFile(const QString &path, qint64 sizeCap)
{
    if (path.isEmpty())
        return std::nullopt;
    removeLeftoverTemporaries(path);
    QFile file(path);
    if (file.size() > sizeCap) {
        const QString aside = path + QStringLiteral(".too-large");
        QFile::remove(aside);
        const bool moved = file.rename(aside);
        qCWarning(fileLog) << path << "is" << file.size() << "bytes, more than any such file holds; not read,"
                           << (moved ? QStringLiteral("set aside as ") + aside
                                     : QStringLiteral("and could not be set aside"));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool makeFolder(const QString &folder)
{
    return QDir().mkpath(folder);
}
