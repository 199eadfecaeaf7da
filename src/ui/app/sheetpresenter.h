#pragma once

#include "app/mainwindowcontroller.h"
#include "settings/settingsview.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

class AnalyticsManager;
struct DialogThemeColors;
class Endpoints;
class HttpClient;
class PackageResources;
class Preferences;
class PushDeviceManager;
class SitePermissionStore;
class ProxySetup;

class QWidget;
class SettingsManager;
class ThemeManager;

// Turns the controller's "present this sheet" into the dialog for it, window-modal over
// `window`, and reports the dialog's closing back; the alert of a finished download and of an
// update the installer did not install are sheets like the others.
class SheetPresenter : public QObject
{
    Q_OBJECT

public:
    // What the dialogs are built from.
    struct Sources
    {
        SettingsManager &settings;
        ThemeManager &themes;
        AnalyticsManager &analytics;
        PushDeviceManager &notifications;
        Preferences &preferences;
        HttpClient &http;
        const Endpoints &endpoints;
        const PackageResources &resources;
        QString runningVersion;                         // as the update check shows it
        SitePermissionStore *sitePermissions = nullptr; // listed in Settings when given
        QString defaultLibraryFolder;                   // shown in Settings while none is chosen
        ProxySetup *proxy = nullptr;                    // keeps the manual proxy's password
    };

    SheetPresenter(MainWindowController &controller, Sources sources, QWidget *window);

    // The dialog now shown over the window, if any.
    QDialog *openDialog() const { return m_dialog; }
    // What Settings "Services" lists and does with each service and account.
    void setServices(SettingsView::Services services) { m_services = std::move(services); }

private:
    QDialog *makeSheet(MainWindowController::Sheet sheet);
    QDialog *aboutView(const DialogThemeColors &colors, const QString &dialogTheme);
    // Where a dialog's links go: the window's browser, as long as the window is there.
    OpenInBrowser openInBrowser() const;
    void present(MainWindowController::Sheet sheet);
    QDialog *downloadOutcomeAlert(const UpdateDownloadOutcome &outcome);
    QDialog *notInstalledAlert(const PackageInstaller::Outcome &outcome, const QString &file);
    QDialog *olderEngineNotice(const PackageResources &resources);
    static QString readmeFile(const PackageResources &resources);

    MainWindowController &m_controller;
    Sources m_sources;
    SettingsView::Services m_services;
    QWidget *m_window;
    QPointer<QDialog> m_dialog;
};
