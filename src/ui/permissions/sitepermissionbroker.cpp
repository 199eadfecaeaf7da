#include "permissions/sitepermissionbroker.h"

#include "browser/navigation.h"
#include "permissions/enginepermissions.h"
#include "permissions/permissionprompt.h"
#include "permissions/sitepermissionstore.h"
#include "permissions/usergestures.h"

#include <QWebEngineView>

namespace {

bool isCapture(SitePermission permission)
{
    switch (permission) {
    case SitePermission::microphone:
    case SitePermission::camera:
    case SitePermission::cameraAndMicrophone:
    case SitePermission::screenSharing: return true;
    default: return false;
    }
}

QWebEngineView *anchorOf(const QWebEnginePage *page)
{
    return page ? qobject_cast<QWebEngineView *>(
               page->property("nimbrelPromptAnchor").value<QPointer<QWidget>>().data())
                : nullptr;
}

} // namespace

SitePermissionBroker::SitePermissionBroker(SitePermissionStore &store, UserGestures &gestures,
                                           QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_gestures(gestures)
{
    connect(&store, &SitePermissionStore::decisionsChanged, this, &SitePermissionBroker::tellEngine);
}

void SitePermissionBroker::setPageNamer(std::function<QString(const QWebEnginePage *page)> whose)
{
    m_whose = std::move(whose);
}

void SitePermissionBroker::tellEngine()
{
    // The engine's own record follows the remembered decisions: after a restart a page reads
    // "granted" at once, and after a removal in Settings it reads "default" again rather than
    // the answer of earlier in the run.
    m_pages.removeAll(nullptr);
    if (m_pages.isEmpty())
        return;
    QWebEnginePage *page = m_pages.first(); // the record is the profile's, shared by its pages
    QList<SitePermissionDecision> kept;
    for (const SitePermissionDecision &d : m_store.decisions()) {
        if (EnginePermissions::engineKeeps(d.permission))
            kept.append(d);
    }
    for (const SitePermissionDecision &was : std::as_const(m_toldEngine)) {
        if (!kept.contains(was) && !m_store.decision(was.origin, was.permission))
            EnginePermissions::setKept(page, QUrl(was.origin), was.permission, std::nullopt);
    }
    for (const SitePermissionDecision &d : std::as_const(kept))
        EnginePermissions::setKept(page, QUrl(d.origin), d.permission, d.allowed);
    m_toldEngine = kept;
}

void SitePermissionBroker::attach(QWebEnginePage *page, QWidget *view)
{
    page->setProperty("nimbrelPromptAnchor", QVariant::fromValue(QPointer<QWidget>(view)));
    m_gestures.watch(page);
    const bool first = m_pages.isEmpty();
    m_pages.append(page);
    if (first) {
        EnginePermissions::keepDecisionsInMemory(page);
        tellEngine();
    }
    QPointer<QWebEnginePage> target(page);
    EnginePermissions::watch(
        page, this,
        [this, target](EnginePermissions::Request request) { onEngineRequest(target, std::move(request)); },
        [this, page](const QUrl &origin, SitePermission permission) {
            onEngineWithdrawn(page, origin, permission);
        });
    // A question belongs to the document that asked it.
    connect(page, &QWebEnginePage::loadStarted, this, [this, page] { dropRequestsOf(page); });
    connect(page, &QObject::destroyed, this, [this] { dropRequestsOf(nullptr); });
}

void SitePermissionBroker::dropPrompt()
{
    if (m_prompt) {
        m_prompt->disconnect(this);
        m_prompt->hide();
        m_prompt->deleteLater();
    }
    m_prompt = nullptr;
    m_promptedId = 0;
}

SitePermissionBroker::Request *SitePermissionBroker::promptedRequest()
{
    for (Request &r : m_waiting) {
        if (m_prompt && r.id == m_promptedId)
            return &r;
    }
    return nullptr;
}

void SitePermissionBroker::dropRequestsOf(QWebEnginePage *page)
{
    // Null: the requests of pages that are gone.
    m_capturesChosen.removeAll(page);
    if (const Request *shown = promptedRequest(); shown && shown->page == page)
        dropPrompt();
    QList<Request> dropped;
    for (qsizetype i = 0; i < m_waiting.size();) {
        if (m_waiting[i].page == page)
            dropped.append(m_waiting.takeAt(i));
        else
            ++i;
    }
    for (const Request &r : std::as_const(dropped)) {
        if (r.page)
            r.reply(Answer::denied); // the engine waits for every answer, even one too late
    }
    QMetaObject::invokeMethod(this, &SitePermissionBroker::showNext, Qt::QueuedConnection);
}

void SitePermissionBroker::viewChanged()
{
    if (const Request *shown = promptedRequest(); shown && !isShown(*shown))
        dropPrompt(); // the request itself waits for its page to be shown again
    showNext();
}

void SitePermissionBroker::onEngineRequest(QPointer<QWebEnginePage> page, EnginePermissions::Request request)
{
    if (!request.permission) {
        request.answer(false);
        return;
    }
    const SitePermission permission = *request.permission;
    const QUrl origin = request.origin;
    const auto reply = [this, page, origin, permission, answer = std::move(request.answer)](Answer given) {
        answer(given == Answer::allowed);
        if (!page)
            return;
        // Closed unanswered: denied this once, and an origin whose state the engine keeps reads
        // "prompt" again.
        if (given == Answer::dismissed && EnginePermissions::engineKeeps(permission))
            EnginePermissions::setKept(page, origin, permission, std::nullopt);
        if (given == Answer::allowed && isCapture(permission))
            emit captureAllowed(page, origin, permission);
    };
    const bool chosenInOurDialog = permission == SitePermission::screenSharing
                                   && m_capturesChosen.removeOne(page);
    enqueue({page, origin, permission, permissionQuestion(origin, permission), {}, reply, permission},
            chosenInOurDialog);
}

void SitePermissionBroker::onEngineWithdrawn(QWebEnginePage *page, const QUrl &origin,
                                             SitePermission permission)
{
    // The page no longer wants it: a waiting request goes unasked, a shown prompt goes away.
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        const Request &r = m_waiting[i];
        if (r.page != page || r.origin != origin || r.engineAsked != permission)
            continue;
        if (m_prompt && r.id == m_promptedId)
            dropPrompt();
        m_waiting.removeAt(i);
        QMetaObject::invokeMethod(this, &SitePermissionBroker::showNext, Qt::QueuedConnection);
        return;
    }
}

void SitePermissionBroker::request(QWebEnginePage *page, const QUrl &origin, SitePermission permission,
                                   Reply reply)
{
    enqueue({page,
             origin,
             permission,
             permissionQuestion(origin, permission),
             {},
             std::move(reply),
             std::nullopt});
}

void SitePermissionBroker::ask(QWebEnginePage *page, const QUrl &origin, const QString &question,
                               const PermissionPrompt::Choice &choice,
                               std::optional<SitePermission> remembered, Reply reply)
{
    enqueue({page, origin, remembered, question, choice, std::move(reply), std::nullopt});
}

std::optional<PermissionVerdict> SitePermissionBroker::verdictFor(const Request &request,
                                                                  bool gestureSeen) const
{
    if (!request.permission)
        return std::nullopt;
    const QString origin = originOf(request.origin);
    return decidePermission({*request.permission,
                             [&](SitePermission p) { return m_store.decision(origin, p); },
                             gestureSeen || m_gestures.hasGesture(request.page),
                             m_dismissals.tooOften(origin, *request.permission)});
}

bool SitePermissionBroker::refusesAtOnce(QWebEnginePage *page, const QUrl &origin,
                                         SitePermission permission) const
{
    const Request request{page, origin, permission, {}, {}, {}, std::nullopt};
    return verdictFor(request, false) == PermissionVerdict::deny;
}

void SitePermissionBroker::captureChosen(QWebEnginePage *page)
{
    if (!m_capturesChosen.contains(page))
        m_capturesChosen.append(page);
}

void SitePermissionBroker::enqueue(Request request, bool gestureSeen)
{
    if (const auto verdict = verdictFor(request, gestureSeen);
        verdict && *verdict != PermissionVerdict::ask) {
        request.reply(*verdict == PermissionVerdict::allow ? Answer::allowed : Answer::denied);
        return;
    }
    request.id = m_nextId++;
    if (request.permission && !isRememberable(*request.permission))
        request.choice.offerRemember = false;
    m_waiting.append(std::move(request));
    showNext();
}

bool SitePermissionBroker::isShown(const Request &request) const
{
    const QWebEngineView *anchor = anchorOf(request.page);
    return anchor && anchor->page() == request.page;
}

void SitePermissionBroker::showNext()
{
    if (m_prompt)
        return;
    for (qsizetype i = 0; i < m_waiting.size();) {
        Request &next = m_waiting[i];
        if (!anchorOf(next.page)) {
            m_waiting.removeAt(i); // the page or its view is gone: nobody is left to answer
            continue;
        }
        // An earlier answer in this queue may already decide this one; the gesture it came
        // with was seen when it arrived.
        if (const auto verdict = verdictFor(next, true); verdict && *verdict != PermissionVerdict::ask) {
            const Request done = m_waiting.takeAt(i);
            done.reply(*verdict == PermissionVerdict::allow ? Answer::allowed : Answer::denied);
            continue;
        }
        if (!isShown(next)) {
            ++i; // asked once its page is on screen, never over another page
            continue;
        }
        m_promptedId = next.id;
        PermissionPrompt::Choice choice = next.choice;
        if (m_whose) // named as it is when asked (an account may have been renamed since)
            choice.whose = m_whose(next.page);
        m_prompt = new PermissionPrompt(next.question, anchorOf(next.page), choice);
        connect(m_prompt, &PermissionPrompt::answered, this, [this](bool allowed, bool remember) {
            finish(allowed ? Answer::allowed : Answer::denied, remember);
        });
        connect(m_prompt, &PermissionPrompt::dismissed, this, [this] { finish(Answer::dismissed, false); });
        return;
    }
}

void SitePermissionBroker::finish(Answer answer, bool remember)
{
    const quint64 id = m_promptedId;
    m_prompt = nullptr;
    m_promptedId = 0;
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting[i].id != id)
            continue;
        const Request done = m_waiting.takeAt(i);
        if (done.permission) {
            const QString origin = originOf(done.origin);
            if (answer == Answer::dismissed)
                m_dismissals.dismissed(origin, *done.permission);
            else
                m_dismissals.answered(origin, *done.permission);
            if (remember && answer != Answer::dismissed)
                m_store.remember(origin, *done.permission, answer == Answer::allowed);
        }
        done.reply(answer);
        break;
    }
    QMetaObject::invokeMethod(this, &SitePermissionBroker::showNext, Qt::QueuedConnection);
}
