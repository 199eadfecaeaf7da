/*
 * Answers permission questions by rule or lines them up for one prompt at a time. A question
 * enters through `enqueue`, which replies at once when `verdictFor` decides it; otherwise it waits
 * in `m_waiting` until `showNext` puts it on screen and `answer` takes it out. Prompt and question
 * are tied by id alone: `m_shownId` names the question, and 0 means no prompt. Withdrawing a
 * prompt leaves its question in the list, so it can be shown again unless the caller also removes
 * it.
 */
#include "permissions/permissionqueue.h"

#include "browser/navigation.h"
#include "permissions/sitepermissionstore.h"

PermissionQueue::PermissionQueue(SitePermissionStore &store, Pages pages, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_pages(std::move(pages))
{}

const PermissionQueue::Question *PermissionQueue::shownQuestion() const
{
    for (const Question &q : m_waiting) {
        if (m_shownId != 0 && q.id == m_shownId)
            return &q;
    }
    return nullptr;
}

std::optional<PermissionVerdict> PermissionQueue::verdictFor(const Question &question, bool gestureSeen) const
{
    if (!question.permission)
        return std::nullopt;
    // The same origin text must be used here as in `answer`, or stored decisions and dismissal
    // counts would not be found again.
    const QString origin = originOf(question.origin);
    return decidePermission({*question.permission,
                             [&](SitePermission p) { return m_store.decision(origin, p); },
                             gestureSeen || m_pages.hasGesture(question.page),
                             m_dismissals.tooOften(origin, *question.permission)});
}

bool PermissionQueue::refusesAtOnce(QObject *page, const QUrl &origin, SitePermission permission) const
{
    // A throwaway question without a reply: it is only judged, never queued. Passing no seen
    // gesture means that only one the page has right now counts.
    Question question;
    question.page = page;
    question.origin = origin;
    question.permission = permission;
    return verdictFor(question, false) == PermissionVerdict::deny;
}

void PermissionQueue::enqueue(Question question, bool gestureSeen)
{
    if (const auto verdict = verdictFor(question, gestureSeen);
        verdict && *verdict != PermissionVerdict::ask) {
        question.reply(*verdict == PermissionVerdict::allow ? Answer::allowed : Answer::denied);
        return;
    }
    question.id = m_nextId++;
    if (question.permission && !isRememberable(*question.permission))
        question.choice.offerRemember = false;
    m_waiting.append(std::move(question));
    showNext();
}

void PermissionQueue::withdrawPrompt()
{
    if (m_shownId == 0)
        return;
    m_shownId = 0;
    emit promptWithdrawn();
}

void PermissionQueue::showNextLater()
{
    // Queued, so the next prompt opens only after the caller, and whatever its replies set off,
    // has returned.
    QMetaObject::invokeMethod(this, &PermissionQueue::showNext, Qt::QueuedConnection);
}

void PermissionQueue::dropQuestionsOf(const QObject *page)
{
    // `shownQuestion` searches `m_waiting`, so this has to happen before the page's questions are
    // taken out.
    if (const Question *shown = shownQuestion(); shown && shown->page == page)
        withdrawPrompt();
    // They are all taken out before the first reply, so a reply that calls back into the queue no
    // longer finds them.
    QList<Question> dropped;
    for (qsizetype i = 0; i < m_waiting.size();) {
        if (m_waiting[i].page == page)
            dropped.append(m_waiting.takeAt(i));
        else
            ++i;
    }
    for (const Question &q : std::as_const(dropped)) {
        if (q.page)
            q.reply(Answer::denied); // the engine waits for every answer, even one too late
    }
    showNextLater();
}

void PermissionQueue::withdraw(const QObject *page, const QUrl &origin, SitePermission permission)
{
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        const Question &q = m_waiting[i];
        // Compares `engineAsked`, not `permission`, so a question that did not come from the
        // engine never matches.
        if (q.page != page || q.origin != origin || q.engineAsked != permission)
            continue;
        if (q.id == m_shownId)
            withdrawPrompt();
        m_waiting.removeAt(i);
        showNextLater();
        return;
    }
}

void PermissionQueue::viewChanged()
{
    if (const Question *shown = shownQuestion(); shown && !m_pages.isShown(shown->page))
        withdrawPrompt(); // the question itself waits for its page to be shown again
    showNext();
}

void PermissionQueue::showNext()
{
    if (m_shownId != 0)
        return;
    for (qsizetype i = 0; i < m_waiting.size();) {
        Question &next = m_waiting[i];
        if (!next.page || !m_pages.canAsk(next.page)) {
            m_waiting.removeAt(i); // the page or its view is gone: nobody is left to answer
            continue;
        }
        // An earlier answer in this queue may already decide this one; the gesture it came
        // with was seen when it arrived.
        if (const auto verdict = verdictFor(next, true); verdict && *verdict != PermissionVerdict::ask) {
            // Example: two pages of one origin ask for the camera, and the first is allowed with
            // "remember" ticked. The second is then allowed here without a prompt. `i` stays as it
            // is, because the next question moves into the freed place.
            const Question done = m_waiting.takeAt(i);
            done.reply(*verdict == PermissionVerdict::allow ? Answer::allowed : Answer::denied);
            continue;
        }
        if (!m_pages.isShown(next.page)) {
            ++i; // asked once its page is on screen, never over another page
            continue;
        }
        m_shownId = next.id;
        emit promptWanted(next);
        return;
    }
}

void PermissionQueue::answer(Answer answer, bool remember)
{
    // With no prompt up the id is 0, which matches no question, so a late answer changes nothing.
    const quint64 id = m_shownId;
    m_shownId = 0;
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (id == 0 || m_waiting[i].id != id)
            continue;
        const Question done = m_waiting.takeAt(i);
        // Counts and store are updated before the reply and before `showNext` runs, so the
        // questions still waiting are judged with this answer included.
        if (done.permission) {
            const QString origin = originOf(done.origin);
            if (answer == Answer::dismissed)
                m_dismissals.dismissed(origin, *done.permission);
            else
                m_dismissals.answered(origin, *done.permission);
            if (remember && answer != Answer::dismissed && done.choice.offerRemember)
                m_store.remember(origin, *done.permission, answer == Answer::allowed);
        }
        done.reply(answer);
        break;
    }
    showNextLater();
}
