/*
 * Checks how spelling picks its languages, how the web engine's dictionary folder is prepared and
 * how a user's own words become a dictionary. The selection tests are tables: Qt Test calls a slot
 * ending in _data first, then runs the slot it is named after once per row, and these tests share
 * one fixed list of installed dictionaries. The folder and word tests work on real files in a
 * temporary directory. The folder test also changes a process-wide environment variable, so it
 * reads the old value first and puts it back at the end.
 */
#include "spelling/enginedictionaries.h"
#include "spelling/personaldictionary.h"
#include "spelling/spellinglanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One English and one French dictionary but two Portuguese ones, so the tables can tell a
// territory match from a language match and see which Portuguese is preferred.
const QStringList installed = {QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR"),
                               QStringLiteral("pt-BR"), QStringLiteral("pt-PT")};

// Leaves an empty file at the path; the parent folder has to exist already. QVERIFY returns from
// this helper alone, so a failure is recorded but the calling test runs on.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT

private slots:
    void localeLanguages_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("exact") << QStringList{QStringLiteral("de-DE")}
                               << QStringList{QStringLiteral("de-DE")};
        QTest::newRow("another territory takes the language's own")
            << QStringList{QStringLiteral("de-AT"), QStringLiteral("de")}
            << QStringList{QStringLiteral("de-DE")};
        QTest::newRow("language alone takes its main territory")
            << QStringList{QStringLiteral("pt")} << QStringList{QStringLiteral("pt-BR")};
        QTest::newRow("territory chosen over the main one")
            << QStringList{QStringLiteral("pt-PT")} << QStringList{QStringLiteral("pt-PT")};
        QTest::newRow("a territory without its dictionary takes any of the language")
            << QStringList{QStringLiteral("fr-CA")} << QStringList{QStringLiteral("fr-FR")};
        // fr-FR matches exactly, en-GB becomes en-US, and fr leads back to fr-FR, which is already
        // in the result and is dropped.
        QTest::newRow("several, in order, once each")
            << QStringList{QStringLiteral("fr-FR"), QStringLiteral("en-GB"), QStringLiteral("fr")}
            << QStringList{QStringLiteral("fr-FR"), QStringLiteral("en-US")};
        QTest::newRow("no dictionary for the locale falls back to English")
            << QStringList{QStringLiteral("ar-EG")} << QStringList{QStringLiteral("en-US")};
        QTest::newRow("the C locale")
            << QStringList{QStringLiteral("C")} << QStringList{QStringLiteral("en-US")};
    }

    void localeLanguages()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QStringList, expected);
        QCOMPARE(SpellingLanguages::forLocale(uiLanguages, installed), expected);
    }

    void settingsChoose_data()
    {
        QTest::addColumn<std::optional<QString>>("spellCheck");
        // For this setting an empty optional means that no list was ever stored, which differs
        // from a stored list without entries: the first follows the locale, the second selects
        // nothing.
        QTest::addColumn<std::optional<QString>>("languages");
        QTest::addColumn<QStringList>("expected");

        const QStringList locale = {QStringLiteral("de-DE")};
        QTest::newRow("never chosen: the locale's")
            << std::optional<QString>() << std::optional<QString>() << locale;
        QTest::newRow("on, never chosen")
            << std::optional(QStringLiteral("On")) << std::optional<QString>() << locale;
        // The switch wins over the list: fr-FR is stored and installed, yet nothing is selected.
        QTest::newRow("off") << std::optional(QStringLiteral("Off")) << std::optional(QStringLiteral("fr-FR"))
                             << QStringList();
        // The value is compared with its case, so lower-case on does not count as On.
        QTest::newRow("anything but On is off")
            << std::optional(QStringLiteral("on")) << std::optional<QString>() << QStringList();
        // xx-YY is dropped as not installed, en-us matches regardless of case and comes back in
        // the installed spelling en-US, and the second fr-FR is a repeat.
        QTest::newRow("chosen, those no longer installed left out")
            << std::optional(QStringLiteral("On"))
            << std::optional(QStringLiteral("fr-FR, xx-YY,en-us,fr-FR"))
            << QStringList{QStringLiteral("fr-FR"), QStringLiteral("en-US")};
        QTest::newRow("chosen none") << std::optional(QStringLiteral("On")) << std::optional(QString())
                                     << QStringList();
    }

    void settingsChoose()
    {
        QFETCH(std::optional<QString>, spellCheck);
        QFETCH(std::optional<QString>, languages);
        QFETCH(QStringList, expected);
        AppSettings settings;
        settings.SpellCheck = spellCheck;
        settings.SpellCheckLanguages = languages;
        QCOMPARE(SpellingLanguages::chosen(settings, {QStringLiteral("de-DE")}, installed), expected);
    }

    // A service's own languages replace the settings' choice while spelling is on; where none
    // of them is installed, the settings' choice holds.
    void aServicesOwnLanguages_data()
    {
        QTest::addColumn<std::optional<QString>>("spellCheck");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("expected");
        // Has to match the list stored in aServicesOwnLanguages(). It differs from the locale
        // passed there, de-DE, so a fall back to the settings cannot be mistaken for one to the
        // locale.
        const QStringList settings = {QStringLiteral("fr-FR")};
        QTest::newRow("none of its own") << std::optional(QStringLiteral("On")) << QStringList() << settings;
        // The service's order holds, not that of the installed list, where de-DE comes first;
        // en-us and en-US are one dictionary and count once.
        QTest::newRow("its own, as installed, once each")
            << std::optional(QStringLiteral("On"))
            << QStringList{QStringLiteral("en-us"), QStringLiteral("de-DE"), QStringLiteral("en-US")}
            << QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE")};
        QTest::newRow("those not installed left out")
            << std::optional(QStringLiteral("On"))
            << QStringList{QStringLiteral("xx-YY"), QStringLiteral("de-DE")}
            << QStringList{QStringLiteral("de-DE")};
        QTest::newRow("none of them installed: the settings'")
            << std::optional(QStringLiteral("On")) << QStringList{QStringLiteral("xx-YY")} << settings;
        QTest::newRow("spelling off stays off")
            << std::optional(QStringLiteral("Off")) << QStringList{QStringLiteral("de-DE")} << QStringList();
    }

    void aServicesOwnLanguages()
    {
        QFETCH(std::optional<QString>, spellCheck);
        QFETCH(QStringList, own);
        QFETCH(QStringList, expected);
        AppSettings settings;
        settings.SpellCheck = spellCheck;
        settings.SpellCheckLanguages = QStringLiteral("fr-FR");
        QCOMPARE(SpellingLanguages::chosen(settings, {QStringLiteral("de-DE")}, installed, own), expected);
    }

    void namesInTheirOwnLanguage()
    {
        QCOMPARE(SpellingLanguages::displayName(QStringLiteral("de-DE")),
                 QStringLiteral("Deutsch (Deutschland)"));
        QCOMPARE(SpellingLanguages::displayName(QStringLiteral("fr-FR")),
                 QStringLiteral("Français (France)"));
    }

    // The engine's folder: our own links to the shipped dictionaries, a personal dictionary
    // beside them that is never listed, a link to a dictionary no longer shipped removed; a
    // folder the user named is kept and is not ours.
    void engineFolder()
    {
        QTemporaryDir dir;
        const QString shipped = dir.filePath(QStringLiteral("shipped"));
        const QString own = dir.filePath(QStringLiteral("own"));
        QVERIFY(QDir().mkpath(shipped) && QDir().mkpath(own));
        touch(shipped + QStringLiteral("/de-DE.bdic"));
        touch(shipped + QStringLiteral("/en-US.bdic"));
        touch(own + QStringLiteral("/nimbrel-personal.bdic"));
        // The target was never created, so this link dangles like one whose dictionary is no
        // longer shipped.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.bdic")), own + QStringLiteral("/xx-XX.bdic")));

        // The byte array is null when the variable is unset, which lets the end of the test tell
        // unset from set but empty.
        const QByteArray before = qgetenv("QTWEBENGINE_DICTIONARIES_PATH");
        // A value already present is taken as the user's choice: prepare() returns that path
        // unchanged, here a folder that does not even exist, and reports it as not its own.
        qputenv("QTWEBENGINE_DICTIONARIES_PATH", dir.filePath(QStringLiteral("users")).toUtf8());
        EngineDictionaries::Folder kept = EngineDictionaries::prepare(shipped, own);
        QCOMPARE(kept.path, dir.filePath(QStringLiteral("users")));
        QVERIFY(!kept.own);

        qunsetenv("QTWEBENGINE_DICTIONARIES_PATH");
        const EngineDictionaries::Folder ours = EngineDictionaries::prepare(shipped, own);
        QCOMPARE(ours.path, own);
        QVERIFY(ours.own);
        QCOMPARE(qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH"), own);
        // nimbrel-personal.bdic lies in the same folder yet has to stay out of this list, or it
        // would count as an installed language.
        QCOMPARE(SpellingLanguages::installedIn(own),
                 (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-US")}));
        QVERIFY(QFileInfo(own + QStringLiteral("/de-DE.bdic")).isSymLink());
        // exists() follows links and is false for a dangling one even if the link is still there,
        // so the isSymLink() check below is what proves the removal.
        QVERIFY(!QFileInfo::exists(own + QStringLiteral("/xx-XX.bdic")));
        QVERIFY(!QFileInfo(own + QStringLiteral("/xx-XX.bdic")).isSymLink());
        QVERIFY(QFileInfo(own + QStringLiteral("/nimbrel-personal.bdic")).isFile());
        if (before.isNull())
            qunsetenv("QTWEBENGINE_DICTIONARIES_PATH");
        else
            qputenv("QTWEBENGINE_DICTIONARIES_PATH", before);
    }

    void words_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a word") << QStringLiteral("Nimbrel") << true;
        QTest::newRow("accents and apostrophe") << QStringLiteral("aujourd'hui") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("space") << QStringLiteral("two words") << false;
        QTest::newRow("line break") << QStringLiteral("a\nb") << false;
        // In the Hunspell word list format a slash starts a word's affix flags, so the part after
        // it would not be read as text.
        QTest::newRow("flag separator") << QStringLiteral("a/b") << false;
        QTest::newRow("too long") << QString(100, QLatin1Char('a')) << false;
    }

    void words()
    {
        QFETCH(QString, word);
        QFETCH(bool, taken);
        QCOMPARE(PersonalDictionary::isWord(word), taken);
    }

    // Words are kept in the list, once each, across a restart; the converter makes the
    // dictionary in the engine's folder from them.
    void personalDictionary()
    {
        if (!QFileInfo(PersonalDictionary::standardConverter()).isExecutable())
            QSKIP("the engine's dictionary converter is not installed");
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("spelling/words.txt"));
        const QString engine = dir.filePath(QStringLiteral("engine"));
        QVERIFY(QDir().mkpath(engine));
        {
            // Lives in its own block so that it is destroyed before the list is read back and a
            // second object is built on the same files, as after a restart.
            PersonalDictionary personal(list, engine);
            QVERIFY(personal.isAvailable());
            QVERIFY(!personal.hasDictionary());
            QSignalSpy changed(&personal, &PersonalDictionary::dictionaryChanged);
            // One word alone makes a dictionary too.
            QVERIFY(personal.add(QStringLiteral("Nimbrelwort")));
            // The conversion ends in the background, so its signal is awaited in the event loop;
            // add() returning true says that the word was accepted, not that the dictionary is
            // ready.
            QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
            QVERIFY(personal.hasDictionary());
            QVERIFY(!personal.add(QStringLiteral("Nimbrelwort")));
            QVERIFY(!personal.add(QStringLiteral("zwei Worte")));
            // Words added while one is converted are converted again once it ends.
            QVERIFY(personal.add(QStringLiteral("réunionnette")));
            // No event is processed between the two calls, so this word arrives while the previous
            // one is still being converted and needs a run of its own: one signal before, two more
            // now, three in all.
            QVERIFY(personal.add(QStringLiteral("Quelltextchen")));
            QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 3, 10000);
        }
        QFile file(list);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("Nimbrelwort\nréunionnette\nQuelltextchen\n"));
        PersonalDictionary again(list, engine);
        QCOMPARE(again.words(), (QStringList{QStringLiteral("Nimbrelwort"), QStringLiteral("réunionnette"),
                                             QStringLiteral("Quelltextchen")}));
        QVERIFY(QFileInfo(engine + QStringLiteral("/nimbrel-personal.bdic")).size() > 0);
        // No leftovers of the conversion beside the engine's files.
        QCOMPARE(QDir(engine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("nimbrel-personal.bdic")});

        // An empty folder name stands for an engine folder that is not ours; a new, valid word is
        // then refused as well.
        PersonalDictionary notOurs(list, QString());
        QVERIFY(!notOurs.isAvailable());
        QVERIFY(!notOurs.add(QStringLiteral("Anderes")));
    }
};

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
