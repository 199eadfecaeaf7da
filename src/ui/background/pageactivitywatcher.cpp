#include "background/pageactivitywatcher.h"

#include "background/pageactivityscripts.h"
#include "browser/keptpageset.h"
#include "browser/scriptmessagechannel.h"

#include <QWebEnginePage>

#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <memory>
#include <utility>

PageActivityWatcher::PageActivityWatcher(KeptPageSet &pages, std::function<bool(const QString &)> onScreen,
                                         QObject *parent)
    : QObject(parent)
    , m_pages(pages)
    , m_onScreen(std::move(onScreen))
{
    m_clock.start();
    m_timer.setInterval(reportIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { askPages(); });
    m_timer.start();
    // The set may outlive the watcher (they go with the window, in either order).
    m_pages.setCheckBeforeFreezing([self = QPointer(this)](std::function<void()> done) {
        if (self)
            self->askPages(std::move(done));
        else
            done();
    });
}

void PageActivityWatcher::equip(QWebEnginePage *page)
{
    // Top documents only: the answer is written in the page itself, and the hooks stay out of
    // frames of other origins.
    page->scripts().insert(userScript(QStringLiteral("nimbrel-activity-hooks"), PageActivityScripts::hooks(),
                                      QWebEngineScript::MainWorld, QWebEngineScript::DocumentCreation,
                                      false));
    page->scripts().insert(userScript(QStringLiteral("nimbrel-activity-counter"),
                                      PageActivityScripts::counter(), QWebEngineScript::ApplicationWorld,
                                      QWebEngineScript::DocumentCreation, false));
}

bool PageActivityWatcher::isBusy(QWebEnginePage *page) const
{
    return m_activity.value(page).busy;
}

void PageActivityWatcher::askPages(std::function<void()> answered)
{
    const auto live = m_pages.livePages();
    // Pages that went (discarded, closed) are forgotten; a busy one going counts as a change.
    bool lostBusy = false;
    for (auto it = m_activity.begin(); it != m_activity.end();) {
        const bool present = std::any_of(live.cbegin(), live.cend(), [page = it.key()](const auto &entry) {
            return entry.second == page;
        });
        if (present) {
            ++it;
            continue;
        }
        lostBusy = lostBusy || it.value().busy;
        it = m_activity.erase(it);
    }
    if (lostBusy) {
        paceReports();
        emit busyChanged();
    }
    // Shared by the answers: the last one to come (or the wait running out) calls `answered`.
    struct Waiting
    {
        int left = 0;
        std::function<void()> answered;
        void answer()
        {
            if (--left == 0 && answered)
                std::exchange(answered, {})();
        }
    };
    const auto waiting = std::make_shared<Waiting>(Waiting{1, std::move(answered)});
    for (const auto &[key, page] : live) {
        if (page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
            continue;
        QPointer<QWebEnginePage> guarded(page);
        QPointer<PageActivityWatcher> self(this);
        ++waiting->left;
        page->runJavaScript(PageActivityScripts::takeReport(), QWebEngineScript::ApplicationWorld,
                            [self, key = key, guarded, waiting](const QVariant &answer) {
                                if (self && guarded)
                                    self->take(key, guarded, answer);
                                waiting->answer();
                            });
    }
    if (waiting->answered)
        QTimer::singleShot(freezeCheckWaitMs, this, [waiting] {
            waiting->left = 1;
            waiting->answer();
        });
    waiting->answer();
}

void PageActivityWatcher::paceReports()
{
    const bool anyBusy = std::any_of(m_activity.cbegin(), m_activity.cend(),
                                     [](const AnswerActivity &activity) { return activity.busy; });
    m_timer.setInterval(anyBusy ? busyReportIntervalMs : reportIntervalMs);
}

void PageActivityWatcher::take(const QString &key, QWebEnginePage *page, const QVariant &answer)
{
    const auto report = PageActivityScripts::parseReport(answer, m_clock.elapsed());
    if (!report)
        return;
    const AnswerActivity before = m_activity.value(page);
    const AnswerStep step = advanceAnswerActivity(before, *report, m_onScreen && m_onScreen(key), m_rules);
    m_activity.insert(page, step.activity);
    if (before.busy != step.activity.busy) {
        paceReports();
        emit busyChanged();
    }
    if (step.answerReady)
        emit answerReady(key);
}
