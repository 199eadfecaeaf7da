#pragma once

#include "accounts/serviceaccounts.h"
#include "settings/settingsview.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AccountBook;
class BrowserView;
class Preferences;
class QWidget;
class SiteSelectorView;

// What the selector's entry menus ask of accounts: adding one (named by the user), renaming,
// removing (asked first; its page, profile storage and files go), and a service's settings.
class AccountCommands : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        QWidget &window; // the dialogs are its sheets
        AccountBook &accounts;
        BrowserView &browser;
        SiteSelectorView &selector;
        Preferences &preferences;
    };

    explicit AccountCommands(Parts parts, QObject *parent = nullptr);

    // Ask with a dialog, then do it. The dialogs are sheets of `over` where given (Settings),
    // else of the window.
    void askToAdd(const QString &service, QWidget *over = nullptr);
    void askToRename(const QString &accountId);
    void askToRemove(const QString &accountId);
    void editSettings(const SelectorEntry &entry, QWidget *over = nullptr);
    // The same for Settings "Services", with each further account's site permissions.
    SettingsView::Services inSettings();
    // The dialog now shown, if any.
    QWidget *openDialog() const { return m_dialog; }

    // Adds the account and shows its page.
    std::optional<ServiceAccount> add(const QString &service, const QString &name);
    // Removes the account: its page first (the service's own entry is shown instead when it
    // was on screen), then the account, then its profile's storage and its files. False when
    // nothing was removed: no such account, or no other page to show in place of its page.
    bool remove(const QString &accountId);

signals:
    // The account's storage is deleted from disk (or could not be, `removed` false).
    void removed(const QString &accountId, bool storageRemoved);

private:
    Parts m_parts;
    QPointer<QWidget> m_dialog;
};
