/*
 * Builds and shows the dialog for each sheet the controller asks for. The presentSheet signal
 * reaches present(), which has makeSheet() build the dialog from the controller's current state
 * and the shared sources, opens it without blocking, and reports back through sheetClosed() when
 * it finishes. What the user chooses in a dialog returns to the controller through callbacks that
 * hold a QPointer to it, so a late call after the controller is gone does nothing.
 */
#include "app/sheetpresenter.h"

#include "analytics/analyticsconsentview.h"
#include "app/appstate.h"
#include "app/endpoints.h"
#include "theme/symbolicon.h"
#include "browser/runningwebengine.h"
#include "notifications/notificationsview.h"
#include "platform/packageresources.h"
#include "settings/aboutview.h"
#include "settings/settingsmanager.h"
#include "settings/settingsview.h"
#include "theme/thememanager.h"
#include "platform/filemanager.h"
#include "updates/updateopener.h"
#include "updates/manualinstallview.h"
#include "updates/whatsnewpage.h"
#include "updates/whatsnewview.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

// The window is the QObject parent and so owns the presenter. Sources holds references and raw
// pointers, so the objects behind them must outlive the presenter and its dialogs.
SheetPresenter::SheetPresenter(MainWindowController &controller, Sources sources, QWidget *window)
    : QObject(window)
    , m_controller(controller)
    , m_sources(std::move(sources))
    , m_window(window)
{
    connect(&controller, &MainWindowController::presentSheet, this, &SheetPresenter::present);
    connect(&controller, &MainWindowController::openUpdateFileAndQuit, this,
            [](const QString &file) { UpdateDownload::openDownloadAndQuit(file); });
}

// The dialog comes from makeSheet() not yet shown. open() returns at once, so the rest of the
// sheet's life runs through the finished signal, which is emitted for accepting, rejecting and
// closing alike, and WA_DeleteOnClose then frees the dialog.
void SheetPresenter::present(MainWindowController::Sheet sheet)
{
    QDialog *dialog = makeSheet(sheet);
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // m_dialog is cleared before sheetClosed(): if the controller presents the next sheet from
    // within that call, clearing afterwards would wipe the pointer to the new dialog.
    connect(dialog, &QDialog::finished, this, [this] {
        m_dialog = nullptr; // closed, even while its deletion is still to come
        m_controller.sheetClosed();
    });
    dialog->open();
}

// The returned function captures a guarded pointer and not the presenter, so a dialog may keep it
// and call it at any time; once the controller is gone, a link opens nothing.
OpenInBrowser SheetPresenter::openInBrowser() const
{
    return [controller = QPointer<MainWindowController>(&m_controller)](const QUrl &address) {
        if (controller)
            controller->open(address, OpenOrigin::dialogLink);
    };
}

// Each branch returns a new dialog with m_window as parent; modality, deletion and the closing
// signal are left to present(), so a new kind of sheet needs none of that here.
QDialog *SheetPresenter::makeSheet(MainWindowController::Sheet sheet)
{
    const AppState &state = m_controller.state();
    const QString dialogTheme = m_sources.settings.settings().DialogTheme;
    const DialogThemeColors colors = m_sources.themes.dialogColors(dialogTheme);
    const Endpoints &endpoints = m_sources.endpoints;
    const PackageResources &resources = m_sources.resources;
    // The dialogs keep this function after makeSheet() has returned. The captured reference leads
    // to the PackageResources object behind m_sources, not to a local, so it stays valid as long
    // as that object does.
    const auto symbols = [&resources](const QString &symbol) { return symbolIcon(resources, symbol); };
    switch (sheet) {
    // The controller must have stored the outcome before it asks for this sheet, as the optional
    // value is dereferenced unchecked; the same holds for notInstalled() and activeWhatsNew()
    // below.
    case MainWindowController::Sheet::downloadOutcome:
        return downloadOutcomeAlert(*m_controller.downloadOutcome());
    case MainWindowController::Sheet::updateNotInstalled: {
        const auto notInstalled = *m_controller.notInstalled();
        return notInstalledAlert(notInstalled.outcome, notInstalled.file);
    }
    // The context is copied, so the update action concerns the very update this sheet shows, even
    // if the state has moved on by the time the button is pressed.
    case MainWindowController::Sheet::whatsNew: {
        const WhatsNewContext context = *state.activeWhatsNew();
        const QString running = m_sources.runningVersion;
        QPointer<MainWindowController> controller(&m_controller);
        return new WhatsNewView(
            {.openInBrowser = openInBrowser(),
             .http = m_sources.http,
             .themeCSS = m_sources.themes.themeCSS(dialogTheme),
             .colors = colors,
             .mainPageHTML = WhatsNewPage::mainPageHTML(context, resources, running),
             .runningVersion = running,
             .symbols = symbols},
            context,
            [controller, context] {
                if (controller)
                    controller->performUpdateAction(context);
            },
            m_window);
    }
    case MainWindowController::Sheet::notifications: {
        // A notification's link opens once its sheet has gone.
        QPointer<MainWindowController> controller(&m_controller);
        return new NotificationsView(
            m_sources.notifications,
            [controller](const QUrl &address) {
                if (controller)
                    controller->openAfterNotifications(address);
            },
            m_sources.themes.themeCSS(dialogTheme), colors, symbols, m_window);
    }
    case MainWindowController::Sheet::analyticsConsent:
        return new AnalyticsConsentView(m_sources.settings, m_sources.analytics, m_sources.preferences,
                                        openInBrowser(), colors, endpoints.privacyUsageDataURL(), symbols,
                                        m_window);
    case MainWindowController::Sheet::settings: {
        auto *view = new SettingsView(
            m_sources.settings, m_sources.analytics, colors,
            [open = openInBrowser(), privacy = endpoints.privacyUsageDataURL()] { open(privacy); },
            m_sources.sitePermissions, m_window, m_sources.defaultLibraryFolder, m_sources.proxy);
        // The view gets the services known at this moment; a later SheetPresenter::setServices()
        // does not tell a view that is already open.
        view->setServices(m_services);
        return view;
    }
    case MainWindowController::Sheet::olderEngine: return olderEngineNotice(resources);
    case MainWindowController::Sheet::about: break;
    }
    // The about case leaves the switch to end here, so every path returns a dialog and present()
    // never gets null.
    return aboutView(colors, dialogTheme);
}

QDialog *SheetPresenter::aboutView(const DialogThemeColors &colors, const QString &dialogTheme)
{
    const Endpoints &endpoints = m_sources.endpoints;
    const PackageResources &resources = m_sources.resources;
    // The license and the icon may each be missing from the package; they then become an empty URL
    // and an empty string, and the dialog is still built.
    const auto license = resources.path(QStringLiteral("SoftwareLicense"), QStringLiteral("html"));
    return new AboutView(
        {.openInBrowser = openInBrowser(),
         .analytics = m_sources.analytics,
         .colors = colors,
         .dialogTheme = dialogTheme,
         .version = m_sources.runningVersion,
         .supportAddress = endpoints.settings().supportAddress,
         .privacyPolicyURL = endpoints.privacyPolicyURL(),
         .donationURL = endpoints.donationURL(),
         .licenseFile = license ? QUrl::fromLocalFile(*license) : QUrl(),
         .iconFile =
             resources.path(QStringLiteral("icons/nimbrel"), QStringLiteral("svg")).value_or(QString()),
         .donateIcon = symbolIcon(resources, QStringLiteral("heart.fill"))},
        m_window);
}

QDialog *SheetPresenter::olderEngineNotice(const PackageResources &resources)
{
    const WebEngineVersion engine = runningWebEngine();
    auto *box = new QMessageBox(m_window);
    box->setObjectName(QStringLiteral("olderEngineNotice"));
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(WebEngineVersion::olderNoticeTitle());
    box->setText(WebEngineVersion::olderNoticeTitle());
    box->setInformativeText(engine.olderNoticeText());
    box->setDefaultButton(box->addButton(QMessageBox::Ok));
    const QString readme = readmeFile(resources);
    if (!readme.isEmpty()) {
        QPushButton *more = box->addButton(tr("Read More"), QMessageBox::HelpRole);
        connect(more, &QPushButton::clicked, box, [readme] {
            QUrl url = QUrl::fromLocalFile(readme);
            // The section is set separately because fromLocalFile() takes a "#" in its argument as
            // part of the file name.
            url.setFragment(WebEngineVersion::readmeSection);
            QDesktopServices::openUrl(url);
        });
    }
    return box;
}

QString SheetPresenter::readmeFile(const PackageResources &resources)
{
    // Installed, the README is among the package's documents; in a build, beside the sources.
    const QDir dir(resources.directory());
    // The first candidate that exists wins. With resources in /usr/share/nimbrel, the first one is
    // /usr/share/doc/nimbrel/README.md once cleanPath() has resolved the "..". If neither exists
    // the result is empty, and olderEngineNotice() leaves out its "Read More" button.
    for (const QString &candidate :
         {QStringLiteral("../doc/nimbrel/README.md"), QStringLiteral("../README.md")}) {
        if (QFileInfo::exists(dir.filePath(candidate)))
            return QDir::cleanPath(dir.filePath(candidate));
    }
    return {};
}

QDialog *SheetPresenter::downloadOutcomeAlert(const UpdateDownloadOutcome &outcome)
{
    auto *box = new QMessageBox(m_window);
    if (outcome.success) {
        box->setWindowTitle(tr("Update Ready to Install"));
        box->setText(tr("Update Ready to Install"));
        box->setInformativeText(m_sources.endpoints.platform().updateReadyMessage);
        // "&&": one "&", no mnemonic
        QPushButton *install = box->addButton(tr("Quit && Install"), QMessageBox::AcceptRole);
        box->addButton(tr("Later"), QMessageBox::RejectRole);
        box->setDefaultButton(install);
        QPointer<MainWindowController> controller(&m_controller);
        const QString file = outcome.file;
        // Connected while the box is built, this runs before the handler present() adds to the
        // same signal, so quitAndInstall() is called before sheetClosed(). Escape or closing the
        // window counts as "Later", the box's one reject button. The file name is a copy, as the
        // outcome belongs to the controller.
        connect(box, &QDialog::finished, this, [box, install, controller, file] {
            if (box->clickedButton() == install && controller)
                controller->quitAndInstall(file);
        });
    } else {
        box->setWindowTitle(tr("Download failed"));
        box->setText(tr("Download failed"));
        box->setInformativeText(outcome.message);
        box->setDefaultButton(box->addButton(tr("OK"), QMessageBox::AcceptRole));
    }
    return box;
}

QDialog *SheetPresenter::notInstalledAlert(const PackageInstaller::Outcome &outcome, const QString &file)
{
    // Without an installer the user has to act by hand, so the file manager is asked to show the
    // package while the dialog is still being built. absolutePath() drops the file name: for
    // /tmp/update.deb it gives /tmp.
    if (outcome.kind == PackageInstaller::Outcome::Kind::noInstaller) {
        // The package in its folder, and the command beside it.
        FileManager::showFile(
            file, [file] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath())); });
        return new ManualInstallView(
            file, m_sources.themes.dialogColors(m_sources.settings.settings().DialogTheme), m_window);
    }
    auto *box = new QMessageBox(m_window);
    box->setWindowTitle(tr("Update Not Installed"));
    box->setText(tr("Update Not Installed"));
    // Both values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a "%2" inside the installer's message would be replaced by the folder.
    box->setInformativeText(
        tr("The software installer did not install the update: %1\n\n"
           "The package stays in %2.")
            .arg(outcome.message, QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
    box->setDefaultButton(box->addButton(tr("OK"), QMessageBox::AcceptRole));
    return box;
}
