/*
 * Keeps one PNG per service in a folder, finding it again by hashing the service's name, and picks
 * the badge letter for a service without an icon.
 */
#include "services/siteiconstore.h"

#include "platform/atomicfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

SiteIconStore::SiteIconStore(QString folder)
    : m_folder(std::move(folder))
{}

QString SiteIconStore::pathFor(const QString &service) const
{
    // The first 32 hex digits stand for 16 of the digest's 32 bytes. Changing the hash or the cut
    // would leave icons already stored unfound.
    const QByteArray digest = QCryptographicHash::hash(service.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(digest.left(32)) + QStringLiteral(".png"));
}

QByteArray SiteIconStore::load(const QString &service) const
{
    if (m_folder.isEmpty())
        return {};
    return readProfileFile(pathFor(service)).value_or(QByteArray());
}

bool SiteIconStore::save(const QString &service, const QByteArray &png) const
{
    if (m_folder.isEmpty() || png.isEmpty() || !makeFolder(m_folder))
        return false;
    return writeFileAtomically(pathFor(service), png);
}

bool SiteIconStore::remove(const QString &service) const
{
    if (m_folder.isEmpty())
        return true;
    const QString path = pathFor(service);
    // QFile::remove also fails when there was no file, and the second test counts that as success.
    return QFile::remove(path) || !QFile::exists(path);
}

QString siteBadgeLetter(const QString &service)
{
    for (const QChar c : service) {
        if (c.isLetterOrNumber())
            return QString(c).toUpper();
    }
    return QStringLiteral("?");
}
