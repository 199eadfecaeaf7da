#include "accounts/accountbook.h"
#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "managerstack.h"
#include "services/serviceselection.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <utility>

using Opened = QList<std::pair<QUrl, OpenOrigin>>;

// Choosing a service and entering or leaving URL mode, on the real managers without a window.
class TestServiceSelection : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManagerStack> m_stack;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ServiceSelection> m_selection;
    Opened m_opened; // what the selection asked the browser to open, in order

    const QUrl one{QStringLiteral("https://one.example/chat")};
    const QUrl two{QStringLiteral("https://two.example/")};

    // A fresh selection over the services One and Two, first use over unless `firstUse`.
    void start(bool firstUse = false)
    {
        m_selection.reset();
        m_state = std::make_unique<AppState>(*m_stack->preferences, m_stack->analytics);
        m_state->setFirstUse(firstUse);
        m_opened.clear();
        m_selection = std::make_unique<ServiceSelection>(
            m_stack->sites, *m_state,
            [this](const QUrl &address, OpenOrigin origin) {
                m_opened.append({address, origin});
            },
            *m_stack->preferences, m_stack->analytics);
    }

    // What was opened since the last look.
    Opened takeOpened() { return std::exchange(m_opened, {}); }

private slots:
    void init()
    {
        m_stack = std::make_unique<ManagerStack>();
        QVERIFY(m_stack->started());
        m_stack->sites.applyPendingSiteData(
            TestProfile::siteList({{QStringLiteral("One"), one}, {QStringLiteral("Two"), two}}));
        QCOMPARE(m_stack->sites.sites().size(), 2);
        // Held until the consent answer, the events logged can be read, and none leaves.
        m_stack->analytics.setEnabledDirectly(true);
        m_stack->analytics.holdUntilConsent();
        start();
    }

    void cleanup()
    {
        m_selection.reset();
        m_state.reset();
        m_stack.reset();
    }

    // The service at an index of the menu: chosen, remembered, logged and opened; leaving URL
    // mode first. Out of range, or during first use, nothing happens.
    void showServiceAt_data()
    {
        QTest::addColumn<bool>("firstUse");
        QTest::addColumn<bool>("inURLMode");
        QTest::addColumn<int>("index");
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::newRow("first") << false << false << 0 << std::optional(QStringLiteral("One"));
        QTest::newRow("second") << false << false << 1 << std::optional(QStringLiteral("Two"));
        QTest::newRow("from URL mode") << false << true << 1 << std::optional(QStringLiteral("Two"));
        QTest::newRow("past the end") << false << false << 2 << std::optional<QString>();
        QTest::newRow("negative") << false << false << -1 << std::optional<QString>();
        QTest::newRow("during first use") << true << false << 0 << std::optional<QString>();
    }

    void showServiceAt()
    {
        QFETCH(bool, firstUse);
        QFETCH(bool, inURLMode);
        QFETCH(int, index);
        QFETCH(std::optional<QString>, selected);
        start(firstUse);
        const int eventsBefore = m_stack->analytics.heldForConsent().size();
        if (inURLMode)
            m_state->setIsURLMode(true);
        QVERIFY(m_selection->includesServicePlaceholder());
        m_selection->showServiceAt(index);
        QCOMPARE(m_selection->selectedSiteID(), selected);
        QVERIFY(!m_state->isURLMode());
        QVERIFY(!m_selection->isEditingURL());
        const QUrl start = !selected ? QUrl() : *selected == QLatin1String("One") ? one : two;
        QCOMPARE(takeOpened(), (selected ? Opened{{start, OpenOrigin::serviceMenu}} : Opened{}));
        QCOMPARE(m_state->selectedSiteURL(), start);
        QCOMPARE(m_selection->includesServicePlaceholder(), !selected);
        QCOMPARE(m_stack->preferences->stringValue(PreferenceKeys::siteIndex), selected);
        const QList<AnalyticsEvent> events = m_stack->analytics.heldForConsent().mid(eventsBefore);
        QCOMPARE(std::count_if(
                     events.cbegin(), events.cend(),
                     [](const AnalyticsEvent &e) { return e.name == QLatin1String("service_selected"); }),
                 selected ? 1 : 0);
    }

    // URL mode keeps the service chosen before and shows it again on leaving, by Escape or by
    // the shortcut switching it off; the bar's text goes. An address typed is opened.
    void urlModeComesBackToTheService_data()
    {
        QTest::addColumn<std::optional<QString>>("chosenBefore");
        QTest::addColumn<bool>("byShortcut"); // else Escape
        QTest::newRow("Escape") << std::optional(QStringLiteral("Two")) << false;
        QTest::newRow("shortcut") << std::optional(QStringLiteral("Two")) << true;
        QTest::newRow("no service before, Escape") << std::optional<QString>() << false;
        QTest::newRow("no service before, shortcut") << std::optional<QString>() << true;
    }

    void urlModeComesBackToTheService()
    {
        QFETCH(std::optional<QString>, chosenBefore);
        QFETCH(bool, byShortcut);
        if (chosenBefore)
            m_selection->choose(chosenBefore);
        QSignalSpy editing(m_selection.get(), &ServiceSelection::editingBegan);
        m_state->setIsURLMode(true);
        QCOMPARE(editing.size(), 1);
        QVERIFY(m_selection->isEditingURL());
        QCOMPARE(m_state->urlModeRestoredSiteID(), chosenBefore);

        takeOpened();
        m_state->setUrlModeBarText(QStringLiteral("https://typed.example/page"));
        m_selection->submitURL();
        QCOMPARE(takeOpened(),
                 (Opened{{QUrl(QStringLiteral("https://typed.example/page")), OpenOrigin::urlBar}}));

        if (byShortcut)
            m_state->setIsURLMode(false);
        else
            m_selection->exitURLMode();
        QVERIFY(!m_state->isURLMode());
        QVERIFY(!m_selection->isEditingURL());
        QCOMPARE(m_state->urlModeBarText(), QString());
        QCOMPARE(m_state->urlModeRestoredSiteID(), std::nullopt);
        QCOMPARE(m_selection->selectedSiteID(), chosenBefore);
        QCOMPARE(takeOpened(), (chosenBefore ? Opened{{two, OpenOrigin::urlModeLeft}} : Opened{}));
    }

    // A further account is an entry of its own right after its service: choosing it names the
    // account, remembers the service, and opens the service's start page; URL mode comes back
    // to it; once it is removed, the service's own entry is chosen again.
    void anAccountIsChosenLikeItsService()
    {
        AccountBook accounts{QString()};
        const auto work = accounts.add(QStringLiteral("One"), QStringLiteral("Work"));
        QVERIFY(work);
        m_selection->setAccounts(&accounts);
        const QList<SelectorEntry> entries = m_selection->entries();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(1).accountId, work->id);
        const QString workEntry = selectorEntryId(entries.at(1));
        const int eventsBefore = m_stack->analytics.heldForConsent().size();

        m_selection->showEntryAt(1, OpenOrigin::serviceShortcut);
        QCOMPARE(m_selection->selectedSiteID(), std::optional(workEntry));
        QCOMPARE(m_state->selectedAccountID(), work->id);
        QCOMPARE(takeOpened(), (Opened{{one, OpenOrigin::serviceShortcut}}));
        QCOMPARE(m_stack->preferences->stringValue(PreferenceKeys::siteIndex),
                 std::optional(QStringLiteral("One")));
        const QList<AnalyticsEvent> events = m_stack->analytics.heldForConsent().mid(eventsBefore);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0).name, QStringLiteral("service_selected"));

        m_state->setIsURLMode(true);
        m_state->setSelectedAccountID(QString()); // so that leaving URL mode must name it again
        m_selection->exitURLMode();
        QCOMPARE(m_selection->selectedSiteID(), std::optional(workEntry));
        QCOMPARE(m_state->selectedAccountID(), work->id);
        QCOMPARE(takeOpened(), (Opened{{one, OpenOrigin::urlModeLeft}}));

        // A new list keeps the account of the remembered service chosen.
        m_stack->sites.applyPendingSiteData(
            TestProfile::siteList({{QStringLiteral("One"), one}, {QStringLiteral("Two"), two}}));
        QCOMPARE(m_selection->selectedSiteID(), std::optional(workEntry));

        QVERIFY(accounts.remove(work->id));
        QCOMPARE(m_selection->selectedSiteID(), std::optional(QStringLiteral("One")));
        QCOMPARE(m_state->selectedAccountID(), QString());
        QCOMPARE(m_selection->entries().size(), 2);
    }

    // Choosing a service from URL mode shows it at once: the service chosen before URL mode
    // comes back only when it is the one chosen, and then only once.
    void aChoiceFromURLModeMakesNoDetour_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<Opened>("opened");
        QTest::newRow("another service") << 0 << Opened{{one, OpenOrigin::serviceShortcut}};
        QTest::newRow("the service before") << 1 << Opened{{two, OpenOrigin::urlModeLeft}};
    }

    void aChoiceFromURLModeMakesNoDetour()
    {
        QFETCH(int, index);
        QFETCH(Opened, opened);
        m_selection->choose(QStringLiteral("Two"));
        m_state->setIsURLMode(true);
        takeOpened();
        m_selection->showServiceAt(index, OpenOrigin::serviceShortcut);
        QCOMPARE(takeOpened(), opened);
        QVERIFY(!m_state->isURLMode());
        QCOMPARE(m_selection->selectedSiteID(),
                 std::optional(index == 0 ? QStringLiteral("One") : QStringLiteral("Two")));
    }

    // Nothing typed, or nothing that makes an address, opens nothing.
    void anEmptyAddressOpensNothing()
    {
        m_state->setIsURLMode(true);
        for (const QString &typed : {QString(), QStringLiteral("   ")}) {
            m_state->setUrlModeBarText(typed);
            m_selection->submitURL();
            QCOMPARE(takeOpened(), Opened{});
        }
    }

    // The service remembered is chosen again when the list comes (or comes back); the return
    // of first use forgets it and offers the placeholder again.
    void theRememberedServiceFollowsTheListAndFirstUse()
    {
        m_selection->choose(QStringLiteral("Two"));
        start(); // the next run
        QCOMPARE(m_selection->selectedSiteID(), std::optional(QStringLiteral("Two")));
        QVERIFY(!m_selection->includesServicePlaceholder());
        QCOMPARE(m_state->selectedSiteURL(), two);

        m_stack->sites.applyPendingSiteData(TestProfile::siteList({{QStringLiteral("One"), one}}));
        QVERIFY(m_selection->includesServicePlaceholder()); // Two is not offered any more

        QSignalSpy changed(m_selection.get(), &ServiceSelection::changed);
        m_state->setFirstUse(true);
        QVERIFY(changed.size() >= 1);
        QCOMPARE(m_selection->selectedSiteID(), std::nullopt);
        QVERIFY(m_selection->includesServicePlaceholder());
    }
};

QTEST_GUILESS_MAIN(TestServiceSelection)
#include "tst_serviceselection.moc"
