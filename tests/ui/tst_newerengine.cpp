#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "browser/navigation.h"
#include "browser/pagecapabilities.h"
#include "browser/browserview.h"
#include "pagescript.h"
#include "permissions/newerenginerequests.h"
#include "permissions/permissionprompt.h"
#include "permissions/permissionrules.h"
#include "permissions/sitepermissionbroker.h"
#include "permissions/useractivation.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <QtWebEngineCore/qtwebenginecoreversion.h>
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)
#include "browser/runningwebengine.h"
#include "permissions/passkeydialog.h"
#include "permissions/screenpicker.h"
#include "virtualauthenticator.h"

#include <QVersionNumber>

#include <QLineEdit>
#include <QListWidget>

using PasskeyFailure = QWebEngineWebAuthUxRequest::RequestFailureReason;
// From 6.10 the engine stops at a passkey the key already holds and asks the user (measured on
// 6.8 and 6.10; 6.7 and 6.9 are taken to be like 6.8). The running engine decides: the Debian 13
// root with 6.10 from backports builds against the 6.8 headers.
static bool engineStopsForAKnownKey()
{
    return QVersionNumber::fromString(runningWebEngine().qtWebEngine) >= QVersionNumber(6, 10);
}
#endif

// What engines from Qt WebEngine 6.7 on ask the application, on real engine requests from a
// local page after real clicks: which screen to share, and passkeys (made and used on a key
// that lives in the engine, given to the page through the engine's debugging port).
class TestNewerEngine : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    MainWindow *m_window = nullptr;

    QWebEnginePage *page() const { return m_window->browser().page(); }

    // The page's address on "localhost", a secure context as a service's page is.
    QUrl pageURL() const
    {
        QUrl url = m_server.url(QStringLiteral("/newer"));
        url.setHost(QStringLiteral("localhost"));
        return url;
    }

    QString outcome(const QString &key)
    {
        return runPageScript(*page(), QStringLiteral("String(outcome['%1'])").arg(key)).toString();
    }

    void startApp()
    {
        m_profile = std::make_unique<TestProfile>();
        m_profile->startOn({{QStringLiteral("Newer"), pageURL()}});
        m_app = makeTestApp(*m_profile, m_server);
        QVERIFY(showInFront(*m_app));
        m_window = m_app->mainWindow();
        QCOMPARE(m_window->browser().url(), pageURL());
    }

    void click(const QString &id)
    {
        const std::optional<QPoint> at = elementCentre(*page(), id);
        QVERIFY(at);
        QTest::mouseClick(m_window->browser().focusProxy(), Qt::LeftButton, {}, *at);
    }

    template<typename Dialog>
    Dialog *waitForDialog(int timeoutMs = 10000)
    {
        Dialog *found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                found = m_window->findChild<Dialog *>();
                return found && found->isVisible();
            },
            timeoutMs);
        return found && found->isVisible() ? found : nullptr;
    }

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    std::unique_ptr<VirtualAuthenticator> m_key;

    // The page of the window gets a security key of its own, which holds no passkey yet.
    void giveThePageAKey()
    {
        m_key = std::make_unique<VirtualAuthenticator>();
        QVERIFY(m_key->attach(pageURL()));
    }

    void setPasskeyRequest(const QString &fields)
    {
        QVERIFY(runPageScript(*page(), QStringLiteral("Object.assign(passkey, {%1}); true").arg(fields))
                    .toBool());
    }

    // The page's next passkey request of `button` ends in `expected`; the outcome is cleared
    // for the next one.
    void waitForOutcome(const QString &button, const QString &expected)
    {
        QTRY_VERIFY_WITH_TIMEOUT(outcome(button) != QStringLiteral("undefined"), 15000);
        QCOMPARE(outcome(button), expected);
        QVERIFY(runPageScript(*page(), QStringLiteral("delete outcome.%1").arg(button)).toBool());
    }

    // A passkey for `user`, made on the page's key with no question to the user: the key
    // verifies the user itself and is touched at once.
    void makePasskey(const QString &user)
    {
        setPasskeyRequest(QStringLiteral("user: '%1', excludeMade: false").arg(user));
        click(QStringLiteral("register"));
        waitForOutcome(QStringLiteral("register"), QStringLiteral("ok:") + user);
        QVERIFY(!m_window->findChild<PasskeyDialog *>());
    }

#endif

private slots:
    void initTestCase()
    {
        if (!NewerEngineRequests::available())
            QSKIP(NewerEngineRequests::unavailableReason());
        QVERIFY(m_server.start());
        QFile page(QStringLiteral(NIMBREL_TEST_PAGES "/newerengine.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        m_server.setDefaultResponse(TestHttpServer::html(page.readAll()));
        m_server.setResponse(QStringLiteral("/api/notifications/pending"),
                             TestHttpServer::json("{\"notifications\":[]}"));
    }

    void cleanup()
    {
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)
        m_key.reset();
#endif
        m_app.reset();
        m_window = nullptr;
    }

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    // Sharing is allowed in our prompt, then the engine's screens are offered in our picker;
    // the page gets the capture only when one is chosen.
    // A user who takes longer to choose than a gesture lasts is still asked: the choice in our
    // picker is the user's, made on the click that opened it.
    void screenIsChosenInThePicker_data()
    {
        QTest::addColumn<bool>("share");
        QTest::addColumn<int>("choosingMs");
        QTest::newRow("share the screen") << true << 0;
        QTest::newRow("share after a long look") << true << int(UserActivation::lifespanMs + 1500);
        QTest::newRow("cancel") << false << 0;
    }

    void screenIsChosenInThePicker()
    {
        QFETCH(bool, share);
        QFETCH(int, choosingMs);
        startApp();
        click(QStringLiteral("share"));
        ScreenPicker *picker = waitForDialog<ScreenPicker>();
        QVERIFY(picker);
        const QString question = picker->findChild<QLabel *>(QStringLiteral("question"))->text();
        QVERIFY2(question.startsWith(originOf(pageURL()) + QStringLiteral(" wants to see")),
                 qPrintable(question));
        QTRY_VERIFY_WITH_TIMEOUT(picker->screens()->model()->rowCount() >= 1, 5000);
        QVERIFY(picker->shareButton()->isEnabled());
        QTest::qWait(choosingMs);
        if (share)
            QTest::mouseClick(picker->shareButton(), Qt::LeftButton);
        else
            picker->reject();
        // The engine asks for the permission once the choice is made: our prompt, as on every
        // engine; a cancelled choice asks nothing and fails the page's request.
        SitePermissionBroker &permissions = m_window->pageCapabilities().permissions();
        QCOMPARE(QTest::qWaitFor([&] { return permissions.prompt() != nullptr; }, share ? 10000 : 2000),
                 share);
        if (share)
            QTest::mouseClick(permissions.prompt()->allowButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(outcome(QStringLiteral("share")) != QStringLiteral("undefined"), 15000);
        const QString result = outcome(QStringLiteral("share"));
        if (share)
            QCOMPARE(result, QStringLiteral("ok:monitor")); // the whole screen, as chosen
        else
            QVERIFY2(result.endsWith(QStringLiteral("Error")), qPrintable(result));
    }

    // The permission's rules come before the picker: a site whose sharing prompt was closed
    // three times in a row is refused at once on the next click, and sees no picker.
    void aRefusedCaptureShowsNoPicker()
    {
        startApp();
        SitePermissionBroker &permissions = m_window->pageCapabilities().permissions();
        for (int i = 0; i < PromptDismissals::limit; ++i) {
            click(QStringLiteral("share"));
            ScreenPicker *picker = waitForDialog<ScreenPicker>();
            QVERIFY(picker);
            QTRY_VERIFY_WITH_TIMEOUT(picker->shareButton()->isEnabled(), 5000);
            QTest::mouseClick(picker->shareButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(permissions.prompt() && permissions.prompt()->isVisible(), 10000);
            QTest::keyClick(permissions.prompt(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(outcome(QStringLiteral("share")).endsWith(QStringLiteral("Error")),
                                     10000);
            QVERIFY(runPageScript(*page(), QStringLiteral("delete outcome.share")).toBool());
        }
        QTRY_VERIFY(!m_window->findChild<ScreenPicker *>());
        click(QStringLiteral("share"));
        QTRY_VERIFY_WITH_TIMEOUT(outcome(QStringLiteral("share")).endsWith(QStringLiteral("Error")), 10000);
        QVERIFY(!m_window->findChild<ScreenPicker *>());
        QVERIFY(!permissions.prompt());
    }

    // The window closing with the picker open ends the page and its request with it; the
    // picker goes too, and nothing is answered for the page that is gone.
    void closingWithThePickerOpen()
    {
        startApp();
        click(QStringLiteral("share"));
        QPointer<ScreenPicker> picker = waitForDialog<ScreenPicker>();
        QVERIFY(picker);
        m_app.reset();
        m_window = nullptr;
        QTRY_VERIFY(!picker);
    }

    // A passkey made and then used to sign in: the key answers both without a question, so the
    // engine asks the application nothing and the page gets its credential.
    void aPasskeyIsMadeAndUsed()
    {
        startApp();
        giveThePageAKey();
        makePasskey(QStringLiteral("ada"));
        QCOMPARE(m_key->credentials().size(), 1);
        click(QStringLiteral("signin"));
        waitForOutcome(QStringLiteral("signin"), QStringLiteral("ok:ada"));
        QVERIFY(!m_window->findChild<PasskeyDialog *>());
    }

    // A request the key cannot serve stops in the dialog with the reason and the chance to try
    // again: a passkey made again for an account the key already holds, a sign-in with a passkey
    // the key never had. Trying again after the key has forgotten its passkeys makes the new
    // one; cancelling (the button or Escape) gives the page the refusal the web platform names
    // for each.
    void aFailedRequestCanBeTriedAgain_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<PasskeyFailure>("failure");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("already registered, tried again")
            << QStringLiteral("register") << PasskeyFailure::KeyAlreadyRegistered
            << QStringLiteral("try again") << QStringLiteral("ok:ada");
        QTest::newRow("already registered, cancelled")
            << QStringLiteral("register") << PasskeyFailure::KeyAlreadyRegistered << QStringLiteral("cancel")
            << QStringLiteral("InvalidStateError");
        QTest::newRow("not registered, cancelled")
            << QStringLiteral("signin") << PasskeyFailure::KeyNotRegistered << QStringLiteral("cancel")
            << QStringLiteral("NotAllowedError");
        QTest::newRow("not registered, Escape")
            << QStringLiteral("signin") << PasskeyFailure::KeyNotRegistered << QStringLiteral("escape")
            << QStringLiteral("NotAllowedError");
    }

    void aFailedRequestCanBeTriedAgain()
    {
        QFETCH(QString, button);
        QFETCH(PasskeyFailure, failure);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        startApp();
        giveThePageAKey();
        makePasskey(QStringLiteral("ada"));
        setPasskeyRequest(QStringLiteral("excludeMade: true, allowUnknown: true"));
        click(button);
        if (failure == PasskeyFailure::KeyAlreadyRegistered && !engineStopsForAKnownKey()) {
            waitForOutcome(button, QStringLiteral("InvalidStateError"));
            QVERIFY(!m_window->findChild<PasskeyDialog *>());
            QSKIP("Qt WebEngine 6.8 refuses a passkey the key already holds itself, without asking");
        }
        QPointer<PasskeyDialog> dialog = waitForDialog<PasskeyDialog>();
        QVERIFY2(dialog, qPrintable(outcome(button)));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Passkey for localhost"));
        QCOMPARE(dialog->message()->text(), PasskeyDialog::failureText(failure));
        QVERIFY(dialog->continueButton()->isVisible());
        QCOMPARE(dialog->continueButton()->text(), QStringLiteral("Try Again"));
        QVERIFY(!dialog->accounts()->isVisible());
        QVERIFY(!dialog->pin()->isVisible());
        if (answer == QLatin1String("try again")) {
            QVERIFY(m_key->clearCredentials());
            QTest::mouseClick(dialog->continueButton(), Qt::LeftButton);
        } else if (answer == QLatin1String("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        }
        waitForOutcome(button, expected);
        QTRY_VERIFY(!dialog);
        // Tried again, the key holds the new passkey in place of the forgotten one.
        QCOMPARE(m_key->credentials().size(), 1);
    }

    // A page that asks again the moment the user cancels would keep the window-modal dialog
    // up for ever. After a cancel its requests are refused without a dialog until the user
    // clicks in the page again; then the dialog comes back.
    void aPageAskingAgainAfterACancelIsRefused()
    {
        startApp();
        giveThePageAKey();
        makePasskey(QStringLiteral("ada"));
        setPasskeyRequest(QStringLiteral("allowUnknown: true, askAgain: true"));
        click(QStringLiteral("signin"));
        QPointer<PasskeyDialog> dialog = waitForDialog<PasskeyDialog>();
        QVERIFY2(dialog, qPrintable(outcome(QStringLiteral("signin"))));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("asks")), QStringLiteral("5"), 15000);
        QTRY_COMPARE(outcome(QStringLiteral("signin")), QStringLiteral("NotAllowedError"));
        QVERIFY(!dialog);
        QVERIFY(!m_window->findChild<PasskeyDialog *>());
        setPasskeyRequest(QStringLiteral("askAgain: false"));
        click(QStringLiteral("signin"));
        dialog = waitForDialog<PasskeyDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->message()->text(), PasskeyDialog::failureText(PasskeyFailure::KeyNotRegistered));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
    }

    // The window closing with the dialog open ends the page and its request with it; the
    // dialog goes too.
    void closingWithThePasskeyDialogOpen()
    {
        startApp();
        giveThePageAKey();
        setPasskeyRequest(QStringLiteral("allowUnknown: true"));
        click(QStringLiteral("signin"));
        QPointer<PasskeyDialog> dialog = waitForDialog<PasskeyDialog>();
        QVERIFY(dialog);
        m_key.reset();
        m_app.reset();
        m_window = nullptr;
        QTRY_VERIFY(!dialog);
    }

#endif
};

// The engine's debugging port, for the security key the passkey tests give the page; only on
// engines that ask the application about passkeys.
static void openDebuggingPort()
{
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    if (!VirtualAuthenticator::openDebuggingPort())
        qWarning("no free port for the engine's debugging port");
#endif
}

NIMBREL_WEBENGINE_TEST_MAIN_PREPARED(TestNewerEngine, openDebuggingPort)
#include "tst_newerengine.moc"
