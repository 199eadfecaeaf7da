#include "browser/pagecapabilities.h"

#include "browser/browserpage.h"
#include "browser/desktopnotifier.h"
#include "browser/filechoice.h"
#include "browser/fullscreencontroller.h"
#include "browser/injectedscripts.h"
#include "browser/navigation.h"
#include "browser/popupwindow.h"
#include "browser/scriptmessagechannel.h"
#include "permissions/captureindicator.h"
#include "permissions/sitepermissionbroker.h"
#include "permissions/usergestures.h"
#include "platform/preferences.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>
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

} // namespace

PageCapabilities::PageCapabilities(SitePermissionStore &store, Preferences &preferences, QMainWindow *window)
    : QObject(window)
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
    m_notifier->setSeenByUser([this](const QUrl &origin) { return seenByUser(origin); });
    connect(m_notifier, &DesktopNotifier::activated, this, &PageCapabilities::bringForward);
    connect(m_permissions, &SitePermissionBroker::captureAllowed, m_captureIndicator, &CaptureIndicator::add);
}

void PageCapabilities::setServiceNamer(std::function<QString(const QUrl &origin)> serviceName)
{
    m_serviceName = std::move(serviceName);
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
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this, view](QWebEngineNewWindowRequest &request) {
                if (request.destination() == QWebEngineNewWindowRequest::InNewDialog)
                    openPopup(request, view);
            });
    if (auto *browserPage = qobject_cast<BrowserPage *>(page)) {
        // In every frame: a frame asks in its own name, never in the service's.
        page->scripts().insert(userScript(QStringLiteral("nimbrel-clipboard-read"),
                                          clipboardReadScript(browserPage->secret()), QWebEngineScript::MainWorld,
                                          QWebEngineScript::DocumentCreation, true));
        page->scripts().insert(userScript(QStringLiteral("nimbrel-capture"),
                                          captureTrackingScript(browserPage->secret()), QWebEngineScript::MainWorld,
                                          QWebEngineScript::DocumentCreation, true));
        connect(browserPage, &BrowserPage::clipboardReadRequested, this,
                [this, page](const QString &request, const QUrl &origin) {
                    answerClipboardRead(page, request, origin);
                });
        QPointer<QWebEngineView> parent(view);
        browserPage->setFileChooser([this, parent](QWebEnginePage::FileSelectionMode mode,
                                                   const QStringList &, const QStringList &accepted) {
            return chooseFiles(mode, accepted, parent ? parent->window() : nullptr);
        });
    }
}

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
            QTimer::singleShot(clipboardReadWindowMs, target, [target] {
                if (target)
                    target->settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
            });
        }
        target->runJavaScript(clipboardReadAnswerScript(request, allowed), QWebEngineScript::ApplicationWorld);
    };
    m_permissions->request(page, origin, SitePermission::clipboardRead, answer);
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
        chosen = {QFileDialog::getOpenFileName(parent, QStringLiteral("Choose a File"), folder,
                                               filters.join(QStringLiteral(";;")))};
        break;
    case QWebEnginePage::FileSelectOpenMultiple:
        chosen = QFileDialog::getOpenFileNames(parent, QStringLiteral("Choose Files"), folder,
                                               filters.join(QStringLiteral(";;")));
        break;
    case QWebEnginePage::FileSelectUploadFolder:
        chosen = {QFileDialog::getExistingDirectory(parent, QStringLiteral("Choose a Folder"), folder)};
        break;
    case QWebEnginePage::FileSelectSave:
        chosen = {QFileDialog::getSaveFileName(parent, QStringLiteral("Save As"), folder)};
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
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    emit serviceActivated(origin);
}
