#include "app/mainwindow.h"

#include "accounts/accountbook.h"
#include "accounts/accountcommands.h"
#include "accounts/accounticon.h"
#include "accounts/accountprofiles.h"
#include "accounts/servicepageoptions.h"
#include "analytics/analyticsmanager.h"
#include "analytics/analyticsviewhost.h"
#include "app/appstate.h"
#include "app/benchmarkmarkers.h"
#include "app/endpoints.h"
#include "app/mainmenubar.h"
#include "app/mainwindowcontroller.h"
#include "app/pagetools.h"
#include "browser/zoomcontroller.h"
#include "app/windowactions.h"
#include "spelling/spellchecking.h"
#include "background/donotdisturb.h"
#include "background/mutedservices.h"
#include "background/pageactivitywatcher.h"
#include "background/servicebadges.h"
#include "browser/desktopnotifier.h"
#include "browser/keptpages.h"
#include "browser/runningwebengine.h"
#include "browser/keptpageset.h"
#include "browser/navigation.h"
#include "browser/pagecapabilities.h"
#include "browser/webviewcoordinator.h"
#include "compare/comparemode.h"
#include "browser/browserview.h"
#include "permissions/captureindicator.h"
#include "permissions/sitepermission.h"
#include "downloads/downloadcoordinator.h"
#include "downloads/downloadlistmodel.h"
#include "library/conversationsource.h"
#include "library/librarycommands.h"
#include "services/siteicons.h"
#include "services/sitelistmanager.h"
#include "services/siteselectorview.h"
#include "settings/settingsmanager.h"
#include "theme/thememanager.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// The dim layer over the browser while an update downloads, with its progress card.
QWidget *makeDownloadOverlay(QWidget *parent)
{
    auto *overlay = new QWidget(parent);
    overlay->setObjectName(QStringLiteral("downloadOverlay"));
    overlay->setAttribute(Qt::WA_StyledBackground);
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
    layout->addWidget(new QLabel(MainWindow::tr("Downloading update…"), card), 0, Qt::AlignHCenter);
    outer->addWidget(card, 0, 0, Qt::AlignCenter);
    overlay->hide();
    return overlay;
}

KeptPagesLimits keptPagesLimits(const AppSettings &settings)
{
    return KeptPagesLimits::fromSettings(settings.KeepServicesOpen, settings.FreezeHiddenPagesAfter);
}

} // namespace

MainWindow::MainWindow(Parts parts, QWidget *parent)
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
    m_browser = new BrowserView(state, parts.profiles, *m_coordinator, m_controller.firstPageAddress(),
                                registrationPage, parts.endpoints.helpPageURL(),
                                keptPagesLimits(settings.settings()), content);
    connect(&settings, &SettingsManager::settingsChanged, m_browser,
            [browser = m_browser](const AppSettings &changed) {
                browser->setKeptPagesLimits(keptPagesLimits(changed));
            });
    // Before any view is built: a view may ask for an address while it is made (the selector
    // restoring the service chosen last time). Each request is carried out on the next turn, in
    // the order asked: a menu, a list or a key that asked has let go of the keyboard by then,
    // so the page switch's focus is not undone by a popup closing (nor a page taken from a view
    // in the middle of its own focus change).
    connect(&m_controller, &MainWindowController::openRequested, m_browser, &BrowserView::open,
            Qt::QueuedConnection);
    connect(&m_controller, &MainWindowController::actionRequested, m_browser, &BrowserView::perform,
            Qt::QueuedConnection);
    m_contentLayout->addWidget(m_browser, 0, 0);
    setCentralWidget(content);
    StartupTrace::mark("first-page-asked");
    m_overlay = makeDownloadOverlay(m_browser);
    m_capabilities = new PageCapabilities(parts.sitePermissions, parts.sheets.preferences, this);
    m_capabilities->setPermissionStores([&profiles = parts.profiles](const QWebEngineProfile *profile) {
        return profiles.permissionStore(profile);
    });
    m_capabilities->equipWindowView(m_browser);
    parts.downloads.setGate(
        [capabilities = QPointer<PageCapabilities>(m_capabilities)](QWebEngineDownloadRequest &request) {
            return capabilities && capabilities->allowDownload(request);
        });
    // New-window links and plain window.open() open in the same view, and only on a click too.
    m_coordinator->setNewWindowGate([capabilities = QPointer<PageCapabilities>(m_capabilities)](
                                        QWebEnginePage *page, const QWebEngineNewWindowRequest &request) {
        return capabilities && capabilities->allowNewWindow(page, request);
    });
    connect(&m_browser->keptPages(), &KeptPageSet::pageMade, m_capabilities,
            [capabilities = m_capabilities](const QString &, QWebEnginePage *page) {
                capabilities->equipWindowPage(page);
            });
    // As if chosen in the selector: the service's kept page comes back.
    connect(m_capabilities, &PageCapabilities::serviceActivated, this,
            [this](const QUrl &origin, const QWebEngineProfile *profile) {
                if (const auto entry = entryIndexFor(accountPageKey(profile)))
                    m_toolbar->selector()->showEntryAt(*entry, OpenOrigin::notification);
                else if (const auto index = m_controller.serviceToShowFor(origin))
                    m_toolbar->selector()->showServiceAt(*index, OpenOrigin::notification);
            });
    connect(
        m_browser, &QWebEngineView::loadStarted, this, [] { StartupTrace::mark("first-load-started"); },
        Qt::SingleShotConnection);
    connect(m_browser, &QWebEngineView::loadFinished, &m_controller,
            &MainWindowController::firstPageLoadEnded, Qt::SingleShotConnection);
    // What the first page does not need waits for its load to end: the analytics page (and,
    // as it loads the vendor's library, not before the user has said yes), the downloads list
    // read from its file, the services' icons in the selector.
    connect(&m_controller, &MainWindowController::firstPageSettled, this,
            [this, &analytics = parts.analytics, &view = parts.analyticsView, &downloads = parts.downloads] {
                if (analytics.isAwaitingConsent())
                    connect(
                        &analytics, &AnalyticsManager::consentHoldEnded, this,
                        [this, &analytics, &view] { addAnalyticsHost(analytics, view); },
                        Qt::SingleShotConnection);
                else
                    addAnalyticsHost(analytics, view);
                downloads.list().loadRecords();
                m_toolbar->selector()->setIcons(m_icons);
            });

    StartupTrace::mark("capabilities");
    m_actions = new WindowActions({.state = state,
                                   .sites = parts.toolbar.sites,
                                   .updates = parts.toolbar.updates,
                                   .settings = settings,
                                   .analytics = parts.toolbar.analytics,
                                   .resources = parts.toolbar.resources},
                                  *this);
    m_toolbar = new ToolbarView(parts.toolbar, m_controller, *m_actions, this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    installCaptureIndicator();
    StartupTrace::mark("toolbar");
    installServiceIcons(parts.serviceIconsFolder);
    connectServiceKeys();
    StartupTrace::mark("icons-and-shortcuts");
    m_sheets = new SheetPresenter(m_controller, parts.sheets, this);
    StartupTrace::mark("sheets");
    m_tools = new PageTools({.window = *this,
                             .browser = *m_browser,
                             .controller = m_controller,
                             .toolbar = *m_toolbar,
                             .actions = *m_actions,
                             .downloads = parts.downloads,
                             .resources = parts.toolbar.resources,
                             .zoomFile = parts.zoomFile,
                             .spelling = parts.spelling},
                            this);
    installLibrary(parts.library, parts.sheets);
    setMenuBar(new MainMenuBar(*m_actions, this));
    StartupTrace::mark("page-tools-and-menus");
    // A hidden page saving a file keeps running until the file is saved, one still writing its
    // answer until it is written.
    KeptPageSet &kept = m_browser->keptPages();
    installBackgroundActivity(settings, parts.sheets.preferences);
    installAccounts(parts);
    kept.setKeepsRunning([&downloads = parts.downloads, activity = m_activity, options = m_pageOptions,
                          &kept](QWebEnginePage *page) {
        return downloads.hasRunningDownload(page) || activity->isBusy(page)
               || options->isAlwaysOpen(kept.keyOf(page));
    });
    connect(&parts.downloads.list(), &DownloadListModel::progressChanged, &kept,
            &KeptPageSet::updateLifecycles);
    installCompare(parts.sheets.preferences);

    connect(&m_controller, &MainWindowController::appThemeChanged, m_browser, &BrowserView::setAppTheme);
    m_browser->setAppTheme(m_controller.appTheme());
    connect(&m_controller, &MainWindowController::badgesChanged, this, &MainWindow::showBadges);
    showBadges();
    connect(&m_controller, &MainWindowController::isDownloadingUpdateChanged, this,
            &MainWindow::showDownloading);
    connect(&m_controller, &MainWindowController::openExternally, this,
            [](const QUrl &url) { QDesktopServices::openUrl(url); });

    m_controller.windowBuilt();
    m_controller.noteRunningEngine(runningWebEngine());
    StartupTrace::mark("window-built");
}

MainWindow::~MainWindow() = default;

void MainWindow::installAccounts(const Parts &parts)
{
    SiteSelectorView &selector = *m_toolbar->selector();
    selector.setAccounts(&parts.accounts);
    m_accounts = new AccountCommands({*this, parts.accounts, *m_browser, selector, parts.sheets.preferences},
                                     this);
    m_sheets->setServices(m_accounts->inSettings());
    // The icon its pages showed goes with the account.
    connect(m_accounts, &AccountCommands::removed, m_icons,
            [icons = m_icons](const QString &accountId) { icons->forget(AccountRules::pageKey(accountId)); });

    m_pageOptions = new ServicePageOptions(
        parts.accounts, m_browser->keptPages(), [&selector] { return selector.entries(); }, this);
    // The accounts the book holds already are entries from the start.
    connect(&parts.accounts, &AccountBook::accountsChanged, this, &MainWindow::nameServiceKeys);
    nameServiceKeys();
    m_tools->zoom().setDefaultFactor([this](const QWebEnginePage *page) {
        return m_pageOptions->defaultZoom(m_browser->keptPages().keyOf(page));
    });
    connect(&parts.accounts, &AccountBook::settingsChanged, &m_tools->zoom(),
            &ZoomController::applyStoredFactor);
    connect(m_browser, &BrowserView::shownPageChanged, &m_tools->zoom(), &ZoomController::applyStoredFactor);
    AccountProfiles &profiles = parts.profiles;
    m_tools->zoom().setStores([&profiles](const QWebEnginePage *page) {
        return page ? profiles.zoomStore(page->profile()) : nullptr;
    });
    connect(&profiles, &AccountProfiles::profileGoing, m_capabilities,
            [capabilities = m_capabilities](const QString &, QWebEngineProfile *profile) {
                capabilities->closePagesOn(profile);
            });
    if (SpellChecking *spelling = parts.spelling) {
        // A further account's pages are checked as the usual profile's are, in the languages
        // it chose. The services' own entries share the usual profile and its one list: it takes
        // the languages of the page in front (in Compare the pane with the focus), where the user
        // types, and the engine checks a field as it gets the focus or its text changes.
        for (QWebEngineProfile *made : profiles.profiles())
            spelling->addProfile(*made);
        connect(&profiles, &AccountProfiles::profileMade, spelling,
                [spelling](const QString &, QWebEngineProfile *made) { spelling->addProfile(*made); });
        // The spelling outlives the window: without it, the languages of Settings hold.
        spelling->setOwnLanguages(
            [window = QPointer<MainWindow>(this), &profiles](const QWebEngineProfile *profile) {
                if (!window)
                    return QStringList();
                const QString account = profiles.accountOf(profile);
                BrowserView *browser = window->m_browser;
                const bool shown = browser->page() && browser->page()->profile() == profile;
                return window->m_pageOptions->spellingLanguages(
                    !account.isEmpty() ? AccountRules::pageKey(account)
                                       : (shown ? browser->keptPages().shownKey() : QString()));
            });
        connect(m_browser, &BrowserView::shownPageChanged, spelling, &SpellChecking::refresh);
        connect(&parts.accounts, &AccountBook::settingsChanged, spelling, &SpellChecking::refresh);
    }
    // A prompt says whose page asks where a service has several accounts.
    m_capabilities->setPageNamer([this, &selector](const QWebEnginePage *page) {
        // A pop-up's prompt is its opener's (a sign-in page of another origin has no entry).
        while (const QWebEnginePage *opener = PageCapabilities::openerOf(page))
            page = opener;
        return titleAmongAccounts(selector.entries(), m_browser->keptPages().keyOf(page));
    });
}

QString MainWindow::serviceNameFor(const QUrl &origin) const
{
    for (const Site &site : offeredSites(m_sites.sites())) {
        if (originOf(QUrl(site.url)) == originOf(origin))
            return site.service;
    }
    return promptHost(origin);
}

void MainWindow::installCaptureIndicator()
{
    m_capabilities->setServiceNamer([this](const QUrl &origin) { return serviceNameFor(origin); });
    // A further account's notifications say whose they are: "<Service> — Work".
    m_capabilities->notifier().setSourceName([this](const QUrl &origin, const QWebEngineProfile *profile) {
        if (const auto index = entryIndexFor(accountPageKey(profile)))
            return m_toolbar->selector()->entries().at(*index).title;
        return serviceNameFor(origin);
    });
    CaptureIndicator &indicator = m_capabilities->captureIndicator();
    // Before the toolbar's last item, the menu button, where the eye finds the window's state.
    QAction *placed = m_toolbar->insertWidget(m_toolbar->actions().constLast(), &indicator);
    placed->setVisible(false);
    connect(&indicator, &CaptureIndicator::wantedChanged, placed, &QAction::setVisible);
    connect(m_browser, &BrowserView::shownPageChanged, m_capabilities, &PageCapabilities::viewChanged);
}

void MainWindow::installCompare(Preferences &preferences)
{
    m_compare = new CompareMode(
        {*m_browser, *m_activity, preferences, [this] { return offeredSites(m_sites.sites()); },
         [this](int index) { m_toolbar->selector()->showServiceAt(index); },
         [this](const QString &key, const QString &name) { return m_icons->icon(key, name); },
         [this](BrowserView &browser) {
             m_contentLayout->addWidget(&browser, 0, 0);
             browser.show();
         }},
        m_browser->parentWidget());
    m_contentLayout->addWidget(m_compare, 0, 0);
    connect(&m_controller, &MainWindowController::appThemeChanged, m_compare, &CompareMode::applyTheme);
    QAction *compare = m_actions->compare();
    connect(compare, &QAction::triggered, this, [this, compare](bool on) {
        if (on)
            m_compare->start();
        else
            m_compare->stop();
        compare->setChecked(m_compare->isActive());
    });
    connect(m_compare, &CompareMode::activeChanged, compare, &QAction::setChecked);
    // Last before the menu button, after what the window and the page tools put there.
    m_toolbar->insertAction(m_toolbar->actions().constLast(), compare);
}

void MainWindow::installServiceIcons(const QString &folder)
{
    // Recorded from the first page on; shown in the selector once that page has loaded.
    m_icons = new SiteIcons(SiteIconStore(folder), this);
    connect(m_browser, &BrowserView::serviceIconChanged, m_icons, &SiteIcons::record);
}

void MainWindow::installBackgroundActivity(SettingsManager &settings, Preferences &preferences)
{
    KeptPageSet &kept = m_browser->keptPages();
    m_badges = new ServiceBadges(this);
    m_toolbar->selector()->setBadges(m_badges);
    m_activity = new PageActivityWatcher(
        kept, [this](const QString &key) { return isOnScreen(key); }, this);
    connect(m_activity, &PageActivityWatcher::busyChanged, &kept, &KeptPageSet::updateLifecycles);
    connect(m_activity, &PageActivityWatcher::answerReady, this, &MainWindow::announceAnswer);
    connect(&kept, &KeptPageSet::shownChanged, this, &MainWindow::updateSeen);
    // A page's own count of what is new ("(3) Inbox") is shown while it is hidden.
    connect(&kept, &KeptPageSet::pageMade, this, [this](const QString &key, QWebEnginePage *page) {
        connect(page, &QWebEnginePage::titleChanged, m_badges,
                [badges = m_badges, key](const QString &title) { badges->titleChanged(key, title); });
    });

    // Do Not Disturb and a muted service hold the desktop notices back, not the dots.
    m_noticesHeld = [&settings, &preferences](const QString &key) {
        return DoNotDisturb::holds(settings.settings().DoNotDisturb, QDateTime::currentDateTimeUtc())
               || (!key.isEmpty() && MutedServices(preferences).isMuted(key));
    };
    DesktopNotifier &notifier = m_capabilities->notifier();
    notifier.setHeld([this](const QUrl &origin, const QWebEngineProfile *profile) {
        return m_noticesHeld(pageKeyFor(origin, profile));
    });
    connect(&notifier, &DesktopNotifier::arrived, this,
            [this](const QUrl &origin, const QWebEngineProfile *profile) {
                if (const QString key = pageKeyFor(origin, profile); !key.isEmpty())
                    m_badges->notificationArrived(key);
            });
}

QString MainWindow::serviceKeyFor(const QUrl &origin) const
{
    const QString wanted = originOf(origin);
    for (const Site &site : offeredSites(m_sites.sites())) {
        const QUrl address(site.url);
        if (address.isValid() && originOf(address) == wanted)
            return BrowserPageKey::forService(address);
    }
    return {};
}

QString MainWindow::accountPageKey(const QWebEngineProfile *profile) const
{
    const QString account = profile ? m_browser->profiles().accountOf(profile) : QString();
    return account.isEmpty() ? QString() : AccountRules::pageKey(account);
}

QString MainWindow::pageKeyFor(const QUrl &origin, const QWebEngineProfile *profile) const
{
    const QString account = accountPageKey(profile);
    return account.isEmpty() ? serviceKeyFor(origin) : account;
}

std::optional<int> MainWindow::entryIndexFor(const QString &key) const
{
    if (key.isEmpty())
        return std::nullopt;
    const QList<SelectorEntry> entries = m_toolbar->selector()->entries();
    for (int index = 0; index < entries.size(); ++index) {
        if (selectorEntryPageKey(entries.at(index)) == key)
            return index;
    }
    return std::nullopt;
}

bool MainWindow::isOnScreen(const QString &key) const
{
    return isVisible() && !isMinimized() && isActiveWindow() && m_browser->keptPages().isOnScreen(key);
}

void MainWindow::updateSeen()
{
    if (!m_badges)
        return;
    const QString shown = m_browser->keptPages().shownKey();
    m_badges->setSeen(isOnScreen(shown) ? shown : QString());
}

void MainWindow::announceAnswer(const QString &key)
{
    const auto index = entryIndexFor(key);
    if (!index)
        return;
    // One notice until the user has looked: a page that writes and pauses again and again
    // gets its dot, not a stream of notices.
    const bool told = m_badges->badge(key).answerReady;
    m_badges->answerReady(key);
    if (told || m_noticesHeld(key))
        return;
    const SelectorEntry entry = m_toolbar->selector()->entries().at(*index);
    const QString service = entry.title;
    const QImage icon = m_icons ? selectorEntryIcon(*m_icons, entry).pixmap(64, 64).toImage() : QImage();
    m_capabilities->notifier().showNotice(
        tr("%1: the answer is ready").arg(service), QString(), icon, tr("Show %1").arg(service), [this, key] {
            if (const auto index = entryIndexFor(key)) {
                m_capabilities->bringWindowForward();
                m_toolbar->selector()->showEntryAt(*index, OpenOrigin::notification);
            }
        });
}

void MainWindow::showServiceInFront(int index, OpenOrigin origin)
{
    m_capabilities->bringWindowForward();
    m_toolbar->selector()->showServiceAt(index, origin);
}

void MainWindow::connectServiceKeys()
{
    for (int digit = 1; digit <= WindowActions::serviceKeyCount; ++digit) {
        // Accounts count as entries of their own, in the selector's order.
        connect(m_actions->serviceKey(digit), &QAction::triggered, this, [this, digit] {
            if (const auto index = serviceIndexForDigit(digit, m_toolbar->selector()->entries().size()))
                m_toolbar->selector()->showEntryAt(*index, OpenOrigin::serviceShortcut);
        });
    }
    connect(&m_sites, &SiteListManager::sitesChanged, this, &MainWindow::nameServiceKeys);
    nameServiceKeys();
}

void MainWindow::nameServiceKeys()
{
    QStringList titles;
    for (const SelectorEntry &entry : m_toolbar->selector()->entries())
        titles.append(entry.title);
    m_actions->nameServiceKeys(titles);
}

QList<QAction *> MainWindow::serviceActions() const
{
    const auto &keys = m_actions->serviceKeys();
    return QList<QAction *>(keys.cbegin(), keys.cend());
}

void MainWindow::installLibrary(ConversationLibrary &library, const SheetPresenter::Sources &sheets)
{
    m_library = new LibraryCommands(
        {.window = *this,
         .browser = *m_browser,
         .library = library,
         .colors =
             [&themes = sheets.themes, &settings = sheets.settings] {
                 return themes.dialogColors(settings.settings().DialogTheme);
             },
         .serviceFor =
             [this](const QUrl &address) {
                 return ConversationSource::serviceNameFor(m_sites.sites(), address);
             },
         .openOriginal = [this](const QUrl &address) { openSavedAddress(address); }},
        this);
    connect(m_actions->saveConversation(), &QAction::triggered, m_library,
            &LibraryCommands::saveConversation);
    connect(m_actions->showLibrary(), &QAction::triggered, m_library, &LibraryCommands::showLibrary);
}

void MainWindow::openSavedAddress(const QUrl &address)
{
    raise();
    activateWindow();
    // On its service's own page where the list has the service, in URL mode otherwise.
    if (const auto index = ConversationSource::offeredIndexFor(m_sites.sites(), address)) {
        m_toolbar->selector()->showServiceAt(int(*index), OpenOrigin::library);
        m_controller.open(address, OpenOrigin::library);
    } else {
        m_controller.openInURLMode(address, OpenOrigin::library);
    }
}

AppState &MainWindow::appState()
{
    return m_controller.state();
}

void MainWindow::addAnalyticsHost(AnalyticsManager &analytics, AnalyticsHiddenView &view)
{
    // Behind the browser, centred: the 1 × 1 host of the hidden analytics view.
    m_analyticsHost = new AnalyticsViewHost(analytics, view, m_browser->parentWidget());
    m_contentLayout->addWidget(m_analyticsHost, 0, 0, Qt::AlignCenter);
    m_analyticsHost->lower();
}

void MainWindow::showBadges()
{
    m_toolbar->setBadges(m_controller.showSiteUpdateBadge(), m_controller.showAppUpdateBadge(),
                         m_controller.showNotificationBadge());
}

void MainWindow::showDownloading()
{
    m_overlay->setGeometry(m_browser->rect());
    m_overlay->setVisible(m_controller.isDownloadingUpdate());
    m_overlay->raise();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        updateSeen();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_hidesOnClose) {
        event->ignore();
        hide();
        return;
    }
    // Closing the window ends the application here, as Quit does.
    if (!m_tools->confirmQuit()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    updateSeen();
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    updateSeen();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_overlay->setGeometry(m_browser->rect());
}
