#pragma once

#include "app/whatsnewcontext.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <functional>

#include <optional>

class AnalyticsWebViewRepresentable;
class AppState;

class NimbrelApp;
class PageCapabilities;
class QGridLayout;
class QWebEngineProfile;
class ToolbarView;
class WebViewCoordinator;
class WebViewRepresentable;

// The main window: the browser under the toolbar, driven by the window's own AppState; it
// keeps the badges current, carries out the update action and reports a download's result.
class ContentView : public QMainWindow
{
    Q_OBJECT

public:
    // The result of an update download, reported in an alert.
    struct DMGDownloadOutcome
    {
        bool success = false;
        QString file;    // success
        QString message; // error
        QString id() const { return success ? QStringLiteral("ok-") + file : QStringLiteral("err-") + message; }
    };

    ContentView(NimbrelApp &app, QWebEngineProfile &browserProfile, QWidget *parent = nullptr);
    ~ContentView() override;

    AppState &appState() { return *m_appState; }
    WebViewRepresentable &browser() { return *m_browser; }
    ToolbarView &toolbar() { return *m_toolbar; }
    PageCapabilities &pageCapabilities() { return *m_capabilities; }

    bool showSiteUpdateBadge() const { return m_showSiteUpdateBadge; }
    bool showAppUpdateBadge() const { return m_showAppUpdateBadge; }
    bool showNotificationBadge() const { return m_showNotificationBadge; }
    bool isDownloadingDMG() const { return m_isDownloadingDMG; }
    QWidget *downloadOverlay() const { return m_overlay; }
    // The dialog now shown over the window, if any.
    QDialog *openDialog() const { return m_dialog; }

    // Called by the What's New dialog with its context.
    void performUpdateAction(const WhatsNewContext &context);
    // The What's New dialog was shown / closed: seeing a waiting update's notes clears its badge.
    void whatsNewShown(const WhatsNewContext &context);
    void whatsNewClosed();
    // The notifications dialog closed: the link it left opens now.
    void notificationsClosed();

signals:
    // The download finished and its alert is about to show.
    void downloadOutcomeReady(const DMGDownloadOutcome &outcome);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void waitForFirstPageLoad();
    void firstPageLoadSettled();
    void updateBadges();
    void showServiceOf(const QUrl &origin);
    void presentDialogs();
    void present(QDialog *dialog, std::function<void()> onClosed);
    void startDownload(const QUrl &url);
    void showDownloadOutcome(const DMGDownloadOutcome &outcome);
    void setDownloading(bool downloading);

    NimbrelApp &m_app;
    AppState *m_appState;
    WebViewCoordinator *m_coordinator;
    ToolbarView *m_toolbar;
    AnalyticsWebViewRepresentable *m_analyticsHost = nullptr; // made when the first load has ended
    WebViewRepresentable *m_browser;
    PageCapabilities *m_capabilities;
    QGridLayout *m_contentLayout;
    QWidget *m_overlay;
    QPointer<QDialog> m_dialog;
    bool m_showSiteUpdateBadge = false;
    bool m_showAppUpdateBadge = false;
    bool m_showNotificationBadge = false;
    bool m_lastWhatsNewWasSiteUpdate = false;
    bool m_lastWhatsNewWasAppUpdate = false;
    bool m_isDownloadingDMG = false;
};
Q_DECLARE_METATYPE(ContentView::DMGDownloadOutcome)
