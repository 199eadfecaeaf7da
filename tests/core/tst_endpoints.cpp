#include "app/endpoints.h"

#include <QTest>
#include <QUrlQuery>

namespace {

BuildSettings settings()
{
    BuildSettings s = BuildSettings::compiledDefaults();
    s.contentServer = QStringLiteral("https://content.example");
    s.registrationServer = QStringLiteral("https://register.example:3002");
    s.storeLookupServer = QStringLiteral("https://store.example");
    s.storeAppId = QStringLiteral("1234567890");
    s.donationAccount = QStringLiteral("ACC&1");
    return s;
}

} // namespace

class TestEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void registrationPageCarriesTheVersion_data()
    {
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version") << std::optional(QStringLiteral("0.75.3"))
                                 << QStringLiteral("https://register.example:3002/registration.html?os=macos&version=0.75.3");
        QTest::newRow("no version") << std::optional<QString>()
                                    << QStringLiteral("https://register.example:3002/registration.html?os=macos");
        QTest::newRow("empty version") << std::optional(QString())
                                       << QStringLiteral("https://register.example:3002/registration.html?os=macos");
        QTest::newRow("blank encoded") << std::optional(QStringLiteral("1.0 beta"))
                                       << QStringLiteral("https://register.example:3002/registration.html?os=macos&version=1.0%20beta");
    }

    void registrationPageCarriesTheVersion()
    {
        QFETCH(std::optional<QString>, version);
        QFETCH(QString, expected);
        const Endpoints endpoints(settings(), version);
        QCOMPARE(endpoints.registrationPageURL().toString(QUrl::FullyEncoded), expected);
        QVERIFY(endpoints.registrationPageURL().isValid());
    }

    void addressesJoinBaseAndPath()
    {
        const Endpoints endpoints(settings(), QStringLiteral("0.75.3"));
        QCOMPARE(endpoints.helpPageURL().toString(), QStringLiteral("https://content.example/Nimbrel/help/mac/help_mac_v0.75.xx.html"));
        QCOMPARE(endpoints.pendingNotificationsURL().toString(), QStringLiteral("https://register.example:3002/api/notifications/pending"));
        QCOMPARE(endpoints.appWhatsNewBaseURL().toString(), QStringLiteral("https://content.example/Nimbrel/mac_whatsnew/"));
        QCOMPARE(endpoints.privacyUsageDataURL().fragment(), QStringLiteral("usagedata"));
        QCOMPARE(endpoints.storeLookupURL().toString(), QStringLiteral("https://store.example/lookup?id=1234567890&country=us"));
        QCOMPARE(endpoints.storeProductURL().toString(), QStringLiteral("macappstore://store.example/app/id1234567890"));
        const QUrlQuery donation(endpoints.donationURL());
        QCOMPARE(donation.queryItemValue(QStringLiteral("business"), QUrl::FullyDecoded), QStringLiteral("ACC&1"));
        QCOMPARE(donation.queryItemValue(QStringLiteral("currency_code")), QStringLiteral("USD"));
        QCOMPARE(Endpoints::buildDate(), QStringLiteral("Aug 12, 2026"));
    }
};

QTEST_GUILESS_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
