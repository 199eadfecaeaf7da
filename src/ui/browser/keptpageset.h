#pragma once

#include "browser/keptpages.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>
#include <optional>
#include <vector>

// The pages of the main window's browser, one per key (a service, the registration page, the
// typed address), of which the view shows one. Hidden pages keep running for a while, are then
// frozen, and beyond the limit the least recently shown are discarded: the page and its
// renderer's memory go, its history is kept, and it is made anew from that history, loading
// the address it was on, when it is shown again.
//
// Discarding is done here rather than with the engine's own Discarded state: a page brought
// back from that state crashes the engine (its icon lookup uses a favicon manager that went with
// the old document) as soon as a view takes it. Seen on Qt WebEngine 6.4, and on 6.8 and 6.10
// too, where it comes less often: about one time in four on a busy machine.
class KeptPageSet : public QObject
{
    Q_OBJECT

public:
    // Makes the page of `key`, set up like every other page of the browser, owned by `owner`.
    using PageFactory = std::function<QWebEnginePage *(const QString &key, QObject *owner)>;

    KeptPageSet(PageFactory factory, KeptPagesLimits limits, QObject *parent = nullptr);

    // The live page kept for `key`, or null (none yet, or discarded).
    QWebEnginePage *existingPage(const QString &key) const;
    // The key of a live page of the set, empty for any other page.
    QString keyOf(const QWebEnginePage *page) const;
    // A page is kept for `key`, live or discarded.
    bool contains(const QString &key) const;
    bool isDiscarded(const QString &key) const;

    // The page of `key`, made new, made again from its history, or woken, ready for the view.
    QWebEnginePage *pageToShow(const QString &key);
    // The page of `key` is now the one on screen; every other page is planned again.
    void markShown(const QString &key);
    QString shownKey() const { return m_shownKey; }
    // Deletes the page of `key` (not the one shown) with its history: its account is gone.
    void forget(const QString &key);
    // Pages on screen beside the shown one (side by side in Compare): never hidden, frozen or
    // discarded while they are.
    void setAlsoOnScreen(const QStringList &keys);
    bool isOnScreen(const QString &key) const { return key == m_shownKey || m_alsoOnScreen.contains(key); }
    // The live pages (not discarded) by their keys.
    QList<std::pair<QString, QWebEnginePage *>> livePages() const;

    void setLimits(const KeptPagesLimits &limits);
    // Pages that must keep running while hidden besides what the engine itself reports (audio,
    // capture): a page with a running download, say.
    void setKeepsRunning(std::function<bool(QWebEnginePage *)> keepsRunning);
    // Plans every page again, for when what `setKeepsRunning` answers may have changed.
    void updateLifecycles();
    // What `setKeepsRunning` answers may be some time old (a page that began to stream its
    // answer a moment ago is not known to yet). When hidden pages fall due to be frozen, `check`
    // is asked to bring it up to date and to call `done` once it has; only pages that fell due
    // before that check began are frozen. Without a check the answer is taken as it is.
    using FreezeCheck = std::function<void(std::function<void()> done)>;
    void setCheckBeforeFreezing(FreezeCheck check);

signals:
    void pageMade(const QString &key, QWebEnginePage *page);
    void shownChanged(const QString &key);

private:
    struct Entry
    {
        QString key;
        QPointer<QWebEnginePage> page;
        qint64 lastShownMs = 0;
        // The history of a discarded page, from which it is made again.
        std::optional<QByteArray> history;
    };

    Entry *find(const QString &key);
    const Entry *find(const QString &key) const;
    QWebEnginePage *makePage(const QString &key);
    void discard(Entry &entry);
    bool isBusy(QWebEnginePage *page) const;
    PageLifecycle lifecycleOf(const Entry &entry) const;
    void freezeDue();

    PageFactory m_factory;
    KeptPagesLimits m_limits;
    std::function<bool(QWebEnginePage *)> m_keepsRunning;
    std::vector<Entry> m_entries;
    QString m_shownKey;
    QStringList m_alsoOnScreen;
    QElapsedTimer m_clock;
    QTimer m_freezeTimer;
    FreezeCheck m_freezeCheck;
    bool m_checking = false;
    // When the latest check before freezing began: pages due by then may be frozen.
    qint64 m_checkedAtMs = -1;
};
