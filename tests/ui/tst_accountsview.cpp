#include "accounts/accountbook.h"
#include "accounts/accountcommands.h"
#include "accounts/accountprofiles.h"
#include "accounts/servicepageoptions.h"
#include "accounts/servicesettingsdialog.h"
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "app/pagetools.h"
#include "browser/zoomcontroller.h"
#include "app/toolbarview.h"
#include "browser/browserview.h"
#include "browser/keptpages.h"
#include "browser/keptpageset.h"
#include "browser/navigation.h"
#include "downloads/downloadcoordinator.h"
#include "downloads/downloadlistmodel.h"
#include "browser/pagecapabilities.h"
#include "pagescript.h"
#include "permissions/sitepermissionstore.h"
#include "services/siteselectorview.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// A service page that shows what it holds: its cookie and its local storage, and keeps asking
// the server for a tick, so that a frozen page shows as silence there.
const QByteArray chatPage =
    QByteArray("<html><head><title>Chat</title></head><body>"
               "<p id=held></p><a id=next href=/chat/next>next</a>"
               "<a id=file href=/notes.txt style='display:block;width:200px;height:40px'>file</a><script>"
               "held.textContent = 'cookie=' + document.cookie + ' stored=' + localStorage.getItem('who');")
    + serverTickScript("'/tick?' + (localStorage.getItem('who') || 'none')") + "</script></body></html>";

} // namespace

// Further accounts of a service in the main window, on the real engine against this test's own
// server: each on a profile of its own, removed with its storage, and the settings of a service
// reaching its pages.
class TestAccountsView : public QObject
{
    Q_OBJECT

    TestHttpServer m_registration;
    TestHttpServer m_services;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    MainWindow *m_window = nullptr;

    BrowserView &browser() const { return m_window->browser(); }
    AppState &state() const { return m_window->appState(); }
    SiteSelectorView &selector() const { return *m_window->toolbar().selector(); }
    QUrl chatURL() const { return m_services.url(QStringLiteral("/chat")); }
    QString chatKey() const { return BrowserPageKey::forService(chatURL()); }
    QWebEnginePage *pageOf(const QString &key) const { return browser().keptPages().existingPage(key); }

    void startApp(const QByteArray &accountsFile = {})
    {
        m_profile = std::make_unique<TestProfile>();
        m_profile->skipStartQuestions();
        m_profile->openPreferences()->setString(PreferenceKeys::siteIndex, QStringLiteral("Chat"));
        m_profile->writeSiteList({{QStringLiteral("Chat"), chatURL()},
                                  {QStringLiteral("Other"), m_services.url(QStringLiteral("/other"))}});
        if (!accountsFile.isNull())
            m_profile->writeFile(
                QDir(m_profile->root()).relativeFilePath(AccountBook::fileIn(m_profile->folders())),
                accountsFile);
        m_app = makeTestApp(*m_profile, m_registration);
        m_app->showMainWindow();
        m_window = m_app->mainWindow();
        QVERIFY(waitForStartUp(*m_app));
        QTRY_VERIFY_WITH_TIMEOUT(pageOf(chatKey()) && !pageOf(chatKey())->isLoading(), 20000);
    }

    // Adds an account of Chat as the selector's menu does, and waits for its page to load.
    QString addAccount(const QString &name)
    {
        const auto account = m_window->accounts().add(QStringLiteral("Chat"), name);
        if (!account)
            return {};
        const QString key = AccountRules::pageKey(account->id);
        if (!QTest::qWaitFor(
                [&] {
                    return pageOf(key) && browser().page() == pageOf(key) && !pageOf(key)->isLoading()
                           && pageOf(key)->url() == chatURL();
                },
                20000))
            return {};
        return account->id;
    }

    QString held(const QString &key) const
    {
        return runPageScript(*pageOf(key), QStringLiteral("held.textContent")).toString();
    }

    // What the server was sent as the cookie by the last load of the chat page.
    QByteArray lastCookieSent() const
    {
        const auto requests = m_services.requestsTo(QStringLiteral("/chat"));
        return requests.isEmpty() ? QByteArray("none") : requests.last().headers.value("cookie");
    }

    // Control and `digit` as a person presses them, with the keyboard where the window has it.
    void pressControlDigit(int digit)
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QWidget *keyboard = QApplication::focusWidget();
        QTest::keyClick(keyboard ? keyboard : m_window, Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
    }

    bool reloadShown()
    {
        QSignalSpy loaded(browser().page(), &QWebEnginePage::loadFinished);
        browser().page()->triggerAction(QWebEnginePage::Reload);
        return loaded.wait(20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_registration.start());
        QVERIFY(m_services.start());
        m_registration.setDefaultResponse(
            TestHttpServer::html("<html><head><title>register</title></head><body>r</body></html>"));
        answerStartUpRequests(m_registration);
        m_services.setResponse(QStringLiteral("/chat"), TestHttpServer::html(chatPage));
        m_services.setResponse(QStringLiteral("/chat/next"), TestHttpServer::html(chatPage));
        m_services.setResponse(QStringLiteral("/other"), TestHttpServer::html("<title>Other</title>"));
        m_services.setResponse(QStringLiteral("/tick"), TestHttpServer::noContent());
        TestHttpServer::Response file{200, "notes", "application/octet-stream", {}, 0, false};
        file.headers.insert("Content-Disposition", "attachment; filename=\"notes.txt\"");
        m_services.setResponse(QStringLiteral("/notes.txt"), file);
    }

    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
    }

    void twoAccountsHoldTheirOwnCookiesAndStorageAtOnce()
    {
        startApp();
        const QString mine = QString::number(QDateTime::currentMSecsSinceEpoch());
        runPageScript(*pageOf(chatKey()), QStringLiteral("document.cookie = 'who=main%1; max-age=3600';"
                                                         "localStorage.setItem('who', 'main%1');")
                                              .arg(mine));
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        const QString workKey = AccountRules::pageKey(work);
        QVERIFY(pageOf(workKey) != pageOf(chatKey()));
        QCOMPARE(pageOf(workKey)->profile(), m_window->browser().profiles().existingProfile(work));
        QVERIFY(pageOf(workKey)->profile() != pageOf(chatKey())->profile());
        QVERIFY(!pageOf(workKey)->profile()->isOffTheRecord());
        // The new account starts signed out: nothing of the first account's reaches it.
        QCOMPARE(held(workKey), QStringLiteral("cookie= stored=null"));
        QCOMPARE(lastCookieSent(), QByteArray());
        runPageScript(*pageOf(workKey), QStringLiteral("document.cookie = 'who=work%1; max-age=3600';"
                                                       "localStorage.setItem('who', 'work%1');")
                                            .arg(mine));
        QVERIFY(reloadShown());
        QCOMPARE(lastCookieSent(), QStringLiteral("who=work%1").arg(mine).toUtf8());
        QCOMPARE(held(workKey), QStringLiteral("cookie=who=work%1 stored=work%1").arg(mine));

        // The selector lists it right after its service; Control+2 counts it.
        QComboBox *menu = selector().menu();
        QCOMPARE(menu->itemText(1), QStringLiteral("Chat \u2014 Work"));
        QCOMPARE(menu->itemText(2), QStringLiteral("Other"));
        QCOMPARE(m_window->serviceActions().at(1)->text(), QStringLiteral("Chat \u2014 Work"));
        pressControlDigit(1);
        QTRY_COMPARE(browser().page(), pageOf(chatKey()));
        // Both pages live at once, each with its own.
        QVERIFY(pageOf(workKey));
        QVERIFY(reloadShown());
        QCOMPARE(lastCookieSent(), QStringLiteral("who=main%1").arg(mine).toUtf8());
        QCOMPARE(held(chatKey()), QStringLiteral("cookie=who=main%1 stored=main%1").arg(mine));
        pressControlDigit(2);
        QTRY_COMPARE(browser().page(), pageOf(workKey));
        QCOMPARE(held(workKey), QStringLiteral("cookie=who=work%1 stored=work%1").arg(mine));
    }

    void aPermissionGrantedInOneAccountIsNotInTheOther()
    {
        startApp();
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        const QString origin = originOf(chatURL());
        SitePermissionStore &workStore = m_window->pageCapabilities().permissionStoreFor(
            pageOf(AccountRules::pageKey(work)));
        SitePermissionStore &mainStore = m_window->pageCapabilities().permissionStoreFor(pageOf(chatKey()));
        QVERIFY(&workStore != &mainStore);
        workStore.remember(origin, SitePermission::notifications, true);
        QCOMPARE(workStore.decision(origin, SitePermission::notifications), std::optional(true));
        QCOMPARE(mainStore.decision(origin, SitePermission::notifications), std::nullopt);
        // What the page itself is told.
        const QString ask = QStringLiteral("Notification.permission");
        QTRY_COMPARE(runPageScript(*pageOf(AccountRules::pageKey(work)), ask).toString(),
                     QStringLiteral("granted"));
        QCOMPARE(runPageScript(*pageOf(chatKey()), ask).toString(), QStringLiteral("default"));
    }

    void removingAnAccountDeletesItsStorageAndLeavesTheOthers()
    {
        startApp();
        const QString work = addAccount(QStringLiteral("Work"));
        const QString home = addAccount(QStringLiteral("Home"));
        QVERIFY(!work.isEmpty() && !home.isEmpty());
        for (const QString &id : {work, home})
            runPageScript(
                *pageOf(AccountRules::pageKey(id)),
                QStringLiteral("document.cookie = 'who=%1; max-age=3600'; localStorage.setItem('who', '%1');")
                    .arg(id));
        AccountProfiles &profiles = browser().profiles();
        const QString workFolder = profiles.storageFolder(work);
        const QString homeFolder = profiles.storageFolder(home);
        QCOMPARE(profiles.existingProfile(work)->persistentStoragePath(), workFolder);
        // The engine writes its storage a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(workFolder) && QFileInfo::exists(homeFolder), 10000);

        // From the account's own page: the service's page comes back in its place.
        pressControlDigit(2);
        QTRY_COMPARE(browser().page(), pageOf(AccountRules::pageKey(work)));
        QSignalSpy removed(&m_window->accounts(), &AccountCommands::removed);
        m_window->accounts().askToRemove(work);
        auto *question = qobject_cast<QMessageBox *>(m_window->accounts().openDialog());
        QVERIFY(question);
        QVERIFY(QTest::qWaitForWindowExposed(question));
        QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("confirmRemoveAccount")),
                          Qt::LeftButton);
        QVERIFY(removed.wait(10000));
        QCOMPARE(removed.first().at(0).toString(), work);
        QCOMPARE(removed.first().at(1).toBool(), true);
        QCOMPARE(browser().page(), pageOf(chatKey()));
        QVERIFY(!browser().keptPages().contains(AccountRules::pageKey(work)));
        QVERIFY(!profiles.existingProfile(work));
        QVERIFY(!QFileInfo::exists(workFolder));
        QVERIFY(QFileInfo::exists(homeFolder));
        QVERIFY(QFileInfo::exists(pageOf(chatKey())->profile()->persistentStoragePath()));
        QTest::qWait(1500); // nothing writes the folder again
        QVERIFY(!QFileInfo::exists(workFolder));
        QCOMPARE(selector().menu()->count(), 3);
        QCOMPARE(selector().menu()->itemText(1), QStringLiteral("Chat \u2014 Home"));

        // Gone for the next start too; the other account still holds its sign-in.
        m_app.reset();
        m_app = makeTestApp(*m_profile, m_registration);
        m_app->showMainWindow();
        m_window = m_app->mainWindow();
        QVERIFY(waitForStartUp(*m_app));
        QCOMPARE(m_app->accounts().accounts().size(), 1);
        QCOMPARE(m_app->accounts().accounts().first().id, home);
        selector().showEntryAt(1);
        QTRY_VERIFY_WITH_TIMEOUT(pageOf(AccountRules::pageKey(home))
                                     && !pageOf(AccountRules::pageKey(home))->isLoading()
                                     && pageOf(AccountRules::pageKey(home))->url() == chatURL(),
                                 20000);
        QCOMPARE(held(AccountRules::pageKey(home)), QStringLiteral("cookie=who=%1 stored=%1").arg(home));
    }

    void theDownloadsListSaysWhichAccountADownloadCameFrom()
    {
        startApp();
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        QWebEnginePage *page = pageOf(AccountRules::pageKey(work));
        // A real click on the link: a download the user asked for.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        const auto at = elementCentre(*page, QStringLiteral("file"));
        QVERIFY(at);
        QTRY_VERIFY(browser().focusProxy());
        QTest::mouseClick(browser().focusProxy(), Qt::LeftButton, {}, *at);
        DownloadListModel &list = m_app->downloads().list();
        QTRY_VERIFY_WITH_TIMEOUT(
            !list.items().isEmpty() && list.items().first().state == DownloadItem::State::finished, 20000);
        const DownloadItem saved = list.items().first();
        QCOMPARE(saved.account, QStringLiteral("Chat \u2014 Work"));
        QCOMPARE(TestProfile::readFile(saved.path()), QByteArray("notes"));
        // Kept with the entry for the next start.
        QTRY_VERIFY(
            TestProfile::readFile(QDir(m_profile->nimbrelData()).filePath(QStringLiteral("downloads.json")))
                .contains("\"account\": \"Chat \u2014 Work\""));
        // The service's own downloads name no account.
        pressControlDigit(1);
        QTRY_COMPARE(browser().page(), pageOf(chatKey()));
        const auto ownAt = elementCentre(*pageOf(chatKey()), QStringLiteral("file"));
        QVERIFY(ownAt);
        const qsizetype before = list.items().size();
        QTest::mouseClick(browser().focusProxy(), Qt::LeftButton, {}, *ownAt);
        QTRY_VERIFY_WITH_TIMEOUT(list.items().size() > before
                                     && list.items().first().state == DownloadItem::State::finished,
                                 20000);
        QCOMPARE(list.items().first().account, QString());
    }

    void anUnreadableAccountsFileChangesNothing()
    {
        const QByteArray garbage("{\"accounts\": [{\"id\": \"a1\", \"service\": \"Chat\"");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        startApp(garbage);
        QComboBox *menu = selector().menu();
        QCOMPARE(menu->count(), 2);
        QCOMPARE(menu->itemText(0), QStringLiteral("Chat"));
        QCOMPARE(menu->itemText(1), QStringLiteral("Other"));
        QCOMPARE(browser().page(), pageOf(chatKey()));
        QCOMPARE(TestProfile::readFile(AccountBook::fileIn(m_profile->folders())), garbage);
    }

    void theStyleSheetShowsAfterANavigationToo()
    {
        startApp();
        QWebEnginePage *page = pageOf(chatKey());
        const QString colour = QStringLiteral("getComputedStyle(held).color");
        QCOMPARE(runPageScript(*page, colour).toString(), QStringLiteral("rgb(0, 0, 0)"));

        selector()
            .serviceMenu(QStringLiteral("Chat"))
            ->findChild<QAction *>(QStringLiteral("serviceSettings"))
            ->trigger();
        auto *dialog = qobject_cast<ServiceSettingsDialog *>(m_window->accounts().openDialog());
        QVERIFY(dialog);
        dialog->styleSheetField()->setPlainText(QStringLiteral("#held { color: rgb(1, 2, 3) !important; }"));
        dialog->save();
        dialog->close();
        // At once on the document shown.
        QTRY_COMPARE(runPageScript(*page, colour).toString(), QStringLiteral("rgb(1, 2, 3)"));
        // A page that takes the element out gets it back.
        runPageScript(*page, QStringLiteral("document.querySelectorAll('style').forEach(s => s.remove());"));
        QTRY_COMPARE(runPageScript(*page, colour).toString(), QStringLiteral("rgb(1, 2, 3)"));
        // The next document has it as well, by a real click on a link.
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        runPageScript(*page, QStringLiteral("next.click()"));
        QVERIFY(loaded.wait(20000));
        QCOMPARE(page->url(), m_services.url(QStringLiteral("/chat/next")));
        QTRY_COMPARE(runPageScript(*page, colour).toString(), QStringLiteral("rgb(1, 2, 3)"));
        // The main world does not see the program's style element's keeper.
        QCOMPARE(runPageScript(*page, QStringLiteral("typeof window.__nimbrelUserStyle")).toString(),
                 QStringLiteral("undefined"));
        // Another service's page does not.
        selector().showServiceAt(1);
        QTRY_VERIFY_WITH_TIMEOUT(pageOf(BrowserPageKey::forService(m_services.url(QStringLiteral("/other"))))
                                     && browser().page()->url() == m_services.url(QStringLiteral("/other")),
                                 20000);
        QCOMPARE(runPageScript(*browser().page(), QStringLiteral("document.querySelectorAll('style').length"))
                     .toInt(),
                 0);
    }

    void aServicesDefaultZoomHoldsForItsPagesOnly()
    {
        startApp();
        QCOMPARE(browser().zoomFactor(), 1.0);
        m_app->accounts().setSettings({QStringLiteral("Chat"), QString()}, {1.5, false, {}, {}});
        QTRY_COMPARE(browser().zoomFactor(), 1.5);
        pressControlDigit(2); // Other, on the same host, without a default of its own
        QTRY_VERIFY_WITH_TIMEOUT(browser().page() != pageOf(chatKey()) && !browser().page()->isLoading(),
                                 20000);
        QTRY_COMPARE(browser().zoomFactor(), 1.0);
        pressControlDigit(1);
        QTRY_COMPARE(browser().page(), pageOf(chatKey()));
        QTRY_COMPARE(browser().zoomFactor(), 1.5);
        // Actual size is the service's own default.
        m_window->tools().zoom().zoomIn();
        QVERIFY(browser().zoomFactor() > 1.5);
        m_window->tools().zoom().resetZoom();
        QCOMPARE(browser().zoomFactor(), 1.5);
    }

    void alwaysOpenKeepsAHiddenPageRunningPastTheFreezeDelay()
    {
        startApp();
        browser().setKeptPagesLimits({KeptPagesLimits::defaultKeepLimit, 400});
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        const QString workKey = AccountRules::pageKey(work);
        runPageScript(*pageOf(workKey), QStringLiteral("localStorage.setItem('who', 'work%1')").arg(work));
        m_app->accounts().setSettings({QStringLiteral("Chat"), work}, {std::nullopt, true, {}, {}});
        pressControlDigit(1);
        QTRY_COMPARE(browser().page(), pageOf(chatKey()));
        // The service's own page is frozen past the delay; the account's is not.
        QWebEnginePage *own = pageOf(chatKey());
        pressControlDigit(3);
        QTRY_VERIFY_WITH_TIMEOUT(browser().page() != own, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(own->lifecycleState(), QWebEnginePage::LifecycleState::Frozen, 5000);
        QTest::qWait(1000);
        QCOMPARE(pageOf(workKey)->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        const QString ticks = QStringLiteral("/tick");
        const auto ticksOfWork = [&] {
            int count = 0;
            for (const auto &request : m_services.requestsTo(ticks))
                count += request.query == QStringLiteral("work") + work ? 1 : 0;
            return count;
        };
        // A hidden page's timers run at most once a second, but they run.
        const int before = ticksOfWork();
        QTest::qWait(2500);
        QVERIFY2(ticksOfWork() >= before + 2, qPrintable(QString::number(ticksOfWork() - before)));

        // Switched off, it is frozen like any other.
        m_app->accounts().setSettings({QStringLiteral("Chat"), work}, {});
        QTRY_COMPARE_WITH_TIMEOUT(pageOf(workKey)->lifecycleState(), QWebEnginePage::LifecycleState::Frozen,
                                  5000);
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestAccountsView)
#include "tst_accountsview.moc"
