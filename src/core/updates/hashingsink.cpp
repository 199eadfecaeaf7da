/*
 * Forwards writes to the target device and hashes just the bytes it accepted, so the digest
 * matches what was stored.
 */
#include "updates/hashingsink.h"

HashingSink::HashingSink(QIODevice &target, QObject *parent)
    : QIODevice(parent)
    , m_target(target)
{
    open(QIODevice::WriteOnly);
}

QString HashingSink::sha256Hex() const
{
    return QString::fromLatin1(m_hash.result().toHex());
}

qint64 HashingSink::readData(char *, qint64)
{
    return -1;
}

qint64 HashingSink::writeData(const char *data, qint64 size)
{
    const qint64 written = m_target.write(data, size);
    if (written != size)
        setErrorString(m_target.errorString());
    // If 60 of 100 bytes are taken, those 60 are hashed.
    if (written > 0)
        m_hash.addData(QByteArrayView(data, written));
    return written;
}
