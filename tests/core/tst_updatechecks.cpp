#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "app/updatechecks.h"
#include "managerstack.h"

#include <QSignalSpy>
#include <QTest>

// What the menu's checks do with their results, on the real managers without a window.
class TestUpdateChecks : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManagerStack> m_stack;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<UpdateChecks> m_checks;

private slots:
    void init()
    {
        m_stack = std::make_unique<ManagerStack>();
        QVERIFY(m_stack->started());
        // Held until the consent answer, the events logged can be read, and none leaves.
        m_stack->analytics.setEnabledDirectly(true);
        m_stack->analytics.holdUntilConsent();
        m_state = std::make_unique<AppState>(*m_stack->preferences, m_stack->analytics);
        m_checks = std::make_unique<UpdateChecks>(
            UpdateChecks::Managers{m_stack->sites, m_stack->updates, m_stack->settings, m_stack->analytics},
            *m_state);
    }

    void cleanup()
    {
        m_checks.reset();
        m_state.reset();
        m_stack.reset();
    }

    // A failure is said with the check's own message and asks for no sheet; any other result
    // asks for the What's New sheet of its kind, an offered update's data with it. Each
    // outcome is logged under its own word.
    void resultDecidesAlertOrSheet_data()
    {
        QTest::addColumn<bool>("listCheck"); // else the application's
        QTest::addColumn<int>("kind");       // the same numbering for both kinds of result
        QTest::addColumn<QString>("logged");
        QTest::newRow("list: update") << true << int(SiteListManager::CheckResult::updateAvailable)
                                      << QStringLiteral("update_available");
        QTest::newRow("list: current")
            << true << int(SiteListManager::CheckResult::current) << QStringLiteral("up_to_date");
        QTest::newRow("list: failed")
            << true << int(SiteListManager::CheckResult::networkError) << QStringLiteral("network_error");
        QTest::newRow("app: update") << false << int(AppUpdateManager::CheckResult::updateAvailable)
                                     << QStringLiteral("update_available");
        QTest::newRow("app: current")
            << false << int(AppUpdateManager::CheckResult::current) << QStringLiteral("up_to_date");
        QTest::newRow("app: failed") << false << int(AppUpdateManager::CheckResult::networkError)
                                     << QStringLiteral("network_error");
    }

    void resultDecidesAlertOrSheet()
    {
        QFETCH(bool, listCheck);
        QFETCH(int, kind);
        QFETCH(QString, logged);
        const QString message = QStringLiteral("The server could not be reached.");
        QSignalSpy failed(m_checks.get(), &UpdateChecks::checkFailed);
        if (listCheck) {
            SiteListManager::CheckResult result;
            result.kind = SiteListManager::CheckResult::Kind(kind);
            result.pendingData = "[{}]";
            result.whatsNewHTML = QStringLiteral("<p>new</p>");
            result.message = message;
            m_checks->listCheckEnded(result);
        } else {
            AppUpdateManager::CheckResult result;
            result.kind = AppUpdateManager::CheckResult::Kind(kind);
            result.whatsNewHTML = QStringLiteral("<p>new</p>");
            result.storeVersion = QStringLiteral("9.0");
            result.downloadURL = QUrl(QStringLiteral("https://example.invalid/nimbrel_9.0_amd64.deb"));
            result.message = message;
            m_checks->appCheckEnded(result);
        }

        const QList<AnalyticsEvent> events = m_stack->analytics.heldForConsent();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().name,
                 listCheck ? QStringLiteral("update_check_list") : QStringLiteral("update_check_app"));
        QVERIFY2(events.first().params.values().contains(logged), qPrintable(logged));

        const bool failure = logged == QLatin1String("network_error");
        QCOMPARE(failed.size(), failure ? 1 : 0);
        QCOMPARE(m_state->activeWhatsNew().has_value(), !failure);
        if (failure) {
            QCOMPARE(failed.first().first().toString(), message);
            return;
        }
        const WhatsNewContext context = *m_state->activeWhatsNew();
        const bool update = logged == QLatin1String("update_available");
        QCOMPARE(context.isSiteListUpdate, listCheck);
        QCOMPARE(context.isAppUpdate, !listCheck);
        QCOMPARE(context.whatsNewHTML, std::optional(QStringLiteral("<p>new</p>")));
        QCOMPARE(context.pendingSiteData.has_value(), listCheck && update);
        QCOMPARE(context.downloadURL.has_value(), !listCheck && update);
    }

    // A real check against the local server: a list server that answers 500 is a failure
    // said in the alert, and no sheet is asked for.
    void failedListCheckIsSaid()
    {
        m_stack->server.setDefaultResponse(TestHttpServer::json("{}", 500));
        QSignalSpy failed(m_checks.get(), &UpdateChecks::checkFailed);
        m_checks->checkList();
        QVERIFY(failed.wait(10000));
        QVERIFY(!failed.first().first().toString().isEmpty());
        QVERIFY(!m_state->activeWhatsNew());
    }
};

QTEST_GUILESS_MAIN(TestUpdateChecks)
#include "tst_updatechecks.moc"
