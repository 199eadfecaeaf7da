/*
 * Checks the browser-side rules as pure functions: what a page message means, which address opens
 * first, which addresses may load, where a link goes, and which texts the program builds. Slots
 * ending in _data fill a table, and Qt Test then runs the slot of the same name without that
 * ending once for each row. There, QFETCH reads the cells by column name, one function is called
 * on them, and the outcome is compared with the expected cells. The class has no fields, so no
 * slot depends on another having run. The remaining slots hold their inputs and expected values
 * directly.
 */
#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "app/toolbarmodel.h"
#include "browser/acceptlanguage.h"
#include "browser/browserconfig.h"
#include "browser/filechoice.h"
#include "browser/injectedscripts.h"
#include "browser/linkdestination.h"
#include "browser/loadfailure.h"
#include "browser/navigation.h"
#include "browser/pagemessage.h"
#include "services/site.h"
#include "testprofile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using Command = std::optional<PageCommand>;

// Table cells are stored type-erased through Qt's metatype system, so addColumn and QFETCH need
// these types known to it. The macro has to stand at namespace scope, outside the class.
Q_DECLARE_METATYPE(LinkDestination::Policy)
Q_DECLARE_METATYPE(LinkDestination::Where)

class TestBrowser : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a message body with the command and token that parseMessage() should draw
    // from it. An empty Command() stands for a body that gives no message at all.
    void pageMessages_data()
    {
        // The << operators fill these columns from left to right, and Qt Test checks each cell's
        // type against its column. That is why the rows spell out QJsonValue(...) and Command(...)
        // instead of passing a bare string or enumerator.
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<Command>("command");
        QTest::addColumn<std::optional<QString>>("token");
        // A typed empty optional. A plain std::nullopt has its own type and would not fit the
        // token column.
        const std::optional<QString> none;
        QTest::newRow("capitals, blanks, newline")
            << QJsonValue(QStringLiteral("  SUCCESS \n")) << Command(PageCommand::success) << none;
        QTest::newRow("mixed-case deleted")
            << QJsonValue(QStringLiteral("Profile_Deleted")) << Command(PageCommand::deleteProfile) << none;
        // Together with the underscore form above, three joined spellings lead to the same
        // command. The word doubles as the row name, so a failure shows which spelling broke.
        for (const char *word : {"delete", "deleted", "profiledeleted"})
            QTest::newRow(word) << QJsonValue(QString::fromLatin1(word))
                                << Command(PageCommand::deleteProfile) << none;
        // A string body can itself be JSON. After JSON decoding the token is two blanks, tok-1, a
        // blank and a newline, and it is trimmed to tok-1.
        QTest::newRow("bind as JSON text")
            << QJsonValue(QStringLiteral("{\"type\":\"binddevice\",\"bindingToken\":\"  tok-1 \\n\"}"))
            << Command(PageCommand::binddevice) << std::optional(QStringLiteral("tok-1"));
        // The same command as a real object, this time under "action" rather than "type". Both
        // keys must be understood in either kind of body.
        QTest::newRow("object") << QJsonValue(
            QJsonObject{{QStringLiteral("action"), QStringLiteral("binddevice")},
                        {QStringLiteral("bindingToken"), QStringLiteral("t")}})
                                << Command(PageCommand::binddevice) << std::optional(QStringLiteral("t"));
        // "wave" is no command, so the search must go on from "action" to "type" and find success
        // there. Stopping at the first key present would lose the message.
        QTest::newRow("first recognised key wins")
            << QJsonValue(QJsonObject{{QStringLiteral("action"), QStringLiteral("wave")},
                                      {QStringLiteral("type"), QStringLiteral("success")}})
            << Command(PageCommand::success) << none;
        QTest::newRow("message key") << QJsonValue(
            QJsonObject{{QStringLiteral("message"), QStringLiteral("Deleted")}})
                                     << Command(PageCommand::deleteProfile) << none;
        // Two blanks trim down to nothing, and that counts as no token rather than an empty one.
        // The command itself still stands.
        QTest::newRow("blank token dropped")
            << QJsonValue(QJsonObject{{QStringLiteral("type"), QStringLiteral("binddevice")},
                                      {QStringLiteral("bindingToken"), QStringLiteral("  ")}})
            << Command(PageCommand::binddevice) << none;
        // Without a command there is no message, so a token alone is dropped. The token cell of
        // such a row is never compared.
        QTest::newRow("token without command")
            << QJsonValue(QJsonObject{{QStringLiteral("bindingToken"), QStringLiteral("t")}}) << Command()
            << none;
        QTest::newRow("unknown word") << QJsonValue(QStringLiteral("hello")) << Command() << none;
        QTest::newRow("empty text") << QJsonValue(QString()) << Command() << none;
        QTest::newRow("number") << QJsonValue(5) << Command() << none;
        // A list is not unwrapped, even when its single element is a valid command word. The next
        // row demands the same when the list arrives as JSON text.
        QTest::newRow("list") << QJsonValue(QJsonArray{QStringLiteral("success")}) << Command() << none;
        QTest::newRow("JSON list text") << QJsonValue(QStringLiteral("[\"success\"]")) << Command() << none;
    }

    void pageMessages()
    {
        QFETCH(QJsonValue, body);
        QFETCH(Command, command);
        QFETCH(std::optional<QString>, token);
        const auto message = parseMessage(body);
        // Presence is compared first. QCOMPARE leaves the slot when it fails, so inside the branch
        // below both optionals hold a value and *command can be read.
        QCOMPARE(message.has_value(), command.has_value());
        if (message) {
            QVERIFY(message->command == *command);
            QCOMPARE(message->bindingToken, token);
        }
    }

    // The rows fix an order of precedence: usable bar text in URL mode, then first use, then the
    // selected service, then the help page. Each step is reached when the ones before it give
    // nothing.
    void homeRule_data()
    {
        QTest::addColumn<bool>("urlMode");
        QTest::addColumn<QString>("barText");
        QTest::addColumn<bool>("firstUse");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("expected");
        // These two must stay equal to the addresses that homeRule() passes to homeAddress(),
        // because the rows expect to get exactly those back.
        const QString reg = QStringLiteral("https://reg.example:3002/registration.html?os=macos");
        const QString help = QStringLiteral("https://content.example/help.html");
        QTest::newRow("typed host and path") << true << QStringLiteral(" example.com/chat ") << false
                                             << QString() << QStringLiteral("https://example.com/chat");
        // An address typed with http stays http and is not raised to https. Scheme and host come
        // out in lower case.
        QTest::newRow("scheme in capitals kept") << true << QStringLiteral("HTTP://Example.com/") << false
                                                 << QString() << QStringLiteral("http://example.com/");
        // URL mode with nothing but white space in the bar does not yield an empty page. The rule
        // falls through to the selected service, as if URL mode were off.
        QTest::newRow("blank bar text")
            << true << QStringLiteral("   \n") << false << QStringLiteral("https://a.example/")
            << QStringLiteral("https://a.example/");
        // "a b" cannot be made into an address, so the rule moves on to the next step. First use
        // is set here, hence the registration page.
        QTest::newRow("unusable bar text") << true << QStringLiteral("a b") << true << QString() << reg;
        // A service is selected, yet first use comes before it and the registration page is
        // expected.
        QTest::newRow("first use wins over service")
            << false << QString() << true << QStringLiteral("https://a.example/") << reg;
        QTest::newRow("chosen service") << false << QString() << false << QStringLiteral("https://a.example/")
                                        << QStringLiteral("https://a.example/");
        QTest::newRow("no service: help") << false << QString() << false << QString() << help;
    }

    void homeRule()
    {
        QFETCH(bool, urlMode);
        QFETCH(QString, barText);
        QFETCH(bool, firstUse);
        QFETCH(QString, selected);
        QFETCH(QString, expected);
        // Each row builds its own profile, preferences and state, so no setting carries over to
        // the next. Locals are destroyed in reverse order: the state goes before the analytics
        // manager and preferences it was given, and the profile goes last.
        TestProfile profile;
        auto preferences = profile.openPreferences();
        // Written before AppState is constructed, so the value is in place whether the state reads
        // it at once or later.
        preferences->setBool(PreferenceKeys::firstUse, firstUse);
        AnalyticsManager analytics(QStringLiteral("1_rel"), std::nullopt);
        AppState state(*preferences, analytics);
        state.setIsURLMode(urlMode);
        state.setUrlModeBarText(barText);
        // An empty cell becomes an empty QUrl, which is how the rows express that no service is
        // selected.
        state.setSelectedSiteURL(QUrl(selected));
        const QUrl home = homeAddress(
            state, QUrl(QStringLiteral("https://reg.example:3002/registration.html?os=macos")),
            QUrl(QStringLiteral("https://content.example/help.html")));
        QCOMPARE(home, QUrl(expected));
    }

    void typedAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // empty: nothing happens
        // No slash is added after the host. QUrl treats an empty path and "/" as different, so a
        // result ending in a slash would fail here.
        QTest::newRow("host") << QStringLiteral("example.com") << QStringLiteral("https://example.com");
        QTest::newRow("blanks around")
            << QStringLiteral("\t example.com/x \n") << QStringLiteral("https://example.com/x");
        QTest::newRow("http kept") << QStringLiteral("http://example.com")
                                   << QStringLiteral("http://example.com");
        // Scheme and host are case-insensitive and come out in lower case, but the path may be
        // case-sensitive on the server, so /Path keeps its capital.
        QTest::newRow("Https in any case")
            << QStringLiteral("HtTpS://Example.com/Path") << QStringLiteral("https://example.com/Path");
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
        QTest::newRow("space inside") << QStringLiteral("not a url") << QString();
    }

    void typedAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const auto url = normalizedTypedAddress(typed);
        // An empty cell means that no address may come back. Checking this first makes a wrongly
        // accepted text such as "not a url" fail, instead of slipping past the branch below.
        QCOMPARE(url.has_value(), !expected.isEmpty());
        if (url)
            QCOMPARE(*url, QUrl(expected));
    }

    // What may load, from a list entry and from the address field. The engine runs a script
    // address inside the page that is showing, whatever host it names.
    void onlyPageAddressesLoad_data()
    {
        // Each address is tried both as a list entry and as typed text, and the two rules differ.
        // A file address or about:blank may be typed, but neither may come from the list.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<QString>("typed"); // what the typed text loads; empty: not that address
        QTest::newRow("https") << QStringLiteral("https://chat.example/c") << true
                               << QStringLiteral("https://chat.example/c");
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:8080/") << true
                              << QStringLiteral("http://127.0.0.1:8080/");
        // Read as a script, "//chat.example/" is a comment that ends at the encoded line break
        // %0A, after which alert(1) runs. Asking merely whether the address has a host would
        // therefore accept it; the scheme has to decide.
        QTest::newRow("script with a host")
            << QStringLiteral("javascript://chat.example/%0Aalert(1)") << false << QString();
        QTest::newRow("script in capitals")
            << QStringLiteral("JavaScript://chat.example/%0Aalert(1)") << false << QString();
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false << QString();
        QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>") << false << QString();
        // The https inside a blob address does not count, since the outer scheme decides. The same
        // holds for view-source in the next row.
        QTest::newRow("blob") << QStringLiteral("blob:https://chat.example/4f1e") << false << QString();
        QTest::newRow("view-source") << QStringLiteral("view-source:https://chat.example/") << false
                                     << QString();
        QTest::newRow("analytics scheme")
            << QStringLiteral("nimbrel-analytics://127.0.0.1/analytics.html") << false << QString();
        QTest::newRow("file") << QStringLiteral("file:///tmp/page.html") << false
                              << QStringLiteral("file:///tmp/page.html");
        QTest::newRow("FILE in capitals")
            << QStringLiteral("FILE:///tmp/page.html") << false << QStringLiteral("file:///tmp/page.html");
        // Of the about pages in this table, the blank one may be typed while about:settings may
        // not, so the decision cannot rest on the scheme alone.
        QTest::newRow("blank page") << QStringLiteral("about:blank") << false
                                    << QStringLiteral("about:blank");
        QTest::newRow("other about page") << QStringLiteral("about:settings") << false << QString();
        // An accepted scheme is not enough: with no host after it, the address is refused both
        // from the list and when typed.
        QTest::newRow("no host") << QStringLiteral("https://") << false << QString();
    }

    void onlyPageAddressesLoad()
    {
        QFETCH(QString, address);
        QFETCH(bool, fromList);
        QFETCH(QString, typed);
        const QList<Site> sites{{QStringLiteral("S"), address, QString()}};
        // Looking up an entry by name and listing the entries on offer must agree. Otherwise a
        // service could be shown that does not load, or could load without being shown.
        QCOMPARE(siteStartAddress(sites, QStringLiteral("S")).has_value(), fromList);
        QCOMPARE(offeredSites(sites).size(), fromList ? 1 : 0);
        const auto loaded = normalizedTypedAddress(address);
        // The row leaves open whether such a text gives nothing or is reread as a host name. Both
        // outcomes pass, but a result that still carries its javascript, data or blob scheme
        // fails.
        if (typed.isEmpty()) // at most a web page named by "https://" put in front
            QVERIFY2(!loaded || loaded->scheme() == QLatin1String("https"),
                     qPrintable(loaded.value_or(QUrl()).toString()));
        else
            QCOMPARE(loaded, std::optional(QUrl(typed)));
    }

    // Two entries share the name S, and the first has an address that may not load. Both functions
    // have to pass over it: a lookup that stopped at the first matching name would find nothing
    // for S, although the second entry is on offer.
    void theFirstOfferedEntryOfANameIsTheOneThatLoads()
    {
        const QList<Site> sites{
            {QStringLiteral("S"), QStringLiteral("javascript://a.example/%0Ax()"), QString()},
            {QStringLiteral("S"), QStringLiteral("https://b.example/"), QString()}};
        QCOMPARE(siteStartAddress(sites, QStringLiteral("S")),
                 std::optional(QUrl(QStringLiteral("https://b.example/"))));
        QCOMPARE(offeredSites(sites), QList<Site>{sites.last()});
    }

    // The word "deleted" counts in the query or the fragment, in any case, and only on a known
    // host. In the path it means nothing, as the row for deleted.html shows.
    void deletedProfileAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("fragment") << QStringLiteral("https://reg.example:3002/registration.html#deleted")
                                  << true;
        QTest::newRow("query any case")
            << QStringLiteral("https://REG.example:3002/registration.html?state=Deleted") << true;
        QTest::newRow("path only") << QStringLiteral("https://reg.example:3002/deleted.html") << false;
        // The query would match, but other.example is not among the hosts passed in, so the
        // address is not taken as a sign of deletion.
        QTest::newRow("other host") << QStringLiteral("https://other.example/registration.html?deleted=1")
                                    << false;
    }

    void deletedProfileAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, deleted);
        // The host is passed without a port, yet rows with port 3002 match, so the comparison is
        // by host name alone. The script checked in injectedScriptsAreExact() applies the same
        // test inside the page through window.location.hostname.
        QCOMPARE(isDeletedProfileAddress(QUrl(address), {QStringLiteral("reg.example")}), deleted);
    }

    // The two policies part ways where a link is neither web nor mail. Release notes leave it to
    // the page, while a notification body sends store links to the desktop and opens file and
    // script links nowhere.
    void linksOfOurOwnPages_data()
    {
        using LinkDestination::Policy;
        using LinkDestination::Where;
        QTest::addColumn<Policy>("policy");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("newWindow");
        QTest::addColumn<Where>("where");
        const Policy notes = Policy::releaseNotes;
        const Policy body = Policy::notificationBody;
        QTest::newRow("notes: web") << notes << QStringLiteral("https://n.example/a") << false
                                    << Where::mainBrowser;
        QTest::newRow("notes: plain web, capitals")
            << notes << QStringLiteral("HTTP://n.example/") << false << Where::mainBrowser;
        QTest::newRow("notes: mail") << notes << QStringLiteral("mailto:a@n.example") << false
                                     << Where::desktop;
        // Under this policy a scheme without a rule of its own stays in the page. Aimed at a new
        // window, the same link ends up nowhere, as a later row shows.
        QTest::newRow("notes: store") << notes << QStringLiteral("itms-apps://x") << false << Where::inPage;
        // A bare fragment has no scheme at all and is a jump within the page, so it must not be
        // handed to a browser.
        QTest::newRow("notes: fragment") << notes << QStringLiteral("#part") << false << Where::inPage;
        // A link aimed at a new window follows the same rule; only the page itself cannot take one.
        QTest::newRow("notes: web, new window")
            << notes << QStringLiteral("https://n.example/a") << true << Where::mainBrowser;
        QTest::newRow("notes: mail, new window")
            << notes << QStringLiteral("mailto:a@n.example") << true << Where::desktop;
        QTest::newRow("notes: store, new window")
            << notes << QStringLiteral("itms-apps://x") << true << Where::nowhere;
        QTest::newRow("body: web") << body << QStringLiteral("https://n.example/a") << false
                                   << Where::mainBrowser;
        // Here the new window changes the target: the same address goes to the main browser
        // without one and to the desktop with one. Under the release notes policy it goes to the
        // main browser either way.
        QTest::newRow("body: web, new window")
            << body << QStringLiteral("https://n.example/a") << true << Where::desktop;
        QTest::newRow("body: mail") << body << QStringLiteral("MAILTO:a@n.example") << false
                                    << Where::desktop;
        QTest::newRow("body: store") << body << QStringLiteral("itms-apps://x") << false << Where::desktop;
        QTest::newRow("body: secure store, new window")
            << body << QStringLiteral("itms-appss://x") << true << Where::desktop;
        // Nowhere is the answer even without a new window, unlike the release notes policy, where
        // an unlisted scheme stays in the page.
        QTest::newRow("body: file") << body << QStringLiteral("file:///etc/passwd") << false
                                    << Where::nowhere;
        QTest::newRow("body: script")
            << body << QStringLiteral("javascript:alert(1)") << false << Where::nowhere;
        // An empty address stays in the page, and in the next row it opens nowhere, because a new
        // window would have nothing to show.
        QTest::newRow("body: empty") << body << QString() << false << Where::inPage;
        QTest::newRow("body: empty, new window") << body << QString() << true << Where::nowhere;
    }

    void linksOfOurOwnPages()
    {
        QFETCH(LinkDestination::Policy, policy);
        QFETCH(QString, url);
        QFETCH(bool, newWindow);
        QFETCH(LinkDestination::Where, where);
        QCOMPARE(LinkDestination::of(policy, QUrl(url), newWindow), where);
    }

    // Web and mail addresses open in the desktop browser. The other rows, among them wss and
    // addresses with no scheme, must be turned down.
    void linksTheDesktopBrowserOpens_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("web") << QStringLiteral("https://s.example/a?b#c") << true;
        QTest::newRow("plain web, capitals") << QStringLiteral("HTTP://s.example/") << true;
        QTest::newRow("mail") << QStringLiteral("mailto:a@s.example") << true;
        QTest::newRow("script") << QStringLiteral("javascript:void(0)") << false;
        QTest::newRow("blob") << QStringLiteral("blob:https://s.example/0b1c") << false;
        QTest::newRow("data") << QStringLiteral("data:text/plain,hi") << false;
        QTest::newRow("file") << QStringLiteral("file:///tmp/a") << false;
        QTest::newRow("secure socket") << QStringLiteral("wss://s.example/") << false;
        // Nothing here resolves the link against a page, so "/a" has no scheme to judge by and is
        // refused.
        QTest::newRow("relative") << QStringLiteral("/a") << false;
        QTest::newRow("no link") << QString() << false;
    }

    void linksTheDesktopBrowserOpens()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QCOMPARE(LinkDestination::opensInDesktopBrowser(QUrl(link)), opens);
    }

    // The text has to match what a browser reports as window.location.origin, because
    // bridgeScript() compares the two as plain strings. A difference in case or port would keep
    // the bridge from being set up.
    void origins()
    {
        QCOMPARE(originOf(QUrl(QStringLiteral("https://Reg.Example:3002/a?b"))),
                 QStringLiteral("https://reg.example:3002"));
        // 443 is the default port of https, and browsers leave it out of an origin. Port 3002 in
        // the cases around this one is not a default and stays.
        QCOMPARE(originOf(QUrl(QStringLiteral("https://reg.example:443/"))),
                 QStringLiteral("https://reg.example"));
        QCOMPARE(originOf(QUrl(QStringLiteral("http://localhost:3002/registration.html"))),
                 QStringLiteral("http://localhost:3002"));
    }

    // The scripts are compared character by character, so a change of a single blank in the
    // generated text has to be repeated here.
    void injectedScriptsAreExact()
    {
        // On an origin outside the list the script returns before it touches the page. Otherwise
        // it adds a window.chrome.webview.postMessage that passes its argument to the nimbrel
        // handler, and does nothing when that handler is missing. Existing chrome and webview
        // objects are kept.
        QCOMPARE(
            bridgeScript({QStringLiteral("https://reg.example:3002")}),
            QStringLiteral(
                "(function() {\n"
                "    var allowedOrigins = ['https://reg.example:3002'];\n"
                "    if (allowedOrigins.indexOf(window.location.origin) === -1) return;\n"
                "    if (typeof window.chrome === 'undefined') window.chrome = {};\n"
                "    if (typeof window.chrome.webview === 'undefined') window.chrome.webview = {};\n"
                "    window.chrome.webview.postMessage = function(msg) {\n"
                "        if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.nimbrel)\n"
                "            window.webkit.messageHandlers.nimbrel.postMessage(msg);\n"
                "    };\n"
                "})();"));
        // z.example is passed first but a.example is written first, so the order of hosts in the
        // script does not follow the call. The posted word 'delete' is one that parseMessage()
        // turns into deleteProfile, as the rows of pageMessages_data() show.
        QCOMPARE(
            deletedProfileScript({QStringLiteral("z.example"), QStringLiteral("a.example")}),
            QStringLiteral(
                "(function() {\n"
                "    var allowedHosts = ['a.example', 'z.example'];\n"
                "    if (allowedHosts.indexOf(window.location.hostname) === -1) return;\n"
                "    var q = (document.location.search || '').toLowerCase();\n"
                "    var f = (document.location.hash  || '').toLowerCase();\n"
                "    if (q.indexOf('deleted') !== -1 || f.indexOf('deleted') !== -1) {\n"
                "        if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.nimbrel)\n"
                "            window.webkit.messageHandlers.nimbrel.postMessage('delete');\n"
                "    }\n"
                "})();"));
        // The name is matched with its exact case: "Dark" sets the dark scheme, while "dark" gives
        // the empty value, which clears the inline style and leaves the choice to the page's own
        // style sheets.
        QCOMPARE(colorSchemeScript(QStringLiteral("Dark")),
                 QStringLiteral("document.documentElement.style.colorScheme = 'dark';"));
        QCOMPARE(colorSchemeScript(QStringLiteral("dark")),
                 QStringLiteral("document.documentElement.style.colorScheme = '';"));
    }

    // The shortcut is Control, Shift and U, with no further modifier except the keypad flag.
    // Modifiers travel through the table as plain int and are turned back into Qt flags in
    // urlModeShortcut().
    void urlModeShortcut_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("toggles");
#ifdef Q_OS_MACOS
        // On macOS Qt by default reports the Command key as ControlModifier and the physical
        // Control key as MetaModifier. Without this swap the rows would test the wrong keys there.
        const int control = Qt::MetaModifier;
        const int command = Qt::ControlModifier;
#else
        const int control = Qt::ControlModifier;
        const int command = Qt::MetaModifier;
#endif
        const int shift = Qt::ShiftModifier;
        QTest::newRow("Control+Shift+U") << (control | shift) << int(Qt::Key_U) << true;
        // Qt sets the keypad flag to tell where a key sits, not because another modifier is held.
        // It has to be ignored, whereas Option and Command in the next rows must stop the match.
        QTest::newRow("with keypad flag")
            << (control | shift | int(Qt::KeypadModifier)) << int(Qt::Key_U) << true;
        QTest::newRow("with Option") << (control | shift | int(Qt::AltModifier)) << int(Qt::Key_U) << false;
        QTest::newRow("with Command") << (control | shift | command) << int(Qt::Key_U) << false;
        QTest::newRow("Control+U") << control << int(Qt::Key_U) << false;
        QTest::newRow("other key") << (control | shift) << int(Qt::Key_I) << false;
    }

    void urlModeShortcut()
    {
        QFETCH(int, modifiers);
        QFETCH(int, key);
        QFETCH(bool, toggles);
        QCOMPARE(isURLModeShortcut(Qt::KeyboardModifiers(modifiers), key), toggles);
    }

    void menuLabels()
    {
        using ToolbarModel::ItemLabel;
        // With the first argument true the label reads "Checking…", its flag is false and the icon
        // is the plain one, although the second argument is true. The expected value sits in its
        // own parentheses because the preprocessor would otherwise split the braces at their
        // commas.
        QCOMPARE(ToolbarModel::listCheckLabel(true, true),
                 (ItemLabel{QStringLiteral("Checking\u2026"), false, QStringLiteral("arrow.down.circle")}));
        // Now the first argument is false, so the second one shows: the flag turns true and the
        // icon becomes the filled one.
        QCOMPARE(ToolbarModel::listCheckLabel(false, true),
                 (ItemLabel{QStringLiteral("Check for List Updates"), true,
                            QStringLiteral("arrow.down.circle.fill")}));
        QCOMPARE(ToolbarModel::appCheckLabel(false, false),
                 (ItemLabel{QStringLiteral("Check for App Updates"), false, QStringLiteral("sparkles")}));
        QCOMPARE(ToolbarModel::notificationsLabel(true),
                 (ItemLabel{QStringLiteral("Notifications"), true, QStringLiteral("bell.fill")}));
        QCOMPARE(ToolbarModel::notificationsLabel(false).icon, QStringLiteral("bell"));
    }

    // Turns the results of both update checks into the context for the news window and into
    // outcome labels. The list part runs first and reuses one result with its kind changed.
    void checkResultsBecomeContexts()
    {
        SiteListManager::CheckResult list{
            SiteListManager::CheckResult::updateAvailable, "[]", QStringLiteral("n"), {}, {}};
        const WhatsNewContext a = ToolbarModel::whatsNewContextFor(list);
        const WhatsNewContext b = ToolbarModel::whatsNewContextFor(list);
        // Both contexts come from the same unchanged result and must still differ in id, so the id
        // cannot be derived from the content.
        QVERIFY(a.id != b.id);
        QVERIFY(a.isSiteListUpdate && a.hasSiteUpdate && !a.isAppUpdate);
        QCOMPARE(a.pendingSiteData, std::optional(QByteArray("[]")));
        // Only the kind changes; the bytes "[]" are still in the result. The context must then
        // carry no pending data, which shows that the kind decides and not whether bytes are
        // present.
        list.kind = SiteListManager::CheckResult::current;
        QVERIFY(!ToolbarModel::whatsNewContextFor(list).pendingSiteData);
        QCOMPARE(ToolbarModel::outcomeLabel(list.kind), QStringLiteral("up_to_date"));

        AppUpdateManager::CheckResult app;
        app.kind = AppUpdateManager::CheckResult::updateAvailable;
        app.storeVersion = QStringLiteral("2.0");
        app.downloadURL = QUrl(QStringLiteral("https://files.example/N.dmg"));
        const WhatsNewContext c = ToolbarModel::whatsNewContextFor(app);
        QVERIFY(c.isAppUpdate && c.hasAppUpdate && !c.isSiteListUpdate);
        QCOMPARE(c.availableAppVersion, std::optional(QStringLiteral("2.0")));
        QCOMPARE(ToolbarModel::outcomeLabel(app.kind), QStringLiteral("update_available"));
        QCOMPARE(ToolbarModel::outcomeLabel(AppUpdateManager::CheckResult::networkError),
                 QStringLiteral("network_error"));
    }

    // The first tag has no weight, and each later one gets 0.1 less, starting at 0.9. Plain
    // languages are added after their regional forms, and repeated tags are dropped.
    void acceptLanguage_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("header");
        QTest::newRow("regional tag gets its language")
            << QStringList{QStringLiteral("de-AT")} << QStringLiteral("de-AT,de;q=0.9");
        // "en" is not added after en-US because the list names it later, so it waits for its own
        // turn. "fr" is not in the list and follows fr-FR at once, giving weights of 0.9, 0.8 and
        // 0.7.
        QTest::newRow("language listed later keeps its place")
            << QStringList{QStringLiteral("en-US"), QStringLiteral("fr-FR"), QStringLiteral("en")}
            << QStringLiteral("en-US,fr-FR;q=0.9,fr;q=0.8,en;q=0.7");
        // The underscore becomes a hyphen, after which pt-BR and pt-br are the same tag and count
        // once. The listed "pt" then takes 0.9.
        QTest::newRow("underscores and duplicates")
            << QStringList{QStringLiteral("pt_BR"), QStringLiteral("pt-br"), QStringLiteral("pt")}
            << QStringLiteral("pt-BR,pt;q=0.9");
        // Latin is the usual script of English, so en-Latn-US shrinks to en-US and is dropped as a
        // repeat of the first tag.
        QTest::newRow("a language's own script is left out")
            << QStringList{QStringLiteral("en-US"), QStringLiteral("en-Latn-US"), QStringLiteral("en")}
            << QStringLiteral("en-US,en;q=0.9");
        QTest::newRow("its own script, alone")
            << QStringList{QStringLiteral("de-Latn-DE")} << QStringLiteral("de-DE,de;q=0.9");
        QTest::newRow("Chinese in simplified characters")
            << QStringList{QStringLiteral("zh-Hans-CN"), QStringLiteral("zh-CN"), QStringLiteral("zh")}
            << QStringLiteral("zh-CN,zh;q=0.9");
        // Serbian is usually written in Cyrillic, so Latn carries meaning here and must stay. The
        // tag loses one part at a time: sr-Latn-RS, then sr-Latn, then sr.
        QTest::newRow("a script that tells a variant apart stays")
            << QStringList{QStringLiteral("sr-Latn-RS"), QStringLiteral("sr-Latn"), QStringLiteral("sr")}
            << QStringLiteral("sr-Latn-RS,sr-Latn;q=0.9,sr;q=0.8");
        // "C" names no language, so the result is empty rather than a header containing "C".
        QTest::newRow("C locale leaves the default") << QStringList{QStringLiteral("C")} << QString();
        QTest::newRow("nothing") << QStringList{} << QString();
        QStringList many;
        for (const char *tag : {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "i1", "j1", "k1", "l1"})
            many << QString::fromLatin1(tag);
        // The tenth tag, j1, reaches 0.1. Going on would give k1 a weight of 0, which in HTTP
        // means "not acceptable", so k1 and l1 stay at 0.1.
        QTest::newRow("weights stop at 0.1")
            << many
            << QStringLiteral(
                   "a1,b1;q=0.9,c1;q=0.8,d1;q=0.7,e1;q=0.6,f1;q=0.5,g1;q=0.4,h1;q=0.3,i1;q=0.2,j1;q=0.1,k1;q=0.1,l1;q=0.1");
    }

    void acceptLanguage()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, header);
        QCOMPARE(acceptLanguageHeader(uiLanguages), header);
    }

    // The entry for all files comes last in each row, so a page's wishes never keep the user from
    // picking another file.
    void fileDialogFilters_data()
    {
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QStringList>("filters");
        const QString all = QStringLiteral("All files (*)");
        QTest::newRow("nothing named") << QStringList{} << QStringList{all};
        // Case and blanks are evened out before repeats are removed: .PDF and .pdf become one
        // *.pdf, and " .txt" becomes *.txt. The order of first mention is kept.
        QTest::newRow("extensions, any case, once each")
            << QStringList{QStringLiteral(".PDF"), QStringLiteral(" .txt"), QStringLiteral(".pdf")}
            << QStringList{QStringLiteral("Accepted files (*.pdf *.txt)"), all};
        QTest::newRow("a type") << QStringList{QStringLiteral("image/png")}
                                << QStringList{QStringLiteral("Accepted files (*.png)"), all};
        // A type without known extensions adds no pattern. With no pattern left, the whole
        // "Accepted files" entry is missing, rather than present with empty brackets.
        QTest::newRow("unknown type names nothing")
            << QStringList{QStringLiteral("x-nimbrel/none")} << QStringList{all};
    }

    void fileDialogFilters()
    {
        QFETCH(QStringList, accepted);
        QFETCH(QStringList, filters);
        QCOMPARE(fileDialogNameFilters(accepted), filters);
    }

    void fileDialogFiltersForATypeGroup()
    {
        // "image/*" stands for every image type the system knows.
        const QString filter = fileDialogNameFilters({QStringLiteral("image/*")}).first();
        // The full list depends on the type database, so a few common patterns are looked for
        // instead of comparing the whole text. If the group gave no patterns, first() would be the
        // entry for all files and these checks would fail.
        for (const char *pattern : {"*.png", "*.jpg", "*.gif"})
            QVERIFY2(filter.contains(QLatin1String(pattern)), qPrintable(filter));
        QVERIFY(!filter.contains(QLatin1String("*.pdf")));
    }

    // Several error numbers share one sentence, since the text tells the user what happened and
    // not which number was reported. Numbers without a sentence of their own get the general one.
    void loadFailureReasons_data()
    {
        QTest::addColumn<int>("netError");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << -102 << QStringLiteral("The server refused the connection.");
        QTest::newRow("name not resolved") << -105 << QStringLiteral("The address could not be found.");
        QTest::newRow("name resolution failed") << -137 << QStringLiteral("The address could not be found.");
        QTest::newRow("empty response")
            << -324 << QStringLiteral("The server closed the connection without answering.");
        QTest::newRow("reset") << -101
                               << QStringLiteral("The server closed the connection without answering.");
        QTest::newRow("engine timeout") << -118 << QStringLiteral("The server did not answer in time.");
        QTest::newRow("unreachable") << -109 << QStringLiteral("The server could not be reached.");
        QTest::newRow("offline") << -106 << QStringLiteral("This computer is not connected to a network.");
        // The certificate errors are a range, checked at both ends: -200 and -299 belong to it.
        // The row for -300 falls just outside and gets the general text.
        QTest::newRow("first certificate error")
            << -200 << QStringLiteral("The server's identity could not be verified.");
        QTest::newRow("last certificate error")
            << -299 << QStringLiteral("The server's identity could not be verified.");
        QTest::newRow("past the certificate errors")
            << -300 << QStringLiteral("The page could not be opened.");
        QTest::newRow("proxy down") << -130 << QStringLiteral("The proxy server could not be reached.");
        // Here the proxy itself was reached but made no connection to the address. That keeps
        // these four rows apart from "proxy down", where the proxy could not be reached.
        const QString notPassedOn = QStringLiteral(
            "The proxy server did not pass the connection on to this address.");
        QTest::newRow("tunnel refused") << -111 << notPassedOn;
        QTest::newRow("SOCKS5 refused") << -120 << notPassedOn;
        QTest::newRow("SOCKS5 host unreachable") << -121 << notPassedOn;
        QTest::newRow("tunnel answered otherwise") << -140 << notPassedOn;
        const QString proxySignIn = QStringLiteral(
            "The proxy server did not accept the user name and password.");
        QTest::newRow("proxy sign-in not accepted") << -127 << proxySignIn;
        QTest::newRow("proxy sign-in of no known kind") << -115 << proxySignIn;
        // This is a sign-in to the site, so the sentence leaves out the proxy that the two rows
        // before it name.
        QTest::newRow("sign-in asked for again and again")
            << -375 << QStringLiteral("The user name and password were not accepted.");
        QTest::newRow("unknown") << -2 << QStringLiteral("The page could not be opened.");
    }

    void loadFailureReasons()
    {
        QFETCH(int, netError);
        QFETCH(QString, reason);
        QCOMPARE(LoadFailure::reason(netError), reason);
    }

    void loadTimeoutIsOneMinute()
    {
        QCOMPARE(browserLoadTimeout, std::chrono::seconds(60));
        // The sentence is built from the duration passed in and stays in seconds: one minute reads
        // "60 seconds".
        QCOMPARE(LoadFailure::noAnswerReason(browserLoadTimeout),
                 QStringLiteral("No answer for 60 seconds."));
    }
};

// Creates a QCoreApplication, so the tests run without a display. The .moc file is included
// afterwards because a class with Q_OBJECT is defined in this .cpp file rather than in a header.
QTEST_GUILESS_MAIN(TestBrowser)
#include "tst_browser.moc"
