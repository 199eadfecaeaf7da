#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class DesktopNotifier;
class FullScreenController;
class Preferences;
class PopupWindow;
class QMainWindow;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineView;
class SitePermissionBroker;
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
    FullScreenController &fullScreen() const { return *m_fullScreen; }
    DesktopNotifier &notifier() const { return *m_notifier; }
    QList<PopupWindow *> popups() const;
    // The window comes forward: shown, restored from the task bar, raised and active.
    void bringWindowForward();

signals:
    void popupOpened(PopupWindow *popup);
    // A click on a notification of `origin`: the window is in front; that service should show.
    void serviceActivated(const QUrl &origin);

private:
    // `view` shows `page` (or will): prompts and file dialogs are placed over it.
    void equipPage(QWebEnginePage *page, QWebEngineView *view);
    void answerClipboardRead(QWebEnginePage *page, int request);
    void openPopup(QWebEngineNewWindowRequest &request, QWebEngineView *opener);
    QStringList chooseFiles(int mode, const QStringList &acceptedMimeTypes, QWidget *parent);
    bool seenByUser(const QUrl &origin) const;
    void bringForward(const QUrl &origin);

    Preferences &m_preferences;
    QPointer<QMainWindow> m_window;
    QPointer<QWebEngineView> m_windowView;
    SitePermissionBroker *m_permissions;
    FullScreenController *m_fullScreen;
    DesktopNotifier *m_notifier;
    QList<QPointer<PopupWindow>> m_popups;
};
