/*
 * Carries out the account requests of the service selector and the settings: adding, renaming,
 * removing and editing. Each request opens a window-modal dialog without blocking, and the change
 * follows from the dialog's signal. The dialogs share m_dialog, so a request made while one is up
 * is dropped. Removal may take two passes, because an account whose page is shown must first give
 * way to another page.
 */
#include "accounts/accountcommands.h"

#include "accounts/accountbook.h"
#include "accounts/accountnamedialog.h"
#include "accounts/accountprofiles.h"
#include "accounts/servicesettingsdialog.h"
#include "background/mutedservices.h"
#include "browser/browserview.h"
#include "browser/keptpageset.h"
#include "services/siteselectorview.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

AccountCommands::AccountCommands(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    SiteSelectorView &selector = m_parts.selector;
    // A lambda, since a member pointer would not apply the default of `over`, which the signal
    // does not supply.
    connect(&selector, &SiteSelectorView::addAccountRequested, this,
            [this](const QString &service) { askToAdd(service); });
    connect(&selector, &SiteSelectorView::renameAccountRequested, this, &AccountCommands::askToRename);
    connect(&selector, &SiteSelectorView::removeAccountRequested, this, &AccountCommands::askToRemove);
    connect(&selector, &SiteSelectorView::serviceSettingsRequested, this,
            [this](const SelectorEntry &entry) { editSettings(entry); });
    // The end of a removal is announced from here, when the profiles report the storage gone, and
    // not by remove() returning.
    connect(&m_parts.browser.profiles(), &AccountProfiles::storageRemoved, this, &AccountCommands::removed);
}

void AccountCommands::askToAdd(const QString &service, QWidget *over)
{
    if (m_dialog)
        return;
    // A new account has no id yet, hence the empty string where askToRename() passes one.
    auto *dialog = new AccountNameDialog(service, m_parts.accounts.accounts(), QString(),
                                         over ? over : &m_parts.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The name is read while the dialog still exists: closing deletes it later, from the event
    // loop.
    connect(dialog, &QDialog::accepted, this, [this, dialog, service] { add(service, dialog->name()); });
    m_dialog = dialog;
    dialog->open();
}

void AccountCommands::askToRename(const QString &accountId)
{
    // An id the book no longer knows opens nothing.
    const auto account = m_parts.accounts.account(accountId);
    if (m_dialog || !account)
        return;
    auto *dialog = new AccountNameDialog(account->service, m_parts.accounts.accounts(), accountId,
                                         &m_parts.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, accountId] { m_parts.accounts.rename(accountId, dialog->name()); });
    m_dialog = dialog;
    dialog->open();
}

void AccountCommands::askToRemove(const QString &accountId)
{
    const auto account = m_parts.accounts.account(accountId);
    if (m_dialog || !account)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Remove “%1”?").arg(AccountRules::title(*account)),
                                tr("Remove “%1”?").arg(AccountRules::title(*account)), QMessageBox::NoButton,
                                &m_parts.window);
    box->setObjectName(QStringLiteral("removeAccountQuestion"));
    box->setInformativeText(tr("Its sign-in, cookies, stored data and page are deleted from this computer. "
                               "The account itself stays with %1.")
                                .arg(account->service));
    QPushButton *confirm = box->addButton(tr("Remove Account"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmRemoveAccount"));
    box->addButton(QMessageBox::Cancel);
    // Pressing Enter straight away must not delete anything.
    box->setDefaultButton(QMessageBox::Cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Any button but the confirming one leaves the account alone. The id is captured, not the
    // account, so remove() looks it up afresh after however long the question stood open.
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm, accountId](QAbstractButton *clicked) {
        if (clicked == confirm)
            remove(accountId);
    });
    m_dialog = box;
    box->open();
}

// No result is awaited here: the dialog is given the account book and the preferences to work on
// itself.
void AccountCommands::editSettings(const SelectorEntry &entry, QWidget *over)
{
    if (m_dialog)
        return;
    auto *dialog = new ServiceSettingsDialog(entry, m_parts.accounts, m_parts.preferences,
                                             over ? over : &m_parts.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    m_dialog = dialog;
    dialog->open();
}

// The callbacks read the entries and accounts when called, so the settings see the state of that
// moment. They hold this object and the selector by pointer, and must not be called once either is
// gone.
SettingsView::Services AccountCommands::inSettings()
{
    SiteSelectorView *selector = &m_parts.selector;
    return {&m_parts.accounts, [selector] { return selector->entries(); },
            [this](const SelectorEntry &entry, QWidget *over) { editSettings(entry, over); },
            [this](const QString &service, QWidget *over) { askToAdd(service, over); },
            [this] {
                QList<std::pair<QString, SitePermissionStore *>> records;
                for (const ServiceAccount &account : m_parts.accounts.accounts()) {
                    // Accounts without a permission store are left out of the records.
                    if (SitePermissionStore *store = m_parts.browser.profiles().permissionStoreOf(account.id))
                        records.append({AccountRules::title(account), store});
                }
                return records;
            }};
}

// Gives none when the book refuses the account. The entries are read after the addition so that
// the new one can be among them; if the selector does not list it, the account is still returned
// and the shown page stays.
std::optional<ServiceAccount> AccountCommands::add(const QString &service, const QString &name)
{
    const auto account = m_parts.accounts.add(service, name);
    if (!account)
        return std::nullopt;
    const QList<SelectorEntry> entries = m_parts.selector.entries();
    for (int index = 0; index < entries.size(); ++index) {
        if (entries.at(index).accountId == account->id)
            m_parts.selector.showEntryAt(index);
    }
    return account;
}

// True means the account was removed or its removal has been set going; false means the id is
// unknown or there is no other page to show first.
bool AccountCommands::remove(const QString &accountId)
{
    const auto account = m_parts.accounts.account(accountId);
    if (!account)
        return false;
    const QString key = AccountRules::pageKey(accountId);
    KeptPageSet &pages = m_parts.browser.keptPages();
    if (pages.shownKey() == key) {
        // The profile can go only once its page has, and the page shown stays until another
        // is: the service's own page is asked for, and the account goes once it is shown.
        const QList<SelectorEntry> entries = m_parts.selector.entries();
        // The service's own entry is the one with the same service and an empty account id.
        const auto own = std::find_if(entries.cbegin(), entries.cend(), [&](const SelectorEntry &entry) {
            return entry.site.service == account->service && entry.accountId.isEmpty();
        });
        // Nothing has been changed yet, so the account stays whole.
        if (own == entries.cend())
            return false;
        // Connected before the page is asked for, as the change may be signalled during that very
        // call. The zero timer lets the signal's other receivers finish first; then remove() runs
        // again from the top, finds another key shown and goes on to the deletion below.
        connect(
            &pages, &KeptPageSet::shownChanged, this,
            [this, accountId] { QTimer::singleShot(0, this, [this, accountId] { remove(accountId); }); },
            Qt::SingleShotConnection);
        m_parts.selector.showEntryAt(int(own - entries.cbegin()));
        return true;
    }
    // The page goes before its profile's storage. The mute setting is stored under the page key,
    // so it is lifted here too rather than left behind for an account that is gone.
    pages.forget(key);
    MutedServices(m_parts.preferences).setMuted(key, false);
    m_parts.accounts.remove(accountId);
    m_parts.browser.profiles().removeStorage(accountId);
    return true;
}
