#pragma once

#include "accounts/serviceaccounts.h"
#include "settings/appsettings.h"
#include "spelling/spellinglanguagelist.h"
#include "theme/dialogthemecolors.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class AccountBook;
class AnalyticsManager;
class NetworkSection;
class ProxySetup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class SettingsManager;
class SitePermissionStore;
class SitePermissionsSection;

// The settings dialog: edits a draft of the settings and stores it on "OK".
class SettingsView : public QDialog
{
    Q_OBJECT

public:
    // `onPrivacyPolicy` hands the privacy page to a main window; without one the link is hidden.
    // With `sitePermissions`, the dialog lists the sites' remembered permissions; with `proxy`,
    // a manual proxy's password is kept.
    SettingsView(SettingsManager &settings, AnalyticsManager &analytics, DialogThemeColors colors,
                 std::function<void()> onPrivacyPolicy, SitePermissionStore *sitePermissions = nullptr,
                 QWidget *parent = nullptr, QString defaultLibraryFolder = QString(),
                 ProxySetup *proxy = nullptr);

    // What "Services" lists and may do: each entry of the selector (a service, or a further
    // account of one) with its settings, and another account for a service. The dialogs open
    // over this one and store what they change at once, as from the selector's menu.
    struct Services
    {
        AccountBook *accounts = nullptr; // its changes are listed at once
        std::function<QList<SelectorEntry>()> entries;
        std::function<void(const SelectorEntry &entry, QWidget *over)> editSettings;
        std::function<void(const QString &service, QWidget *over)> addAccount;
        // The site permissions of each further account, listed after the usual ones.
        std::function<QList<std::pair<QString, SitePermissionStore *>>()> accountPermissions;
    };
    void setServices(Services services);

    const AppSettings &draft() const { return m_draft; }
    QCheckBox *siteListSwitch() const { return m_siteList; }
    QCheckBox *analyticsSwitch() const { return m_analytics; }
    QButtonGroup *windowTheme() const { return m_windowTheme; }
    QComboBox *dialogTheme() const { return m_dialogTheme; }
    QSpinBox *keptServices() const { return m_keptServices; }
    // The selector's entries, each account under its service, the page key as Qt::UserRole;
    // hidden while there are none.
    QTreeWidget *serviceEntries() const { return m_serviceEntries; }
    QPushButton *serviceSettingsButton() const { return m_serviceSettings; }
    QPushButton *addAccountButton() const { return m_addAccount; }
    SitePermissionsSection *sitePermissions() const { return m_sitePermissions; }
    QCheckBox *spellingSwitch() const { return m_spelling; }
    // One checkable entry per installed dictionary, its code as Qt::UserRole.
    QListWidget *spellingLanguages() const { return m_spellingLanguages; }
    QPushButton *privacyButton() const { return m_privacy; }
    QLabel *libraryFolder() const { return m_libraryFolder; }
    QPushButton *libraryFolderButton() const { return m_chooseLibraryFolder; }
    NetworkSection *network() const { return m_network; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeUpdatesGroup(QWidget *form);
    QWidget *makePrivacyGroup(QWidget *form, std::function<void()> onPrivacyPolicy);
    QWidget *makeAppearanceGroup(QWidget *form);
    QWidget *makeServicesGroup(QWidget *form);
    QWidget *makeLibraryGroup(QWidget *form);
    void showLibraryFolder();
    QWidget *makeBackgroundGroup(QWidget *form);
    QWidget *makeSpellingGroup(QWidget *form);
    void loadSpelling();
    void listServices();
    std::optional<SelectorEntry> chosenService() const;
    void loadDraft();

    SettingsManager &m_settingsManager;
    AnalyticsManager &m_analyticsManager;
    AppSettings m_draft;
    QCheckBox *m_siteList;
    QCheckBox *m_analytics;
    QButtonGroup *m_windowTheme;
    QComboBox *m_dialogTheme;
    QCheckBox *m_keepRunning = nullptr;
    QCheckBox *m_startAtLogin = nullptr;
    QCheckBox *m_doNotDisturb = nullptr;
    QSpinBox *m_keptServices;
    Services m_services;
    QTreeWidget *m_serviceEntries = nullptr;
    QWidget *m_serviceButtons = nullptr;
    QPushButton *m_serviceSettings = nullptr;
    QPushButton *m_addAccount = nullptr;
    SitePermissionsSection *m_sitePermissions = nullptr;
    QCheckBox *m_spelling;
    SpellingLanguageList *m_spellingLanguages;
    QStringList m_uiLanguages;
    QPushButton *m_privacy;
    QString m_defaultLibraryFolder;
    QLabel *m_libraryFolder;
    QPushButton *m_chooseLibraryFolder;
    NetworkSection *m_network;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
