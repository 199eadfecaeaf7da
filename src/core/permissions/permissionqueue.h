#pragma once

#include "permissions/permissionrules.h"
#include "permissions/sitepermission.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class SitePermissionStore;

// The buttons of a permission prompt, and whether it offers to remember the answer.
struct PermissionChoice
{
    QString allow;
    QString deny;
    bool offerRemember = true;
    // Whose page asks ("Chat — Work"), said above the question where one service has several
    // accounts, so that a grant is not given to the wrong one; empty: not said.
    QString whose;
};

// The permission questions of the pages, answered from a remembered decision at once or else
// put to the user, one prompt at a time and only over the page that asked: a hidden page's
// question waits until its page is shown, and goes when its page loads another document or
// closes. A remembered answer is kept only when the user ticked "remember" and answered.
// The pages are the browser's; this knows of them only what `Pages` tells.
class PermissionQueue : public QObject
{
    Q_OBJECT

public:
    enum class Answer { allowed, denied, dismissed };
    using Reply = std::function<void(Answer)>;

    struct Question
    {
        QPointer<QObject> page;
        QUrl origin;
        std::optional<SitePermission> permission; // none for a question of its own (nothing kept)
        QString text;
        PermissionChoice choice;
        Reply reply;
        std::optional<SitePermission> engineAsked; // the engine's requests, for their withdrawal
        quint64 id = 0;
    };

    struct Pages
    {
        // The page and the view its prompt is anchored to are still there.
        std::function<bool(const QObject *page)> canAsk;
        // Its view shows it now.
        std::function<bool(const QObject *page)> isShown;
        // The user clicked or typed in it just before it asked.
        std::function<bool(const QObject *page)> hasGesture;
    };

    PermissionQueue(SitePermissionStore &store, Pages pages, QObject *parent = nullptr);

    // `gestureSeen`: the question came with a gesture, checked when it arrived.
    void enqueue(Question question, bool gestureSeen = false);
    // Whether a question of `page` for `permission` of `origin` would be refused now unasked.
    bool refusesAtOnce(QObject *page, const QUrl &origin, SitePermission permission) const;
    // The page's questions go unasked (denied to the asker). Null: those of pages gone.
    void dropQuestionsOf(const QObject *page);
    // The page no longer wants `permission` for `origin`: its question goes without a reply.
    void withdraw(const QObject *page, const QUrl &origin, SitePermission permission);
    // A view shows another page now: a prompt for the page it showed waits.
    void viewChanged();
    // The user's answer to the question on screen; `remember` is the prompt's tick.
    void answer(Answer answer, bool remember);

    // The question on screen, if any.
    const Question *shownQuestion() const;
    qsizetype waitingCount() const { return m_waiting.size(); }

signals:
    // Put `question` to the user now, over its page.
    void promptWanted(const PermissionQueue::Question &question);
    // The prompt on screen goes unanswered (its question was dropped, or waits).
    void promptWithdrawn();

private:
    // `gestureSeen`: the question came with a gesture, checked when it arrived.
    std::optional<PermissionVerdict> verdictFor(const Question &question, bool gestureSeen) const;
    void withdrawPrompt();
    void showNextLater();
    void showNext();

    SitePermissionStore &m_store;
    Pages m_pages;
    PromptDismissals m_dismissals;
    QList<Question> m_waiting;
    quint64 m_shownId = 0; // the question on screen, 0 for none
    quint64 m_nextId = 1;
};
