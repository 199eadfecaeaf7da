#pragma once

#include "background/answeractivity.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class KeptPageSet;
class QWebEnginePage;

// Asks every running page of a window's browser, once a second (four times a second while one
// is busy, so that the end of an answer is seen soon after its quiet time), what its activity
// script counted, and follows each by the answer rule: a busy page keeps running while hidden, and a
// busy stretch that ends with an answer while the user does not see the page is announced.
// Frozen pages are not asked (they could not answer) and discarded ones are forgotten.
class PageActivityWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int reportIntervalMs = 1000;
    static constexpr int busyReportIntervalMs = 250;
    // How long the reports asked for before a freeze are waited for: a page that does not
    // answer by then is planned with what was known of it.
    static constexpr int freezeCheckWaitMs = 2000;

    // `onScreen` tells whether the user sees the page of a key right now. The watcher also
    // answers the set's check before freezing, with a report of every running page taken then.
    PageActivityWatcher(KeptPageSet &pages, std::function<bool(const QString &key)> onScreen,
                        QObject *parent = nullptr);

    // Gives `page` the activity scripts; before its first load.
    static void equip(QWebEnginePage *page);

    bool isBusy(QWebEnginePage *page) const;
    void setRules(const AnswerRules &rules) { m_rules = rules; }

signals:
    // A page went from idle to busy or back.
    void busyChanged();
    void answerReady(const QString &key);

private:
    // Asks every running page for its report; `answered` is called once each has answered
    // (or gone), or after `freezeCheckWaitMs`.
    void askPages(std::function<void()> answered = {});
    void take(const QString &key, QWebEnginePage *page, const QVariant &answer);
    void paceReports();

    KeptPageSet &m_pages;
    std::function<bool(const QString &)> m_onScreen;
    AnswerRules m_rules;
    QHash<QWebEnginePage *, AnswerActivity> m_activity;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
