#pragma once

#include "desktopstandins.h"
#include "testhttpserver.h"
#include "testprofile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class MainWindow;
class NimbrelApp;
class PageCapabilities;
class PermissionPrompt;
class QWebEnginePage;
class QWidget;
class SitePermissionStore;

// What the tests of a service page's capabilities share: the app on a test profile whose
// services are the test's own pages, the desktop's notification server on the test's bus, and
// the accessors of the page shown, its capabilities and the decisions remembered for it. A
// test class derives from it and adds its own slots.
class CapabilitiesTest : public QObject
{
    Q_OBJECT

protected:
    CapabilitiesTest();
    ~CapabilitiesTest() override;

    QWebEnginePage *page() const;
    PageCapabilities &capabilities() const;
    SitePermissionStore &store() const;
    // The origin of the test's own server, on which the first service's page is.
    QString origin() const { return m_server.base(); }

    // Runs `script` in the page shown and gives its value.
    QVariant js(const QString &script);
    // What the test page recorded under `key` of its `outcome`, as text ("undefined" if none).
    QString outcome(const QString &key);

    // The app on the test's profile (a new one starting on `m_services` unless `keepProfile`),
    // shown, in front, on the first service's page at /caps.
    void startApp(bool keepProfile = false);
    // The permission prompt once it is shown, or null if none is within 10 s.
    PermissionPrompt *waitForPrompt();
    // Shows `elsewhere` in front of the window, as when the user looks at another program: a
    // page's notification then goes to the desktop. False when it is not made active in time.
    static bool lookElsewhere(QWidget &elsewhere);

    TestHttpServer m_server;
    // The services of a new profile, the first of them at /caps on `m_server`.
    QList<TestProfile::ListedSite> m_services;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    MainWindow *m_window = nullptr;
    NotificationServer m_notifications;
};
