#pragma once

#include <QCryptographicHash>
#include <QIODevice>

// Passes what is written on to a target device and hashes it on the way, so that a download
// is checked as it arrives instead of being read back afterwards.
class HashingSink : public QIODevice
{
    Q_OBJECT

public:
    explicit HashingSink(QIODevice &target, QObject *parent = nullptr);

    // Lower-case hexadecimal SHA-256 of everything the target took.
    QString sha256Hex() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QIODevice &m_target;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};
