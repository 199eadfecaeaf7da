#include "browser/pagecapabilities.h"

#include "browser/browserpage.h"
#include "browser/desktopnotifier.h"
#include "browser/filechoice.h"
#include "browser/fullscreencontroller.h"
#include "browser/injectedscripts.h"
#include "browser/navigation.h"
#include "browser/popupwindow.h"
#include "browser/scriptmessagechannel.h"
#include "permissions/newerenginerequests.h"
#include "permissions/sitepermissionbroker.h"
#include "platform/preferences.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

PageCapabilities::PageCapabilities(SitePermissionStore &store, Preferences &preferences, QMainWindow *window)
    : QObject(window)
    , m_preferences(preferences)
    , m_window(window)
    , m_permissions(new SitePermissionBroker(store, this))
    , m_fullScreen(new FullScreenController(window))
    , m_notifier(new DesktopNotifier(this))
{
    m_notifier->setSeenByUser([this](const QUrl &origin) { return seenByUser(origin); });
    connect(m_notifier, &DesktopNotifier::activated, this, &PageCapabilities::bringForward);
}

PageCapabilities::~PageCapabilities() = default;

void PageCapabilities::equipWindowView(QWebEngineView *view)
{
    m_windowView = view;
    equipWindowPage(view->page());
    // One presenter for the profile: every page on it shows its notifications here.
    QPointer<DesktopNotifier> notifier(m_notifier);
    view->page()->profile()->setNotificationPresenter(
        [notifier](std::unique_ptr<QWebEngineNotification> notification) {
            if (notifier)
                notifier->present(std::move(notification));
        });
}

void PageCapabilities::equipWindowPage(QWebEnginePage *page)
{
    equipPage(page, m_windowView);
    m_fullScreen->attach(page);
}

void PageCapabilities::equipPage(QWebEnginePage *page, QWebEngineView *view)
{
    // Writes only: the engine lets a page write after a gesture with this; a read is asked
    // for (below).
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    // Screen sharing is then asked for like the camera; without this the engine refuses it
    // before anyone is asked.
    page->settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    m_permissions->attach(page, view);
    NewerEngineRequests::attach(page, view);
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this, view](QWebEngineNewWindowRequest &request) {
                if (request.destination() == QWebEngineNewWindowRequest::InNewDialog)
                    openPopup(request, view);
            });
    if (auto *browserPage = qobject_cast<BrowserPage *>(page)) {
        page->scripts().insert(userScript(QStringLiteral("nimbrel-clipboard-read"), clipboardReadScript(),
                                          QWebEngineScript::MainWorld, QWebEngineScript::DocumentCreation,
                                          false));
        connect(browserPage, &BrowserPage::clipboardReadRequested, this,
                [this, page](int request) { answerClipboardRead(page, request); });
        // A read allowed for one site is not carried to the next one the page shows.
        connect(page, &QWebEnginePage::urlChanged, this, [page](const QUrl &url) {
            if (page->property("nimbrelReadOrigin").toString() != originOf(url))
                page->settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        });
        QPointer<QWebEngineView> parent(view);
        browserPage->setFileChooser([this, parent](QWebEnginePage::FileSelectionMode mode,
                                                   const QStringList &, const QStringList &accepted) {
            return chooseFiles(mode, accepted, parent ? parent->window() : nullptr);
        });
    }
}

void PageCapabilities::answerClipboardRead(QWebEnginePage *page, int request)
{
    QPointer<QWebEnginePage> target(page);
    const auto answer = [target, request](bool allowed) {
        if (!target)
            return;
        // The engine's own read runs when this is on; it is off for every page unless allowed.
        if (allowed) {
            target->settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
            target->setProperty("nimbrelReadOrigin", originOf(target->url()));
        }
        target->runJavaScript(clipboardReadAnswerScript(request, allowed), QWebEngineScript::MainWorld);
    };
    if (page->settings()->testAttribute(QWebEngineSettings::JavascriptCanPaste)) {
        answer(true);
        return;
    }
    m_permissions->request(page, page->url(), SitePermission::clipboardRead, answer);
}

void PageCapabilities::openPopup(QWebEngineNewWindowRequest &request, QWebEngineView *opener)
{
    auto *popup = new PopupWindow(request, *opener->page()->profile(), opener->window());
    equipPage(popup->view()->page(), popup->view());
    // A pop-up's own new-window links stay in the pop-up, as the window's stay in the window.
    QPointer<QWebEngineView> popupView(popup->view());
    connect(popup->view()->page(), &QWebEnginePage::newWindowRequested, popup,
            [popupView](QWebEngineNewWindowRequest &r) {
                if (popupView && r.destination() != QWebEngineNewWindowRequest::InNewDialog
                    && r.requestedUrl().isValid())
                    popupView->load(r.requestedUrl());
            });
    m_popups.append(popup);
    popup->show();
    emit popupOpened(popup);
}

QList<PopupWindow *> PageCapabilities::popups() const
{
    QList<PopupWindow *> open;
    for (const QPointer<PopupWindow> &popup : m_popups) {
        if (popup)
            open.append(popup);
    }
    return open;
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
    chosen.removeAll(QString());
    if (!chosen.isEmpty()) {
        const QFileInfo first(chosen.first());
        m_preferences.setString(PreferenceKeys::lastFileFolder, mode == QWebEnginePage::FileSelectUploadFolder
                                                                    ? first.absoluteFilePath()
                                                                    : first.absolutePath());
    }
    return chosen;
}

bool PageCapabilities::seenByUser(const QUrl &origin) const
{
    return m_window && m_windowView && m_window->isActiveWindow() && !m_window->isMinimized()
           && originOf(m_windowView->url()) == originOf(origin);
}

void PageCapabilities::bringForward(const QUrl &origin)
{
    if (!m_window)
        return;
    bringWindowForward();
    emit serviceActivated(origin);
}

void PageCapabilities::bringWindowForward()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
