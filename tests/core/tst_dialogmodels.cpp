/*
 * Checks what stands behind the About, What's New, Settings and analytics consent dialogs without
 * opening a window. The What's New checks compare texts and HTML made from a context, while the
 * settings and consent checks apply a choice and then look at the stored settings, the analytics
 * switch and the events sent. Those events are caught by PageSink, which takes the place of the
 * analytics page: the manager hands messages to the bridge, the bridge runs a script, and the sink
 * reads the message back out of it. The event loop has to run before the events are compared,
 * which settle() sees to.
 */
#include "analytics/analyticsmanager.h"
#include "analytics/analyticspagebridge.h"
#include "buildconfig.h"
#include "platform/preferences.h"
#include "settings/abouttext.h"
#include "settings/settingsdialogmodel.h"
#include "settings/settingsmanager.h"
#include "testprofile.h"
#include "updates/whatsnewpage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Events as the analytics page receives them, with the switch state at each moment.
class PageSink
{
public:
    // Declared before the manager, which is given its address, so the bridge is built first and
    // destroyed last.
    AnalyticsPageBridge bridge;
    AnalyticsManager manager{QStringLiteral("1_rel"), QStringLiteral(NIMBREL_VERSION), &bridge, nullptr};
    // Grows in the order of arrival and is not emptied, so each test row creates a new sink.
    QStringList events;

    PageSink()
    {
        // The runner keeps a pointer to this object, so a sink has to stay where it was created.
        bridge.setScriptRunner([this](const QString &script) {
            // The script is a call around a JSON object: 21 characters stand before it and 2 after
            // it, 23 in all. If the call's wording changes, these numbers must follow, or the
            // parsing gives an empty object and no event is recorded.
            const QJsonObject message =
                QJsonDocument::fromJson(script.mid(21, script.size() - 23).toUtf8()).object();
            // Messages of other types are ignored.
            if (message.value(QStringLiteral("type")).toString() == QLatin1String("event")) {
                const QJsonObject params = message.value(QStringLiteral("params")).toObject();
                // An event is recorded as name and action, for example settings_changed:update.
                events << message.value(QStringLiteral("name")).toString() + QLatin1Char(':')
                              + params.value(QStringLiteral("event_action")).toString();
            }
        });
        // Goes through the page's start: the runner is already set, then the page reports ready
        // and after that configured. The event loop runs once so that anything queued by this is
        // handled before a test begins.
        manager.startWebView();
        bridge.handleMessage(QJsonObject{{QStringLiteral("type"), QStringLiteral("ready")}});
        bridge.handleMessage(QJsonObject{{QStringLiteral("type"), QStringLiteral("configured")}});
        QCoreApplication::processEvents();
    }

    QStringList settle()
    {
        // Handling one event may queue another, so a single round might return too early.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return events;
    }
};

class TestDialogModels : public QObject
{
    Q_OBJECT

private slots:
    // The About links are white on the themes whose backgrounds are dark.
    void aboutLinks_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("white");
        // The theme named default counts as one of the dark ones.
        QTest::newRow("default") << QStringLiteral("default") << true;
        // The theme name is compared without regard to case.
        QTest::newRow("Dark any case") << QStringLiteral("DARK") << true;
        QTest::newRow("light") << QStringLiteral("light") << false;
        QTest::newRow("nimbrel") << QStringLiteral("nimbrel") << false;
    }

    void aboutLinks()
    {
        QFETCH(QString, theme);
        QFETCH(bool, white);
        QCOMPARE(AboutText::linksAreWhite(theme), white);
    }

    void whatsNewTitlesAndStatus_data()
    {
        QTest::addColumn<int>("kind"); // 0 none, 1 list, 2 app
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status"); // "-": no line
        QTest::addColumn<bool>("hasUpdate");
        // A list update has no status line at all, which the test writes as a dash because the
        // column holds plain text.
        QTest::newRow("list update") << 1 << true << QString()
                                     << QStringLiteral("What's New \u2013 Service List")
                                     << QStringLiteral("-") << true;
        QTest::newRow("list current")
            << 1 << false << QString() << QStringLiteral("Service List \u2013 Up to Date")
            << QStringLiteral("Your service list is already up to date.") << false;
        QTest::newRow("app update with version")
            << 2 << true << QStringLiteral("0.76.0") << QStringLiteral("What's New \u2013 Nimbrel")
            << QStringLiteral("Version 0.76.0") << true;
        QTest::newRow("app update without version")
            << 2 << true << QString() << QStringLiteral("What's New \u2013 Nimbrel")
            << QStringLiteral("New version available") << true;
        // The literals join at compile time, so the expected text follows the version being built.
        QTest::newRow("app current") << 2 << false << QString()
                                     << QStringLiteral("Release Notes \u2013 Nimbrel")
                                     << QStringLiteral("Your app is up to date \u2014 v" NIMBREL_VERSION)
                                     << false;
        // Without a context the status line still speaks of a new version, while hasUpdate is
        // false. The two are worked out separately.
        QTest::newRow("no context") << 0 << false << QString() << QStringLiteral("What's New in Nimbrel")
                                    << QStringLiteral("New version available") << false;
    }

    void whatsNewTitlesAndStatus()
    {
        QFETCH(int, kind);
        QFETCH(bool, update);
        QFETCH(QString, version);
        QFETCH(QString, title);
        QFETCH(QString, status);
        QFETCH(bool, hasUpdate);
        std::optional<WhatsNewContext> context;
        // Kind 0 leaves the optional empty, which is the case without a context.
        if (kind) {
            context.emplace();
            context->isSiteListUpdate = kind == 1;
            context->hasSiteUpdate = kind == 1 && update;
            context->isAppUpdate = kind == 2;
            context->hasAppUpdate = kind == 2 && update;
            // An empty version leaves the field unset, which leads to the general line "New
            // version available".
            if (!version.isEmpty())
                context->availableAppVersion = version;
            context->archives = {{QUrl(QStringLiteral("https://c.example/a/1.html")), QStringLiteral("One")}};
        }
        // Entry 0 is the main page and the archived pages follow. One archive therefore makes two
        // entries, and no context leaves just the main page.
        const auto manifest = WhatsNewPage::manifest(context);
        QCOMPARE(WhatsNewPage::pageTitle(manifest, 0), title);
        QCOMPARE(
            WhatsNewPage::statusLine(context, QStringLiteral(NIMBREL_VERSION)).value_or(QStringLiteral("-")),
            status);
        QCOMPARE(WhatsNewPage::hasUpdate(context), hasUpdate);
        QCOMPARE(manifest.size(), kind ? 2 : 1);
        if (kind) {
            QCOMPARE(manifest.at(1).title, QStringLiteral("One"));
            // Index 5 is past the two entries and gives a general title instead of reading outside
            // the list.
            QCOMPARE(WhatsNewPage::pageTitle(manifest, 5), QStringLiteral("What's New"));
        }
    }

    // Tries the sources in their order of preference: the fetched page, then the file in the
    // resources folder, and a fixed sentence when there is neither.
    void mainPageSources()
    {
        TestProfile profile;
        WhatsNewContext context;
        // Placeholders are filled in only for the packaged file. A fetched page is passed on
        // unchanged, even if it contains one.
        context.whatsNewHTML = QStringLiteral("<p>{{VERSION}} as fetched</p>");
        QCOMPARE(WhatsNewPage::mainPageHTML(context, profile.resources(), QStringLiteral("1.0")),
                 QStringLiteral("<p>{{VERSION}} as fetched</p>"));
        // The new profile has no whatsnew.html yet, so this call reaches the fixed sentence. The
        // file is written only after it.
        context.whatsNewHTML = QString();
        QCOMPARE(WhatsNewPage::mainPageHTML(context, profile.resources(), QStringLiteral("1.0")),
                 QStringLiteral("<p>What's New content is not available.</p>"));
        // The version stands here twice to show that each occurrence is replaced, not just the
        // first.
        profile.writeFile(QStringLiteral("resources/whatsnew.html"),
                          "<h2>{{VERSION}}</h2>{{VERSION}} {{BUILD_DATE}}");
        QCOMPARE(WhatsNewPage::mainPageHTML(context, profile.resources(), QStringLiteral(NIMBREL_VERSION)),
                 QStringLiteral("<h2>" NIMBREL_VERSION "</h2>" NIMBREL_VERSION " Aug 12, 2026"));
    }

    void pageHTMLIsExact()
    {
        // The theme's style block is placed before the page's own style block, and the content
        // goes into the body as it is.
        const QString page = WhatsNewPage::pageHTML(
            QStringLiteral("<style id=\"theme-vars\">:root{}</style>"), QStringLiteral("<p>x</p>"));
        QVERIFY(page.startsWith(
            QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
                           "<style id=\"theme-vars\">:root{}</style>\n<style>\n  body {\n")));
        // One rule from the middle of the style sheet, compared with its spacing and line end.
        QVERIFY(page.contains(
            QStringLiteral("    .whatsnew .badge-enh  { background: #1a3a2a; color: #30d158; }\n")));
        QVERIFY(page.endsWith(QStringLiteral("</style>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>")));
        QCOMPARE(
            WhatsNewPage::loadingHTML(),
            QStringLiteral(
                "<p style=\"text-align:center; padding-top: 40px; color: var(--text-muted, #888);\">Loading\u2026</p>"));
    }

    void settingsConfirmOrder_data()
    {
        QTest::addColumn<QString>("storedAnalytics");
        QTest::addColumn<QString>("draftAnalytics");
        QTest::addColumn<QString>("draftTheme");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("nothing touched") << QStringLiteral("On") << QStringLiteral("On")
                                         << QStringLiteral("default") << QStringList() << true;
        // Both events are recorded although the draft turns analytics off, so the switch may go
        // off only after they have been sent.
        QTest::newRow("analytics off")
            << QStringLiteral("On") << QStringLiteral("Off") << QStringLiteral("default")
            << QStringList{QStringLiteral("analytics_toggled:disable"),
                           QStringLiteral("settings_changed:update")}
            << false;
        QTest::newRow("analytics on")
            << QStringLiteral("Off") << QStringLiteral("On") << QStringLiteral("default")
            << QStringList{QStringLiteral("analytics_toggled:enable")} << true;
        // A change that leaves analytics alone reports only the update.
        QTest::newRow("only the dialog theme")
            << QStringLiteral("On") << QStringLiteral("On") << QStringLiteral("chiseled_steel")
            << QStringList{QStringLiteral("settings_changed:update")} << true;
    }

    void settingsConfirmOrder()
    {
        QFETCH(QString, storedAnalytics);
        QFETCH(QString, draftAnalytics);
        QFETCH(QString, draftTheme);
        QFETCH(QStringList, events);
        QFETCH(bool, enabledAfter);
        TestProfile profile;
        SettingsManager settings(profile.folders());
        AppSettings stored = settings.settings();
        stored.AnalyticsEnabled = storedAnalytics;
        // Stores the starting state first, so that the file read below already holds it and the
        // draft is compared with saved settings.
        settings.update(stored);
        const QByteArray fileBefore = TestProfile::readFile(settings.settingsFileURL());
        PageSink sink;
        // Brings the switch in line with the stored setting without an event of its own; the row
        // "nothing touched" expects an empty list.
        sink.manager.setEnabledDirectly(AppSettings::isOn(storedAnalytics));

        AppSettings draft = stored;
        draft.AnalyticsEnabled = draftAnalytics;
        draft.DialogTheme = draftTheme;
        SettingsDialogModel::confirm(draft, settings, sink.manager);
        // "settings_changed" of an enabling change is dropped: analytics is still off then.
        QCOMPARE(sink.settle(), events);
        QCOMPARE(sink.manager.isEnabled(), enabledAfter);
        QCOMPARE(settings.settings(), draft);
        // Confirming without a change must leave the file the same byte for byte.
        if (draft == stored)
            QCOMPARE(TestProfile::readFile(settings.settingsFileURL()), fileBefore);
    }

    void consentChoices_data()
    {
        QTest::addColumn<bool>("wasOn");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("disable while on")
            << true << false << QStringList{QStringLiteral("analytics_toggled:disable")};
        // Nothing is recorded here, whereas turning analytics on in the settings dialog records
        // analytics_toggled:enable.
        QTest::newRow("enable while off") << false << true << QStringList();
        // Choosing what is already set still reports the choice.
        QTest::newRow("enable while on")
            << true << true << QStringList{QStringLiteral("analytics_toggled:enable")};
    }

    void consentChoices()
    {
        QFETCH(bool, wasOn);
        QFETCH(bool, enable);
        QFETCH(QStringList, events);
        TestProfile profile;
        SettingsManager settings(profile.folders());
        auto preferences = profile.openPreferences();
        PageSink sink;
        sink.manager.setEnabledDirectly(wasOn);
        // One call has to bring four things into line, all checked below: the events, the stored
        // setting, the running switch and the mark that the question was shown.
        AnalyticsConsent::choose(enable, settings, sink.manager, *preferences);
        QCOMPARE(sink.settle(), events);
        QCOMPARE(settings.settings().AnalyticsEnabled, enable ? QStringLiteral("On") : QStringLiteral("Off"));
        QCOMPARE(sink.manager.isEnabled(), enable);
        // The mark is set after a refusal as well as after consent.
        QCOMPARE(preferences->boolValue(PreferenceKeys::analyticsConsentShown), std::optional(true));
    }
};

QTEST_GUILESS_MAIN(TestDialogModels)
#include "tst_dialogmodels.moc"
