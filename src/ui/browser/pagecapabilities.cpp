/*
 * Connects web pages to what they may ask of the browser: permissions, pop-ups, downloads, file
 * choice, clipboard reads, notifications and full screen. A page comes in through equipPage(),
 * which attaches the broker of its profile and routes its requests to the handlers here; pages of
 * the window's own view also get full screen and the notification presenter from
 * equipWindowPage(). Decisions are read from the store of the page's profile, or from the shared
 * store when the profile has none. Pages and views can go while a question is open, so the
 * callbacks that wait for an answer hold them weakly.
 */
#include "browser/pagecapabilities.h"

#include "browser/browserpage.h"
#include "browser/desktopnotifier.h"
#include "browser/filechoice.h"
#include "browser/fullscreencontroller.h"
#include "browser/injectedscripts.h"
#include "browser/navigation.h"
#include "downloads/downloadname.h"
#include "downloads/downloadpermission.h"
#include "browser/popupblockedbar.h"
#include "browser/popupwindow.h"
#include "browser/scriptmessagechannel.h"
#include "permissions/captureindicator.h"
#include "permissions/newerenginerequests.h"
#include "permissions/sitepermissionbroker.h"
#include "permissions/usergestures.h"
#include "platform/preferences.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// How long an allowed read may take, from the answer to the engine's read: the page's focus
// comes back from the prompt in that time.
constexpr int clipboardReadWindowMs = 3000;

// Dynamic property on a pop-up's page holding a QPointer to its opener's page: written by
// makePopup(), read by openerOf().
constexpr const char *openerProperty = "nimbrelOpener";

} // namespace

// The naming lambdas look at m_serviceName each time they run, so a namer set after construction
// takes effect at once; until then promptHost() names the origin.
PageCapabilities::PageCapabilities(SitePermissionStore &store, Preferences &preferences, QMainWindow *window)
    : QObject(window)
    , m_store(store)
    , m_preferences(preferences)
    , m_window(window)
    , m_gestures(new UserGestures(this))
    , m_permissions(new SitePermissionBroker(store, *m_gestures, this))
    , m_captureIndicator(new CaptureIndicator(
          [this](const QUrl &origin) { return m_serviceName ? m_serviceName(origin) : promptHost(origin); },
          window))
    , m_fullScreen(new FullScreenController(window))
    , m_notifier(new DesktopNotifier(this))
{
    m_notifier->setSeenByUser(
        [this](const QUrl &origin, const QWebEngineProfile *profile) { return seenByUser(origin, profile); });
    m_notifier->setSourceName([this](const QUrl &origin, const QWebEngineProfile *) {
        return m_serviceName ? m_serviceName(origin) : promptHost(origin);
    });
    connect(m_notifier, &DesktopNotifier::activated, this, &PageCapabilities::bringForward);
    connect(m_permissions, &SitePermissionBroker::captureAllowed, m_captureIndicator, &CaptureIndicator::add);
    // One notifier serves all profiles, so a change in whether it can show anything is passed to
    // the shared broker and to each profile's own. Brokers made later get the state in
    // permissionsFor().
    connect(m_notifier, &DesktopNotifier::showingChanged, this, [this] {
        followNotifier(*m_permissions);
        for (SitePermissionBroker *broker : std::as_const(m_profileBrokers))
            followNotifier(*broker);
    });
    followNotifier(*m_permissions);
}

void PageCapabilities::followNotifier(SitePermissionBroker &broker)
{
    // A page may show notifications only while they can reach the user; else the page hears
    // it as "denied", for now, and the user's own decisions stay as they were.
    broker.setUnavailable(SitePermission::notifications, m_notifier->whyNotShown());
}

// To be set before pages are equipped: a broker already made for a profile keeps the store it was
// built with.
void PageCapabilities::setPermissionStores(
    std::function<SitePermissionStore *(const QWebEngineProfile *)> storeFor)
{
    m_storeFor = std::move(storeFor);
}

// Falls back to the shared store when there is no page, no lookup has been set, or the lookup has
// no store for the page's profile.
SitePermissionStore &PageCapabilities::permissionStoreFor(const QWebEnginePage *page)
{
    SitePermissionStore *own = page && m_storeFor ? m_storeFor(page->profile()) : nullptr;
    return own ? *own : m_store;
}

// Finds the broker by profile and makes it at first use, with the page namer and notification
// state of that moment. Pages on the shared store get the broker made in the constructor. The page
// can't be null past that check, since a store other than the shared one is found only through a
// page.
SitePermissionBroker &PageCapabilities::permissionsFor(const QWebEnginePage *page)
{
    SitePermissionStore &store = permissionStoreFor(page);
    if (&store == &m_store)
        return *m_permissions;
    const QWebEngineProfile *profile = page->profile();
    if (SitePermissionBroker *made = m_profileBrokers.value(profile))
        return *made;
    auto *broker = new SitePermissionBroker(store, *m_gestures, this);
    broker->setPageNamer(m_pageName);
    followNotifier(*broker);
    connect(broker, &SitePermissionBroker::captureAllowed, m_captureIndicator, &CaptureIndicator::add);
    m_profileBrokers.insert(profile, broker);
    // The broker holds the profile's record, which goes right after the profile.
    connect(profile, &QObject::destroyed, this, [this, profile] { delete m_profileBrokers.take(profile); });
    return *broker;
}

void PageCapabilities::setServiceNamer(std::function<QString(const QUrl &origin)> serviceName)
{
    m_serviceName = std::move(serviceName);
}

// Kept as well as passed on: brokers made later take it from m_pageName.
void PageCapabilities::setPageNamer(std::function<QString(const QWebEnginePage *page)> whose)
{
    m_pageName = std::move(whose);
    m_permissions->setPageNamer(m_pageName);
    for (SitePermissionBroker *broker : std::as_const(m_profileBrokers))
        broker->setPageNamer(m_pageName);
}

PageCapabilities::~PageCapabilities() = default;

// The view is stored first because equipWindowPage() passes it on. It is also what seenByUser()
// and viewChanged() take as the view on screen, so this comes before further pages are equipped
// for the window.
void PageCapabilities::equipWindowView(QWebEngineView *view)
{
    m_windowView = view;
    equipWindowPage(view->page());
}

// Does nothing for a profile already set up. The entry goes with the profile, so that a new
// profile that happens to get the same address is not taken for the old one.
void PageCapabilities::presentNotificationsOf(QWebEngineProfile *profile)
{
    if (m_presentedProfiles.contains(profile))
        return;
    m_presentedProfiles.insert(profile);
    connect(profile, &QObject::destroyed, this, [this, profile] { m_presentedProfiles.remove(profile); });
    // One presenter for the profile: every page on it shows its notifications here.
    QPointer<DesktopNotifier> notifier(m_notifier);
    profile->setNotificationPresenter(
        [notifier, profile](std::unique_ptr<QWebEngineNotification> notification) {
            // The profile may outlive the notifier; a notification that comes after that is
            // dropped.
            if (notifier)
                notifier->present(std::move(notification), profile);
        });
}

void PageCapabilities::equipWindowPage(QWebEnginePage *page)
{
    equipPage(page, m_windowView);
    m_fullScreen->attach(page);
    presentNotificationsOf(page->profile());
}

// To be called once per page and before its first load. A second call would connect the handlers
// again, so that one request opened two pop-ups, and the scripts run only in documents created
// after they are inserted.
void PageCapabilities::equipPage(QWebEnginePage *page, QWebEngineView *view)
{
    // Writes only: the engine lets a page write after a gesture with this; a read is asked
    // for (below).
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    // Screen sharing is then asked for like the camera; without this the engine refuses it
    // before anyone is asked.
    page->settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    SitePermissionBroker &permissions = permissionsFor(page);
    permissions.attach(page, view);
    NewerEngineRequests::attach(page, view, permissions, gestures());
    // Handles dialogs only. For the pages of pop-ups, makePopup() adds a second handler that takes
    // the other destinations, so a request is acted on by one of the two.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this, view, page](QWebEngineNewWindowRequest &request) {
                if (request.destination() == QWebEngineNewWindowRequest::InNewDialog
                    && allowNewWindow(page, request))
                    openPopup(request, view);
            });
    // The scripts are built with the secret of a BrowserPage; a page of another class goes without
    // them and without the file chooser.
    if (auto *browserPage = qobject_cast<BrowserPage *>(page)) {
        // In every frame: a frame asks in its own name, never in the service's.
        page->scripts().insert(
            userScript(QStringLiteral("nimbrel-clipboard-read"), clipboardReadScript(browserPage->secret()),
                       QWebEngineScript::MainWorld, QWebEngineScript::DocumentCreation, true));
        page->scripts().insert(
            userScript(QStringLiteral("nimbrel-capture"), captureTrackingScript(browserPage->secret()),
                       QWebEngineScript::MainWorld, QWebEngineScript::DocumentCreation, true));
        connect(browserPage, &BrowserPage::clipboardReadRequested, this,
                [this, page](const QString &request, const QUrl &origin) {
                    answerClipboardRead(page, request, origin);
                });
        // If the view has gone by the time files are chosen, the dialog opens without a parent.
        QPointer<QWebEngineView> parent(view);
        browserPage->setFileChooser([this, parent](QWebEnginePage::FileSelectionMode mode,
                                                   const QStringList &, const QStringList &accepted) {
            return chooseFiles(mode, accepted, parent ? parent->window() : nullptr);
        });
    }
}

// Asks the broker of the page's profile on behalf of `origin`, which may be that of a frame rather
// than of the page. The answer can come much later; if the page has gone by then, nothing is done.
// The request string goes back with the answer, allowed or not.
void PageCapabilities::answerClipboardRead(QWebEnginePage *page, const QString &request, const QUrl &origin)
{
    QPointer<QWebEnginePage> target(page);
    const auto answer = [target, request](SitePermissionBroker::Answer answer) {
        if (!target)
            return;
        const bool allowed = answer == SitePermissionBroker::Answer::allowed;
        // The engine's own read runs while this is on, for every frame of the page alike; so it
        // is on only for the moment of a read that was allowed.
        if (allowed) {
            target->settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
            // The page is the timer's context, so the timer ends with it.
            QTimer::singleShot(clipboardReadWindowMs, target, [target] {
                if (target)
                    target->settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
            });
        }
        // Sent after the setting has been turned on, as the page may read as soon as it hears the
        // answer.
        target->runJavaScript(clipboardReadAnswerScript(request, allowed),
                              QWebEngineScript::ApplicationWorld);
    };
    permissionsFor(page).request(page, origin, SitePermission::clipboardRead, answer);
}

// Makes and equips a pop-up but neither loads nor shows it: openPopup() hands its page to the
// engine's request, openBlocked() loads an address. It is given the opener's profile, so both
// pages go by the same permission store and broker.
PopupWindow *PageCapabilities::makePopup(QWebEngineView *opener, const QRect &requested)
{
    auto *popup = new PopupWindow(*opener->page()->profile(), requested, opener->window());
    equipPage(popup->view()->page(), popup->view());
    // A pop-up's own new-window links stay in the pop-up, as the window's stay in the window.
    QPointer<QWebEngineView> popupView(popup->view());
    QWebEnginePage *popupPage = popup->view()->page();
    popupPage->setProperty(openerProperty, QVariant::fromValue(QPointer<QWebEnginePage>(opener->page())));
    connect(popupPage, &QWebEnginePage::newWindowRequested, popup,
            [this, popupView, popupPage](QWebEngineNewWindowRequest &r) {
                // The destination is tested before allowNewWindow(), which has effects of its own:
                // asked about a dialog here as well, it would handle the same blocked request
                // twice.
                if (popupView && r.destination() != QWebEngineNewWindowRequest::InNewDialog
                    && r.requestedUrl().isValid() && allowNewWindow(popupPage, r))
                    popupView->load(r.requestedUrl());
            });
    m_popups.append(popup);
    return popup;
}

void PageCapabilities::openPopup(QWebEngineNewWindowRequest &request, QWebEngineView *opener)
{
    PopupWindow *popup = makePopup(opener, request.requestedGeometry());
    // The request has to be taken while its signal is being handled; this also gives the opener
    // its script handle on the new window.
    request.openIn(popup->view()->page());
    popup->show();
    emit popupOpened(popup);
}

// Lets a new window through when the user's own action caused it or pop-ups were allowed for the
// page's origin. A stored "no" and no decision at all have the same effect here: neither equals
// optional(true), so the request is blocked and, if the page is on view, the bar offers to allow
// it.
bool PageCapabilities::allowNewWindow(QWebEnginePage *page, const QWebEngineNewWindowRequest &request)
{
    const QUrl origin(originOf(page->url()));
    if (request.isUserInitiated()
        || permissionStoreFor(page).decision(origin.toString(), SitePermission::popups)
               == std::optional(true))
        return true;
    auto *view = qobject_cast<QWebEngineView *>(
        page->property("nimbrelPromptAnchor").value<QPointer<QWidget>>());
    if (!view || view->page() != page)
        return false; // a hidden page's pop-up is blocked without a word over another page
    // One bar per view, used again for later blocks; null means that none was made yet or that it
    // has been deleted.
    QPointer<PopupBlockedBar> &bar = m_bars[view];
    if (!bar) {
        bar = new PopupBlockedBar(view);
        connect(bar, &PopupBlockedBar::allowRequested, this,
                [this, view = QPointer<QWebEngineView>(view)](const QUrl &allowed) {
                    if (view)
                        openBlocked(view, allowed);
                });
    }
    // Only the latest blocked request can be opened from the bar: if a page is refused A and then
    // B, openBlocked() takes B.
    m_blocked.insert(view, {page, request.requestedUrl(),
                            request.destination() == QWebEngineNewWindowRequest::InNewDialog,
                            request.requestedGeometry()});
    bar->blocked(page, origin);
    return false;
}

// The permission is stored before the checks, so it holds for later pop-ups even when there is
// nothing left to open: the page has gone, its request had no valid address, or the view now has
// another page. The entry is taken out, so a blocked request is opened at most once.
void PageCapabilities::openBlocked(QWebEngineView *view, const QUrl &origin)
{
    permissionStoreFor(view->page()).remember(originOf(origin), SitePermission::popups, true);
    const Blocked blocked = m_blocked.take(view);
    if (!blocked.page || !blocked.url.isValid() || view->page() != blocked.page)
        return;
    // What the page asked for opens now, from the user's own click; without the page's
    // handle on it, which went with the blocked request.
    if (!blocked.dialog) {
        blocked.page->load(blocked.url);
        return;
    }
    // The view still has the blocked page, as checked above, so makePopup() takes the right
    // profile and opener from it.
    PopupWindow *popup = makePopup(view, blocked.geometry);
    popup->view()->load(blocked.url);
    popup->show();
    emit popupOpened(popup);
}

// Answers whether a download may go ahead, judged by the gesture behind it, how many were allowed
// on that gesture, whether it comes from the page's own origin, and the stored decision on
// multiple downloads. It may wait for the user in askAndWait() while events run, so the page can
// be gone by the time it returns.
bool PageCapabilities::allowDownload(QWebEngineDownloadRequest &request)
{
    QWebEnginePage *page = request.page();
    if (!page)
        return true; // not a page's: the application's own
    const QUrl pageOrigin(originOf(page->url()));
    const QUrl from(downloadOrigin(request.url(), page->url()));
    GestureDownloads &onGesture = m_downloads[page];
    // The count belongs to one gesture. After two downloads allowed on one click, a third on the
    // same click is judged with count 2, while the first on a new click starts again at 0.
    if (const auto gesture = m_gestures->gestureForDownload(page, request.url());
        gesture != onGesture.gesture)
        onGesture = {gesture, 0};
    // Connected once per page, however many downloads it starts. Both records go with the page, so
    // a later page at the same address begins with none.
    if (!m_downloadsWatched.contains(page)) {
        m_downloadsWatched.insert(page);
        connect(page, &QObject::destroyed, this, [this, page] {
            m_downloads.remove(page);
            m_downloadsWatched.remove(page);
        });
    }
    const DownloadFacts facts{
        onGesture.gesture.has_value(), onGesture.count, from == pageOrigin,
        permissionStoreFor(page).decision(pageOrigin.toString(), SitePermission::multipleDownloads)};
    const QString name = DownloadName::safeFileName(
        request.suggestedFileName().isEmpty() ? request.downloadFileName() : request.suggestedFileName());
    bool allowed = false;
    // The question about a single file names the origin the file comes from and settles this
    // download alone. The one about several names the page's origin, under which the decision was
    // looked up above.
    switch (decideDownload(facts)) {
    case DownloadVerdict::save: allowed = true; break;
    case DownloadVerdict::cancel: allowed = false; break;
    case DownloadVerdict::askForFile:
        allowed = askAndWait(page, from, downloadQuestion(from, name), false);
        break;
    case DownloadVerdict::askForMultiple:
        allowed = askAndWait(page, pageOrigin,
                             permissionQuestion(pageOrigin, SitePermission::multipleDownloads), true);
        break;
    }
    // The entry is looked up again because events may have run during the question: the page and
    // its entry may be gone, and the reference taken above may no longer be valid. Without the
    // contains() test, operator[] would make a new entry for a deleted page. A refused download is
    // not counted.
    if (allowed && m_downloads.contains(page))
        ++m_downloads[page].count;
    return allowed;
}

bool PageCapabilities::askAndWait(QWebEnginePage *page, const QUrl &origin, const QString &question,
                                  bool multiple)
{
    // The engine takes a download only while it is being offered, so the answer is awaited
    // here, the events going on meanwhile, as the page's own alert does. A hidden page's
    // download is not held open for a prompt that would wait until its page is shown.
    const auto *view = qobject_cast<QWebEngineView *>(
        page->property("nimbrelPromptAnchor").value<QPointer<QWidget>>());
    if (!view || view->page() != page)
        return false;
    struct Wait
    {
        QEventLoop loop;
        std::optional<bool> allowed;
    };
    auto wait = std::make_shared<Wait>();
    PermissionPrompt::Choice choice;
    // A single file is offered with Save and Cancel and no permission is passed with it; the
    // question about several keeps the default choice and passes its permission to the broker.
    if (!multiple)
        choice = {tr("Save"), tr("Cancel"), false, {}};
    // The callback must not keep the wait alive: an answer that comes after this function has
    // returned finds it gone and is ignored.
    std::weak_ptr<Wait> waiting(wait);
    permissionsFor(page).ask(page, origin, question, choice,
                             multiple ? std::optional(SitePermission::multipleDownloads) : std::nullopt,
                             [waiting](SitePermissionBroker::Answer answer) {
                                 if (const auto w = waiting.lock()) {
                                     w->allowed = answer == SitePermissionBroker::Answer::allowed;
                                     w->loop.quit();
                                 }
                             });
    // The broker may have answered within ask(). The loop must not be entered then, as a quit()
    // that came before exec() has no effect and the wait would go on.
    if (!wait->allowed) {
        // The page's end stops the wait too, even if no answer ever comes.
        QMetaObject::Connection gone = connect(page, &QObject::destroyed, &wait->loop, &QEventLoop::quit);
        wait->loop.exec();
        disconnect(gone);
    }
    // No answer counts as a refusal.
    return wait->allowed.value_or(false);
}

PopupBlockedBar *PageCapabilities::blockedBar(const QWidget *view) const
{
    return m_bars.value(view);
}

// To be called after a view has been given another page. Prompts and full screen follow the page
// now shown, and a bar that speaks of a page its view no longer has is hidden.
void PageCapabilities::viewChanged()
{
    m_permissions->viewChanged();
    for (SitePermissionBroker *broker : std::as_const(m_profileBrokers))
        broker->viewChanged();
    if (m_windowView)
        m_fullScreen->pageShown(m_windowView->page());
    for (auto it = m_bars.cbegin(); it != m_bars.cend(); ++it) {
        const auto *view = qobject_cast<const QWebEngineView *>(it.key());
        if (it.value() && view && it.value()->page() != view->page())
            it.value()->hide();
    }
}

QList<PopupWindow *> PageCapabilities::popups() const
{
    QList<PopupWindow *> open;
    // Pop-ups deleted since they were opened read as null here and are left out.
    for (const QPointer<PopupWindow> &popup : m_popups) {
        if (popup)
            open.append(popup);
    }
    return open;
}

// Null for a page that is not a pop-up, and for a pop-up whose opener has gone.
QWebEnginePage *PageCapabilities::openerOf(const QWebEnginePage *popup)
{
    return popup ? popup->property(openerProperty).value<QPointer<QWebEnginePage>>().data() : nullptr;
}

// To be called before the profile is deleted, since a page must not outlive its profile. Only
// pop-ups are deleted here; other pages on the profile are left to their owners.
void PageCapabilities::closePagesOn(const QWebEngineProfile *profile)
{
    // A pop-up of a pop-up is its child and goes with it: each is looked at only while there.
    const QList<QPointer<PopupWindow>> open = m_popups;
    for (const QPointer<PopupWindow> &popup : open) {
        if (popup && popup->view()->page()->profile() == profile)
            delete popup.data(); // now: closing would delete it only later, after the profile
    }
}

QStringList PageCapabilities::chooseFiles(int mode, const QStringList &acceptedMimeTypes, QWidget *parent)
{
    const QString folder =
        m_preferences.stringValue(PreferenceKeys::lastFileFolder).value_or(QDir::homePath());
    const QStringList filters = fileDialogNameFilters(acceptedMimeTypes);
    QStringList chosen;
    switch (QWebEnginePage::FileSelectionMode(mode)) {
    case QWebEnginePage::FileSelectOpen:
        chosen = {QFileDialog::getOpenFileName(parent, tr("Choose a File"), folder,
                                               filters.join(QStringLiteral(";;")))};
        break;
    case QWebEnginePage::FileSelectOpenMultiple:
        chosen = QFileDialog::getOpenFileNames(parent, tr("Choose Files"), folder,
                                               filters.join(QStringLiteral(";;")));
        break;
    case QWebEnginePage::FileSelectUploadFolder:
        chosen = {QFileDialog::getExistingDirectory(parent, tr("Choose a Folder"), folder)};
        break;
    case QWebEnginePage::FileSelectSave:
        chosen = {QFileDialog::getSaveFileName(parent, tr("Save As"), folder)};
        break;
    }
    // A cancelled single-choice dialog gives one empty string. Taken out here, it leaves an empty
    // list, which means "nothing chosen" to the page and keeps the remembered folder as it was.
    chosen.removeAll(QString());
    if (!chosen.isEmpty()) {
        const QFileInfo first(chosen.first());
        // The next dialog starts where this choice was made: choosing the folder /home/a for
        // upload stores /home/a itself, and choosing the file /home/a/x.txt stores /home/a too.
        m_preferences.setString(PreferenceKeys::lastFileFolder, mode == QWebEnginePage::FileSelectUploadFolder
                                                                    ? first.absoluteFilePath()
                                                                    : first.absolutePath());
    }
    return chosen;
}

// True only while the window is active and its view is on the notification's origin. The profile
// is compared as well, since the same origin can be open under another one; a null profile leaves
// that test out.
bool PageCapabilities::seenByUser(const QUrl &origin, const QWebEngineProfile *profile) const
{
    return m_window && m_windowView && m_window->isActiveWindow() && !m_window->isMinimized()
           && originOf(m_windowView->url()) == originOf(origin)
           && (!profile || m_windowView->page()->profile() == profile);
}

// The window comes up before the signal, so a receiver that switches to the service does so in a
// window already on screen.
void PageCapabilities::bringForward(const QUrl &origin, const QWebEngineProfile *profile)
{
    if (!m_window)
        return;
    bringWindowForward();
    emit serviceActivated(origin, profile);
}

void PageCapabilities::bringWindowForward()
{
    if (!m_window)
        return;
    // Only the minimized flag is cleared, so a maximized window comes back maximized; showNormal()
    // would lose that.
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
