/*
 * Each test drives the application through this fixture. startApp builds the app on a profile and
 * sets m_window, which page() and capabilities() read, so it has to run before the script helpers
 * or waitForPrompt. A restart replaces the app and, if asked, keeps the profile, so decisions
 * stored there can be checked.
 */
#include "capabilitiestest.h"

#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "browser/browserview.h"
#include "browser/pagecapabilities.h"
#include "pagescript.h"
#include "permissions/permissionprompt.h"
#include "permissions/sitepermissionbroker.h"
#include "testapp.h"

#include <QTest>
#include <QWidget>

CapabilitiesTest::CapabilitiesTest() = default;

CapabilitiesTest::~CapabilitiesTest() = default;

QWebEnginePage *CapabilitiesTest::page() const
{
    return m_window->browser().page();
}

PageCapabilities &CapabilitiesTest::capabilities() const
{
    return m_window->pageCapabilities();
}

SitePermissionStore &CapabilitiesTest::store() const
{
    return m_app->sitePermissions();
}

QVariant CapabilitiesTest::js(const QString &script)
{
    return runPageScript(*page(), script);
}

QString CapabilitiesTest::outcome(const QString &key)
{
    return js(QStringLiteral("String(outcome['%1'])").arg(key)).toString();
}

void CapabilitiesTest::startApp(bool keepProfile)
{
    // The old app goes first, as it was built on the profile that may be replaced next.
    m_app.reset();
    if (!keepProfile || !m_profile) {
        m_profile = std::make_unique<TestProfile>();
        m_profile->startOn(m_services);
    }
    m_app = makeTestApp(*m_profile, m_server);
    // A failed check returns from this method alone; the calling test goes on unless it asks
    // QTest::currentTestFailed().
    QVERIFY(showInFront(*m_app));
    m_window = m_app->mainWindow();
    QCOMPARE(m_window->browser().url().path(), QStringLiteral("/caps"));
}

PermissionPrompt *CapabilitiesTest::waitForPrompt()
{
    if (!QTest::qWaitFor([&] { return capabilities().permissions().prompt() != nullptr; }, 10000))
        return nullptr;
    PermissionPrompt *prompt = capabilities().permissions().prompt();
    // A prompt that exists but is hidden gives null at once, without waiting out the 10 s.
    return prompt->isVisible() ? prompt : nullptr;
}

bool CapabilitiesTest::lookElsewhere(QWidget &elsewhere)
{
    elsewhere.resize(200, 200);
    elsewhere.show();
    elsewhere.activateWindow();
    return QTest::qWaitForWindowActive(&elsewhere);
}
