#pragma once

#include "accounts/serviceaccounts.h"

#include <QObject>
#include <QString>

#include <optional>

struct AppFolders;

// The user's further accounts and the settings of each service and account, kept in one file
// of the data folder. Every change replaces the file atomically. A file that cannot be read
// leaves everything as it is without accounts, says so in the log, and is set aside rather
// than written over by the next change.
class AccountBook : public QObject
{
    Q_OBJECT

public:
    // An empty path keeps everything in memory only.
    explicit AccountBook(QString file, QObject *parent = nullptr);

    // <data folder>/accounts.json, or empty when there is no data folder.
    static QString fileIn(const AppFolders &folders);

    const QList<ServiceAccount> &accounts() const { return m_record.accounts; }
    std::optional<ServiceAccount> account(const QString &id) const;
    QList<SelectorEntry> entriesFor(const QList<Site> &offered) const;

    // The new account, or none when the name is not usable (see AccountRules::nameProblem).
    std::optional<ServiceAccount> add(const QString &service, const QString &name);
    bool rename(const QString &id, const QString &name);
    // Forgets the account and its settings. Its profile's storage is the browser's to delete.
    bool remove(const QString &id);

    ServiceSettings settings(const ServiceSettingsKey &key) const;
    void setSettings(const ServiceSettingsKey &key, const ServiceSettings &settings);

signals:
    void accountsChanged();
    void settingsChanged(const ServiceSettingsKey &key);

private:
    void load();
    bool store();

    QString m_file;
    AccountsRecord m_record;
    // The file held something unreadable: it is moved aside before the first write.
    bool m_setAsideBeforeWrite = false;
};
