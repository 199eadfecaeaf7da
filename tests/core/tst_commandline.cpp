/*
 * Checks what the program makes of its command line and what a second start hands to the running
 * one. Argument lists go through CommandLine::parse(), and the resulting flags, address and error
 * text are compared with a table or with fixed values. The help and version texts, the age check
 * of the web engine, and the encoding and decoding of hand-over requests are tested beside it. The
 * slots share no fields, but one of them changes the working directory of the whole process and
 * has to put it back.
 */
#include "app/commandline.h"
#include "browser/webengineversion.h"
#include "app/singleinstance.h"
#include "buildconfig.h"
#include "platform/packageresources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

    static QStringList line(const QStringList &arguments)
    {
        // parse() is given the program name as first entry, just as QCoreApplication::arguments()
        // delivers it. Without it the first real argument would stand in the program's place.
        return QStringList{QStringLiteral("nimbrel")} + arguments;
    }

private slots:
    // Rows give the arguments, the two flags, the address and the start of the error text. Where
    // an error is expected, the address cell is empty, so a refused line must not leave an address
    // behind.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        QTest::addColumn<QString>("address"); // empty: none
        QTest::addColumn<QString>("error");   // start of the error text; empty: none
        QTest::newRow("nothing") << QStringList() << false << false << QString() << QString();
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << true << false << QString()
                                << QString();
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << true << false << QString() << QString();
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << false << true << QString()
                                   << QString();
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << false << true << QString() << QString();
        QTest::newRow("https address")
            << QStringList{QStringLiteral("https://chat.example/c/1?x=1")} << false << false
            << QStringLiteral("https://chat.example/c/1?x=1") << QString();
        QTest::newRow("bare host") << QStringList{QStringLiteral("chat.example")} << false << false
                                   << QStringLiteral("https://chat.example") << QString();
        QTest::newRow("plain http kept") << QStringList{QStringLiteral("http://127.0.0.1:8470/x")} << false
                                         << false << QStringLiteral("http://127.0.0.1:8470/x") << QString();
        QTest::newRow("file address") << QStringList{QStringLiteral("file:///etc/passwd")} << false << false
                                      << QString() << QStringLiteral("Not a web address: file:///etc/passwd");
        QTest::newRow("other scheme") << QStringList{QStringLiteral("ftp://files.example/")} << false << false
                                      << QString() << QStringLiteral("Not a web address");
        QTest::newRow("bare word") << QStringList{QStringLiteral("notes")} << false << false << QString()
                                   << QStringLiteral("Not a web address: notes");
        QTest::newRow("mailto") << QStringList{QStringLiteral("mailto:someone@chat.example")} << false
                                << false << QString() << QStringLiteral("Not a web address");
        // The part after the @ would pass as a host, but a bare text with a user name in it looks
        // like a mail address and is refused.
        QTest::newRow("user in a bare host") << QStringList{QStringLiteral("me@chat.example")} << false
                                             << false << QString() << QStringLiteral("Not a web address");
        QTest::newRow("empty label") << QStringList{QStringLiteral("chat..example")} << false << false
                                     << QString() << QStringLiteral("Not a web address");
        QTest::newRow("bare IP address and port")
            << QStringList{QStringLiteral("127.0.0.1:8470/x")} << false << false
            << QStringLiteral("https://127.0.0.1:8470/x") << QString();
        // A host with letters outside ASCII is accepted, and its Punycode form is what the address
        // shows: bücher becomes xn--bcher-kva.
        QTest::newRow("bare international host")
            << QStringList{QStringLiteral("b\u00fccher.example")} << false << false
            << QStringLiteral("https://xn--bcher-kva.example") << QString();
        // "localhost" has no dot either, but with its scheme written out the address is
        // unmistakable and is accepted.
        QTest::newRow("localhost with its scheme")
            << QStringList{QStringLiteral("http://localhost:3002/")} << false << false
            << QStringLiteral("http://localhost:3002/") << QString();
        // Neither address wins: two of them give an error and no address.
        QTest::newRow("two addresses")
            << QStringList{QStringLiteral("a.example"), QStringLiteral("b.example")} << false << false
            << QString() << QStringLiteral("Only one address");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << false << false
                                        << QString() << QStringLiteral("Unknown option");
        // Parsing does not stop at the unknown option. The help flag and the error are both set,
        // which leaves it to the caller which one to act on.
        QTest::newRow("help beside an unknown option")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("--help")} << true << false
            << QString() << QStringLiteral("Unknown option");
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, help);
        QFETCH(bool, version);
        QFETCH(QString, address);
        QFETCH(QString, error);
        const CommandLine parsed = CommandLine::parse(line(arguments));
        QCOMPARE(parsed.showHelp, help);
        QCOMPARE(parsed.showVersion, version);
        QCOMPARE(parsed.address.has_value(), !address.isEmpty());
        if (parsed.address)
            QCOMPARE(parsed.address->toString(), address);
        // An empty cell demands that there is no error at all. Otherwise the start of the text is
        // enough, so rows can leave out the part that varies.
        QVERIFY2(error.isEmpty() ? parsed.error.isEmpty() : parsed.error.startsWith(error),
                 qPrintable(parsed.error));
    }

    // A word that names an existing file is refused, whether it could be a host or not.
    void wordsThatNameFilesAreRefused()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile notes(folder.filePath(QStringLiteral("notes.md")));
        // Opening for writing creates the empty file on disk. It has to exist before parse() runs,
        // since its mere existence is what turns the word into a refusal.
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        // The working directory belongs to the whole process. It is moved into the temporary
        // folder so that the relative name notes.md can be found there.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        const CommandLine relative = CommandLine::parse(line({QStringLiteral("notes.md")}));
        const CommandLine absolute = CommandLine::parse(line({notes.fileName()}));
        const CommandLine folderItself = CommandLine::parse(line({QStringLiteral(".")}));
        const CommandLine other = CommandLine::parse(line({QStringLiteral("other.md")}));
        // Restored after the four parses and before the first comparison. A failing QCOMPARE
        // leaves the slot at once, and later tests would then run in a folder that QTemporaryDir
        // has removed.
        QDir::setCurrent(before);
        QCOMPARE(relative.error, QStringLiteral("Not a web address: notes.md is a file."));
        QVERIFY(!relative.address);
        // The absolute path differs from run to run, so only the end of the sentence is compared.
        QVERIFY(absolute.error.endsWith(QLatin1String("is a file.")));
        QCOMPARE(folderItself.error, QStringLiteral("Not a web address: . is a folder."));
        // No file of that name: a host in a real top-level domain.
        QCOMPARE(other.address, std::optional(QUrl(QStringLiteral("https://other.md"))));
    }

    void helpAndVersionTexts()
    {
        const QString help = CommandLine::helpText();
        // Checks that the help mentions these words, not its exact wording, so the text can be
        // rephrased without touching the test.
        for (const char *expected : {"--help", "--version", "[url]", "URL mode"})
            QVERIFY2(help.contains(QLatin1String(expected)), expected);
        const QString version = CommandLine::versionText(
            PackageResources(QStringLiteral("/opt/x/share/nimbrel"), std::nullopt),
            {QStringLiteral("6.10.2"), QStringLiteral("134.0.6998.208")});
        // The program version is joined in from NIMBREL_VERSION at compile time, so a new version
        // needs no change here. Engine versions and the resource folder are those passed in above,
        // and the text ends with a newline.
        QCOMPARE(version, QStringLiteral("Nimbrel " NIMBREL_VERSION
                                         "\nWeb engine: Qt WebEngine 6.10.2 (Chromium 134.0.6998.208)"
                                         "\nResources: /opt/x/share/nimbrel\n"));
    }

    // The engine's age decides whether the first start warns that services may not work.
    void engineOlderThanServicesExpect_data()
    {
        // The major number is the part before the first dot, and below 120 the engine counts as
        // older. 119 and 120 test both sides of that limit.
        QTest::addColumn<QString>("chromium");
        QTest::addColumn<int>("major");
        QTest::addColumn<bool>("older");
        QTest::newRow("Qt 6.4's") << QStringLiteral("102.0.5005.177") << 102 << true;
        QTest::newRow("just below") << QStringLiteral("119.0.6045.214") << 119 << true;
        QTest::newRow("the threshold") << QStringLiteral("120.0.6099.272") << 120 << false;
        QTest::newRow("Qt 6.10's") << QStringLiteral("134.0.6998.208") << 134 << false;
        // Without a readable version the major number is 0. That is below 120, yet it must not
        // count as older: an unknown engine gives no warning.
        QTest::newRow("unknown") << QString() << 0 << false;
        QTest::newRow("not a version") << QStringLiteral("beta") << 0 << false;
    }

    void engineOlderThanServicesExpect()
    {
        QFETCH(QString, chromium);
        QFETCH(int, major);
        QFETCH(bool, older);
        // The Qt version is the same "6.x" in each row, so the differing results can come only
        // from the Chromium version.
        const WebEngineVersion engine{QStringLiteral("6.x"), chromium};
        QCOMPARE(engine.chromiumMajor(), major);
        QCOMPARE(engine.olderThanServicesExpect(), older);
    }

    // The autostart entry's way in: the window stays hidden, an address may come with it.
    void hiddenStart()
    {
        const CommandLine hidden = CommandLine::parse(line({QStringLiteral("--hidden")}));
        QVERIFY(hidden.error.isEmpty());
        QVERIFY(hidden.startHidden);
        const CommandLine withAddress = CommandLine::parse(
            line({QStringLiteral("--hidden"), QStringLiteral("chat.example")}));
        QVERIFY(withAddress.startHidden);
        QCOMPARE(withAddress.address, std::optional(QUrl(QStringLiteral("https://chat.example"))));
        // With no arguments the window is shown; hiding it has to be asked for.
        QVERIFY(!CommandLine::parse(line({})).startHidden);
        QVERIFY(CommandLine::helpText().contains(QLatin1String("--hidden")));
    }

    // What a later start sends the running one, and what the running one takes.
    void handOverRequests_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("address");
        QTest::newRow("activate") << SingleInstance::encodeRequest({}) << true << QString();
        // The bytes come from encodeRequest() and go back through decodeRequest(), so the row
        // checks the round trip. The blank in the query is expected as %20, because the result is
        // compared in its fully encoded form.
        QTest::newRow("with address")
            << SingleInstance::encodeRequest({QUrl(QStringLiteral("https://a.example/p?q=1 2"))}) << true
            << QStringLiteral("https://a.example/p?q=1%202");
        // The whole request is refused, not just its address, so it does not turn into a plain
        // "activate". The same goes for an address that is a number, in the next row.
        QTest::newRow("file address refused")
            << QByteArray("{\"request\":\"activate\",\"address\":\"file:///etc/passwd\"}\n") << false
            << QString();
        QTest::newRow("address not text")
            << QByteArray("{\"request\":\"activate\",\"address\":5}\n") << false << QString();
        QTest::newRow("other request") << QByteArray("{\"request\":\"quit\"}\n") << false << QString();
        QTest::newRow("not JSON") << QByteArray("activate\n") << false << QString();
        QTest::newRow("JSON array") << QByteArray("[\"activate\"]\n") << false << QString();
    }

    void handOverRequests()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, taken);
        QFETCH(QString, address);
        // One request is one line. The newline has to be at the end and nowhere else, or a reader
        // that splits at newlines would cut the request in two.
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);
        const auto request = SingleInstance::decodeRequest(line);
        QCOMPARE(request.has_value(), taken);
        if (request) {
            QCOMPARE(request->address.has_value(), !address.isEmpty());
            if (request->address)
                QCOMPARE(request->address->toString(QUrl::FullyEncoded), address);
        }
    }
};

// A hand-written main instead of Qt Test's macro, because the application name and version are set
// before the tests start. Otherwise Qt would report the name of the executable and an empty
// version.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    TestCommandLine test;
    // qExec() returns a value other than 0 when a test fails. Passing it on as the exit status
    // lets a test runner notice the failure.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline.moc"
