#include "app/appstate.h"
#include "app/mainwindowcontroller.h"
#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "browser/browserview.h"
#include "pagescript.h"
#include "settings/settingsmanager.h"
#include "spelling/personaldictionary.h"
#include "spelling/spellchecking.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

// One word a line, each line 30 pixels high, so that a line's middle is where its word is.
const QStringList pageWords = {QStringLiteral("recieve"), QStringLiteral("Schreibtischh"),
                               QStringLiteral("Blorptastic"), QStringLiteral("house")};

QByteArray textareaPage()
{
    return "<html><body style='margin: 0'><textarea id=t spellcheck=true style='position: absolute; left: 0;"
           " top: 0; width: 400px; height: 200px; margin: 0; padding: 0; border: 0; font: 20px/30px monospace;"
           " resize: none'>"
           + pageWords.join(QLatin1Char('\n')).toUtf8() + "</textarea></body></html>";
}

} // namespace

class TestSpellingView : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    MainWindow *m_window = nullptr;

    QWebEngineView &view() const { return m_window->browser(); }
    QWidget *renderWidget() const { return view().focusProxy(); }
    QVariant js(const QString &script) { return runPageScript(*view().page(), script); }

    static QPoint wordAt(int line) { return {12, line * 30 + 15}; }

    void setSpelling(const std::optional<QString> &on, const std::optional<QString> &languages)
    {
        AppSettings settings = m_app->settingsManager().settings();
        settings.SpellCheck = on;
        settings.SpellCheckLanguages = languages;
        m_app->settingsManager().update(settings);
    }

    // Loads the page and clicks into the field, as a user starting to type would; the engine
    // checks a field's words once it has the focus.
    bool openPage()
    {
        closeMenus();
        QSignalSpy loaded(&view(), &QWebEngineView::loadFinished);
        m_window->controller().open(m_server.url(QStringLiteral("/text")), OpenOrigin::dialogLink);
        if (!loaded.wait(20000) || !QTest::qWaitFor([this] { return renderWidget() != nullptr; }))
            return false;
        // A click that comes before the page's first frame is shown goes nowhere: clicked again.
        return QTest::qWaitFor([this] {
            QTest::mouseClick(renderWidget(), Qt::LeftButton, {}, wordAt(3));
            return js(QStringLiteral("document.activeElement.id")).toString() == QStringLiteral("t");
        });
    }

    static void closeMenus()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // The page's context menu on the word of `line`, with what the engine said of that spot.
    QMenu *contextMenuAt(int line)
    {
        closeMenus();
        QTest::mouseClick(renderWidget(), Qt::RightButton, {}, wordAt(line));
        if (!QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, 5000))
            return nullptr;
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    // The word the engine marks as misspelt at `line`: the marks come a moment after the field
    // has the focus, so this asks until they are there or `expectMarked` is false and a while
    // has passed.
    QString misspeltAt(int line, bool expectMarked = true)
    {
        QString word;
        [[maybe_unused]] const bool marked = QTest::qWaitFor(
            [&] {
                QMenu *menu = contextMenuAt(line);
                word = view().lastContextMenuRequest() ? view().lastContextMenuRequest()->misspelledWord()
                                                       : QString();
                if (menu)
                    menu->close();
                return expectMarked && !word.isEmpty();
            },
            expectMarked ? 10000 : 1500);
        return word;
    }

    static QAction *entry(QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.setDefaultResponse(TestHttpServer::html("<html><body>elsewhere</body></html>"));
        m_server.setResponse(QStringLiteral("/text"), TestHttpServer::html(textareaPage()));
        m_profile = std::make_unique<TestProfile>();
        m_profile->skipStartQuestions();
        m_app = makeTestApp(*m_profile, m_server);
        QVERIFY(showInFront(*m_app));
        m_window = m_app->mainWindow();
        QVERIFY(m_app->spellChecking().installed().contains(QStringLiteral("en-US")));
        QVERIFY(m_app->spellChecking().installed().contains(QStringLiteral("de-DE")));
        setSpelling(QStringLiteral("On"), QStringLiteral("en-US,de-DE"));
    }

    void suggestionsInTheRightLanguage_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("suggestion");
        QTest::newRow("English") << 0 << QStringLiteral("receive");
        QTest::newRow("German") << 1 << QStringLiteral("Schreibtisch");
    }

    // The engine's suggestions come first in the menu; "Add to Dictionary" right after them;
    // a correct word has none.
    void suggestionsInTheRightLanguage()
    {
        QFETCH(int, line);
        QFETCH(QString, suggestion);
        QVERIFY(openPage());
        QCOMPARE(misspeltAt(line), pageWords.at(line));
        QVERIFY(view().lastContextMenuRequest()->spellCheckerSuggestions().contains(suggestion));

        QMenu *menu = contextMenuAt(line);
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        const QStringList suggestions = view().lastContextMenuRequest()->spellCheckerSuggestions();
        QCOMPARE(actions.first()->text(), suggestions.first());
        const auto add = std::find_if(actions.begin(), actions.end(), [](QAction *a) {
            return a->text() == QStringLiteral("Add to Dictionary");
        });
        QVERIFY(add != actions.end());
        for (auto it = actions.begin(); it != add; ++it)
            QVERIFY2(suggestions.contains((*it)->text()), qPrintable((*it)->text()));
        QVERIFY(menu->findChild<QMenu *>(QStringLiteral("spellingMenu")));
        menu->close();

        QCOMPARE(misspeltAt(3, false), QString());
        QVERIFY(view().lastContextMenuRequest()->spellCheckerSuggestions().isEmpty());
    }

    void choosingASuggestionReplacesTheWord()
    {
        QVERIFY(openPage());
        QCOMPARE(misspeltAt(1), QStringLiteral("Schreibtischh"));
        QMenu *menu = contextMenuAt(1);
        QVERIFY(menu);
        QAction *choice = entry(menu, QStringLiteral("Schreibtisch"));
        QVERIFY(choice);
        menu->setActiveAction(choice);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(js(QStringLiteral("document.getElementById('t').value.split('\\n')[1]")).toString(),
                     QStringLiteral("Schreibtisch"));
    }

    // The word goes to the list in the data folder and into the engine's dictionary: after a
    // reload it is no longer marked, while another misspelt word still is.
    void addToDictionary()
    {
        QVERIFY(openPage());
        QCOMPARE(misspeltAt(2), QStringLiteral("Blorptastic"));
        QMenu *menu = contextMenuAt(2);
        QVERIFY(menu);
        QAction *add = entry(menu, QStringLiteral("Add to Dictionary"));
        QVERIFY(add);
        QSignalSpy changed(&m_app->personalDictionary(), &PersonalDictionary::dictionaryChanged);
        menu->setActiveAction(add);
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(changed.wait(10000));
        QCOMPARE(m_app->personalDictionary().words(), QStringList{QStringLiteral("Blorptastic")});
        QCOMPARE(TestProfile::readFile(m_profile->nimbrelData() + QStringLiteral("/spelling/words.txt")),
                 QByteArray("Blorptastic\n"));

        QVERIFY(openPage());
        QCOMPARE(misspeltAt(0), QStringLiteral("recieve"));
        QCOMPARE(misspeltAt(2, false), QString());
    }

    // Off in the settings: nothing is marked and nothing suggested; the menu says it is off
    // and turns it on again.
    void spellingOff()
    {
        setSpelling(QStringLiteral("Off"), QStringLiteral("en-US,de-DE"));
        QVERIFY(!m_app->mainWindow()->browser().page()->profile()->isSpellCheckEnabled());
        QVERIFY(openPage());
        QCOMPARE(misspeltAt(0, false), QString());
        QVERIFY(view().lastContextMenuRequest()->spellCheckerSuggestions().isEmpty());

        QMenu *menu = contextMenuAt(0);
        QVERIFY(menu);
        QVERIFY(!entry(menu, QStringLiteral("Add to Dictionary")));
        auto *spelling = menu->findChild<QMenu *>(QStringLiteral("spellingMenu"));
        QVERIFY(spelling);
        QAction *check = entry(spelling, QStringLiteral("Check Spelling While Typing"));
        QVERIFY(check && check->isCheckable() && !check->isChecked());
        check->trigger();
        menu->close();
        QCOMPARE(m_app->settingsManager().settings().SpellCheck, std::optional(QStringLiteral("On")));
        QVERIFY(m_app->mainWindow()->browser().page()->profile()->isSpellCheckEnabled());

        // A language unticked in the menu is no longer checked.
        menu = contextMenuAt(0);
        QVERIFY(menu);
        spelling = menu->findChild<QMenu *>(QStringLiteral("spellingMenu"));
        QAction *german = nullptr;
        for (QAction *action : spelling->actions()) {
            if (action->data().toString() == QStringLiteral("de-DE"))
                german = action;
        }
        QVERIFY(german && german->isChecked());
        german->trigger();
        menu->close();
        QCOMPARE(m_app->settingsManager().settings().SpellCheckLanguages,
                 std::optional(QStringLiteral("en-US")));
        QVERIFY(openPage());
        QCOMPARE(misspeltAt(0), QStringLiteral("recieve"));
        QCOMPARE(misspeltAt(1, false), QStringLiteral("Schreibtischh")); // now misspelt in English too
    }

    void cleanupTestCase() { m_app.reset(); }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestSpellingView)
#include "tst_spellingview.moc"
