#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class DesktopNotifier;
class FullScreenController;
class Preferences;
class PopupWindow;
class QMainWindow;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineView;
class CaptureIndicator;
class SitePermissionBroker;
class UserGestures;
class SitePermissionStore;

// What a window's service pages may do besides showing themselves, on the engine's own
// facilities: write to the clipboard after a gesture, ask for permissions (answered by the
// user or a remembered decision), show desktop notifications, go full screen, open sign-in
// pop-ups in a child window, and choose files in the desktop's dialog.
class PageCapabilities : public QObject
{
    Q_OBJECT

public:
    PageCapabilities(SitePermissionStore &store, Preferences &preferences, QMainWindow *window);
    ~PageCapabilities() override;

    // The window's own browser: its page gets all of the above, full screen in the window.
    void equipWindowView(QWebEngineView *view);
    // Another page the window's browser may show, equipped as its first one.
    void equipWindowPage(QWebEnginePage *page);

    SitePermissionBroker &permissions() const { return *m_permissions; }
    UserGestures &gestures() const { return *m_gestures; }
    // Made here, placed by the window (in its toolbar); `serviceName` names an origin's service.
    CaptureIndicator &captureIndicator() const { return *m_captureIndicator; }
    void setServiceNamer(std::function<QString(const QUrl &origin)> serviceName);
    FullScreenController &fullScreen() const { return *m_fullScreen; }
    DesktopNotifier &notifier() const { return *m_notifier; }
    QList<PopupWindow *> popups() const;

signals:
    void popupOpened(PopupWindow *popup);
    // A click on a notification of `origin`: the window is in front; that service should show.
    void serviceActivated(const QUrl &origin);

private:
    // `view` shows `page` (or will): prompts and file dialogs are placed over it.
    void equipPage(QWebEnginePage *page, QWebEngineView *view);
    void answerClipboardRead(QWebEnginePage *page, const QString &request, const QUrl &origin);
    void openPopup(QWebEngineNewWindowRequest &request, QWebEngineView *opener);
    QStringList chooseFiles(int mode, const QStringList &acceptedMimeTypes, QWidget *parent);
    bool seenByUser(const QUrl &origin) const;
    void bringForward(const QUrl &origin);

    Preferences &m_preferences;
    QPointer<QMainWindow> m_window;
    QPointer<QWebEngineView> m_windowView;
    UserGestures *m_gestures;
    SitePermissionBroker *m_permissions;
    std::function<QString(const QUrl &)> m_serviceName;
    CaptureIndicator *m_captureIndicator;
    FullScreenController *m_fullScreen;
    DesktopNotifier *m_notifier;
    QList<QPointer<PopupWindow>> m_popups;
};
