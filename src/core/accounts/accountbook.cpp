/*
 * Holds the accounts record in memory and writes it out whole after a change. The constructor
 * loads the file once; from then on queries are answered from the record alone. A change is
 * checked first, then applied to the record, stored, and announced by a signal last, so listeners
 * that query the book already see the new state.
 */
#include "accounts/accountbook.h"

#include "platform/appfolders.h"
#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(accountsLog, "nimbrel.accounts")
} // namespace

AccountBook::AccountBook(QString file, QObject *parent)
    : QObject(parent)
    , m_file(std::move(file))
{
    load();
}

QString AccountBook::fileIn(const AppFolders &folders)
{
    const QString data = folders.nimbrelData();
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("accounts.json"));
}

void AccountBook::load()
{
    // A missing file is the normal first start: the record stays empty, with no warning and
    // nothing to set aside.
    if (m_file.isEmpty() || !QFile::exists(m_file))
        return;
    const auto stored = readProfileFile(m_file);
    const auto record = stored ? parseAccountsRecord(*stored) : std::nullopt;
    if (!record) {
        qCWarning(accountsLog) << "The accounts file" << m_file
                               << "could not be read; the services are shown without further accounts";
        m_setAsideBeforeWrite = true;
        return;
    }
    m_record = *record;
}

bool AccountBook::store()
{
    if (m_file.isEmpty())
        return true;
    // The exchange clears the flag as it reads it, so only the first write moves a file away;
    // later ones would otherwise move the good file written since.
    if (std::exchange(m_setAsideBeforeWrite, false)) {
        const QString aside = m_file + QStringLiteral(".unreadable");
        // QFile::rename does not replace an existing file, so an older set-aside copy has to go
        // first.
        QFile::remove(aside);
        if (QFile::rename(m_file, aside))
            qCWarning(accountsLog) << "The unreadable accounts file was kept as" << aside;
    }
    if (!makeFolder(QFileInfo(m_file).absolutePath()))
        return false;
    return writeFileAtomically(m_file, accountsRecordJson(m_record));
}

std::optional<ServiceAccount> AccountBook::account(const QString &id) const
{
    for (const ServiceAccount &account : m_record.accounts) {
        if (account.id == id)
            return account;
    }
    return std::nullopt;
}

QList<SelectorEntry> AccountBook::entriesFor(const QList<Site> &offered) const
{
    return selectorEntries(offered, m_record.accounts);
}

std::optional<ServiceAccount> AccountBook::add(const QString &service, const QString &name)
{
    // Trimmed before the check because nameProblem compares the text as given: " Work " has to
    // clash with an existing "Work".
    const QString trimmed = name.trimmed();
    if (service.isEmpty()
        || AccountRules::nameProblem(trimmed, service, m_record.accounts) != AccountRules::NameProblem::none)
        return std::nullopt;
    const ServiceAccount account{AccountRules::newId(m_record.accounts), service, trimmed};
    m_record.accounts.append(account);
    store();
    emit accountsChanged();
    return account;
}

bool AccountBook::rename(const QString &id, const QString &name)
{
    const QString trimmed = name.trimmed();
    for (ServiceAccount &account : m_record.accounts) {
        if (account.id != id)
            continue;
        // Passing the account's own id lets a change of case through, such as "work" to "Work",
        // which would otherwise count as taken.
        if (AccountRules::nameProblem(trimmed, account.service, m_record.accounts, id)
            != AccountRules::NameProblem::none)
            return false;
        // An unchanged name is a success, but causes no write and no signal.
        if (account.name == trimmed)
            return true;
        account.name = trimmed;
        store();
        emit accountsChanged();
        return true;
    }
    return false;
}

bool AccountBook::remove(const QString &id)
{
    const auto gone = std::find_if(m_record.accounts.cbegin(), m_record.accounts.cend(),
                                   [&id](const ServiceAccount &account) { return account.id == id; });
    if (gone == m_record.accounts.cend())
        return false;
    // The settings go first, while `gone` still points at the account; erasing invalidates the
    // iterator, and the key needs its service.
    m_record.settings.remove({gone->service, id});
    m_record.accounts.erase(gone);
    store();
    emit accountsChanged();
    return true;
}

ServiceSettings AccountBook::settings(const ServiceSettingsKey &key) const
{
    // A key without an entry yields default settings, so callers need not tell "never set" from
    // "set to the defaults".
    return m_record.settings.value(key);
}

void AccountBook::setSettings(const ServiceSettingsKey &key, const ServiceSettings &settings)
{
    if (this->settings(key) == settings)
        return;
    // Defaults are kept as no entry at all, which reads back the same through settings() and keeps
    // the file small.
    if (settings.isDefault())
        m_record.settings.remove(key);
    else
        m_record.settings.insert(key, settings);
    store();
    emit settingsChanged(key);
}
