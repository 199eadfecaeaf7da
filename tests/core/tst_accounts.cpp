/*
 * Checks service accounts from their JSON text up to the file on disk. The first tests cover pure
 * functions: reading a record and writing it back, the rules for names and ids, and the entries
 * and titles of the selector. The last ones run an AccountBook on a real file and read the result
 * with a second book or with the parser, so that only what reached the disk counts. Reading
 * forgives single bad entries but not a broken document, and the book's handling of an unreadable
 * file rests on that difference.
 */
#include "accounts/accountbook.h"
#include "accounts/serviceaccounts.h"
#include "browser/keptpages.h"
#include "smalldisk.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using Accounts = QList<ServiceAccount>;
using Entries = QList<SelectorEntry>;
// Needed for the table columns that hold a record or a name problem.
Q_DECLARE_METATYPE(AccountsRecord)
Q_DECLARE_METATYPE(AccountRules::NameProblem)

namespace {

// Accounts refer to a service by the name given here, "Chat", while the page key of a service
// comes from its address.
const Site chat{QStringLiteral("Chat"), QStringLiteral("https://chat.example/"), QString()};
const Site other{QStringLiteral("Other"), QStringLiteral("https://other.example/"), QString()};

AccountsRecord recordOf(const Accounts &accounts, QHash<ServiceSettingsKey, ServiceSettings> settings = {})
{
    return {accounts, std::move(settings)};
}

} // namespace

// The accounts file's form, the naming rules, the selector's order, and the file kept by the
// account book.
class TestAccounts : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Two different outcomes: no value means the text could not be read as a record, while an
        // empty record means it was read and held nothing usable.
        QTest::addColumn<std::optional<AccountsRecord>>("expected");
        const ServiceAccount work{QStringLiteral("a1"), QStringLiteral("Chat"), QStringLiteral("Work")};
        const ServiceAccount home{QStringLiteral("b2"), QStringLiteral("Chat"), QStringLiteral("Home")};
        QTest::newRow("not JSON") << QByteArray("{\"accounts\": [") << std::optional<AccountsRecord>();
        QTest::newRow("an array") << QByteArray("[]") << std::optional<AccountsRecord>();
        QTest::newRow("a bare string") << QByteArray("\"accounts\"") << std::optional<AccountsRecord>();
        // Both lists may be missing; that is an empty record and no error.
        QTest::newRow("an empty object") << QByteArray("{}") << std::optional(recordOf({}));
        // The spaces around "Home" are trimmed while reading, and the order in the file is kept.
        QTest::newRow("two accounts in their order")
            << QByteArray(R"({"accounts":[{"id":"a1","service":"Chat","name":"Work"},
                                          {"id":"b2","service":"Chat","name":" Home "}]})")
            << std::optional(recordOf({work, home}));
        // Ids with path parts or capital letters are refused. Only the entry with the bad id goes;
        // the valid one after it is still read.
        QTest::newRow("an id that would climb out of the profile folder is dropped")
            << QByteArray(R"({"accounts":[{"id":"../../x","service":"Chat","name":"Evil"},
                                          {"id":"A1","service":"Chat","name":"Upper"},
                                          {"id":"a1","service":"Chat","name":"Work"}]})")
            << std::optional(recordOf({work}));
        // The first entry wins. "Again" repeats the id a1, and "WORK" is the same name as "Work"
        // in another case; Home has neither fault and stays.
        QTest::newRow("a second account of the same id or name is dropped")
            << QByteArray(R"({"accounts":[{"id":"a1","service":"Chat","name":"Work"},
                                          {"id":"a1","service":"Chat","name":"Again"},
                                          {"id":"c3","service":"Chat","name":"WORK"},
                                          {"id":"b2","service":"Chat","name":"Home"}]})")
            << std::optional(recordOf({work, home}));
        // A number as the name, a bare string and a null are each passed over, and reading goes on
        // to the good entry at the end.
        QTest::newRow("entries without a service or name, or of the wrong type")
            << QByteArray(R"({"accounts":[{"id":"c3","name":"Work"}, {"id":"c4","service":"Chat"},
                                          {"id":"c5","service":"Chat","name":7}, "a1", null,
                                          {"id":"a1","service":"Chat","name":"Work"}]})")
            << std::optional(recordOf({work}));
        // 41 characters, one more than nameProblem allows. The file is held to the same limit as a
        // typed name.
        QTest::newRow("a name over the length limit") << QByteArray(
            R"({"accounts":[{"id":"c3","service":"Chat","name":")" + QByteArray(41, 'x') + R"("}]})")
                                                      << std::optional(recordOf({}));

        // Sets every field to something other than its default, so a field lost in reading or in
        // writing back shows.
        ServiceSettings full;
        full.defaultZoom = 1.25;
        full.alwaysOpen = true;
        full.styleSheet = QStringLiteral("body { color: red }");
        full.spellingLanguages = {QStringLiteral("de-DE"), QStringLiteral("fr-FR")};
        // Settings are kept by service and account id, with an empty id for the service itself.
        // The two entries for Chat therefore stand side by side, and the account's has only what
        // was set for it, with no zoom taken over from the service.
        QTest::newRow("settings of the service and of an account")
            << QByteArray(R"({"accounts":[{"id":"a1","service":"Chat","name":"Work"}],
                "serviceSettings":[{"service":"Chat","defaultZoom":1.25,"alwaysOpen":true,
                                    "styleSheet":"body { color: red }","spellingLanguages":["de-DE","fr-FR"]},
                                   {"service":"Chat","account":"a1","alwaysOpen":true}]})")
            << std::optional(recordOf({work}, {{{QStringLiteral("Chat"), QString()}, full},
                                               {{QStringLiteral("Chat"), QStringLiteral("a1")},
                                                ServiceSettings{std::nullopt, true, {}, {}}}}));
        // "big" is no number and "yes" no boolean, so zoom and alwaysOpen keep their defaults
        // while the style sheet is still read. Of the languages, 3 and the empty string go. The
        // zoom of 40 is brought down to 5.
        QTest::newRow("each wrong value is left out on its own; a zoom is held in range")
            << QByteArray(R"({"serviceSettings":[{"service":"Chat","defaultZoom":"big","alwaysOpen":"yes",
                                                  "styleSheet":"p{}","spellingLanguages":["de-DE",3,""]},
                                                 {"service":"Other","defaultZoom":40}]})")
            << std::optional(recordOf(
                   {},
                   {{{QStringLiteral("Chat"), QString()},
                     ServiceSettings{std::nullopt, false, QStringLiteral("p{}"), {QStringLiteral("de-DE")}}},
                    {{QStringLiteral("Other"), QString()}, ServiceSettings{5.0, false, {}, {}}}}));
        // No account has the id zz, so its settings would belong to nobody.
        QTest::newRow("settings of an account not in the file, or of no service, are dropped")
            << QByteArray(R"({"serviceSettings":[{"service":"Chat","account":"zz","alwaysOpen":true},
                                                 {"alwaysOpen":true}]})")
            << std::optional(recordOf({}));
    }

    void parse()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<AccountsRecord>, expected);
        const auto parsed = parseAccountsRecord(json);
        // Compared first, because the lines below read through parsed and may do so only when it
        // has a value.
        QCOMPARE(parsed.has_value(), expected.has_value());
        if (!expected)
            return;
        QCOMPARE(parsed->accounts, expected->accounts);
        // With equal counts and each expected entry found, there can be no extra entry either.
        QCOMPARE(parsed->settings.keys().size(), expected->settings.size());
        for (auto it = expected->settings.cbegin(); it != expected->settings.cend(); ++it)
            QVERIFY2(parsed->settings.value(it.key()) == it.value(), qPrintable(it.key().service));
        // What is read is written back as the same record.
        QCOMPARE(parseAccountsRecord(accountsRecordJson(*parsed)), parsed);
    }

    void nameProblem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("service");
        // The id of the account being renamed, whose own name must not count as taken; empty for a
        // new account.
        QTest::addColumn<QString>("ignoring");
        QTest::addColumn<AccountRules::NameProblem>("problem");
        using P = AccountRules::NameProblem;
        QTest::newRow("free") << QStringLiteral("Home") << QStringLiteral("Chat") << QString() << P::none;
        QTest::newRow("empty") << QString() << QStringLiteral("Chat") << QString() << P::empty;
        QTest::newRow("too long") << QString(41, QLatin1Char('x')) << QStringLiteral("Chat") << QString()
                                  << P::tooLong;
        QTest::newRow("longest allowed")
            << QString(40, QLatin1Char('x')) << QStringLiteral("Chat") << QString() << P::none;
        // Names are compared without regard to case, so "wORK" collides with "Work".
        QTest::newRow("taken, in any case")
            << QStringLiteral("wORK") << QStringLiteral("Chat") << QString() << P::taken;
        // Names have to differ only within one service.
        QTest::newRow("taken by another service only")
            << QStringLiteral("Work") << QStringLiteral("Other") << QString() << P::none;
        // Without ignoring a1, changing only the case of its own name would be refused.
        QTest::newRow("its own name when renamed")
            << QStringLiteral("work") << QStringLiteral("Chat") << QStringLiteral("a1") << P::none;
    }

    void nameProblem()
    {
        QFETCH(QString, name);
        QFETCH(QString, service);
        QFETCH(QString, ignoring);
        QFETCH(AccountRules::NameProblem, problem);
        const Accounts accounts{{QStringLiteral("a1"), QStringLiteral("Chat"), QStringLiteral("Work")}};
        QCOMPARE(AccountRules::nameProblem(name, service, accounts, ignoring), problem);
    }

    void newIdsAreValidAndNew()
    {
        Accounts taken;
        for (int i = 0; i < 50; ++i) {
            // Each new id is made with the earlier ones known, as when accounts are added one
            // after another.
            const QString id = AccountRules::newId(taken);
            QVERIFY2(AccountRules::isValidId(id), qPrintable(id));
            taken.append({id, QStringLiteral("Chat"), QString::number(i)});
        }
        QSet<QString> ids;
        for (const ServiceAccount &account : taken)
            ids.insert(account.id);
        // A set drops repeats, so the sizes are equal only if all 50 ids differ.
        QCOMPARE(ids.size(), taken.size());
    }

    void selectorEntries_data()
    {
        QTest::addColumn<QList<Site>>("offered");
        QTest::addColumn<Accounts>("accounts");
        QTest::addColumn<QStringList>("titles");
        const ServiceAccount work{QStringLiteral("a1"), QStringLiteral("Chat"), QStringLiteral("Work")};
        const ServiceAccount home{QStringLiteral("b2"), QStringLiteral("Chat"), QStringLiteral("Home")};
        const ServiceAccount gone{QStringLiteral("c3"), QStringLiteral("Gone"), QStringLiteral("Work")};
        QTest::newRow("no accounts") << QList<Site>{chat, other} << Accounts{}
                                     << QStringList{QStringLiteral("Chat"), QStringLiteral("Other")};
        QTest::newRow("accounts right after their service, in the order added")
            << QList<Site>{chat, other} << Accounts{work, home}
            << QStringList{QStringLiteral("Chat"), QStringLiteral("Chat \u2014 Work"),
                           QStringLiteral("Chat \u2014 Home"), QStringLiteral("Other")};
        // Chat is a known service that is not offered here, and Gone is in no list at all.
        // Accounts of both are left out, not shown without their service.
        QTest::newRow("an account of a service no longer offered is not shown")
            << QList<Site>{other} << Accounts{work, gone} << QStringList{QStringLiteral("Other")};
        // The accounts follow the first Chat only. Repeating them would give two entries for the
        // same account.
        QTest::newRow("a service listed twice has its accounts once")
            << QList<Site>{chat, other, chat} << Accounts{work}
            << QStringList{QStringLiteral("Chat"), QStringLiteral("Chat \u2014 Work"),
                           QStringLiteral("Other"), QStringLiteral("Chat")};
    }

    void selectorEntries()
    {
        QFETCH(QList<Site>, offered);
        QFETCH(Accounts, accounts);
        QFETCH(QStringList, titles);
        QStringList shown;
        for (const SelectorEntry &entry : ::selectorEntries(offered, accounts)) {
            // Titles are compared as one list at the end, which checks the order and that nothing
            // is missing or added.
            shown.append(entry.title);
            // An account opens its service's start address.
            QVERIFY(std::any_of(offered.cbegin(), offered.cend(),
                                [&](const Site &s) { return s == entry.site; }));
        }
        QCOMPARE(shown, titles);
    }

    void titleAmongAccounts_data()
    {
        QTest::addColumn<Accounts>("accounts");
        QTest::addColumn<QString>("pageKey");
        // An empty title means there is nothing to tell apart, so no name needs to be shown.
        QTest::addColumn<QString>("title");
        const ServiceAccount work{QStringLiteral("a1"), QStringLiteral("Chat"), QStringLiteral("Work")};
        const ServiceAccount otherWork{QStringLiteral("b2"), QStringLiteral("Other"), QStringLiteral("Work")};
        // A service's page is known by its address and an account's page by its id, so the two
        // never stand for each other here.
        const QString chatKey = BrowserPageKey::forService(QUrl(chat.url));
        const QString otherKey = BrowserPageKey::forService(QUrl(other.url));
        QTest::newRow("a service without accounts names nobody") << Accounts{} << chatKey << QString();
        QTest::newRow("an account is named") << Accounts{work} << AccountRules::pageKey(QStringLiteral("a1"))
                                             << QStringLiteral("Chat \u2014 Work");
        // Once Chat has an account, its plain entry needs a name too, or the user could not tell
        // which of the two is open.
        QTest::newRow("its service's own entry is named too")
            << Accounts{work} << chatKey << QStringLiteral("Chat");
        QTest::newRow("another service's accounts do not count")
            << Accounts{otherWork} << chatKey << QString();
        QTest::newRow("an account no longer listed")
            << Accounts{} << AccountRules::pageKey(QStringLiteral("a1")) << QString();
        QTest::newRow("no page") << Accounts{work} << QString() << QString();
        QTest::newRow("a page that is no entry's")
            << Accounts{work} << QStringLiteral("url-mode") << QString();
        QTest::newRow("the other service with an account")
            << Accounts{work, otherWork} << otherKey << QStringLiteral("Other");
    }

    void titleAmongAccounts()
    {
        QFETCH(Accounts, accounts);
        QFETCH(QString, pageKey);
        QFETCH(QString, title);
        // Titles are looked up in the entries the selector itself shows, so the two can't
        // disagree.
        QCOMPARE(::titleAmongAccounts(::selectorEntries({chat, other}, accounts), pageKey), title);
    }

    void bookKeepsAccountsAndSettingsAcrossRuns()
    {
        TestProfile profile;
        const QString file = AccountBook::fileIn(profile.folders());
        // Declared outside the block so that the id can be compared after the first book is gone.
        QString workId;
        {
            // The block ends this book before the next one opens the same file, as two runs of the
            // program would.
            AccountBook book(file);
            QSignalSpy changed(&book, &AccountBook::accountsChanged);
            const auto work = book.add(QStringLiteral("Chat"), QStringLiteral("  Work "));
            QVERIFY(work);
            QCOMPARE(work->name, QStringLiteral("Work"));
            workId = work->id;
            // Refused because "Work" is taken in any case; the next is refused because nothing is
            // left after trimming.
            QVERIFY(!book.add(QStringLiteral("Chat"), QStringLiteral("work")));
            QVERIFY(!book.add(QStringLiteral("Chat"), QStringLiteral("   ")));
            const auto home = book.add(QStringLiteral("Chat"), QStringLiteral("Home"));
            QVERIFY(home);
            // Renaming follows the same rule as adding, so a name held by another account is
            // refused.
            QVERIFY(!book.rename(home->id, QStringLiteral("WORK")));
            QVERIFY(book.rename(home->id, QStringLiteral("Private")));
            book.setSettings({QStringLiteral("Chat"), home->id}, {std::nullopt, true, {}, {}});
            book.setSettings({QStringLiteral("Chat"), QString()}, {1.5, false, QStringLiteral("p{}"), {}});
            QVERIFY(book.remove(home->id));
            // The second removal finds no such account and reports that.
            QVERIFY(!book.remove(home->id));
            // Four signals for two adds, one rename and one removal. The refused calls and the two
            // setSettings calls send none.
            QCOMPARE(changed.size(), 4);
        }
        AccountBook again(file);
        QCOMPARE(again.accounts(), (Accounts{{workId, QStringLiteral("Chat"), QStringLiteral("Work")}}));
        QCOMPARE(again.settings({QStringLiteral("Chat"), QString()}).defaultZoom, 1.5);
        // The removed account's settings went with it.
        const auto record = parseAccountsRecord(TestProfile::readFile(file));
        QVERIFY(record);
        // Two were set; the service's own remain. Leftovers under the removed id would stay in the
        // file with no account to use them.
        QCOMPARE(record->settings.size(), 1);
    }

    void unreadableFileChangesNothingAndIsSetAside()
    {
        TestProfile profile;
        const QByteArray garbage("{\"accounts\": [{\"id\": \"a1\", \"serv");
        const QString file = profile.writeFile(QStringLiteral("data/accounts.json"), garbage);
        // Has to come before the book is made, since the warning is given while the file is read.
        // The test also fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        AccountBook book(file);
        QVERIFY(book.accounts().isEmpty());
        // The services themselves stay available when the accounts can't be read.
        QCOMPARE(book.entriesFor({chat, other}), (Entries{{chat, QString(), QString(), chat.service},
                                                          {other, QString(), QString(), other.service}}));
        // Reading alone must not touch the file; the user may still be able to repair it.
        QCOMPARE(TestProfile::readFile(file), garbage);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept as")));
        // The first change is what writes a new file. The unreadable one is moved aside
        // beforehand, so its content is not lost.
        QVERIFY(book.add(QStringLiteral("Chat"), QStringLiteral("Work")));
        QCOMPARE(TestProfile::readFile(file + QStringLiteral(".unreadable")), garbage);
        QCOMPARE(AccountBook(file).accounts().size(), 1);
    }

    void fullDiskKeepsTheLastGoodFile()
    {
        TestProfile profile;
        const QString data = QDir(profile.root()).filePath(QStringLiteral("disk"));
        SmallDisk disk(data, 256 * 1024);
        // Mounting needs rights that an ordinary run lacks, so the test is skipped there and not
        // failed.
        if (!disk.mounted())
            QSKIP("mounting a small disk needs root");
        const QString file = QDir(data).filePath(QStringLiteral("accounts.json"));
        AccountBook book(file);
        QVERIFY(book.add(QStringLiteral("Chat"), QStringLiteral("Work")));
        // Taken while there is still room: this is the state that must survive.
        const QByteArray good = TestProfile::readFile(file);
        QVERIFY(disk.fill());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
        // The 20000 characters need room that the full disk doesn't have. Writing over the old
        // file in place would leave it cut short.
        book.setSettings({QStringLiteral("Chat"), QString()},
                         {std::nullopt, false, QString(20000, QLatin1Char('x')), {}});
        // Byte for byte the old file, not merely one that can still be read.
        QCOMPARE(TestProfile::readFile(file), good);
        QCOMPARE(AccountBook(file).accounts().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
