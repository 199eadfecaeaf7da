#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class DesktopNotifier;
class FullScreenController;
class Preferences;
class PopupBlockedBar;
class PopupWindow;
class QMainWindow;
class QWebEngineDownloadRequest;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineView;
class CaptureIndicator;
class SitePermissionBroker;
class UserGestures;
class QWebEngineProfile;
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
    // Where the decisions of a profile other than the browser's usual one are kept (a further
    // account's): its pages get a broker and a record of their own, so that what one account
    // was allowed is not allowed in another. Null for a profile without one of its own.
    void setPermissionStores(std::function<SitePermissionStore *(const QWebEngineProfile *)> storeFor);
    // The broker and the record that answer for `page`'s profile.
    SitePermissionBroker &permissionsFor(const QWebEnginePage *page);
    SitePermissionStore &permissionStoreFor(const QWebEnginePage *page);
    UserGestures &gestures() const { return *m_gestures; }
    // Made here, placed by the window (in its toolbar); `serviceName` names an origin's service.
    CaptureIndicator &captureIndicator() const { return *m_captureIndicator; }
    void setServiceNamer(std::function<QString(const QUrl &origin)> serviceName);
    // Whose page a permission prompt is for, where the prompt should say ("Chat — Work").
    void setPageNamer(std::function<QString(const QWebEnginePage *page)> whose);
    FullScreenController &fullScreen() const { return *m_fullScreen; }
    DesktopNotifier &notifier() const { return *m_notifier; }
    QList<PopupWindow *> popups() const;
    // The page that opened the pop-up `popup` shows, while there; null for any other page.
    static QWebEnginePage *openerOf(const QWebEnginePage *popup);
    // Closes at once every pop-up whose page is on `profile`, which is about to go: the engine
    // lets a profile go only after its pages, and a pop-up writing into an account's storage
    // would otherwise outlive the account's removal.
    void closePagesOn(const QWebEngineProfile *profile);
    // The window comes forward: shown, restored from the task bar, raised and active.
    void bringWindowForward();

    // Whether `page` may open the window it asked for: within a click or key press of the
    // user's in it (one window per gesture, as the engine counts it), or when its origin's
    // pop-ups are allowed. A blocked one is said in a bar over the page.
    bool allowNewWindow(QWebEnginePage *page, const QWebEngineNewWindowRequest &request);
    // Whether a page's download may start, asking the user first where it came without a
    // gesture, from a frame of another origin, or as the second of one gesture. Answers before
    // it returns.
    bool allowDownload(QWebEngineDownloadRequest &request);

    // The bar over `view`, made when a pop-up is first blocked there.
    PopupBlockedBar *blockedBar(const QWidget *view) const;
    // The window's view shows another page: what was said over the page it showed goes.
    void viewChanged();

signals:
    void popupOpened(PopupWindow *popup);
    // A click on a notification of `origin` on `profile`: the window is in front; that
    // service (or account) should show.
    void serviceActivated(const QUrl &origin, const QWebEngineProfile *profile);

private:
    // `view` shows `page` (or will): prompts and file dialogs are placed over it.
    void equipPage(QWebEnginePage *page, QWebEngineView *view);
    void answerClipboardRead(QWebEnginePage *page, const QString &request, const QUrl &origin);
    void openPopup(QWebEngineNewWindowRequest &request, QWebEngineView *opener);
    PopupWindow *makePopup(QWebEngineView *opener, const QRect &requested);
    void openBlocked(QWebEngineView *view, const QUrl &origin);
    bool askAndWait(QWebEnginePage *page, const QUrl &origin, const QString &question, bool multiple);
    QStringList chooseFiles(int mode, const QStringList &acceptedMimeTypes, QWidget *parent);
    bool seenByUser(const QUrl &origin, const QWebEngineProfile *profile) const;
    void bringForward(const QUrl &origin, const QWebEngineProfile *profile);
    // `broker` lets pages show notifications while the notifier can show them.
    void followNotifier(SitePermissionBroker &broker);
    // Every page on `profile` shows its notifications here.
    void presentNotificationsOf(QWebEngineProfile *profile);

    // What was blocked last over a view, to open it when its origin is allowed.
    struct Blocked
    {
        QPointer<QWebEnginePage> page;
        QUrl url;
        bool dialog = false;
        QRect geometry;
    };

    SitePermissionStore &m_store;
    std::function<SitePermissionStore *(const QWebEngineProfile *)> m_storeFor;
    // The brokers of the further accounts' profiles, each going with its profile.
    QHash<const QWebEngineProfile *, SitePermissionBroker *> m_profileBrokers;
    QSet<const QWebEngineProfile *> m_presentedProfiles;
    Preferences &m_preferences;
    QPointer<QMainWindow> m_window;
    QPointer<QWebEngineView> m_windowView;
    UserGestures *m_gestures;
    SitePermissionBroker *m_permissions;
    std::function<QString(const QUrl &)> m_serviceName;
    std::function<QString(const QWebEnginePage *)> m_pageName;
    CaptureIndicator *m_captureIndicator;
    FullScreenController *m_fullScreen;
    DesktopNotifier *m_notifier;
    QList<QPointer<PopupWindow>> m_popups;
    QHash<const QWidget *, QPointer<PopupBlockedBar>> m_bars;
    QHash<const QWidget *, Blocked> m_blocked;
    // The downloads a page started on its latest gesture.
    struct GestureDownloads
    {
        std::optional<qint64> gesture;
        int count = 0;
    };
    QHash<const QWebEnginePage *, GestureDownloads> m_downloads;
    QSet<const QWebEnginePage *> m_downloadsWatched;
};
