#include "app/contentview.h"

#include "analytics/analyticsmanager.h"
#include "analytics/analyticsconsentview.h"
#include "analytics/analyticswebviewrepresentable.h"
#include "settings/aboutview.h"
#include "settings/settingsview.h"
#include "theme/thememanager.h"
#include "updates/whatsnewview.h"
#include "app/appstate.h"
#include "app/initialaddress.h"
#include "app/nimbrelapp.h"
#include "app/symbolicon.h"
#include "app/toolbarview.h"
#include "browser/navigation.h"
#include "browser/pagecapabilities.h"
#include "browser/webviewcoordinator.h"
#include "browser/webviewrepresentable.h"
#include "notifications/notificationsview.h"
#include "notifications/pushdevicemanager.h"
#include "refresh/statusrefreshcoordinator.h"
#include "services/sitelistmanager.h"
#include "settings/settingsmanager.h"
#include "updates/appupdatemanager.h"
#include "updates/dmgdownloadhelper.h"
#include "updates/dmgopener.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <qcorotask.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int firstLoadDeadline = 5000; // ms

// The dim layer over the browser while an update downloads, with its progress card.
QWidget *makeDownloadOverlay(QWidget *parent)
{
    auto *overlay = new QWidget(parent);
    overlay->setObjectName(QStringLiteral("downloadOverlay"));
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setStyleSheet(QStringLiteral("#downloadOverlay { background: rgba(0,0,0,46); }"
                                          "#downloadCard { background: palette(window); border-radius: 10px; }"));
    auto *outer = new QGridLayout(overlay);
    auto *card = new QWidget(overlay);
    card->setObjectName(QStringLiteral("downloadCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *progress = new QProgressBar(card);
    progress->setRange(0, 0); // indeterminate
    progress->setTextVisible(false);
    layout->addWidget(progress);
    layout->addWidget(new QLabel(QStringLiteral("Downloading update\u2026"), card), 0, Qt::AlignHCenter);
    outer->addWidget(card, 0, 0, Qt::AlignCenter);
    overlay->hide();
    return overlay;
}

} // namespace

ContentView::ContentView(NimbrelApp &app, QWebEngineProfile &browserProfile, QWidget *parent)
    : QMainWindow(parent)
    , m_app(app)
    , m_appState(new AppState(app.preferences(), app.analyticsManager(), this))
{
    setMinimumSize(800, 600);
    resize(1024, 768);
    setWindowTitle(m_appState->title());
    connect(m_appState, &AppState::titleChanged, this, [this] { setWindowTitle(m_appState->title()); });

    // The browser comes first, so its first page is asked for before the rest of the window
    // is built.
    auto *content = new QWidget(this);
    m_contentLayout = new QGridLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_coordinator = new WebViewCoordinator(app.pushDeviceManager(), app.analyticsManager(),
                                           app.endpoints().registrationPageURL(), this);
    const QUrl initial = initialBrowserAddress(*m_appState, app.siteListManager().sites(),
                                               app.endpoints().registrationPageURL());
    m_browser = new WebViewRepresentable(*m_appState, browserProfile, *m_coordinator, initial,
                                         app.endpoints().registrationPageURL(), app.endpoints().helpPageURL(), content);
    m_contentLayout->addWidget(m_browser, 0, 0);
    setCentralWidget(content);
    m_overlay = makeDownloadOverlay(m_browser);
    m_capabilities = new PageCapabilities(app.sitePermissions(), app.preferences(), this);
    m_capabilities->equipWindowView(m_browser);
    connect(m_capabilities, &PageCapabilities::serviceActivated, this, &ContentView::showServiceOf);
    waitForFirstPageLoad();

    m_toolbar = new ToolbarView({app.siteListManager(), app.appUpdateManager(), app.settingsManager(),
                                 app.analyticsManager(), app.preferences(), app.endpoints(), app.resources()},
                                *m_appState, this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    const auto applyTheme = [this] { m_browser->updateView(m_app.settingsManager().settings().AppTheme); };
    connect(&app.settingsManager(), &SettingsManager::settingsChanged, this, applyTheme);
    applyTheme();

    connect(&app.siteListManager(), &SiteListManager::hasPendingSiteUpdateChanged, this, &ContentView::updateBadges);
    connect(&app.appUpdateManager(), &AppUpdateManager::hasPendingAppUpdateChanged, this, &ContentView::updateBadges);
    connect(&app.pushDeviceManager(), &PushDeviceManager::pendingChanged, this, &ContentView::updateBadges);
    updateBadges();
    connect(&app, &NimbrelApp::toggleURLModeRequested, this, [this] {
        if (!m_appState->isFirstUse())
            m_appState->setIsURLMode(!m_appState->isURLMode());
    });
    connect(&app, &NimbrelApp::showAboutRequested, this, [this] { m_appState->setShowAbout(true); });
    for (const auto signal : {&AppState::showAboutChanged, &AppState::showSettingsChanged, &AppState::showNotificationsChanged,
                              &AppState::showAnalyticsConsentChanged, &AppState::activeWhatsNewChanged})
        connect(m_appState, signal, this, &ContentView::presentDialogs, Qt::QueuedConnection);

    // For bench/startup: one line on the first finished page load, when asked for.
    if (qEnvironmentVariableIsSet("NIMBREL_BENCH_MARKERS")) {
        auto marker = std::make_shared<QMetaObject::Connection>();
        *marker = connect(m_browser, &QWebEngineView::loadFinished, this, [marker] {
            std::fprintf(stderr, "nimbrel-bench: first-load-finished\n");
            std::fflush(stderr);
            disconnect(*marker);
        });
    }

    app.analyticsManager().trackUICreated();
}

ContentView::~ContentView() = default;

void ContentView::waitForFirstPageLoad()
{
    const auto settled = [this] {
        if (!m_analyticsHost)
            firstPageLoadSettled();
    };
    // Queued: the finished page is painted before this work starts.
    connect(m_browser, &QWebEngineView::loadFinished, this, settled,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(firstLoadDeadline, this, settled);
}

void ContentView::firstPageLoadSettled()
{
    // The analytics page's renderer and the three background checks would compete with the
    // page the user is waiting for, so they start once its load has ended (or a few seconds
    // at most when that page is slow). What is logged meanwhile is held by the manager.
    // Behind the browser, centred: the 1 × 1 host of the hidden analytics view.
    m_analyticsHost = new AnalyticsWebViewRepresentable(m_app.analyticsManager(), m_app.analyticsView(),
                                                        m_browser->parentWidget());
    m_contentLayout->addWidget(m_analyticsHost, 0, 0, Qt::AlignCenter);
    m_analyticsHost->lower();
    m_app.startRefreshCoordinator();
}

void ContentView::showServiceOf(const QUrl &origin)
{
    // A notification's click shows the page that sent it: when another page is in the view,
    // the service of that origin opens.
    if (originOf(m_browser->url()) == originOf(origin))
        return;
    for (const Site &site : m_app.siteListManager().sites()) {
        const QUrl address(site.url);
        if (originOf(address) == originOf(origin)) {
            m_appState->setPendingLoadURL(address);
            return;
        }
    }
}

void ContentView::updateBadges()
{
    m_showSiteUpdateBadge = m_app.siteListManager().hasPendingSiteUpdate();
    m_showAppUpdateBadge = m_app.appUpdateManager().hasPendingAppUpdate();
    m_showNotificationBadge = !m_app.pushDeviceManager().pending().isEmpty();
    m_toolbar->setBadges(m_showSiteUpdateBadge, m_showAppUpdateBadge, m_showNotificationBadge);
}

void ContentView::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_app.refreshCoordinator().forceKick();
}

void ContentView::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_overlay->setGeometry(m_browser->rect());
}

void ContentView::present(QDialog *dialog, std::function<void()> onClosed)
{
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this, onClosed = std::move(onClosed)] {
        onClosed();
        // The next request that waited for this dialog comes now.
        QMetaObject::invokeMethod(this, &ContentView::presentDialogs, Qt::QueuedConnection);
    });
    dialog->open();
}

void ContentView::presentDialogs()
{
    if (m_dialog)
        return; // one sheet at a time; the others wait for it to close
    const QString dialogTheme = m_app.settingsManager().settings().DialogTheme;
    const DialogThemeColors colors = m_app.themeManager().dialogColors(dialogTheme);
    const Endpoints &endpoints = m_app.endpoints();
    if (m_appState->activeWhatsNew()) {
        const WhatsNewContext context = *m_appState->activeWhatsNew();
        const QString running = m_app.appUpdateManager().currentAppVersion();
        auto *view = new WhatsNewView({*m_appState, m_app.http(), m_app.themeManager().themeCSS(dialogTheme), colors,
                                       WhatsNewPage::mainPageHTML(context, m_app.resources(), running), running},
                                      context, [this, context] { performUpdateAction(context); }, this);
        whatsNewShown(context);
        present(view, [this] { whatsNewClosed(); });
    } else if (m_appState->showNotifications()) {
        present(new NotificationsView(m_app.pushDeviceManager(), *m_appState, m_app.themeManager().themeCSS(dialogTheme),
                                      colors, this),
                [this] { notificationsClosed(); });
    } else if (m_appState->showAnalyticsConsent()) {
        present(new AnalyticsConsentView(m_app.settingsManager(), m_app.analyticsManager(), m_app.preferences(),
                                         *m_appState, colors, endpoints.privacyUsageDataURL(),
                                         [this](const QString &symbol) { return symbolIcon(m_app.resources(), symbol); }, this),
                [this] { m_appState->setShowAnalyticsConsent(false); });
    } else if (m_appState->showSettings()) {
        QPointer<AppState> state(m_appState);
        const QUrl privacy = endpoints.privacyUsageDataURL();
        present(new SettingsView(m_app.settingsManager(), m_app.analyticsManager(), colors,
                                 [state, privacy] { if (state) state->setPendingLoadURL(privacy); },
                                 &m_app.sitePermissions(), this),
                [this] { m_appState->setShowSettings(false); });
    } else if (m_appState->showAbout()) {
        const auto license = m_app.resources().path(QStringLiteral("SoftwareLicense"), QStringLiteral("html"));
        AboutView::Inputs inputs{*m_appState, m_app.analyticsManager(), colors, dialogTheme,
                                 m_app.appUpdateManager().currentAppVersion(), endpoints.settings().supportAddress,
                                 endpoints.privacyPolicyURL(), endpoints.donationURL(),
                                 license ? QUrl::fromLocalFile(*license) : QUrl(),
                                 m_app.resources().path(QStringLiteral("icons/nimbrel"), QStringLiteral("svg")).value_or(QString()),
                                 symbolIcon(m_app.resources(), QStringLiteral("heart.fill"))};
        present(new AboutView(inputs, this), [this] { m_appState->setShowAbout(false); });
    }
}

void ContentView::whatsNewShown(const WhatsNewContext &context)
{
    m_lastWhatsNewWasSiteUpdate = context.isSiteListUpdate;
    m_lastWhatsNewWasAppUpdate = context.isAppUpdate;
}

void ContentView::whatsNewClosed()
{
    if (m_lastWhatsNewWasSiteUpdate)
        m_app.siteListManager().setHasPendingSiteUpdate(false);
    if (m_lastWhatsNewWasAppUpdate)
        m_app.appUpdateManager().setHasPendingAppUpdate(false);
    m_lastWhatsNewWasSiteUpdate = false;
    m_lastWhatsNewWasAppUpdate = false;
    m_appState->setActiveWhatsNew(std::nullopt);
}

void ContentView::notificationsClosed()
{
    m_appState->setShowNotifications(false);
    const QUrl link = m_appState->pendingURLAfterNotifications();
    if (link.isEmpty())
        return;
    m_appState->setPendingURLAfterNotifications(QUrl());
    // Opened on the next turn, once the dialog is gone.
    QPointer<AppState> state(m_appState);
    QMetaObject::invokeMethod(this, [state, link] { if (state) state->setPendingLoadURL(link); }, Qt::QueuedConnection);
}

void ContentView::performUpdateAction(const WhatsNewContext &context)
{
    if (context.isSiteListUpdate && context.pendingSiteData) {
        m_app.siteListManager().applyPendingSiteData(*context.pendingSiteData);
        return;
    }
    if (!context.isAppUpdate)
        return;
    if (!context.downloadURL) {
        QDesktopServices::openUrl(m_app.endpoints().storeProductURL());
        return;
    }
    const QUrl url = *context.downloadURL;
    if (url.fileName().toLower().endsWith(QLatin1String(".dmg")))
        startDownload(url);
    else
        m_appState->setPendingLoadURL(url);
}

void ContentView::setDownloading(bool downloading)
{
    m_isDownloadingDMG = downloading;
    m_overlay->setGeometry(m_browser->rect());
    m_overlay->setVisible(downloading);
    m_overlay->raise();
}

void ContentView::startDownload(const QUrl &url)
{
    setDownloading(true);
    QPointer<ContentView> self(this);
    QCoro::connect(DMGDownloadHelper::download(m_app.http(), m_app.folders(), url,
                                               QUrl(m_app.endpoints().settings().contentServer)),
                   this, [self](const DMGDownloadHelper::Result &result) {
                       if (!self)
                           return;
                       self->setDownloading(false);
                       self->showDownloadOutcome({result.success, result.file, result.message});
                   });
}

void ContentView::showDownloadOutcome(const DMGDownloadOutcome &outcome)
{
    emit downloadOutcomeReady(outcome);
    QMessageBox box(this);
    box.setWindowModality(Qt::WindowModal);
    if (outcome.success) {
        box.setWindowTitle(QStringLiteral("Update Ready to Install"));
        box.setText(QStringLiteral("Update Ready to Install"));
        box.setInformativeText(QStringLiteral("Nimbrel will quit so you can drag the new version into Applications."));
        QPushButton *install = box.addButton(QStringLiteral("Quit && Install"), QMessageBox::AcceptRole); // "&&": one "&", no mnemonic
        box.addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
        box.setDefaultButton(install);
        box.exec();
        if (box.clickedButton() == install)
            DMGDownloadHelper::openImageAndQuit(outcome.file);
    } else {
        box.setWindowTitle(QStringLiteral("Download failed"));
        box.setText(QStringLiteral("Download failed"));
        box.setInformativeText(outcome.message);
        box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        box.exec();
    }
}
