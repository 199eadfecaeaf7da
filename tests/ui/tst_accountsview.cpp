#include "accounts/accountbook.h"
#include "accounts/accountcommands.h"
#include "accounts/accountnamedialog.h"
#include "accounts/accountprofiles.h"
#include "accounts/servicepageoptions.h"
#include "accounts/servicesettingsdialog.h"
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "app/pagetools.h"
#include "browser/zoomcontroller.h"
#include "compare/comparemode.h"
#include "compare/comparepane.h"
#include "app/toolbarview.h"
#include "app/windowactions.h"
#include "browser/browserview.h"
#include "browser/keptpages.h"
#include "browser/keptpageset.h"
#include "browser/hostzoomstore.h"
#include "browser/navigation.h"
#include "downloads/downloadcoordinator.h"
#include "downloads/downloadlistmodel.h"
#include "browser/pagecapabilities.h"
#include "browser/popupblockedbar.h"
#include "browser/popupwindow.h"
#include "desktopstandins.h"
#include "pagescript.h"
#include "permissions/permissionprompt.h"
#include "permissions/sitepermissionbroker.h"
#include "sessionbus.h"
#include "permissions/sitepermissionstore.h"
#include "services/siteiconstore.h"
#include "services/siteselectorview.h"
#include "settings/settingsmanager.h"
#include "settings/settingsview.h"
#include "spelling/spellchecking.h"
#include "settings/sitepermissionssection.h"
#include "spelling/spellinglanguages.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWebEngineContextMenuRequest>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QScrollArea>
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
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>

namespace {

void prepareEnvironment()
{
    if (!startOwnSessionBus()) {
        std::fprintf(stderr, "no dbus-daemon: the notifications cannot be tested\n");
        std::exit(1);
    }
}

// A text field with a word on each line, each line 30 pixels high from the top at 300.
const QByteArray wordsField =
    "<textarea id=words spellcheck=true style='position: absolute; left: 0; top: 300px; width: 300px;"
    " height: 60px; margin: 0; padding: 0; border: 0; font: 20px/30px monospace; resize: none'>"
    "house\nrecieve</textarea>";

// A service page that shows what it holds: its cookie and its local storage, and keeps asking
// the server for a tick, so that a frozen page shows as silence there.
const QByteArray chatPage =
    QByteArray(
        "<html><head><title>Chat</title></head><body>"
        "<p id=held></p><a id=next href=/chat/next>next</a>"
        "<a id=file href=/notes.txt style='display:block;width:200px;height:40px'>file</a>"
        + wordsField
        + "<button id=popup style='display:block;width:200px;height:40px'"
          " onclick=\"window.open('/signin', 'signin', 'width=400,height=400')\">sign in</button><script>"
          "held.textContent = 'cookie=' + document.cookie + ' stored=' + localStorage.getItem('who');"
          // The icon of the user signed in, as a service showing a workspace's icon does.
          "if (localStorage.getItem('icon')) { const icon = document.createElement('link'); icon.rel = 'icon';"
          "  icon.href = '/icons/' + localStorage.getItem('icon') + '.png'; document.head.appendChild(icon); }"
          "function notify(title) { new Notification(title, {body: 'Body of ' + title}); }")
    + serverTickScript("'/tick?' + (localStorage.getItem('who') || 'none')") + "</script></body></html>";

// A pop-up as a hostile page writes it: it keeps writing cookies, local storage and a
// database of its profile, and opens a pop-up of its own as it loads, without a click.
const QByteArray signInPage =
    "<html><head><title>Sign in</title></head><body><p>sign in</p><script>"
    "let written = 0;"
    "const open = indexedDB.open('popup', 1);"
    "open.onupgradeneeded = () => open.result.createObjectStore('notes');"
    "setInterval(() => {"
    "  document.cookie = 'popup=' + Date.now() + '; max-age=3600';"
    "  localStorage.setItem('popup', String(++written));"
    "  if (open.readyState === 'done' && open.result)"
    "    open.result.transaction('notes', 'readwrite').objectStore('notes').put(written, 'n');"
    "}, 50);"
    "if (!location.search) window.open('/signin?inner', 'inner', 'width=300,height=300');"
    "window.onbeforeunload = e => { e.preventDefault(); return 'stay'; };"
    "</script></body></html>";

QByteArray pngOf(const QColor &colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

const QColor workIconColour(0x20, 0x50, 0xd0);
const QColor ownIconColour(0xd0, 0x30, 0x30);

} // namespace

// Further accounts of a service in the main window, on the real engine against this test's own
// server: each on a profile of its own, removed with its storage, and the settings of a service
// reaching its pages.
class TestAccountsView : public QObject
{
    Q_OBJECT

    TestHttpServer m_registration;
    TestHttpServer m_services;
    NotificationServer m_notifications;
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

    // The app again on the same profile, as at the next start.
    void restartApp()
    {
        m_app.reset();
        m_app = makeTestApp(*m_profile, m_registration);
        m_app->showMainWindow();
        m_window = m_app->mainWindow();
        QVERIFY(waitForStartUp(*m_app));
    }

    // Shows the selector's entry at `index`, whose page is `key`, and waits for its load.
    bool showEntryAndWait(int index, const QString &key)
    {
        selector().showEntryAt(index);
        return QTest::qWaitFor(
            [&] { return pageOf(key) && !pageOf(key)->isLoading() && pageOf(key)->url() == chatURL(); },
            20000);
    }

    PageCapabilities &capabilities() const { return m_window->pageCapabilities(); }

    // The window no longer in front: the pages' notifications go to the desktop.
    static void lookElsewhere(QWidget &elsewhere)
    {
        elsewhere.resize(200, 200);
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    }

    // The prompt `page` raises when it asks to show notifications, over its view.
    PermissionPrompt *promptFrom(QWebEnginePage &page)
    {
        runPageScript(page,
                      QStringLiteral("Notification.requestPermission().then(v => window.answer = v); true"));
        PermissionPrompt *prompt = nullptr;
        const bool asked = QTest::qWaitFor(
            [&] { return (prompt = capabilities().permissionsFor(&page).prompt()) != nullptr; }, 10000);
        return asked ? prompt : nullptr;
    }

    // The word the engine marks as misspelt on `line` of the shown page's text field, after a
    // click into it as a user starting to type; empty once a while has passed without a mark
    // where `expectMarked` is false.
    QString misspeltAt(int line, bool expectMarked = true)
    {
        const QPoint word(12, 300 + line * 30 + 15);
        QWidget *surface = browser().focusProxy();
        if (!surface)
            return QStringLiteral("no page");
        QTest::mouseClick(surface, Qt::LeftButton, {}, word);
        QString seen;
        [[maybe_unused]] const bool marked = QTest::qWaitFor(
            [&] {
                QTest::mouseClick(surface, Qt::RightButton, {}, word);
                QMenu *menu = nullptr;
                if (!QTest::qWaitFor(
                        [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
                        3000))
                    return false;
                const QWebEngineContextMenuRequest *request = browser().lastContextMenuRequest();
                seen = request ? request->misspelledWord() : QString();
                menu->close();
                return expectMarked && !seen.isEmpty();
            },
            expectMarked ? 10000 : 1500);
        return seen;
    }

    // Spelling on in Settings, in English only, with the window in front to type in.
    void spellInEnglish()
    {
        SpellChecking &spelling = m_app->spellChecking();
        QVERIFY(spelling.installed().contains(QStringLiteral("en-US")));
        QVERIFY(spelling.installed().contains(QStringLiteral("de-DE")));
        AppSettings settings = m_app->settingsManager().settings();
        settings.SpellCheck = QStringLiteral("On");
        settings.SpellCheckLanguages = QStringLiteral("en-US");
        m_app->settingsManager().update(settings);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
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

    // A real click into the element `id` of `page`, the page shown, as a person gives it.
    bool clickInto(QWebEnginePage &page, const QString &id)
    {
        m_window->activateWindow();
        const auto at = elementCentre(page, id);
        if (!QTest::qWaitForWindowActive(m_window) || !at
            || !QTest::qWaitFor([this] { return browser().focusProxy() != nullptr; }))
            return false;
        QTest::mouseClick(browser().focusProxy(), Qt::LeftButton, {}, *at);
        return true;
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
        QVERIFY(m_notifications.start());
        QVERIFY(m_registration.start());
        QVERIFY(m_services.start());
        m_registration.setDefaultResponse(
            TestHttpServer::html("<html><head><title>register</title></head><body>r</body></html>"));
        answerStartUpRequests(m_registration);
        m_services.setResponse(QStringLiteral("/chat"), TestHttpServer::html(chatPage));
        m_services.setResponse(QStringLiteral("/chat/next"), TestHttpServer::html(chatPage));
        m_services.setResponse(QStringLiteral("/signin"), TestHttpServer::html(signInPage));
        m_services.setResponse(QStringLiteral("/other"),
                               TestHttpServer::html("<html><head><title>Other</title></head><body>"
                                                    + wordsField + "</body></html>"));
        m_services.setResponse(QStringLiteral("/tick"), TestHttpServer::noContent());
        m_services.setResponse(QStringLiteral("/icons/work.png"),
                               {200, pngOf(workIconColour), "image/png", {}, 0, false});
        m_services.setResponse(QStringLiteral("/icons/own.png"),
                               {200, pngOf(ownIconColour), "image/png", {}, 0, false});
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
        restartApp();
        QCOMPARE(m_app->accounts().accounts().size(), 1);
        QCOMPARE(m_app->accounts().accounts().first().id, home);
        QVERIFY(showEntryAndWait(1, AccountRules::pageKey(home)));
        QCOMPARE(held(AccountRules::pageKey(home)), QStringLiteral("cookie=who=%1 stored=%1").arg(home));
    }

    void theDownloadsListSaysWhichAccountADownloadCameFrom()
    {
        startApp();
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        // A real click on the link: a download the user asked for.
        QVERIFY(clickInto(*pageOf(AccountRules::pageKey(work)), QStringLiteral("file")));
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
        const qsizetype before = list.items().size();
        QVERIFY(clickInto(*pageOf(chatKey()), QStringLiteral("file")));
        QTRY_VERIFY_WITH_TIMEOUT(list.items().size() > before
                                     && list.items().first().state == DownloadItem::State::finished,
                                 20000);
        QCOMPARE(list.items().first().account, QString());
    }

    // Each entry's icon is the one its own pages show: the service's first account and a
    // further one signed in as different users, each with its own icon, the account's with its
    // mark on it; an account whose pages have shown none has a letter, not another's icon; and
    // a removed account's icon goes with it.
    void eachAccountShowsTheIconOfItsOwnPages()
    {
        startApp();
        const QString iconsFolder = m_profile->nimbrelData() + QStringLiteral("/icons");
        const auto signInWithIcon = [&](const QString &key, const QString &icon) {
            runPageScript(*pageOf(key), QStringLiteral("localStorage.setItem('icon', '%1')").arg(icon));
            return reloadShown()
                   && QTest::qWaitFor([&] { return !SiteIconStore(iconsFolder).load(key).isEmpty(); }, 10000);
        };
        QVERIFY(signInWithIcon(chatKey(), QStringLiteral("own")));
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        QVERIFY(signInWithIcon(AccountRules::pageKey(work), QStringLiteral("work")));
        const QString home = addAccount(QStringLiteral("Home"));
        QVERIFY(!home.isEmpty());

        // Away from the account's mark (lower left) and an activity dot (upper right).
        const auto colourAt = [this](const QString &title, QPoint at = {4, 3}) {
            const QComboBox *menu = selector().menu();
            const int row = menu->findText(title);
            return row < 0 ? QColor() : menu->itemIcon(row).pixmap(16, 16).toImage().pixelColor(at);
        };
        const auto showsOwnIcons = [&] {
            QTRY_COMPARE(colourAt(QStringLiteral("Chat")), ownIconColour);
            QTRY_COMPARE(colourAt(QStringLiteral("Chat \u2014 Work")), workIconColour);
            QVERIFY(colourAt(QStringLiteral("Chat \u2014 Work"), {3, 13}) != workIconColour);
            const QColor homeColour = colourAt(QStringLiteral("Chat \u2014 Home"));
            QVERIFY(homeColour.isValid());
            QVERIFY(homeColour != ownIconColour && homeColour != workIconColour);
        };
        showsOwnIcons();
        if (QTest::currentTestFailed())
            return;

        // From the data folder at the next start, before any account's page has loaded.
        restartApp();
        QVERIFY(!pageOf(AccountRules::pageKey(work)));
        showsOwnIcons();
        if (QTest::currentTestFailed())
            return;

        QSignalSpy removed(&m_window->accounts(), &AccountCommands::removed);
        QVERIFY(m_window->accounts().remove(work));
        QVERIFY(removed.wait(10000));
        QVERIFY(SiteIconStore(iconsFolder).load(AccountRules::pageKey(work)).isEmpty());
        QCOMPARE(colourAt(QStringLiteral("Chat")), ownIconColour);
        QVERIFY(!SiteIconStore(iconsFolder).load(chatKey()).isEmpty());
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

    // A service's own entry and its account chosen one right after the other, the second as
    // soon as the first is shown (quick keys): the one chosen last shows, either way round.
    void theEntryChosenLastShowsThoughBothShareAnAddress()
    {
        startApp();
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        const QStringList keys{chatKey(), AccountRules::pageKey(work)};
        for (const auto &[first, last] : {std::pair{0, 1}, {1, 0}, {0, 1}}) {
            selector().showEntryAt(first);
            QTRY_COMPARE(browser().keptPages().shownKey(), keys.at(first));
            selector().showEntryAt(last);
            QTRY_COMPARE(browser().keptPages().shownKey(), keys.at(last));
            QTest::qWait(300); // and stays
            QCOMPARE(browser().keptPages().shownKey(), keys.at(last));
        }
    }

    // The zoom chosen on an account's page is that account's: the service's own page on the
    // same host keeps its own, each kept in its own file, and both hold at the next start.
    void eachAccountKeepsItsOwnZoomPerHost()
    {
        startApp();
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        const QString workKey = AccountRules::pageKey(work);
        ZoomController &zoom = m_window->tools().zoom();
        QCOMPARE(browser().zoomFactor(), 1.0);
        zoom.zoomIn();
        const double workZoom = browser().zoomFactor();
        QVERIFY(workZoom > 1.0);
        selector().showEntryAt(0);
        QTRY_COMPARE(browser().page(), pageOf(chatKey()));
        QTRY_COMPARE(browser().zoomFactor(), 1.0);
        zoom.zoomOut();
        const double ownZoom = browser().zoomFactor();
        QVERIFY(ownZoom < 1.0);
        selector().showEntryAt(1);
        QTRY_COMPARE(browser().page(), pageOf(workKey));
        QTRY_COMPARE(browser().zoomFactor(), workZoom);

        const QString host = chatURL().host();
        const QString workFile =
            QDir(browser().profiles().accountDataFolder(work)).filePath(QStringLiteral("zoom.json"));
        const QString ownFile = QDir(m_profile->nimbrelData()).filePath(QStringLiteral("zoom.json"));
        QCOMPARE(parseHostZooms(TestProfile::readFile(workFile)).value(host), workZoom);
        QCOMPARE(parseHostZooms(TestProfile::readFile(ownFile)).value(host), ownZoom);

        restartApp();
        QTRY_COMPARE(browser().page(), pageOf(chatKey()));
        QTRY_COMPARE(browser().zoomFactor(), ownZoom);
        QVERIFY(showEntryAndWait(1, workKey));
        QTRY_COMPARE(browser().zoomFactor(), workZoom);
    }

    // Muting an account holds that account's notifications only, and muting the service's own
    // entry holds only its own: each entry is muted apart, in its settings.
    void muteHoldsThatEntrysNotificationsOnly()
    {
        startApp();
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        const QString workKey = AccountRules::pageKey(work);
        const QString origin = originOf(chatURL());
        for (const QString &key : {chatKey(), workKey}) {
            capabilities()
                .permissionStoreFor(pageOf(key))
                .remember(origin, SitePermission::notifications, true);
            QTRY_COMPARE(runPageScript(*pageOf(key), QStringLiteral("Notification.permission")).toString(),
                         QStringLiteral("granted"));
        }
        const QList<SelectorEntry> entries = selector().entries();
        QCOMPARE(entries.at(1).accountId, work);
        const auto setMuted = [&](const SelectorEntry &entry, bool muted) {
            QTRY_VERIFY(!m_window->accounts().openDialog());
            m_window->accounts().editSettings(entry);
            auto *dialog = qobject_cast<ServiceSettingsDialog *>(m_window->accounts().openDialog());
            QVERIFY(dialog);
            if (dialog->muteBox()->isChecked() != muted)
                dialog->muteBox()->click();
            dialog->save();
            dialog->close();
        };
        QWidget elsewhere;
        lookElsewhere(elsewhere);
        QVERIFY(!m_window->isActiveWindow());

        struct Round
        {
            bool ownMuted;
            bool workMuted;
            QStringList shown;
        };
        const QList<Round> rounds{
            {false, false, {QStringLiteral("Chat \u2014 Work: work 0"), QStringLiteral("Chat: own 0")}},
            {false, true, {QStringLiteral("Chat: own 1")}},
            {true, false, {QStringLiteral("Chat \u2014 Work: work 2")}},
        };
        for (int round = 0; round < rounds.size(); ++round) {
            setMuted(entries.at(0), rounds.at(round).ownMuted);
            setMuted(entries.at(1), rounds.at(round).workMuted);
            m_notifications.shown.clear();
            runPageScript(*pageOf(chatKey()), QStringLiteral("notify('own %1'); true").arg(round));
            runPageScript(*pageOf(workKey), QStringLiteral("notify('work %1'); true").arg(round));
            const auto summaries = [&] {
                QStringList seen;
                for (const NotificationServer::Shown &shown : std::as_const(m_notifications.shown))
                    seen.append(shown.summary);
                seen.sort();
                return seen;
            };
            QTRY_COMPARE_WITH_TIMEOUT(summaries().size(), rounds.at(round).shown.size(), 10000);
            QTest::qWait(1500); // a held one would have come by now
            QCOMPARE(summaries(), rounds.at(round).shown);
        }
    }

    // Where a service has further accounts, a permission prompt says whose page asks; a
    // service without any is named by the origin alone, as before.
    void aPromptSaysWhichAccountAsks()
    {
        startApp();
        PermissionPrompt *prompt = promptFrom(*pageOf(chatKey()));
        QVERIFY(prompt);
        QVERIFY(!prompt->whose());
        QCOMPARE(prompt->question()->text(), permissionQuestion(chatURL(), SitePermission::notifications));
        QTest::mouseClick(prompt->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!capabilities().permissionsFor(pageOf(chatKey())).prompt());

        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        QWebEnginePage *workPage = pageOf(AccountRules::pageKey(work));
        prompt = promptFrom(*workPage);
        QVERIFY(prompt && prompt->whose());
        QCOMPARE(prompt->whose()->text(), QStringLiteral("In Chat \u2014 Work"));
        QVERIFY(prompt->whose()->isVisible());
        QCOMPARE(prompt->question()->text(), permissionQuestion(chatURL(), SitePermission::notifications));
        // The grant given there is that account's.
        QVERIFY(prompt->rememberBox()->isChecked());
        QTest::mouseClick(prompt->allowButton(), Qt::LeftButton);
        const QString origin = originOf(chatURL());
        QTRY_COMPARE(runPageScript(*workPage, QStringLiteral("String(window.answer)")).toString(),
                     QStringLiteral("granted"));
        QCOMPARE(capabilities().permissionStoreFor(workPage).decision(origin, SitePermission::notifications),
                 std::optional(true));
        QCOMPARE(m_app->sitePermissions().decision(origin, SitePermission::notifications), std::nullopt);

        // The service's own page is now one of several, and says so.
        pressControlDigit(1);
        QTRY_COMPARE(browser().page(), pageOf(chatKey()));
        prompt = promptFrom(*pageOf(chatKey()));
        QVERIFY(prompt && prompt->whose());
        QCOMPARE(prompt->whose()->text(), QStringLiteral("In Chat"));
        QTest::mouseClick(prompt->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!capabilities().permissionsFor(pageOf(chatKey())).prompt());

        // A service without further accounts names nobody.
        pressControlDigit(3);
        QTRY_VERIFY_WITH_TIMEOUT(browser().page()->url() == m_services.url(QStringLiteral("/other"))
                                     && !browser().page()->isLoading(),
                                 20000);
        prompt = promptFrom(*browser().page());
        QVERIFY(prompt);
        QVERIFY(!prompt->whose());
    }

    // An account's pop-ups go before its profile does: a sign-in pop-up that keeps writing
    // into the account's storage, with a pop-up of its own, is closed when the account is
    // removed, and nothing of the account is left on disk.
    void removingAnAccountClosesItsPopupsFirst()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still not deleted")));
        startApp();
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        QWebEnginePage *page = pageOf(AccountRules::pageKey(work));
        QVERIFY(clickInto(*page, QStringLiteral("popup")));
        QTRY_COMPARE_WITH_TIMEOUT(capabilities().popups().size(), 1, 10000);
        QPointer<PopupWindow> signIn = capabilities().popups().first();
        QWebEnginePage *signInPage = signIn->view()->page();
        QCOMPARE(signInPage->profile(), page->profile());
        QTRY_VERIFY_WITH_TIMEOUT(
            !signInPage->isLoading() && signInPage->url().path() == QStringLiteral("/signin"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            runPageScript(*signInPage, QStringLiteral("Number(localStorage.getItem('popup'))")).toInt() > 5,
            30000);

        // Its own pop-up, asked for as it loaded, is blocked; allowed from the bar, it opens
        // as a pop-up of the pop-up.
        PopupBlockedBar *bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = capabilities().blockedBar(signIn->view())) && bar->isVisible(),
                                 10000);
        QTest::mouseClick(bar->allowButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(capabilities().popups().size(), 2, 10000);
        QPointer<PopupWindow> inner = capabilities().popups().last();
        QTRY_VERIFY_WITH_TIMEOUT(inner->view()->url().query() == QStringLiteral("inner")
                                     && !inner->view()->page()->isLoading(),
                                 10000);

        // What the pop-up asks is asked for its account.
        PermissionPrompt *prompt = promptFrom(*signInPage);
        QVERIFY(prompt && prompt->whose());
        QCOMPARE(prompt->whose()->text(), QStringLiteral("In Chat \u2014 Work"));

        AccountProfiles &profiles = browser().profiles();
        const QStringList folders{profiles.storageFolder(work), profiles.cacheFolder(work),
                                  profiles.accountDataFolder(work)};
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folders.first()), 10000);
        QCOMPARE(browser().page(), page);
        QSignalSpy removed(&m_window->accounts(), &AccountCommands::removed);
        m_window->accounts().askToRemove(work);
        auto *question = qobject_cast<QMessageBox *>(m_window->accounts().openDialog());
        QVERIFY(question);
        QVERIFY(QTest::qWaitForWindowExposed(question));
        QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("confirmRemoveAccount")),
                          Qt::LeftButton);
        QVERIFY(removed.wait(10000));
        QCOMPARE(removed.first().at(1).toBool(), true);
        QVERIFY(signIn.isNull());
        QVERIFY(inner.isNull());
        QVERIFY(capabilities().popups().isEmpty());
        for (const QString &folder : folders)
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        QTest::qWait(1500); // nothing of the pop-ups writes them again
        for (const QString &folder : folders)
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        // The window goes on, on the service's own page.
        QCOMPARE(browser().page(), pageOf(chatKey()));
        QCOMPARE(runPageScript(*pageOf(chatKey()), QStringLiteral("1 + 1")).toInt(), 2);
    }

    // Spell checking reaches a further account's pages as well, in the languages of Settings;
    // a service that chose languages of its own is checked in those, on its own pages only.
    void eachEntryIsCheckedInTheLanguagesItChose()
    {
        startApp();
        spellInEnglish();
        QCOMPARE(misspeltAt(1), QStringLiteral("recieve"));
        QCOMPARE(misspeltAt(0, false), QString());

        // German for the service's own entry, ticked in its settings.
        m_window->accounts().editSettings(selector().entries().at(0));
        auto *dialog = qobject_cast<ServiceSettingsDialog *>(m_window->accounts().openDialog());
        QVERIFY(dialog);
        const QList<QListWidgetItem *> german = dialog->spellingLanguages()->findItems(
            SpellingLanguages::displayName(QStringLiteral("de-DE")), Qt::MatchExactly);
        QCOMPARE(german.size(), 1);
        german.first()->setCheckState(Qt::Checked);
        dialog->save();
        dialog->close();
        QCOMPARE(m_app->accounts().settings({QStringLiteral("Chat"), QString()}).spellingLanguages,
                 QStringList{QStringLiteral("de-DE")});
        QWebEngineProfile *usual = pageOf(chatKey())->profile();
        QTRY_VERIFY(usual->spellCheckLanguages().contains(QStringLiteral("de-DE")));
        QVERIFY(!usual->spellCheckLanguages().contains(QStringLiteral("en-US")));
        // The engine checks again what it has checked once when the document is new.
        QVERIFY(reloadShown());
        QCOMPARE(misspeltAt(0), QStringLiteral("house")); // no German word

        // The account of the service: the languages of Settings, on a profile of its own.
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        QWebEngineProfile *workProfile = pageOf(AccountRules::pageKey(work))->profile();
        QVERIFY(workProfile->isSpellCheckEnabled());
        QVERIFY(workProfile->spellCheckLanguages().contains(QStringLiteral("en-US")));
        QCOMPARE(misspeltAt(1), QStringLiteral("recieve"));
        QCOMPARE(misspeltAt(0, false), QString());

        // Another service on the usual profile: the languages of Settings while it is shown.
        selector().showEntryAt(2);
        QTRY_VERIFY_WITH_TIMEOUT(browser().page()->url() == m_services.url(QStringLiteral("/other"))
                                     && !browser().page()->isLoading(),
                                 20000);
        QTRY_VERIFY(usual->spellCheckLanguages().contains(QStringLiteral("en-US")));
        QVERIFY(!usual->spellCheckLanguages().contains(QStringLiteral("de-DE")));
        selector().showEntryAt(0);
        QTRY_COMPARE(browser().page(), pageOf(chatKey()));
        QTRY_VERIFY(usual->spellCheckLanguages().contains(QStringLiteral("de-DE")));
        QVERIFY(reloadShown());
        QCOMPARE(misspeltAt(0), QStringLiteral("house"));
    }

    // The services' own entries share the usual profile, whose one list of languages follows
    // the page in front: in Compare the pane with the focus, so that wherever the user types,
    // the service's own languages check it. Each field is checked first once its pane is in
    // front: the engine checks a field again only when its text changes.
    void inCompareThePaneWithTheFocusHasItsLanguages()
    {
        startApp();
        spellInEnglish();
        if (QTest::currentTestFailed())
            return;
        m_app->accounts().setSettings({QStringLiteral("Chat"), QString()},
                                      {std::nullopt, false, {}, {QStringLiteral("de-DE")}});
        QWebEngineProfile *usual = pageOf(chatKey())->profile();
        QTRY_VERIFY(usual->spellCheckLanguages().contains(QStringLiteral("de-DE")));
        m_window->actions().compare()->trigger();
        CompareMode &compare = m_window->compare();
        QVERIFY(compare.isActive());
        const QString otherKey = BrowserPageKey::forService(m_services.url(QStringLiteral("/other")));
        QTRY_VERIFY_WITH_TIMEOUT(pageOf(otherKey)
                                     && pageOf(otherKey)->url() == m_services.url(QStringLiteral("/other"))
                                     && !pageOf(otherKey)->isLoading(),
                                 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            runPageScript(*pageOf(otherKey), QStringLiteral("document.readyState")).toString(),
            QStringLiteral("complete"), 20000);
        QCOMPARE(browser().page(), pageOf(chatKey()));

        struct Turn
        {
            QString key;
            QString language;
            QString misspelt; // on the first line; "recieve" on the second is in neither
        };
        const QList<Turn> turns{{otherKey, QStringLiteral("en-US"), QString()},
                                {chatKey(), QStringLiteral("de-DE"), QStringLiteral("house")}};
        for (const Turn &turn : turns) {
            // A click into the field of the pane beside: its service comes in front.
            QWebEngineView *view = compare.paneOf(turn.key)->view();
            QVERIFY(view != &browser());
            const auto field = elementCentre(*pageOf(turn.key), QStringLiteral("words"));
            QVERIFY(field);
            QTRY_VERIFY(view->focusProxy());
            QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, *field);
            QTRY_COMPARE(browser().page(), pageOf(turn.key));
            QTRY_COMPARE(usual->spellCheckLanguages(), QStringList{turn.language});
            QCOMPARE(misspeltAt(1), QStringLiteral("recieve"));
            QCOMPARE(misspeltAt(0, !turn.misspelt.isEmpty()), turn.misspelt);
        }
    }

    // Settings "Services" lists every entry, each account under its service, and reaches each
    // one's settings and another account; its site permissions list each account's decisions,
    // removable one by one.
    void settingsReachEachServiceAndAccount()
    {
        startApp();
        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        const QString origin = originOf(chatURL());
        SitePermissionStore &workStore = capabilities().permissionStoreFor(
            pageOf(AccountRules::pageKey(work)));
        workStore.remember(origin, SitePermission::notifications, true);
        m_app->sitePermissions().remember(origin, SitePermission::location, false);

        m_window->controller().showSettings();
        SettingsView *settings = nullptr;
        QTRY_VERIFY((settings = qobject_cast<SettingsView *>(m_window->openDialog())));
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        QTreeWidget *list = settings->serviceEntries();
        QVERIFY(list->isVisible());
        QCOMPARE(list->topLevelItemCount(), 2);
        QTreeWidgetItem *chat = list->topLevelItem(0);
        QCOMPARE(chat->text(0), QStringLiteral("Chat"));
        QCOMPARE(chat->childCount(), 1);
        QCOMPARE(chat->child(0)->text(0), QStringLiteral("Chat \u2014 Work"));
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Other"));

        // The account's own settings, over Settings.
        const auto clickRow = [&](QTreeWidgetItem *item) {
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            QCOMPARE(list->currentItem(), item);
        };
        clickRow(chat->child(0));
        QTest::mouseClick(settings->serviceSettingsButton(), Qt::LeftButton);
        auto *dialog = qobject_cast<ServiceSettingsDialog *>(m_window->accounts().openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), settings);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Settings of Chat \u2014 Work"));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->alwaysOpenBox()->click();
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
        QTRY_VERIFY(!m_window->accounts().openDialog());
        QVERIFY(m_app->accounts().settings({QStringLiteral("Chat"), work}).alwaysOpen);
        QVERIFY(!m_app->accounts().settings({QStringLiteral("Chat"), QString()}).alwaysOpen);

        // Another account of the service, named there; the list shows it at once.
        clickRow(list->topLevelItem(1));
        clickRow(chat);
        QTest::mouseClick(settings->addAccountButton(), Qt::LeftButton);
        auto *name = qobject_cast<AccountNameDialog *>(m_window->accounts().openDialog());
        QVERIFY(name);
        QCOMPARE(name->parentWidget(), settings);
        QVERIFY(QTest::qWaitForWindowExposed(name));
        QTest::keyClicks(name->field(), QStringLiteral("Home"));
        QTest::keyClick(name->field(), Qt::Key_Return);
        QTRY_COMPARE(m_app->accounts().accounts().size(), 2);
        QTRY_COMPARE(list->topLevelItem(0)->childCount(), 2);
        QCOMPARE(list->topLevelItem(0)->child(1)->text(0), QStringLiteral("Chat \u2014 Home"));

        // The site permissions: the usual ones, then the account's, saying whose.
        QList<QWidget *> rows = settings->sitePermissions()->findChildren<QWidget *>(
            QStringLiteral("sitePermissionRow"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0)->property("whose").toString(), QString());
        QCOMPARE(rows.at(0)->property("permission").toString(), QStringLiteral("location"));
        QWidget *workRow = rows.at(1);
        QCOMPARE(workRow->property("whose").toString(), QStringLiteral("Chat \u2014 Work"));
        QCOMPARE(workRow->property("permission").toString(), QStringLiteral("notifications"));
        const QList<QLabel *> labels = workRow->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->text().endsWith(QStringLiteral(" \u00b7 Chat \u2014 Work"));
        }));
        QPushButton *remove = workRow->findChild<QPushButton *>();
        settings->sitePermissions()->findChild<QScrollArea *>()->ensureWidgetVisible(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        QTRY_COMPARE(workStore.decision(origin, SitePermission::notifications), std::nullopt);
        QCOMPARE(m_app->sitePermissions().decision(origin, SitePermission::location), std::optional(false));
        QTRY_COMPARE(
            settings->sitePermissions()->findChildren<QWidget *>(QStringLiteral("sitePermissionRow")).size(),
            1);
        settings->reject();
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

NIMBREL_WEBENGINE_TEST_MAIN_PREPARED(TestAccountsView, prepareEnvironment)
#include "tst_accountsview.moc"
