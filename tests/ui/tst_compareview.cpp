#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/windowactions.h"
#include "app/nimbrelapp.h"
#include "app/toolbarview.h"
#include "background/pageactivitywatcher.h"
#include "browser/browserview.h"
#include "browser/keptpages.h"
#include "browser/keptpages.h"
#include "browser/keptpageset.h"
#include "compare/comparemode.h"
#include "compare/comparepane.h"
#include "compare/promptbar.h"
#include "pagescript.h"
#include "services/siteselectorview.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

namespace {

// The test's chat pages, from tests/ui/pages: a textarea that sends on Enter, an editor that
// rebuilds its DOM on every key and takes only what the engine says was typed, one that sends
// only with its button, and one with nothing to type into.
const QStringList pageNames{QStringLiteral("plain"), QStringLiteral("editor"), QStringLiteral("button"),
                            QStringLiteral("none")};
enum Service { plain, editor, button, none };

QByteArray testPage(const QString &name)
{
    QFile file(QStringLiteral(NIMBREL_TEST_PAGES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Compare on the real engine: the services' kept pages side by side, and the prompt bar typing
// into each page's own composer.
class TestCompareView : public QObject
{
    Q_OBJECT

    TestHttpServer m_registration;
    TestHttpServer m_services;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    MainWindow *m_window = nullptr;

    QUrl serviceURL(int service) const { return m_services.url(QLatin1Char('/') + pageNames.at(service)); }
    QString key(int service) const { return BrowserPageKey::forService(serviceURL(service)); }
    CompareMode &compare() const { return m_window->compare(); }
    QWebEnginePage *pageOf(int service) const
    {
        return m_window->browser().keptPages().existingPage(key(service));
    }
    int requestsTo(int service) const
    {
        return int(m_services.requestsTo(QLatin1Char('/') + pageNames.at(service)).size());
    }

    // The application with the four services, Compare remembered with `panes`, showing the
    // first of them.
    void startWith(const QList<int> &panes)
    {
        m_services.clearRequests();
        m_profile = std::make_unique<TestProfile>();
        QList<TestProfile::ListedSite> list;
        for (int service : panes)
            list.append({pageNames.at(service), serviceURL(service)});
        for (int service = 0; service < pageNames.size(); ++service) {
            if (!panes.contains(service))
                list.append({pageNames.at(service), serviceURL(service)});
        }
        m_profile->startOn(list);
        QStringList keys;
        for (int service : panes)
            keys.append(key(service));
        m_profile->openPreferences()->setStringList(QStringLiteral("ComparePanes"), keys);
        m_app = makeTestApp(*m_profile, m_registration);
        QVERIFY(showInFront(*m_app));
        m_window = m_app->mainWindow();
        // The button page sends only with its button: our rule for it says so.
        compare().setComposerRules({{QStringLiteral("127.0.0.1"), QStringLiteral("/button"),
                                     QStringLiteral("#message"), QStringLiteral("#send")}});
        m_window->pageActivity().setRules({500, 120'000, 20});
    }

    void enterCompare(const QList<int> &panes)
    {
        m_window->actions().compare()->trigger();
        QVERIFY(compare().isActive());
        QCOMPARE(compare().panes().size(), panes.size());
        for (int index = 0; index < panes.size(); ++index) {
            QCOMPARE(compare().panes().at(index)->key(), key(panes.at(index)));
            QWebEnginePage *page = pageOf(panes.at(index));
            QVERIFY(page);
            QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && page->url() == serviceURL(panes.at(index)), 20000);
            QTRY_COMPARE_WITH_TIMEOUT(runPageScript(*page, QStringLiteral("document.readyState")).toString(),
                                      QStringLiteral("complete"), 20000);
        }
    }

    QStringList sentTo(int service) const
    {
        return runPageScript(*pageOf(service), QStringLiteral("sent")).toStringList();
    }

    void sendFromBar(const QString &text)
    {
        QSignalSpy delivered(&compare(), &CompareMode::promptDelivered);
        PromptBar &bar = compare().promptBar();
        bar.field()->setPlainText(text);
        QTest::mouseClick(bar.sendButton(), Qt::LeftButton);
        QVERIFY(delivered.wait(30000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_registration.start());
        QVERIFY(m_services.start());
        m_registration.setDefaultResponse(
            TestHttpServer::html("<html><head><title>register</title></head><body>r</body></html>"));
        answerStartUpRequests(m_registration);
        for (const QString &name : pageNames) {
            const QByteArray page = testPage(QStringLiteral("compare-") + name + QStringLiteral(".html"));
            QVERIFY(!page.isEmpty());
            m_services.setResponse(QLatin1Char('/') + name, TestHttpServer::html(withKeyRecorder(page)));
        }
        TestHttpServer::Response script = TestHttpServer::html(testPage(QStringLiteral("compare-common.js")));
        script.contentType = "text/javascript";
        m_services.setResponse(QStringLiteral("/compare-common.js"), script);
    }

    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
    }

    void sendToAllReachesEachPagesOwnHandler_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("typed"); // typed into the bar and sent with Enter, or set and clicked
        QTest::newRow("one line, Enter in the bar") << QStringLiteral("What is a splitter?") << true;
        QTest::newRow("lines and non-Latin text")
            << QString::fromUtf8("Первая строка\n第二行 — 2nd line\n\nΤέλος 🌍") << false;
    }
    void sendToAllReachesEachPagesOwnHandler()
    {
        QFETCH(QString, prompt);
        QFETCH(bool, typed);
        startWith({plain, editor, button});
        enterCompare({plain, editor, button});
        if (typed) {
            QSignalSpy delivered(&compare(), &CompareMode::promptDelivered);
            PromptField *field = compare().promptBar().field();
            field->setFocus();
            QTest::keyClicks(field, prompt);
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY(delivered.wait(30000));
            QVERIFY(field->toPlainText().isEmpty());
        } else {
            sendFromBar(prompt);
        }
        for (int service : {plain, editor, button})
            QTRY_COMPARE_WITH_TIMEOUT(sentTo(service), QStringList{prompt}, 10000);
        // The answers stream in, each header says so, and once all are written a quiet mark does.
        for (ComparePane *pane : compare().panes())
            QTRY_COMPARE_WITH_TIMEOUT(pane->statusText(), ComparePane::tr("✓ Answered"), 20000);
        // Nothing was sent twice, and the keyboard is back in the bar for the next prompt.
        for (int service : {plain, editor, button})
            QCOMPARE(sentTo(service), QStringList{prompt});
        QCOMPARE(QApplication::focusWidget(), compare().promptBar().field());
    }

    // Only the ticked panes get the prompt; a page without a composer says so in its header, and
    // the text waits on the clipboard.
    void aPageWithoutComposerIsReported()
    {
        startWith({plain, none, editor});
        enterCompare({plain, none, editor});
        compare().promptBar().checkBox(key(editor))->setChecked(false);
        QApplication::clipboard()->clear();
        sendFromBar(QStringLiteral("Anyone there?"));
        QTRY_COMPARE_WITH_TIMEOUT(sentTo(plain), QStringList{QStringLiteral("Anyone there?")}, 10000);
        QCOMPARE(compare().paneOf(key(none))->progress(), PaneProgress::noComposer);
        QVERIFY(!compare().paneOf(key(none))->statusText().isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Anyone there?"));
        QCOMPARE(sentTo(editor), QStringList());
        QCOMPARE(compare().paneOf(key(editor))->progress(), PaneProgress::idle);
    }

    void theKeyboardFollowsThePaneInFront_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("front"); // the service in front after the switch
        QTest::newRow("a click into another pane") << QStringLiteral("click") << int(button);
        QTest::newRow("Control and another service's digit") << QStringLiteral("keys") << int(button);
        QTest::newRow("closing the pane in front") << QStringLiteral("close") << int(editor);
    }

    // Whichever way the other pane comes to the front, the keys typed next reach its page and
    // none the page that was in front; leaving Compare keeps them there. No key of a switch
    // reaches a page.
    void theKeyboardFollowsThePaneInFront()
    {
        QFETCH(QString, way);
        QFETCH(int, front);
        startWith({plain, editor, button});
        // The page behind is asked what it got after it left the screen: it must not be frozen.
        m_window->browser().setKeptPagesLimits(
            {KeptPagesLimits::defaultKeepLimit, KeptPagesLimits::maxFreezeDelayMs});
        enterCompare({plain, editor, button});
        QWebEnginePage *before = pageOf(plain);
        QWebEnginePage *after = pageOf(front);
        QCOMPARE(m_window->browser().page(), before);
        QVERIFY(waitUntilTakingKeys(*before));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        const QStringList typedBefore{QStringLiteral("a"), QStringLiteral("b")};
        QTRY_COMPARE_WITH_TIMEOUT(keysSeenBy(*before), typedBefore, 10000);

        if (way == QLatin1String("click")) {
            QWebEngineView *view = compare().paneOf(key(front))->view();
            const auto field = elementCentre(*after, QStringLiteral("message"));
            QVERIFY(field);
            QTRY_VERIFY_WITH_TIMEOUT(view->focusProxy(), 10000);
            QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, *field);
        } else if (way == QLatin1String("keys")) {
            // The button page is third in the list: its panes come first.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::ControlModifier);
        } else {
            // Closing the pane in front gives the front to the pane beside it.
            QAction *close = nullptr;
            for (QAction *entry : compare().paneOf(key(plain))->menu()->actions()) {
                if (entry->text() == ComparePane::tr("Close Pane"))
                    close = entry;
            }
            QVERIFY(close);
            close->trigger();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().page(), after, 10000);
        QTRY_VERIFY(QApplication::focusWidget()
                    && m_window->browser().isAncestorOf(QApplication::focusWidget()));
        QVERIFY(waitUntilTakingKeys(*after));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cd"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QStringList typedAfter{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("Enter")};
        QTRY_COMPARE_WITH_TIMEOUT(keysSeenBy(*after), typedAfter, 10000);
        QCOMPARE(keysSeenBy(*before), typedBefore);

        // Out of Compare with its keys: the page in front keeps the keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(!compare().isActive());
        QCOMPARE(m_window->browser().page(), after);
        QTRY_VERIFY(QApplication::focusWidget()
                    && m_window->browser().isAncestorOf(QApplication::focusWidget()));
        // The page has moved into the window's own view: newer engines drop a key that comes
        // in the same instant, as they do right after a switch.
        QVERIFY(waitUntilTakingKeys(*after));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("e"));
        typedAfter.append(QStringLiteral("e"));
        QTRY_COMPARE_WITH_TIMEOUT(keysSeenBy(*after), typedAfter, 10000);
        QCOMPARE(keysSeenBy(*before), typedBefore);
    }

    // The panes show the kept pages: going in and out of Compare, and moving the focus from pane
    // to pane, loads nothing again, and what was typed stays. The window's browser follows the
    // pane with the focus; leaving shows that service.
    void keptPagesGoInAndOutWithoutARequest()
    {
        startWith({plain, button});
        enterCompare({plain, button});
        QCOMPARE(compare().paneOf(key(plain))->view(), &m_window->browser());
        const int plainRequests = requestsTo(plain);
        const int buttonRequests = requestsTo(button);

        // A click into the button page's field, as a person's: the focus and the browser go there.
        QWebEngineView *buttonView = compare().paneOf(key(button))->view();
        QVERIFY(buttonView != &m_window->browser());
        const auto field = elementCentre(*pageOf(button), QStringLiteral("message"));
        QVERIFY(field);
        QTRY_VERIFY_WITH_TIMEOUT(buttonView->focusProxy(), 10000);
        QTest::mouseClick(buttonView->focusProxy(), Qt::LeftButton, {}, *field);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browser().page(), pageOf(button), 10000);
        QTRY_COMPARE(compare().paneOf(key(button))->view(), &m_window->browser());
        QCOMPARE(m_window->appState().selectedSiteURL(), serviceURL(button));
        // It stays where it was: second from the left.
        QCOMPARE(compare().panes().at(1)->key(), key(button));
        QTRY_COMPARE_WITH_TIMEOUT(
            runPageScript(*pageOf(button), QStringLiteral("document.activeElement.id")).toString(),
            QStringLiteral("message"), 10000);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a draft"));
        QTRY_COMPARE_WITH_TIMEOUT(runPageScript(*pageOf(button), QStringLiteral("message.value")).toString(),
                                  QStringLiteral("a draft"), 10000);

        // Out: the service with the focus is shown. In and out again.
        m_window->actions().compare()->trigger();
        QVERIFY(!compare().isActive());
        QCOMPARE(m_window->browser().page(), pageOf(button));
        QVERIFY(m_window->browser().isVisible());
        enterCompare({plain, button});
        m_window->actions().compare()->trigger();
        QVERIFY(!compare().isActive());
        QTest::qWait(500);
        QCOMPARE(requestsTo(plain), plainRequests);
        QCOMPARE(requestsTo(button), buttonRequests);
        QCOMPARE(runPageScript(*pageOf(button), QStringLiteral("message.value")).toString(),
                 QStringLiteral("a draft"));
        // The choice is kept for the next time.
        QCOMPARE(m_profile->openPreferences()->stringListValue(QStringLiteral("ComparePanes")),
                 QStringList({key(plain), key(button)}));
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestCompareView)
#include "tst_compareview.moc"
