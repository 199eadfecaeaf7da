/*
 * Checks the rules for keeping browser pages alive in the background and for reaching services by
 * digit. plannedLifecycles decides which pages run, freeze or are discarded, nextFreezeInMs says
 * when to look again, and KeptPagesLimits supplies the bounds both use. routeForAddress picks the
 * page an address belongs to, and two further functions map digits to services. The functions get
 * their inputs as arguments, the current time included, so the tests need neither a browser nor a
 * clock.
 */
#include "accounts/serviceaccounts.h"
#include "browser/keptpages.h"

#include <QTest>

using Plan = QHash<QString, PageLifecycle>;
// These let the types serve as test table columns. Plan has to be an alias: the comma in
// QHash<QString, PageLifecycle> would split the macro's argument in two.
Q_DECLARE_METATYPE(QList<KeptPage>)
Q_DECLARE_METATYPE(Plan)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(PageRoute)
Q_DECLARE_METATYPE(std::optional<ServiceMenuEntry>)

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 minute = 60'000;
constexpr auto A = PageLifecycle::Active;
constexpr auto F = PageLifecycle::Frozen;
constexpr auto D = PageLifecycle::Discarded;

// The order differs from KeptPage, where busy comes before lifecycle; here lifecycle comes first
// because more rows set it. Left out, they mean a running page that isn't busy.
KeptPage page(const char *key, qint64 lastShownMs, PageLifecycle lifecycle = A, bool busy = false)
{
    return KeptPage{QString::fromLatin1(key), lastShownMs, busy, lifecycle};
}

} // namespace

class TestKeptPages : public QObject
{
    Q_OBJECT

private slots:
    void lifecycles_data()
    {
        QTest::addColumn<QList<KeptPage>>("pages");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<int>("keepLimit");
        QTest::addColumn<Plan>("expected");
        const qint64 t = 10 * minute;
        // This row and the next pin the edge of the delay: hidden for 59,999 ms a page still runs,
        // at exactly 60,000 ms it is frozen.
        QTest::newRow("hidden for less than the delay keeps running")
            << QList{page("a", t), page("b", t - minute + 1)} << u"a"_s << t << 4
            << Plan{{u"a"_s, A}, {u"b"_s, A}};
        QTest::newRow("hidden for the delay is frozen") << QList{page("a", t), page("b", t - minute)}
                                                        << u"a"_s << t << 4 << Plan{{u"a"_s, A}, {u"b"_s, F}};
        // Page a was last shown at 0, ten minutes ago, and comes in frozen; being the shown page,
        // it has to come out running.
        QTest::newRow("the shown page is never frozen, even when its time says so")
            << QList{page("a", 0, F), page("b", t)} << u"a"_s << t << 4 << Plan{{u"a"_s, A}, {u"b"_s, A}};
        // A busy page still counts towards the limit. Three pages against a limit of 2 means one
        // must go; b is the oldest but busy and a is shown, so c is discarded after only 1 ms
        // hidden.
        QTest::newRow("a busy page is neither frozen nor discarded")
            << QList{page("a", t), page("b", 0, A, true), page("c", t - 1)} << u"a"_s << t << 2
            << Plan{{u"a"_s, A}, {u"b"_s, A}, {u"c"_s, D}};
        QTest::newRow("beyond the limit the least recently shown goes")
            << QList{page("a", t), page("b", t - 3), page("c", t - 1), page("d", t - 2), page("e", t - 4)}
            << u"a"_s << t << 4 << Plan{{u"a"_s, A}, {u"b"_s, A}, {u"c"_s, A}, {u"d"_s, A}, {u"e"_s, D}};
        // Frozen pages count towards the limit too, so four pages against 2 lose the two oldest, b
        // at 0 and d at 1. Discarding wins over staying frozen.
        QTest::newRow("two over the limit: the two oldest go, frozen or not")
            << QList{page("a", t), page("b", 0, F), page("c", t - 1), page("d", 1, F)} << u"c"_s << t << 2
            << Plan{{u"a"_s, A}, {u"b"_s, D}, {u"c"_s, A}, {u"d"_s, D}};
        // Only a and c count here, which just fits the limit of 2; were b counted, c would be
        // discarded for nothing.
        QTest::newRow("a discarded page stays discarded and does not count")
            << QList{page("a", t), page("b", 0, D), page("c", t - 1)} << u"a"_s << t << 2
            << Plan{{u"a"_s, A}, {u"b"_s, D}, {u"c"_s, A}};
        // Once shown, b counts again, making three against 2. Its own time of 0 is the oldest but
        // the shown page is exempt, so a at t - 5 goes instead.
        QTest::newRow("showing a discarded page brings it back and pushes out the oldest")
            << QList{page("a", t - 5), page("b", 0, D), page("c", t - 1)} << u"b"_s << t << 2
            << Plan{{u"a"_s, D}, {u"b"_s, A}, {u"c"_s, A}};
        // Both times are equal, so only being shown decides which page stays.
        QTest::newRow("limit of one keeps only the shown page")
            << QList{page("a", t), page("b", t)} << u"b"_s << t << 1 << Plan{{u"a"_s, D}, {u"b"_s, A}};
    }

    void lifecycles()
    {
        QFETCH(QList<KeptPage>, pages);
        QFETCH(QString, shown);
        QFETCH(qint64, now);
        QFETCH(int, keepLimit);
        QFETCH(Plan, expected);
        KeptPagesLimits limits;
        limits.keepLimit = keepLimit;
        limits.freezeDelayMs = minute;
        QCOMPARE(plannedLifecycles(pages, shown, now, limits), expected);
    }

    void nextFreeze()
    {
        KeptPagesLimits limits;
        limits.freezeDelayMs = minute;
        const qint64 t = 10 * minute;
        // The soonest of the running hidden pages; frozen, busy and shown pages set no timer.
        const QList pages{page("shown", 0), page("soon", t - 50'000), page("later", t - 10'000),
                          page("frozen", 0, F), page("busy", 0, A, true)};
        // Page soon has been hidden for 50,000 of its 60,000 ms, leaving 10,000; later would have
        // 50,000 left, and the smaller wins.
        QCOMPARE(nextFreezeInMs(pages, QStringLiteral("shown"), t, limits), std::optional<qint64>(10'000));
        // A minute on, soon is 50,000 ms overdue. The answer is 0, not a negative delay, so it can
        // go straight into a timer.
        QCOMPARE(nextFreezeInMs(pages, QStringLiteral("shown"), t + minute, limits),
                 std::optional<qint64>(0));
        // With no page left to freeze the result is empty, which differs from 0, meaning freeze
        // now.
        QCOMPARE(nextFreezeInMs({page("shown", 0), page("frozen", 0, F)}, QStringLiteral("shown"), t, limits),
                 std::optional<qint64>());
    }

    // An entry holds the service's index, counted from 0, and the digits that open it. Digit 9
    // stands for the last service: with five services the fifth entry carries 5 and 9, and asking
    // for digit 9 gives no entry, or the same service would be listed twice.
    void goMenuEntries_data()
    {
        QTest::addColumn<int>("digit");
        QTest::addColumn<int>("count");
        QTest::addColumn<std::optional<ServiceMenuEntry>>("entry");
        using Entry = std::optional<ServiceMenuEntry>;
        QTest::newRow("first of five") << 1 << 5 << Entry(ServiceMenuEntry{0, {1}});
        QTest::newRow("last of five also carries nine") << 5 << 5 << Entry(ServiceMenuEntry{4, {5, 9}});
        QTest::newRow("past five") << 6 << 5 << Entry();
        QTest::newRow("nine of five has no entry of its own") << 9 << 5 << Entry();
        QTest::newRow("eighth of eight also carries nine") << 8 << 8 << Entry(ServiceMenuEntry{7, {8, 9}});
        QTest::newRow("nine of eight") << 9 << 8 << Entry();
        QTest::newRow("eighth of twelve") << 8 << 12 << Entry(ServiceMenuEntry{7, {8}});
        // With twelve services the last has no digit of its own, so 9 gets an entry, at index 11.
        // Entry 8 then carries 8 alone.
        QTest::newRow("nine of twelve is the last") << 9 << 12 << Entry(ServiceMenuEntry{11, {9}});
        QTest::newRow("no services") << 1 << 0 << Entry();
    }

    void goMenuEntries()
    {
        QFETCH(int, digit);
        QFETCH(int, count);
        QFETCH(std::optional<ServiceMenuEntry>, entry);
        QCOMPARE(serviceMenuEntry(digit, count), entry);
    }

    // A route is the key of the page to use and whether to show it as it is (true) or load the
    // address in it (false). Expected keys come from the same key functions the program uses, so
    // the rows test the choice of page, not how keys are spelled.
    void routes_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("urlMode");
        QTest::addColumn<bool>("firstUse");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("leavingURLMode");
        QTest::addColumn<QString>("account");
        QTest::addColumn<PageRoute>("route");
        const QUrl chat(u"https://chat.example/c"_s);
        const QString chatKey = BrowserPageKey::forService(chat);
        const QString otherKey = BrowserPageKey::forService(QUrl(u"https://other.example/"_s));
        QTest::newRow("choosing a service")
            << chat << false << false << otherKey << false << QString() << PageRoute{chatKey, true};
        QTest::newRow("its start address while its page is shown loads there")
            << chat << false << false << chatKey << false << QString() << PageRoute{chatKey, false};
        // The same address and shown page as the row above; only leaving URL mode turns a fresh
        // load into keeping the page.
        QTest::newRow("leaving URL mode with nothing loaded keeps the page")
            << chat << false << false << chatKey << true << QString() << PageRoute{chatKey, true};
        QTest::newRow("leaving URL mode from the typed page")
            << chat << false << false << BrowserPageKey::typedAddress << true << QString()
            << PageRoute{chatKey, true};
        QTest::newRow("typed address in URL mode, even a service's")
            << chat << true << false << chatKey << false << QString()
            << PageRoute{BrowserPageKey::typedAddress, false};
        // The context's registration address has no query, so the match has to ignore ?deleted=1.
        QTest::newRow("registration page with a query")
            << QUrl(u"https://reg.example:3002/register?deleted=1"_s) << false << false << chatKey << false
            << QString() << PageRoute{BrowserPageKey::registration, false};
        QTest::newRow("anything during first use")
            << QUrl(u"https://help.example/"_s) << false << true << QString() << false << QString()
            << PageRoute{BrowserPageKey::registration, false};
        QTest::newRow("a link from a dialog replaces the shown page")
            << QUrl(u"https://help.example/"_s) << false << false << chatKey << false << QString()
            << PageRoute{chatKey, false};
        // With no shown page to replace, the address gets a page under its own key.
        QTest::newRow("a link before any page is shown")
            << QUrl(u"https://help.example/"_s) << false << false << QString() << false << QString()
            << PageRoute{BrowserPageKey::forService(QUrl(u"https://help.example/"_s)), false};
        const QString workKey = AccountRules::pageKey(u"a1"_s);
        QTest::newRow("an account's entry opens a page of its own")
            << chat << false << false << otherKey << false << u"a1"_s << PageRoute{workKey, true};
        // The address is the same for the service and its account, so the account id has to tell
        // the pages apart; otherwise this would reload the service's own page.
        QTest::newRow("from the service's own page to its account")
            << chat << false << false << chatKey << false << u"a1"_s << PageRoute{workKey, true};
        QTest::newRow("the account's start address while its page is shown loads there")
            << chat << false << false << workKey << false << u"a1"_s << PageRoute{workKey, false};
        QTest::newRow("a link from a dialog replaces the account's page")
            << QUrl(u"https://help.example/"_s) << false << false << workKey << false << u"a1"_s
            << PageRoute{workKey, false};
    }

    void routes()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, urlMode);
        QFETCH(bool, firstUse);
        QFETCH(QString, shown);
        QFETCH(bool, leavingURLMode);
        QFETCH(QString, account);
        QFETCH(PageRoute, route);
        // Filled by position: the two addresses, the two strings and the flags could each be
        // swapped among themselves and still compile, so keep the order of PageRouteContext's
        // fields.
        const PageRouteContext context{urlMode,
                                       firstUse,
                                       QUrl(u"https://chat.example/c"_s),
                                       QUrl(u"https://reg.example:3002/register"_s),
                                       shown,
                                       leavingURLMode,
                                       account};
        const PageRoute actual = routeForAddress(url, context);
        QCOMPARE(actual.key, route.key);
        QCOMPARE(actual.showKeptAsIs, route.showKeptAsIs);
    }

    // The delay is written in seconds and kept in milliseconds, so " 90 " gives 90,000, blanks
    // ignored. Numbers out of range move to the nearest bound, 1 to 12 pages and 5 to 3,600
    // seconds, while a missing or unreadable value gives the default of 4 pages and 60 seconds.
    // The qint64 casts are needed because a value's type must match its column's.
    void limitsFromSettings_data()
    {
        QTest::addColumn<std::optional<QString>>("keep");
        QTest::addColumn<std::optional<QString>>("delay");
        QTest::addColumn<int>("keepLimit");
        QTest::addColumn<qint64>("freezeDelayMs");
        const std::optional<QString> none;
        QTest::newRow("missing") << none << none << 4 << qint64(60'000);
        QTest::newRow("written values") << std::optional(QStringLiteral("6"))
                                        << std::optional(QStringLiteral(" 90 ")) << 6 << qint64(90'000);
        QTest::newRow("below the bounds")
            << std::optional(QStringLiteral("0")) << std::optional(QStringLiteral("1")) << 1 << qint64(5'000);
        QTest::newRow("above the bounds")
            << std::optional(QStringLiteral("500")) << std::optional(QStringLiteral("99999999")) << 12
            << qint64(3'600'000);
        // 1m must be refused as a whole; read as 1 it would end up at the lower bound of 5,000 ms
        // instead of the default.
        QTest::newRow("not numbers") << std::optional(QStringLiteral("four"))
                                     << std::optional(QStringLiteral("1m")) << 4 << qint64(60'000);
    }

    void limitsFromSettings()
    {
        QFETCH(std::optional<QString>, keep);
        QFETCH(std::optional<QString>, delay);
        QFETCH(int, keepLimit);
        QFETCH(qint64, freezeDelayMs);
        const auto limits = KeptPagesLimits::fromSettings(keep, delay);
        QCOMPARE(limits.keepLimit, keepLimit);
        QCOMPARE(limits.freezeDelayMs, freezeDelayMs);
    }

    // Here 9 gives the last service whatever the count, 2 for three services, unlike the menu
    // entries above, where a short list has no separate 9. An empty list must give no index, not
    // -1.
    void shortcutDigits_data()
    {
        QTest::addColumn<int>("digit");
        QTest::addColumn<int>("count");
        QTest::addColumn<std::optional<int>>("index");
        QTest::newRow("first") << 1 << 5 << std::optional(0);
        QTest::newRow("eighth of ten") << 8 << 10 << std::optional(7);
        QTest::newRow("past the list") << 6 << 5 << std::optional<int>();
        QTest::newRow("nine is the last of ten") << 9 << 10 << std::optional(9);
        QTest::newRow("nine is the last of three") << 9 << 3 << std::optional(2);
        QTest::newRow("no services") << 9 << 0 << std::optional<int>();
        QTest::newRow("zero is not a service") << 0 << 5 << std::optional<int>();
    }

    void shortcutDigits()
    {
        QFETCH(int, digit);
        QFETCH(int, count);
        QFETCH(std::optional<int>, index);
        QCOMPARE(serviceIndexForDigit(digit, count), index);
    }
};

QTEST_GUILESS_MAIN(TestKeptPages)
#include "tst_keptpages.moc"
