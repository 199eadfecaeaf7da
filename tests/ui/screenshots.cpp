// Takes screenshots of the main window, its open menu and each dialog (in two dialog themes),
// and, in the Light and the Dark window themes, the tools around the page (downloads list,
// find bar, menu bar), the notifications list and detail, the main window after a failed load,
// the update's install command and what guards a page (capture indicator, blocked pop-up bar,
// pop-up origin line), the selector with further accounts and a service's settings, the Network
// settings with a manual proxy, and Compare with three services side by side, against the local
// development server. Run by scripts/screenshots; not a test.

#include "accounts/accountbook.h"
#include "accounts/accountcommands.h"
#include "app/appstate.h"
#include "app/mainwindowcontroller.h"
#include "app/mainwindow.h"
#include "app/windowactions.h"
#include "app/endpoints.h"
#include "app/nimbrelapp.h"
#include "app/pagetools.h"
#include "app/toolbarview.h"
#include "background/servicebadges.h"
#include "browser/keptpages.h"
#include "browser/navigation.h"
#include "browser/findbar.h"
#include "browser/pagecapabilities.h"
#include "browser/popupblockedbar.h"
#include "browser/popupwindow.h"
#include "permissions/captureindicator.h"
#include "browser/browserview.h"
#include "compare/comparemode.h"
#include "compare/promptbar.h"
#include "downloads/downloadcoordinator.h"
#include "downloads/downloadlistmodel.h"
#include "downloads/downloadsbutton.h"
#include "downloads/downloadslistview.h"
#include "library/conversationlibrary.h"
#include "library/librarycommands.h"
#include "library/libraryview.h"
#include "notifications/notificationsview.h"
#include "notifications/pushdevicemanager.h"
#include "permissions/permissionprompt.h"
#include "permissions/sitepermissionbroker.h"
#include "permissions/sitepermissionstore.h"
#include "services/site.h"
#include "services/siteselectorview.h"
#include "services/sitelistmanager.h"
#include "settings/networksection.h"
#include "settings/settingsmanager.h"
#include "settings/settingsview.h"
#include "platform/refusedport.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "theme/thememanager.h"
#include "updates/appupdatemanager.h"
#include "updates/manualinstallview.h"
#include "webenginetestmain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <array>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QToolButton>
#include <QWebEngineView>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

void save(QWidget *widget, const QString &folder, const QString &name, QWidget *also = nullptr)
{
    QTest::qWait(1500); // let web content paint
    // Where the window really is: a dialog whose web view is first shown late gets a new native
    // window, which the widget's own geometry does not follow.
    const auto placed = [](QWidget *w) {
        return w->windowHandle() ? w->windowHandle()->frameGeometry() : w->frameGeometry();
    };
    const QRect frame = also ? placed(widget).united(placed(also)) : placed(widget);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                                      frame.height());
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    shot.save(file);
    std::printf("%s\n", qPrintable(file));
}

// Runs `shoot` in the Light and then the Dark window theme, with the theme's name in lower case
// for the file names, once the window has taken it; `alsoSet` changes other settings with it.
void inLightAndDark(NimbrelApp &app, const std::function<void(const QString &theme)> &shoot,
                    const std::function<void(AppSettings &)> &alsoSet = {}, int settleMs = 500)
{
    for (const QString &windowTheme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        AppSettings settings = app.settingsManager().settings();
        settings.AppTheme = windowTheme;
        if (alsoSet)
            alsoSet(settings);
        app.settingsManager().update(settings);
        QTest::qWait(settleMs);
        shoot(windowTheme.toLower());
    }
}

// The dialogs in the dialog theme of the window theme's name: they show its colours.
void dialogsLikeTheWindow(AppSettings &settings)
{
    settings.DialogTheme = settings.AppTheme.toLower();
}

void standardDialogs(AppSettings &settings)
{
    settings.DialogTheme = QStringLiteral("default");
}

TestHttpServer::Response attachment(const QByteArray &fileName, int size)
{
    TestHttpServer::Response response{200, QByteArray(size, 'x'), "application/octet-stream", {}, 0, false};
    response.headers.insert("Content-Disposition", "attachment; filename=\"" + fileName + "\"");
    return response;
}

// The window with the service selector's list open.
void shootServiceList(MainWindow *window, const QString &folder, const QString &name)
{
    QComboBox *services = window->toolbar().selector()->menu();
    services->showPopup();
    save(window, folder, name, services->view()->window());
    services->hidePopup();
}

// What guards a page: the capture indicator in the toolbar, the bar of a blocked pop-up and a
// pop-up window with its origin line.
void shootPageGuards(MainWindow *window, const QString &folder, const QString &suffix)
{
    PageCapabilities &capabilities = window->pageCapabilities();
    QWebEnginePage *page = window->browser().page();
    capabilities.captureIndicator().add(page, QUrl(QStringLiteral("https://chat.example.com")),
                                        SitePermission::microphone);
    save(window, folder, QStringLiteral("capture-indicator") + suffix);
    capabilities.captureIndicator().ended(page);
    page->runJavaScript(QStringLiteral("window.open('/popup', 'x', 'width=300,height=300')"));
    QTest::qWait(1000);
    if (PopupBlockedBar *bar = capabilities.blockedBar(&window->browser()); bar && bar->isVisible()) {
        save(window, folder, QStringLiteral("popup-blocked") + suffix);
        bar->hide();
    }
    auto *popup = new PopupWindow(*page->profile(), QRect(0, 0, 460, 300), window);
    popup->view()->load(window->browser().url());
    popup->show();
    save(popup, folder, QStringLiteral("popup-origin") + suffix);
    popup->close();
}

// Settings with the services and their accounts listed (the account chosen) and an account's
// remembered permission, and a permission prompt over the account's page naming it.
void shootAccountInSettingsAndPrompt(MainWindow *window, const ServiceAccount &account, const QString &folder,
                                     const QString &theme)
{
    SiteSelectorView &selector = *window->toolbar().selector();
    const QList<SelectorEntry> entries = selector.entries();
    int index = 0;
    while (index < entries.size() && entries.at(index).accountId != account.id)
        ++index;
    if (index == entries.size())
        return;
    selector.showEntryAt(index);
    QTest::qWait(2000);
    // The service's address stands for the page's own here: its page need not have loaded.
    const QUrl origin(originOf(QUrl(entries.at(index).site.url)));
    QWebEnginePage *page = window->browser().page();
    window->pageCapabilities().permissionStoreFor(page).remember(origin.toString(),
                                                                 SitePermission::notifications, true);
    window->appState().setShowSettings(true);
    QTest::qWait(300);
    if (auto *settings = qobject_cast<SettingsView *>(window->openDialog())) {
        QTreeWidget *list = settings->serviceEntries();
        if (QTreeWidgetItem *service = list->topLevelItem(0); service && service->childCount() > 0)
            list->setCurrentItem(service->child(0));
        save(settings, folder, QStringLiteral("accounts-in-settings-") + theme);
        settings->reject();
        QTest::qWait(300);
    }
    SitePermissionBroker &permissions = window->pageCapabilities().permissionsFor(page);
    permissions.request(page, origin, SitePermission::location, [](SitePermissionBroker::Answer) {});
    QTest::qWait(500);
    if (PermissionPrompt *prompt = permissions.prompt()) {
        save(window, folder, QStringLiteral("account-prompt-") + theme);
        prompt->closeButton()->click();
        QTest::qWait(300);
    }
}

// The selector with two further accounts of the first service, and the settings of one of
// them, in the Light and the Dark window theme. The accounts go again afterwards.
void shootAccounts(NimbrelApp &app, MainWindow *window, const QString &folder)
{
    const QList<Site> offered = offeredSites(app.siteListManager().sites());
    if (offered.isEmpty())
        return;
    const QString service = offered.first().service;
    const auto work = window->accounts().add(service, QStringLiteral("Work"));
    const auto home = window->accounts().add(service, QStringLiteral("Home"));
    if (!work || !home)
        return;
    QTest::qWait(3000); // the new accounts' pages load
    app.accounts().setSettings({service, work->id}, {1.25,
                                                     true,
                                                     QStringLiteral("body { font-size: 110%; }"),
                                                     {QStringLiteral("de-DE"), QStringLiteral("en-US")}});
    inLightAndDark(app, [&](const QString &theme) {
        shootServiceList(window, folder, QStringLiteral("accounts-") + theme);
        const QList<SelectorEntry> entries = window->toolbar().selector()->entries();
        for (const SelectorEntry &entry : entries) {
            if (entry.accountId == work->id)
                window->accounts().editSettings(entry);
        }
        if (QWidget *dialog = window->accounts().openDialog()) {
            save(dialog, folder, QStringLiteral("service-settings-") + theme);
            dialog->close();
            QTest::qWait(300);
        }
        shootAccountInSettingsAndPrompt(window, *work, folder, theme);
    });
    window->toolbar().selector()->showServiceAt(0);
    QTest::qWait(1000);
    window->accounts().remove(work->id);
    window->accounts().remove(home->id);
    QTest::qWait(1500);
}

// The Library window with results for a search, the first one shown, in the Light and the
// Dark window theme.
void shootLibrary(NimbrelApp &app, MainWindow *window, const QString &folder)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<SavedConversation> saved = {
        {QStringLiteral("Borrowing in Rust"), QStringLiteral("Example Chat"),
         QUrl(QStringLiteral("https://chat.example.com/c/1")), now.addDays(-2),
         QStringLiteral(
             "How does the *borrow checker* decide when a reference is valid?\n\n## Short answer\n\n"
             "The borrow checker makes sure every reference **outlives** its use.\n\n"
             "- One mutable reference, *or*\n- any number of shared references\n\n"
             "```rust\nfn longest<'a>(x: &'a str, y: &'a str) -> &'a str {\n    if x.len() > y.len() { x } "
             "else { y }\n}\n```\n\n| Kind | Many at once | Mutable |\n| --- | :---: | ---: |\n"
             "| `&T` | yes | no |\n| `&mut T` | no | yes |\n")},
        {QStringLiteral("Lifetimes and closures"), QStringLiteral("Assistant"),
         QUrl(QStringLiteral("https://assistant.example.org/t/7")), now.addDays(-9),
         QStringLiteral("A closure that captures by reference must not outlive what it borrows: the "
                        "borrow ends where the closure is last used.\n")},
        {QStringLiteral("Sourdough starter"), QStringLiteral("Example Chat"),
         QUrl(QStringLiteral("https://chat.example.com/c/2")), now.addDays(-30),
         QStringLiteral("Feed the starter twice a day; you may borrow a spoon of a friend's to begin.\n")},
    };
    for (const SavedConversation &conversation : saved)
        app.library().save(conversation);
    inLightAndDark(
        app,
        [&](const QString &theme) {
            window->library().showLibrary();
            LibraryView *library = window->library().view();
            library->searchField()->setText(QStringLiteral("borrow"));
            library->search();
            library->results()->setCurrentRow(0);
            save(library, folder, QStringLiteral("library-") + theme);
            library->close();
            QTest::qWait(300);
        },
        dialogsLikeTheWindow);
}

// The downloads list with one finished and one running download, the find bar with a count
// and the menu bar with its View menu open.
void shootPageTools(MainWindow *window, const QString &folder, const QString &theme)
{
    PageTools &tools = window->tools();
    QTest::mouseClick(&tools.downloadsButton(), Qt::LeftButton);
    save(window, folder, QStringLiteral("downloads-") + theme, &tools.downloadsList());
    tools.downloadsList().hide();

    window->activateWindow();
    window->actions().find()->trigger();
    FindBar &find = tools.findBar();
    find.field()->clear();
    QTest::keyClicks(find.field(), QStringLiteral("the"));
    (void)QTest::qWaitFor([&] { return find.countLabel()->text().startsWith(QLatin1String("1 of")); }, 5000);
    QTest::keyClick(find.field(), Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return find.countLabel()->text().startsWith(QLatin1String("2 of")); }, 5000);
    save(window, folder, QStringLiteral("find-") + theme);
    find.close();

    QAction *viewMenu = window->menuBar()->actions().value(2);
    window->menuBar()->setActiveAction(viewMenu);
    save(window, folder, QStringLiteral("menubar-") + theme, viewMenu->menu());
    viewMenu->menu()->close();
    QTest::qWait(300);
}

bool loadAndWait(MainWindow *window, const QUrl &url)
{
    QSignalSpy loaded(&window->browser(), &QWebEngineView::loadFinished);
    window->controller().open(url, OpenOrigin::dialogLink);
    return loaded.wait(20000);
}

// The page's context menu on a misspelt word of a text field: the engine's suggestions, "Add to
// Dictionary" and the "Spelling" submenu, open.
void shootSpelling(MainWindow *window, const QString &folder, const QString &name)
{
    TestHttpServer page;
    page.start();
    page.setResponse(QStringLiteral("/text"),
                     TestHttpServer::html("<html><body style='margin: 40px'><textarea id=t spellcheck=true"
                                          " style='width: 420px; height: 120px; font: 20px sans-serif'>"
                                          "Please recieve the attached report</textarea></body></html>"));
    loadAndWait(window, page.url(QStringLiteral("/text")));
    QWidget *render = window->browser().focusProxy();
    const QPoint word(40 + 95, 40 + 14);
    (void)QTest::qWaitFor(
        [&] {
            QTest::mouseClick(render, Qt::LeftButton, {}, word);
            QTest::mouseClick(render, Qt::RightButton, {}, word);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!QTest::qWaitFor(
                    [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 2000))
                return false;
            const bool marked = menu->findChild<QAction *>(QStringLiteral("addToDictionary")) != nullptr;
            if (!marked)
                menu->close();
            return marked;
        },
        15000);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return;
    auto *spelling = menu->findChild<QMenu *>(QStringLiteral("spellingMenu"));
    if (spelling)
        menu->setActiveAction(spelling->menuAction());
    QTest::qWait(800);
    save(window, folder, name, spelling && spelling->isVisible() ? spelling : menu);
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// In the language of the locale (translations loaded as the program loads them): the main
// window with its View menu open and the settings dialog, in the Light and the Dark window
// themes, named after the language ("settings-de-dark").
int shootInLanguage(const QString &folder)
{
    const QString language = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
    TestProfile profile;
    profile.skipStartQuestions();
    profile.openPreferences()->setString(PreferenceKeys::siteIndex, QStringLiteral("Local Help"));
    NimbrelApp app({BuildSettings::fromEnvironment(), PackageResources::forRunningApplication(),
                    profile.folders(), profile.openPreferences(), false});
    app.showMainWindow();
    MainWindow *window = app.mainWindow();
    window->move(0, 0);
    QTest::qWait(6000);
    inLightAndDark(app, [&](const QString &theme) {
        const QString suffix = QLatin1Char('-') + language + QLatin1Char('-') + theme;
        shootSpelling(window, folder, QStringLiteral("spelling") + suffix);
        loadAndWait(window, app.endpoints().registrationPageURL());
        QMenu *view = window->menuBar()->actions().value(2)->menu();
        QTimer::singleShot(1000, [&] {
            save(window, folder, QStringLiteral("main-window") + suffix, view);
            view->close();
        });
        window->menuBar()->setActiveAction(window->menuBar()->actions().value(2));
        (void)QTest::qWaitFor([view] { return !view->isVisible(); }, 10000);
        window->appState().setShowSettings(true);
        QTest::qWait(300);
        if (QDialog *dialog = window->openDialog()) {
            save(dialog, folder, QStringLiteral("settings") + suffix);
            dialog->reject();
            QTest::qWait(300);
        }
    });
    return 0;
}

// A small chat page for the Compare screenshots: its conversation above, its composer below;
// Enter sends, and the answer is written a little at a time.
QByteArray demoChat(const QByteArray &name, const QByteArray &accent, const QByteArray &answer)
{
    return "<!doctype html><html><head><meta charset=utf-8><title>" + name
           + "</title><style>body{margin:0;font:14px sans-serif;background:Canvas;color:CanvasText}"
             "header{padding:10px 14px;font-weight:bold;color:"
           + accent
           + "}"
             "#log{padding:0 14px}.me{background:rgba(120,140,190,.25);border-radius:10px;padding:8px 10px;margin:8px 0 8px 30%}"
             ".it{padding:8px 0}"
             "textarea{position:fixed;bottom:12px;left:12px;right:12px;width:calc(100% - 48px);height:56px;"
             "border:1px solid rgba(128,128,128,.5);border-radius:12px;padding:10px;font:inherit}</style></head>"
             "<body><header>"
           + name + "</header><div id=log></div><textarea id=composer placeholder='Message " + name
           + "'></textarea><script>"
             "composer.addEventListener('keydown', e => { if (e.key !== 'Enter' || e.shiftKey) return;"
             " e.preventDefault(); const me = document.createElement('div'); me.className = 'me';"
             " me.textContent = composer.value; log.appendChild(me); composer.value = '';"
             " const it = document.createElement('div'); it.className = 'it'; log.appendChild(it);"
             " const words = '"
           + answer
           + "'.split(' '); let i = 0;"
             " const t = setInterval(() => { it.textContent += words[i++] + ' '; if (i >= words.length) clearInterval(t); }, 40); });"
             "</script></body></html>";
}

// Compare with three services side by side, one prompt sent to all of them and answered, in the
// Light and the Dark window theme.
void shootCompare(NimbrelApp &app, MainWindow *window, const QString &folder)
{
    static TestHttpServer chats;
    chats.start();
    const QList<std::array<QByteArray, 3>> services = {
        {"Aurora", "#2f7df5",
         "A splitter lays its children out side by side and lets the user drag the border between them."},
        {"Borealis", "#b0509a",
         "Think of it as a row of panes whose widths you set with handles; each pane keeps its own content."},
        {"Cirrus", "#2a9d6f",
         "QSplitter: a widget that arranges others horizontally or vertically with movable handles."}};
    QList<TestProfile::ListedSite> list;
    for (const auto &[name, accent, answer] : services) {
        const QString path = QLatin1Char('/') + QString::fromLatin1(name).toLower();
        chats.setResponse(path, TestHttpServer::html(demoChat(name, accent, answer)));
        list.append({QString::fromLatin1(name), chats.url(path)});
    }
    app.siteListManager().applyPendingSiteData(TestProfile::siteList(list));
    QTest::qWait(500);
    window->toolbar().selector()->showServiceAt(0);
    QTest::qWait(1500);
    window->resize(1280, 800);
    // The prompt is typed into pages of the active window, as when a person clicks Send.
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    window->actions().compare()->trigger();
    window->compare().addPane();
    QTest::qWait(3000);
    PromptBar &bar = window->compare().promptBar();
    bar.field()->setPlainText(QStringLiteral("What is a splitter, in one sentence?"));
    bar.sendButton()->click();
    QTest::qWait(8000);
    bar.field()->setPlainText(QStringLiteral("And how do I remember its sizes?"));
    inLightAndDark(
        app, [&](const QString &theme) { save(window, folder, QStringLiteral("compare-") + theme); }, {},
        800);
    window->actions().compare()->trigger();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    setUpWebEngineTestProcess(home);
    QApplication application(argc, argv);
    ProcessSetup::afterApplication();
    // In the locale's language, as the program shows itself.
    ProcessSetup::installTranslations();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);
    if (argc > 2 && qstrcmp(argv[2], "--language") == 0)
        return shootInLanguage(folder);

    TestProfile profile;
    profile.skipStartQuestions();
    profile.openPreferences()->setString(PreferenceKeys::siteIndex, QStringLiteral("Local Help"));
    NimbrelApp app({BuildSettings::fromEnvironment(), PackageResources::forRunningApplication(),
                    profile.folders(), profile.openPreferences(), false});
    app.showMainWindow();
    MainWindow *window = app.mainWindow();
    window->move(0, 0);
    QTest::qWait(6000);
    save(window, folder, QStringLiteral("main-window"));

    QMenu *menu = window->toolbar().menu();
    QTimer::singleShot(2000, [&] {
        save(window, folder, QStringLiteral("menu"), menu);
        menu->close();
    });
    menu->exec(
        window->toolbar().menuButton()->mapToGlobal(QPoint(0, window->toolbar().menuButton()->height())));

    // Two downloads from a server of our own: one finishes, the other stays half done.
    TestHttpServer files;
    files.start();
    files.setResponse(QStringLiteral("/finished"), attachment("conversation-export.pdf", 2'400'000));
    TestHttpServer::Response running = attachment("generated-diagram.png", 5'000'000);
    running.cutOffAfter = 2'000'000;
    running.closeAfterCutOffMs = 600'000;
    files.setResponse(QStringLiteral("/running"), running);
    DownloadListModel &downloads = app.downloads().list();
    // A download no click started is asked for: this tool says Save.
    QTimer saveWhenAsked;
    QObject::connect(&saveWhenAsked, &QTimer::timeout, [window] {
        if (PermissionPrompt *prompt = window->pageCapabilities().permissions().prompt())
            prompt->allowButton()->click();
    });
    saveWhenAsked.start(100);
    window->browser().page()->download(files.url(QStringLiteral("/finished")));
    (void)QTest::qWaitFor([&] { return downloads.rowCount() == 1 && !downloads.hasRunning(); }, 20000);
    window->browser().page()->download(files.url(QStringLiteral("/running")));
    (void)QTest::qWaitFor(
        [&] { return downloads.rowCount() == 2 && downloads.items().first().receivedBytes > 0; }, 20000);
    saveWhenAsked.stop();
    QTest::qWait(1500); // a speed to show
    inLightAndDark(app, [&](const QString &theme) { shootPageTools(window, folder, theme); });
    {
        AppSettings settings = app.settingsManager().settings();
        settings.AppTheme = QStringLiteral("System");
        app.settingsManager().update(settings);
    }

    for (const QString &theme : {QStringLiteral("default"), QStringLiteral("nimbrel")}) {
        AppSettings settings = app.settingsManager().settings();
        settings.DialogTheme = theme;
        app.settingsManager().update(settings);
        const auto shoot = [&](const QString &name, const std::function<void()> &open) {
            open();
            QTest::qWait(300);
            if (QDialog *dialog = window->openDialog()) {
                save(dialog, folder, name + QLatin1Char('-') + theme);
                dialog->reject();
                QTest::qWait(300);
            }
        };
        shoot(QStringLiteral("about"), [&] { window->appState().setShowAbout(true); });
        shoot(QStringLiteral("settings"), [&] { window->appState().setShowSettings(true); });
        shoot(QStringLiteral("consent"), [&] { window->appState().setShowAnalyticsConsent(true); });
        shoot(QStringLiteral("whatsnew-app"), [&] {
            window->toolbar().runAppUpdateCheck();
            QTest::qWait(2000);
        });
        shoot(QStringLiteral("whatsnew-list"), [&] {
            window->toolbar().runListUpdateCheck();
            QTest::qWait(2000);
        });
    }

    // Registering on the development server's page binds the installation; its three
    // notifications then wait.
    loadAndWait(window, app.endpoints().registrationPageURL());
    window->browser().page()->runJavaScript(QStringLiteral("document.getElementById('register').click()"));
    if (!QTest::qWaitFor([&] { return app.pushDeviceManager().pending().size() == 3; }, 10000))
        std::fprintf(stderr, "screenshots: the notifications did not come\n");

    inLightAndDark(
        app,
        [&](const QString &theme) {
            const QString suffix = QLatin1Char('-') + theme;

            window->appState().setShowNotifications(true);
            QTest::qWait(300);
            if (auto *notifications = qobject_cast<NotificationsView *>(window->openDialog())) {
                save(notifications, folder, QStringLiteral("notifications-list") + suffix);
                notifications->select(app.pushDeviceManager().pending().at(1));
                save(notifications, folder, QStringLiteral("notifications-detail") + suffix);
                notifications->reject();
                QTest::qWait(300);
            }
            window->appState().setShowOlderEngineNotice(true);
            QTest::qWait(300);
            if (QDialog *notice = window->openDialog()) {
                save(notice, folder, QStringLiteral("older-engine") + suffix);
                notice->reject();
                QTest::qWait(300);
            }

            // After a navigation (Back enabled, Forward not), a page that cannot be opened.
            loadAndWait(window, app.endpoints().helpPageURL());
            loadAndWait(window, RefusedPort().url());
            save(window, folder, QStringLiteral("main-window-failed") + suffix);
        },
        standardDialogs);

    // What pages may do: the permission prompt over the page and the Settings list of the
    // remembered decisions, in the light and the dark window theme, over a page that loaded.
    loadAndWait(window, app.endpoints().helpPageURL());
    app.sitePermissions().remember(QStringLiteral("https://chat.example.com"), SitePermission::microphone,
                                   true);
    app.sitePermissions().remember(QStringLiteral("https://chat.example.com"), SitePermission::notifications,
                                   false);
    app.sitePermissions().remember(QStringLiteral("https://assistant.example.org"),
                                   SitePermission::clipboardRead, true);
    inLightAndDark(
        app,
        [&](const QString &theme) {
            const QString suffix = QLatin1Char('-') + theme;
            SitePermissionBroker &permissions = window->pageCapabilities().permissions();
            permissions.request(window->browser().page(), window->browser().url(), SitePermission::microphone,
                                [](SitePermissionBroker::Answer) {});
            if (PermissionPrompt *prompt = permissions.prompt()) {
                save(window, folder, QStringLiteral("permission-prompt") + suffix);
                prompt->closeButton()->click();
            }
            shootPageGuards(window, folder, suffix);
            window->appState().setShowSettings(true);
            QTest::qWait(300);
            if (QDialog *dialog = window->openDialog()) {
                save(dialog, folder, QStringLiteral("site-permissions") + suffix);
                dialog->reject();
                QTest::qWait(300);
            }
            // The Network section while a manual HTTP proxy with a sign-in is typed in (nothing is
            // stored: the dialog is cancelled).
            window->appState().setShowSettings(true);
            QTest::qWait(300);
            if (auto *dialog = qobject_cast<SettingsView *>(window->openDialog())) {
                NetworkSection &network = *dialog->network();
                QTest::keyClick(network.mode(), Qt::Key_Down);
                QTest::keyClick(network.mode(), Qt::Key_Down);
                QTest::keyClicks(network.host(), QStringLiteral("proxy.example.com"));
                network.port()->setValue(3128);
                QTest::keyClicks(network.user(), QStringLiteral("ann"));
                QTest::keyClicks(network.password(), QStringLiteral("not shown"));
                save(dialog, folder, QStringLiteral("network-settings") + suffix);
                dialog->reject();
                QTest::qWait(300);
            }
            // Quit & Install where no software installer takes the package: its place and the
            // command that installs it.
            ManualInstallView install(
                QStringLiteral("/home/user/.local/share/Kestmoor/Nimbrel/Updates/nimbrel_0.76.0_amd64.deb"),
                app.themeManager().dialogColors(app.settingsManager().settings().DialogTheme), window);
            install.setWindowModality(Qt::WindowModal);
            install.open();
            save(&install, folder, QStringLiteral("manual-install") + suffix);
            install.close();
        },
        standardDialogs);

    // The service list, each service with its icon: a letter until it has been visited.
    inLightAndDark(app, [&](const QString &theme) {
        shootServiceList(window, folder, QStringLiteral("services-") + theme);
    });
    shootLibrary(app, window, folder);
    shootAccounts(app, window, folder);

    // Services with something new while out of sight: an answer ready (a dot), notifications
    // (their count), and the dot beside the closed menu.
    const QList<Site> offered = offeredSites(app.siteListManager().sites());
    for (int i = 1; i < std::min<qsizetype>(offered.size(), 3); ++i) {
        const QString key = BrowserPageKey::forService(QUrl(offered.at(i).url));
        window->badges().answerReady(key);
        if (i == 2) {
            for (int n = 0; n < 3; ++n)
                window->badges().notificationArrived(key);
        }
    }
    inLightAndDark(app, [&](const QString &theme) {
        shootServiceList(window, folder, QStringLiteral("services-activity-") + theme);
    });
    shootCompare(app, window, folder);
    return 0;
}
