#include "platform/atomicfile.h"

#include <QDir>
#include <QSaveFile>

bool writeFileAtomically(const QString &path, const QByteArray &data,
                         const std::function<void()> &beforeCommit)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    if (beforeCommit)
        beforeCommit();
    return file.commit();
}

bool makeFolder(const QString &folder)
{
    return QDir().mkpath(folder);
}
