#pragma once

#include <QHash>
#include <QString>

#include <qcorotask.h>

#include <optional>

// Secrets of the application (the account binding token) in the platform's secret store:
// Keychain on macOS, Secret Service on Linux. Nothing secret ever goes to the preference
// store or a log. When no secret store answers, a value is kept in memory for this run only.
class SecretStore
{
public:
    enum class Backend { platform, memoryOnly };

    explicit SecretStore(QString service, Backend backend = Backend::platform);

    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<> remove(QString key);

    // False once the platform store has failed in this run (or was never used).
    bool usesPlatformStore() const { return m_platformAvailable; }

private:
    QString m_service;
    bool m_platformAvailable;
    QHash<QString, QString> m_memory;
};
