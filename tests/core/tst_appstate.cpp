/*
 * Checks how AppState loads, changes and announces its state, each test body building its own
 * TestProfile, preferences and AnalyticsManager before the AppState that refers to them. Values
 * the state should start from are stored before it is constructed; afterwards the tests call its
 * setters and compare getters, signal counts and the events held by the analytics manager. The
 * slots ending in _data fill a table, and Qt Test runs the slot of the same name once for each
 * row. The address tests also pass the state to initialBrowserAddress, which picks between the
 * saved service and the registration page.
 */
#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "app/initialaddress.h"
#include "platform/preferences.h"
#include "testprofile.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Keeps the order and any repeats, so one list comparison shows both which events were logged and
// that none came twice.
QStringList eventNames(const AnalyticsManager &analytics)
{
    QStringList names;
    for (const AnalyticsEvent &event : analytics.heldEvents())
        names << event.name;
    return names;
}

const QUrl registration(QStringLiteral("https://register.example:3002/registration.html?os=macos"));

} // namespace

class TestAppState : public QObject
{
    Q_OBJECT

private slots:
    void firstUseComesFromTheStore_data()
    {
        // An invalid QVariant means the key is left out of the file, which a plain bool column
        // could not express.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("firstUse");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("true") << QVariant(true) << true;
        // Text that is no bool counts like an absent key, so first use stays true; only a stored
        // false ends it.
        QTest::newRow("not a bool") << QVariant(QStringLiteral("no")) << true;
    }

    void firstUseComesFromTheStore()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, firstUse);
        TestProfile profile;
        {
            // The inner scope matters: QSettings writes its pending changes when destroyed, so the
            // file is complete before openPreferences reads it.
            QSettings settings(profile.preferencesFile(), QSettings::IniFormat);
            if (stored.isValid())
                settings.setValue(PreferenceKeys::firstUse, stored);
        }
        auto preferences = profile.openPreferences();
        AnalyticsManager analytics(QStringLiteral("1.2_rel"), std::nullopt);
        AppState state(*preferences, analytics);
        QCOMPARE(state.isFirstUse(), firstUse);
    }

    void endingFirstUseLogsOnceAndAsksForConsent_data()
    {
        QTest::addColumn<QVariant>("consentShown");
        QTest::addColumn<bool>("asksForConsent");
        // Only a stored true keeps the consent question away; an absent key and a stored false
        // both lead to it.
        QTest::newRow("never answered") << QVariant() << true;
        QTest::newRow("answered") << QVariant(true) << false;
        QTest::newRow("stored false") << QVariant(false) << true;
    }

    void endingFirstUseLogsOnceAndAsksForConsent()
    {
        QFETCH(QVariant, consentShown);
        QFETCH(bool, asksForConsent);
        TestProfile profile;
        auto preferences = profile.openPreferences();
        if (consentShown.isValid())
            preferences->setBool(PreferenceKeys::analyticsConsentShown, consentShown.toBool());
        AnalyticsManager analytics(QStringLiteral("1.2_rel"), std::nullopt);
        // Set before the state changes, because the event is expected among the held ones right
        // after the first call below.
        analytics.setEnabledDirectly(true);
        AppState state(*preferences, analytics);
        QSignalSpy firstUseChanged(&state, &AppState::isFirstUseChanged);

        state.setFirstUse(false);
        // Repeating the same value must give neither a second signal nor a second event, hence the
        // count of 1 and the one-element list.
        state.setFirstUse(false);
        QCOMPARE(firstUseChanged.count(), 1);
        QCOMPARE(eventNames(analytics), QStringList{QStringLiteral("first_use")});
        QCOMPARE(analytics.heldEvents().first().params.value(QStringLiteral("event_category")).toString(),
                 QStringLiteral("user"));
        QCOMPARE(state.showAnalyticsConsent(), asksForConsent);
        // Writes the change out, so the preferences opened separately on the next line find it in
        // the profile and not just in this object.
        preferences->sync();
        QCOMPARE(profile.openPreferences()->boolValue(PreferenceKeys::firstUse), std::optional(false));
    }

    void returningToFirstUseForgetsTheService()
    {
        TestProfile profile;
        auto preferences = profile.openPreferences();
        preferences->setBool(PreferenceKeys::firstUse, false);
        preferences->setString(PreferenceKeys::siteIndex, QStringLiteral("A"));
        const QList<Site> sites{{QStringLiteral("A"), QStringLiteral("https://a.example/"), QString()}};
        AnalyticsManager analytics(QStringLiteral("1.2_rel"), std::nullopt);
        analytics.setEnabledDirectly(true);
        AppState state(*preferences, analytics);
        // Gives the state both things that the return to first use has to clear: a selected
        // address and, through siteIndex, a saved name that matches an entry in sites.
        state.setSelectedSiteURL(QUrl(QStringLiteral("https://a.example/")));
        QCOMPARE(state.savedServiceName(sites), std::optional(QStringLiteral("A")));

        state.setFirstUse(true);
        QVERIFY(state.isFirstUse());
        QVERIFY(state.selectedSiteURL().isEmpty());
        QVERIFY(!state.savedServiceName(sites).has_value());
        QVERIFY(!state.showAnalyticsConsent());
        QVERIFY(analytics.heldEvents().isEmpty()); // only the end of first use is logged
    }

    void initialAddress_data()
    {
        QTest::addColumn<bool>("firstUse");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QUrl>("expected");
        const QUrl a(QStringLiteral("https://a.example/start"));
        // The saved name would resolve to a.example, but first use takes precedence and opens the
        // registration page.
        QTest::newRow("first use") << true << QStringLiteral("A") << registration;
        QTest::newRow("saved service") << false << QStringLiteral("A") << a;
        QTest::newRow("saved service gone") << false << QStringLiteral("Gone") << registration;
        // Service names are matched by exact case: "a" does not find "A" and ends like a service
        // that has gone.
        QTest::newRow("case differs") << false << QStringLiteral("a") << registration;
        QTest::newRow("invalid address") << false << QStringLiteral("Broken") << registration;
        QTest::newRow("script address") << false << QStringLiteral("Script") << registration;
        QTest::newRow("nothing saved") << false << QString() << registration;
    }

    void initialAddress()
    {
        QFETCH(bool, firstUse);
        QFETCH(QString, saved);
        QFETCH(QUrl, expected);
        TestProfile profile;
        auto preferences = profile.openPreferences();
        preferences->setBool(PreferenceKeys::firstUse, firstUse);
        // An empty name leaves the key unset, so the last row runs without any saved service.
        if (!saved.isEmpty())
            preferences->setString(PreferenceKeys::siteIndex, saved);
        // The script entry parses as an address with a host, so its scheme has to rule it out; the
        // broken one has blanks in scheme and host and fails as an address.
        const QList<Site> sites{
            {QStringLiteral("A"), QStringLiteral("https://a.example/start"), QString()},
            {QStringLiteral("Broken"), QStringLiteral("ht tp://no host"), QString()},
            {QStringLiteral("Script"), QStringLiteral("javascript://a.example/%0Aalert(1)"), QString()}};
        AnalyticsManager analytics(QStringLiteral("1.2_rel"), std::nullopt);
        const AppState state(*preferences, analytics);
        QCOMPARE(initialBrowserAddress(state, sites, registration), expected);
        // What does not open first is not remembered either: the selector falls back alike.
        if (!firstUse)
            QCOMPARE(state.savedServiceName(sites).has_value(), expected != registration);
    }

    void settersNotifyOnlyOnChange()
    {
        TestProfile profile;
        auto preferences = profile.openPreferences();
        AnalyticsManager analytics(QStringLiteral("1.2_rel"), std::nullopt);
        AppState state(*preferences, analytics);
        QSignalSpy title(&state, &AppState::titleChanged);
        QSignalSpy urlMode(&state, &AppState::isURLModeChanged);
        QSignalSpy whatsNew(&state, &AppState::activeWhatsNewChanged);
        state.setTitle(QStringLiteral("T"));
        state.setTitle(QStringLiteral("T"));
        state.setIsURLMode(true);
        state.setIsURLMode(true);
        // True, true, false makes two changes, since the repeated true is ignored.
        state.setIsURLMode(false);
        // Both contexts are default-constructed, so content cannot tell them apart. Passing this
        // one twice notifies once and the separate one notifies again, which makes 2.
        const WhatsNewContext context;
        state.setActiveWhatsNew(context);
        state.setActiveWhatsNew(context);
        state.setActiveWhatsNew(WhatsNewContext()); // a fresh context is a new dialog
        QCOMPARE(title.count(), 1);
        QCOMPARE(urlMode.count(), 2);
        QCOMPARE(whatsNew.count(), 2);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
