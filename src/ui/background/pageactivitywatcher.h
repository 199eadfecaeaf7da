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

    // `onScreen` tells whether the user sees the page of a key right now.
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
    void askPages();
    void take(const QString &key, QWebEnginePage *page, const QVariant &answer);
    void paceReports();

    KeptPageSet &m_pages;
    std::function<bool(const QString &)> m_onScreen;
    AnswerRules m_rules;
    QHash<QWebEnginePage *, AnswerActivity> m_activity;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
