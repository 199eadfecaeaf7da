/*
 * Assembles the main window and wires its parts to the MainWindowController, which holds the
 * state. The constructor makes the browser view first, then the download overlay, the page
 * permissions, the toolbar with its services, the sheets and the page tools, and finally reports
 * the window as built. After that signals drive it: the controller's refresh title, theme, badges
 * and overlay, while shortcuts and activated services go through the toolbar's selector. The
 * analytics host joins later, once the first page has settled and no consent question is pending.
 * The order of construction matters, since later steps use members set by earlier ones.
 */
#include "app/contentview.h"

#include "analytics/analyticsmanager.h"
#include "analytics/analyticswebviewrepresentable.h"
#include "app/appstate.h"
#include "app/endpoints.h"
#include "app/mainmenubar.h"
#include "app/mainwindowcontroller.h"
#include "app/pagetools.h"
#include "browser/keptpages.h"
#include "browser/keptpageset.h"
#include "browser/pagecapabilities.h"
#include "browser/webviewcoordinator.h"
#include "browser/navigation.h"
#include "browser/webviewrepresentable.h"
#include "permissions/captureindicator.h"
#include "permissions/sitepermission.h"
#include "downloads/downloadcoordinator.h"
#include "downloads/downloadlistmodel.h"
#include "services/siteicons.h"
#include "services/sitelistmanager.h"
#include "services/siteselectorview.h"
#include "settings/settingsmanager.h"

#include <QAction>
#include <QWebEngineDownloadRequest>
#include <QDesktopServices>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// The dim layer over the browser while an update downloads, with its progress card.
QWidget *makeDownloadOverlay(QWidget *parent)
{
    // A child of the browser view, so it covers the page but leaves the toolbar free.
    auto *overlay = new QWidget(parent);
    overlay->setObjectName(QStringLiteral("downloadOverlay"));
    overlay->setAttribute(Qt::WA_StyledBackground);
    // The alpha of 46 out of 255 darkens the page by about 18 percent. Selecting by object name
    // keeps these rules off the progress bar and the label inside the card.
    overlay->setStyleSheet(
        QStringLiteral("#downloadOverlay { background: rgba(0,0,0,46); }"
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
    layout->addWidget(new QLabel(ContentView::tr("Downloading update…"), card), 0, Qt::AlignHCenter);
    outer->addWidget(card, 0, 0, Qt::AlignCenter);
    overlay->hide();
    return overlay;
}

// Used both when the browser is made and at each change of the settings, so the two cannot drift
// apart.
KeptPagesLimits keptPagesLimits(const AppSettings &settings)
{
    return KeptPagesLimits::fromSettings(settings.KeepServicesOpen, settings.FreezeHiddenPagesAfter);
}

} // namespace

ContentView::ContentView(Parts parts, QWidget *parent)
    : QMainWindow(parent)
    , m_controller(parts.controller)
    , m_sites(parts.toolbar.sites)
{
    AppState &state = m_controller.state();
    setMinimumSize(800, 600);
    resize(1024, 768);
    setWindowTitle(state.title());
    connect(&state, &AppState::titleChanged, this, [this, &state] { setWindowTitle(state.title()); });

    // The browser comes first, so its first page is asked for before the rest of the window
    // is built.
    auto *content = new QWidget(this);
    m_contentLayout = new QGridLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    const QUrl registrationPage = parts.endpoints.registrationPageURL();
    m_coordinator = new WebViewCoordinator(parts.notifications, parts.analytics, registrationPage, this);
    SettingsManager &settings = parts.toolbar.settings;
    m_browser = new WebViewRepresentable(
        state, parts.browserProfile, *m_coordinator, m_controller.firstPageAddress(), registrationPage,
        parts.endpoints.helpPageURL(), keptPagesLimits(settings.settings()), content);
    // With the browser as context object, the connection ends when the browser is destroyed.
    connect(&settings, &SettingsManager::settingsChanged, m_browser,
            [browser = m_browser](const AppSettings &changed) {
                browser->setKeptPagesLimits(keptPagesLimits(changed));
            });
    // This cell is shared: addAnalyticsHost later places its widget in it too, underneath the
    // browser.
    m_contentLayout->addWidget(m_browser, 0, 0);
    setCentralWidget(content);
    m_overlay = makeDownloadOverlay(m_browser);
    m_capabilities = new PageCapabilities(parts.sitePermissions, parts.sheets.preferences, this);
    m_capabilities->equipWindowView(m_browser);
    // The gate is held by the download coordinator, which may outlive this window's parts. The
    // QPointer turns null when the capabilities are destroyed, and every download is then refused.
    parts.downloads.setGate(
        [capabilities = QPointer<PageCapabilities>(m_capabilities)](QWebEngineDownloadRequest &request) {
            return capabilities && capabilities->allowDownload(request);
        });
    // New-window links and plain window.open() open in the same view, and only on a click too.
    m_coordinator->setNewWindowGate([capabilities = QPointer<PageCapabilities>(m_capabilities)](
                                        QWebEnginePage *page, const QWebEngineNewWindowRequest &request) {
        return capabilities && capabilities->allowNewWindow(page, request);
    });
    // Pages the set makes from here on are equipped one by one as they appear.
    connect(&m_browser->keptPages(), &KeptPageSet::pageMade, m_capabilities,
            [capabilities = m_capabilities](const QString &, QWebEnginePage *page) {
                capabilities->equipWindowPage(page);
            });
    // As if chosen in the selector: the service's kept page comes back.
    connect(m_capabilities, &PageCapabilities::serviceActivated, this, [this](const QUrl &origin) {
        // m_toolbar is created further down; the lambda reads the member only when the signal
        // arrives. Without an index the selector stays as it is.
        if (const auto index = m_controller.serviceToShowFor(origin))
            m_toolbar->selector()->showServiceAt(*index);
    });
    // loadFinished is emitted for failed loads as well, so a first page that cannot be reached
    // also counts as ended. Later loads are not reported.
    connect(m_browser, &QWebEngineView::loadFinished, &m_controller,
            &MainWindowController::firstPageLoadEnded, Qt::SingleShotConnection);
    // The analytics page loads the vendor's library: not before the user has said yes.
    connect(&m_controller, &MainWindowController::firstPageSettled, this,
            [this, &analytics = parts.analytics, &view = parts.analyticsView] {
                if (!analytics.isAwaitingConsent()) {
                    addAnalyticsHost(analytics, view);
                    return;
                }
                // The connection is spent after one signal, so a further end of the hold adds no
                // second host from here.
                connect(
                    &analytics, &AnalyticsManager::consentHoldEnded, this,
                    [this, &analytics, &view] { addAnalyticsHost(analytics, view); },
                    Qt::SingleShotConnection);
            });

    // The install calls below reach into the toolbar and its selector, so it has to exist before
    // them.
    m_toolbar = new ToolbarView(parts.toolbar, state, this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    installCaptureIndicator();
    installServiceIcons(parts.serviceIconsFolder);
    installServiceShortcuts();
    m_sheets = new SheetPresenter(m_controller, parts.sheets, this);
    m_tools = new PageTools({*this, *m_browser, m_controller, *m_toolbar, parts.downloads,
                             parts.toolbar.resources, parts.zoomFile, parts.endpoints.helpPageURL(),
                             parts.spelling},
                            this);
    // The cast gives null for any other kind of menu bar, which then simply gets no entries. The
    // actions must have been made by installServiceShortcuts before this.
    if (auto *bar = qobject_cast<MainMenuBar *>(menuBar()))
        bar->addServiceEntries(m_serviceActions);
    // A hidden page saving a file keeps running until the file is saved.
    KeptPageSet &kept = m_browser->keptPages();
    kept.setKeepsRunning(
        [&downloads = parts.downloads](QWebEnginePage *page) { return downloads.hasRunningDownload(page); });
    // Has the set look at its pages again as downloads move on; otherwise nothing here would tell
    // it that a page no longer needs to keep running.
    connect(&parts.downloads.list(), &DownloadListModel::progressChanged, &kept,
            &KeptPageSet::updateLifecycles);

    connect(&m_controller, &MainWindowController::appThemeChanged, m_browser,
            &WebViewRepresentable::updateView);
    // Signals report only changes, so the present theme, and below it the present badges, are
    // applied once by hand.
    m_browser->updateView(m_controller.appTheme());
    connect(&m_controller, &MainWindowController::badgesChanged, this, &ContentView::showBadges);
    showBadges();
    connect(&m_controller, &MainWindowController::isDownloadingDMGChanged, this,
            &ContentView::showDownloading);
    connect(&m_controller, &MainWindowController::openExternally, this,
            [](const QUrl &url) { QDesktopServices::openUrl(url); });

    // Comes last, so that whatever the controller emits in response finds every connection above
    // in place.
    m_controller.windowBuilt();
}

ContentView::~ContentView() = default;

void ContentView::installCaptureIndicator()
{
    // Both addresses are reduced to their origin before the comparison, so differing paths do not
    // matter, and the first offered service that matches gives the name.
    m_capabilities->setServiceNamer([this](const QUrl &origin) {
        for (const Site &site : offeredSites(m_sites.sites())) {
            if (originOf(QUrl(site.url)) == originOf(origin))
                return site.service;
        }
        return promptHost(origin);
    });
    // The insertion below needs a toolbar that already has an action, since constLast() must not
    // be called on an empty list.
    CaptureIndicator &indicator = m_capabilities->captureIndicator();
    // Before the toolbar's last item, the menu button, where the eye finds the window's state.
    QAction *placed = m_toolbar->insertWidget(m_toolbar->actions().constLast(), &indicator);
    // In a toolbar the visibility of an inserted widget is governed by its action, so the action
    // is switched and not the indicator.
    placed->setVisible(false);
    connect(&indicator, &CaptureIndicator::wantedChanged, placed, &QAction::setVisible);
    connect(m_browser, &WebViewRepresentable::shownPageChanged, m_capabilities,
            &PageCapabilities::viewChanged);
}

void ContentView::installServiceIcons(const QString &folder)
{
    auto *icons = new SiteIcons(SiteIconStore(folder), this);
    m_toolbar->selector()->setIcons(icons);
    connect(m_browser, &WebViewRepresentable::serviceIconChanged, icons, &SiteIcons::record);
}

void ContentView::installServiceShortcuts()
{
    // Window-wide shortcuts, so that they also work with the focus in the page.
    for (int digit = 1; digit <= 9; ++digit) {
        // All nine actions are made once and kept; when the list of services changes, only their
        // names, keys and visibility do.
        auto *action = new QAction(this);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, digit] {
            // The list is read at the moment of the key press, so its present length counts; a
            // digit without a service does nothing.
            if (const auto index = serviceIndexForDigit(digit, offeredSites(m_sites.sites()).size()))
                m_toolbar->selector()->showServiceAt(*index);
        });
        // Adding the action to the window makes its shortcut work even where no menu shows it.
        addAction(action);
        m_serviceActions.append(action);
    }
    connect(&m_sites, &SiteListManager::sitesChanged, this, &ContentView::nameServiceActions);
    nameServiceActions();
}

void ContentView::nameServiceActions()
{
    const QList<Site> sites = offeredSites(m_sites.sites());
    for (int digit = 1; digit <= m_serviceActions.size(); ++digit) {
        QAction *action = m_serviceActions.at(digit - 1);
        const auto entry = serviceMenuEntry(digit, int(sites.size()));
        QList<QKeySequence> keys;
        // One entry may answer to several digits, each becoming a shortcut of the same action:
        // digit 3 gives Key_0 + 3, that is Ctrl+3. Without an entry the list stays empty, which
        // clears the action's old keys.
        for (int key : entry ? entry->digits : QList<int>())
            keys << QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + key));
        action->setShortcuts(keys);
        // Hidden, not deleted: the menu bar was given these same actions, and they can return when
        // the list grows.
        action->setVisible(entry.has_value());
        action->setText(entry ? sites.at(entry->index).service : QString());
    }
}

AppState &ContentView::appState()
{
    return m_controller.state();
}

void ContentView::addAnalyticsHost(AnalyticsManager &analytics, AnalyticsHiddenView &view)
{
    // Behind the browser, centred: the 1 × 1 host of the hidden analytics view.
    m_analyticsHost = new AnalyticsWebViewRepresentable(analytics, view, m_browser->parentWidget());
    m_contentLayout->addWidget(m_analyticsHost, 0, 0, Qt::AlignCenter);
    // A newly made sibling lies above the older ones, so without this the host would sit on top of
    // the browser.
    m_analyticsHost->lower();
}

void ContentView::showBadges()
{
    // One signal stands for all three badges, so all are read again at each change.
    m_toolbar->setBadges(m_controller.showSiteUpdateBadge(), m_controller.showAppUpdateBadge(),
                         m_controller.showNotificationBadge());
}

void ContentView::showDownloading()
{
    // The overlay is in no layout, so its size is set by hand, here and in resizeEvent. Raising it
    // puts it above any other child of the browser view.
    m_overlay->setGeometry(m_browser->rect());
    m_overlay->setVisible(m_controller.isDownloadingDMG());
    m_overlay->raise();
}

void ContentView::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // This event comes both when the window gains activation and when it loses it; only the gain
    // is passed on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_controller.windowActivated();
}

void ContentView::closeEvent(QCloseEvent *event)
{
    // Closing the window ends the application, as Quit does.
    if (!m_tools->confirmQuit()) {
        // A refused close event leaves the window open, and with it the application.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void ContentView::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_overlay->setGeometry(m_browser->rect());
}
