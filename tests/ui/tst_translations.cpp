// Run once per language by CTest, each time under the LANG it names: the program's own set-up
// loads its translations and Qt's for that locale, and the menu bar and the settings dialog
// read in that language; under LANG=C they read exactly as written in the code; under Arabic
// they stay English (no translation of ours) in a window laid out right to left.

#include "app/mainwindow.h"
#include "app/windowactions.h"
#include "app/mainwindowcontroller.h"
#include "app/nimbrelapp.h"
#include "app/pagetools.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

struct Expected
{
    QStringList menus;
    QString findShortcut; // Qt's own translation of the key names; empty: not looked at
    QString settingsTitle;
    QStringList settingsGroups;
    QStringList settingsButtons;
    Qt::LayoutDirection direction;
};

Expected expectedFor(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::German:
        return {{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"), QStringLiteral("&Ansicht"),
                 QStringLiteral("&Gehe zu"), QStringLiteral("&Hilfe")},
                QStringLiteral("Strg+F"),
                QStringLiteral("Einstellungen"),
                {QStringLiteral("Aktualisierungen"), QStringLiteral("Datenschutz && Analyse"),
                 QStringLiteral("Erscheinungsbild"), QStringLiteral("Dienste"),
                 QStringLiteral("Rechtschreibung")},
                {QStringLiteral("Abbrechen"), QStringLiteral("OK")},
                Qt::LeftToRight};
    case QLocale::French:
        return {{QStringLiteral("&Fichier"), QStringLiteral("&Édition"), QStringLiteral("&Affichage"),
                 QStringLiteral("A&ller"), QStringLiteral("Ai&de")},
                QStringLiteral("Ctrl+F"),
                QStringLiteral("Réglages"),
                {QStringLiteral("Mises à jour"), QStringLiteral("Confidentialité && statistiques"),
                 QStringLiteral("Apparence"), QStringLiteral("Services"), QStringLiteral("Orthographe")},
                {QStringLiteral("Annuler"), QStringLiteral("OK")},
                Qt::LeftToRight};
    default: {
        // Our texts have no Arabic translation: they stay English in a window laid out right
        // to left, as Qt's Arabic translation says.
        const bool arabic = locale.language() == QLocale::Arabic;
        return {{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                 QStringLiteral("&Go"), QStringLiteral("&Help")},
                arabic ? QString() : QStringLiteral("Ctrl+F"),
                QStringLiteral("Settings"),
                {QStringLiteral("Updates"), QStringLiteral("Privacy && Analytics"),
                 QStringLiteral("Appearance"), QStringLiteral("Services"), QStringLiteral("Spelling")},
                {QStringLiteral("Cancel"), QStringLiteral("OK")},
                arabic ? Qt::RightToLeft : Qt::LeftToRight};
    }
    }
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void menuBarAndSettingsInTheLocalesLanguage()
    {
        const QLocale locale = QLocale::system();
        qInfo("locale %s", qPrintable(locale.name()));
        const QByteArray lang = qgetenv("LANG");
        // The run names its language; a locale that fell back to another would test nothing.
        QCOMPARE(locale.language(), lang.startsWith("de")   ? QLocale::German
                                    : lang.startsWith("fr") ? QLocale::French
                                    : lang.startsWith("ar") ? QLocale::Arabic
                                                            : QLocale::C);
        const Expected expected = expectedFor(locale);

        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultResponse(TestHttpServer::html("<html><body>page</body></html>"));
        TestProfile profile;
        profile.skipStartQuestions();
        const std::unique_ptr<NimbrelApp> app = makeTestApp(profile, server);
        app->showMainWindow();
        MainWindow *window = app->mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QStringList menus;
        for (QAction *menu : window->menuBar()->actions())
            menus << menu->text();
        QCOMPARE(menus, expected.menus);
        if (!expected.findShortcut.isEmpty())
            QCOMPARE(window->actions().find()->shortcut().toString(QKeySequence::NativeText),
                     expected.findShortcut);
        QCOMPARE(QApplication::layoutDirection(), expected.direction);
        QCOMPARE(window->layoutDirection(), expected.direction);

        window->controller().showSettings();
        QTRY_VERIFY(window->openDialog());
        QDialog *settings = window->openDialog();
        QCOMPARE(settings->windowTitle(), expected.settingsTitle);
        QStringList groups;
        for (QGroupBox *group : settings->findChildren<QGroupBox *>())
            groups << group->title();
        for (const QString &group : expected.settingsGroups)
            QVERIFY2(groups.contains(group), qPrintable(groups.join(QLatin1String(" | "))));
        QStringList buttons;
        for (QPushButton *button : settings->findChildren<QPushButton *>())
            buttons << button->text();
        for (const QString &button : expected.settingsButtons)
            QVERIFY2(buttons.contains(button), qPrintable(buttons.join(QLatin1String(" | "))));
        QCOMPARE(settings->layoutDirection(), expected.direction);
        settings->reject();
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    setUpWebEngineTestProcess(home);
    QApplication app(argc, argv);
    ProcessSetup::afterApplication();
    ProcessSetup::installTranslations();
    TestTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
