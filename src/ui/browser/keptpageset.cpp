#include "browser/keptpageset.h"

#include <QDataStream>
#include <QIODevice>
#include <QWebEngineHistory>

#include <limits>

namespace {

using EngineState = QWebEnginePage::LifecycleState;

} // namespace

KeptPageSet::KeptPageSet(PageFactory factory, KeptPagesLimits limits, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
    , m_limits(limits)
{
    m_clock.start();
    m_freezeTimer.setSingleShot(true);
    connect(&m_freezeTimer, &QTimer::timeout, this, &KeptPageSet::freezeDue);
}

KeptPageSet::Entry *KeptPageSet::find(const QString &key)
{
    for (Entry &entry : m_entries) {
        if (entry.key == key && (entry.page || entry.history))
            return &entry;
    }
    return nullptr;
}

const KeptPageSet::Entry *KeptPageSet::find(const QString &key) const
{
    return const_cast<KeptPageSet *>(this)->find(key);
}

QWebEnginePage *KeptPageSet::existingPage(const QString &key) const
{
    const Entry *entry = find(key);
    return entry ? entry->page.data() : nullptr;
}

QList<std::pair<QString, QWebEnginePage *>> KeptPageSet::livePages() const
{
    QList<std::pair<QString, QWebEnginePage *>> live;
    for (const Entry &entry : m_entries) {
        if (entry.page)
            live.append({entry.key, entry.page});
    }
    return live;
}

QString KeptPageSet::keyOf(const QWebEnginePage *page) const
{
    for (const Entry &entry : m_entries) {
        if (entry.page == page)
            return entry.key;
    }
    return {};
}

bool KeptPageSet::contains(const QString &key) const
{
    return find(key) != nullptr;
}

bool KeptPageSet::isDiscarded(const QString &key) const
{
    const Entry *entry = find(key);
    return entry && lifecycleOf(*entry) == PageLifecycle::Discarded;
}

QWebEnginePage *KeptPageSet::makePage(const QString &key)
{
    QWebEnginePage *page = m_factory(key, this);
    // What the engine reports about a hidden page (sound starts, a capture ends) can change
    // whether it may be frozen now.
    connect(page, &QWebEnginePage::recommendedStateChanged, this, &KeptPageSet::updateLifecycles);
    connect(page, &QWebEnginePage::recentlyAudibleChanged, this, &KeptPageSet::updateLifecycles);
    return page;
}

QWebEnginePage *KeptPageSet::pageToShow(const QString &key)
{
    Entry *entry = find(key);
    if (entry && !entry->history) {
        entry->page->setLifecycleState(EngineState::Active);
        return entry->page;
    }
    QWebEnginePage *page = makePage(key);
    if (entry) {
        // Restoring the history loads its current entry: the address the page was on.
        QDataStream in(*entry->history);
        in >> *page->history();
        entry->history.reset();
        entry->page = page;
    } else {
        m_entries.push_back({key, page, m_clock.elapsed(), std::nullopt});
    }
    // Told once the page is in the set: a receiver may already plan with it.
    emit pageMade(key, page);
    return page;
}

void KeptPageSet::discard(Entry &entry)
{
    QByteArray history;
    QDataStream out(&history, QIODevice::WriteOnly);
    out << *entry.page->history();
    entry.history = history;
    entry.page->deleteLater();
    entry.page = nullptr;
}

void KeptPageSet::forget(const QString &key)
{
    if (key == m_shownKey)
        return;
    for (Entry &entry : m_entries) {
        // Deleted now, not later: the page's profile can go only once its pages have.
        if (entry.key == key)
            delete entry.page.data();
    }
    std::erase_if(m_entries, [&key](const Entry &entry) { return entry.key == key; });
    updateLifecycles();
}

void KeptPageSet::markShown(const QString &key)
{
    const qint64 now = m_clock.elapsed();
    if (Entry *previous = find(m_shownKey); previous && m_shownKey != key)
        previous->lastShownMs = now;
    const bool changed = m_shownKey != key;
    m_shownKey = key;
    if (Entry *shown = find(key))
        shown->lastShownMs = now;
    for (Entry &entry : m_entries) {
        if (entry.page && !isOnScreen(entry.key))
            entry.page->setVisible(false);
    }
    updateLifecycles();
    if (changed)
        emit shownChanged(key);
}

void KeptPageSet::setAlsoOnScreen(const QStringList &keys)
{
    const qint64 now = m_clock.elapsed();
    for (Entry &entry : m_entries) {
        const bool leaves = m_alsoOnScreen.contains(entry.key) && !keys.contains(entry.key);
        if (leaves)
            entry.lastShownMs = now;
        if (leaves && entry.page && entry.key != m_shownKey)
            entry.page->setVisible(false);
    }
    m_alsoOnScreen = keys;
    updateLifecycles();
}

void KeptPageSet::setLimits(const KeptPagesLimits &limits)
{
    m_limits = limits;
    updateLifecycles();
}

void KeptPageSet::setKeepsRunning(std::function<bool(QWebEnginePage *)> keepsRunning)
{
    m_keepsRunning = std::move(keepsRunning);
    updateLifecycles();
}

void KeptPageSet::setCheckBeforeFreezing(FreezeCheck check)
{
    m_freezeCheck = std::move(check);
    m_checking = false;
    // Whatever fell due until now was planned without a check and stays as it is.
    m_checkedAtMs = m_clock.elapsed();
}

void KeptPageSet::freezeDue()
{
    if (!m_freezeCheck) {
        updateLifecycles();
        return;
    }
    if (m_checking)
        return;
    m_checking = true;
    QPointer<KeptPageSet> self(this);
    m_freezeCheck([self, began = m_clock.elapsed()] {
        if (!self || !self->m_checking)
            return;
        self->m_checking = false;
        self->m_checkedAtMs = began;
        self->updateLifecycles();
    });
}

bool KeptPageSet::isBusy(QWebEnginePage *page) const
{
    // The engine recommends keeping a hidden page active while it plays sound, captures the
    // microphone, camera or screen, or has the inspector open.
    return page->recentlyAudible() || page->recommendedState() == EngineState::Active
           || (m_keepsRunning && m_keepsRunning(page));
}

PageLifecycle KeptPageSet::lifecycleOf(const Entry &entry) const
{
    if (entry.history)
        return PageLifecycle::Discarded;
    switch (entry.page->lifecycleState()) {
    case EngineState::Discarded: return PageLifecycle::Discarded;
    case EngineState::Frozen: return PageLifecycle::Frozen;
    case EngineState::Active: break;
    }
    return PageLifecycle::Active;
}

void KeptPageSet::updateLifecycles()
{
    // A page deleted from outside (the window going away) is forgotten.
    std::erase_if(m_entries, [](const Entry &entry) { return !entry.page && !entry.history; });
    const qint64 now = m_clock.elapsed();
    QList<KeptPage> pages;
    for (const Entry &entry : m_entries) {
        const bool shown = entry.key == m_shownKey;
        // A page beside the shown one is in use as much as a busy one: it keeps running.
        const bool beside = !shown && m_alsoOnScreen.contains(entry.key);
        pages.append({entry.key, shown || beside ? now : entry.lastShownMs,
                      !shown && entry.page && (beside || isBusy(entry.page)), lifecycleOf(entry)});
    }
    // A page falls due to be frozen only as of the latest check, when there is one.
    const qint64 freezeNow = m_freezeCheck ? std::min(now, m_checkedAtMs) : now;
    const auto plan = plannedLifecycles(pages, m_shownKey, freezeNow, m_limits);
    for (Entry &entry : m_entries) {
        const PageLifecycle wanted = plan.value(entry.key, PageLifecycle::Active);
        if (wanted == lifecycleOf(entry))
            continue;
        if (wanted == PageLifecycle::Discarded)
            discard(entry);
        else
            entry.page->setLifecycleState(wanted == PageLifecycle::Frozen ? EngineState::Frozen
                                                                          : EngineState::Active);
    }
    for (KeptPage &page : pages)
        page.lifecycle = plan.value(page.key, page.lifecycle);
    if (const auto due = nextFreezeInMs(pages, m_shownKey, now, m_limits))
        m_freezeTimer.start(static_cast<int>(std::min<qint64>(*due, std::numeric_limits<int>::max())));
    else
        m_freezeTimer.stop();
}
