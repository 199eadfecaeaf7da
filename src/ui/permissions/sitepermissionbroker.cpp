/*
 * Engine requests arrive through the callback that attach() registers, the application's own
 * through request() and ask(). Both become questions in one PermissionQueue, which settles them
 * itself or signals that a prompt is wanted; the prompt's outcome goes back into the queue and
 * from there to the question's reply. Beside that path, tellEngine() rewrites the engine's record
 * from the store, the unavailable permissions and the temporary denials whenever one of them
 * changes. A page has to pass through attach() before a prompt can be placed for it, as its anchor
 * is set there.
 */
#include "permissions/sitepermissionbroker.h"

#include "browser/navigation.h"
#include "permissions/enginepermissions.h"
#include "permissions/permissionprompt.h"
#include "permissions/sitepermissionstore.h"
#include "permissions/usergestures.h"

#include <QLoggingCategory>
#include <QWebEngineView>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcPermissions, "nimbrel.permissions", QtInfoMsg)

bool isCapture(SitePermission permission)
{
    // The combined request is a value of its own, so it stands beside the two single ones. A
    // capture kind missing from this list would be granted without captureAllowed being emitted.
    switch (permission) {
    case SitePermission::microphone:
    case SitePermission::camera:
    case SitePermission::cameraAndMicrophone:
    case SitePermission::screenSharing: return true;
    default: return false;
    }
}

// Null for a page that was not attached, for one whose view has been destroyed since (the QPointer
// has cleared itself), and for an anchor that is no QWebEngineView.
QWebEngineView *anchorOf(const QObject *page)
{
    return page ? qobject_cast<QWebEngineView *>(
               page->property("nimbrelPromptAnchor").value<QPointer<QWidget>>().data())
                : nullptr;
}

// Having an anchor is not enough: a view can be given another page while this one lives on, so the
// view's present page is compared.
bool isShownPage(const QObject *page)
{
    const QWebEngineView *anchor = anchorOf(page);
    return anchor && anchor->page() == page;
}

} // namespace

// The queue learns about pages only through these three callbacks: whether a prompt has a place,
// whether the page is on show, and whether the user has just acted in it.
SitePermissionBroker::SitePermissionBroker(SitePermissionStore &store, UserGestures &gestures,
                                           QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_gestures(gestures)
    , m_queue(new PermissionQueue(store,
                                  {[](const QObject *page) { return anchorOf(page) != nullptr; }, isShownPage,
                                   [this](const QObject *page) {
                                       return m_gestures.hasGesture(
                                           qobject_cast<const QWebEnginePage *>(page));
                                   }},
                                  this))
{
    connect(m_queue, &PermissionQueue::promptWanted, this, &SitePermissionBroker::showPrompt);
    connect(m_queue, &PermissionQueue::promptWithdrawn, this, &SitePermissionBroker::dropPrompt);
    connect(&store, &SitePermissionStore::decisionsChanged, this, &SitePermissionBroker::tellEngine);
}

// Works out the whole list the engine should hold, clears what it was told last time and should no
// longer hold, then writes the rest. Told A and B before, with only A in the store now: B is set
// to nothing, A is written again.
void SitePermissionBroker::tellEngine()
{
    // The engine's own record follows the remembered decisions: after a restart a page reads
    // "granted" at once, and after a removal in Settings it reads "default" again rather than
    // the answer of earlier in the run. What the desktop cannot serve now reads "denied".
    m_pages.removeAll(nullptr);
    // The record is reached through a page. With none there is nothing to write to, and attach()
    // calls here again for the first one.
    if (m_pages.isEmpty())
        return;
    QWebEnginePage *page = m_pages.first(); // the record is the profile's, shared by its pages
    QList<SitePermissionDecision> told;
    for (const SitePermissionDecision &d : m_store.decisions()) {
        if (EnginePermissions::engineKeeps(d.permission))
            told.append({d.origin, d.permission, d.allowed && !m_unavailable.contains(d.permission)});
    }
    const auto isTold = [&told](const SitePermissionDecision &was) {
        return std::any_of(told.cbegin(), told.cend(), [&was](const SitePermissionDecision &d) {
            return d.origin == was.origin && d.permission == was.permission;
        });
    };
    // A stored decision goes before a temporary denial for the same origin and permission; it
    // already reads denied while the permission is unavailable.
    for (const SitePermissionDecision &denied : std::as_const(m_deniedWhileUnavailable)) {
        if (!isTold(denied))
            told.append(denied);
    }
    // Origin and permission are compared, not the answer: a decision that turned from allowed to
    // denied is simply overwritten below, without a reset in between.
    for (const SitePermissionDecision &was : std::as_const(m_toldEngine)) {
        if (!isTold(was))
            EnginePermissions::setKept(page, QUrl(was.origin), was.permission, std::nullopt);
    }
    for (const SitePermissionDecision &d : std::as_const(told))
        EnginePermissions::setKept(page, QUrl(d.origin), d.permission, d.allowed);
    m_toldEngine = told;
}

void SitePermissionBroker::setUnavailable(SitePermission permission, const QString &why)
{
    // An absent entry gives an empty string, so clearing a permission that was available anyway
    // also ends here.
    if (m_unavailable.value(permission) == why)
        return;
    if (why.isEmpty()) {
        m_unavailable.remove(permission);
        // The temporary denials end with their reason. They are still in m_toldEngine, so the
        // tellEngine() below finds them missing from the new list and resets them.
        m_deniedWhileUnavailable.removeIf(
            [permission](const SitePermissionDecision &d) { return d.permission == permission; });
    } else {
        m_unavailable.insert(permission, why);
    }
    tellEngine();
}

void SitePermissionBroker::denyWhileUnavailable(const QUrl &origin, SitePermission permission)
{
    // Kept in a list of its own and not in the store, so that it ends when the permission is
    // available again.
    const SitePermissionDecision denied{origin.toString(), permission, false};
    if (m_deniedWhileUnavailable.contains(denied))
        return; // said once: a page that asks again and again is not logged again and again
    qCWarning(lcPermissions, "%s is denied %s for now, unasked and not remembered: %s",
              qPrintable(denied.origin), qPrintable(permissionKey(permission)),
              qPrintable(m_unavailable.value(permission)));
    m_deniedWhileUnavailable.append(denied);
    tellEngine();
}

void SitePermissionBroker::attach(QWebEnginePage *page, QWidget *view)
{
    page->setProperty("nimbrelPromptAnchor", QVariant::fromValue(QPointer<QWidget>(view)));
    m_gestures.watch(page);
    // The engine's record is shared, so it is set up for the first page alone. The page is
    // appended before tellEngine(), which needs one to reach the record.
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
            m_queue->withdraw(page, origin, permission);
        });
    // A question belongs to the document that asked it.
    connect(page, &QWebEnginePage::loadStarted, this, [this, page] { dropRequestsOf(page); });
    // Once destroyed() is emitted the QPointers to the page are already null, so null is what
    // finds its entries.
    connect(page, &QObject::destroyed, this, [this] { dropRequestsOf(nullptr); });
}

void SitePermissionBroker::dropRequestsOf(QWebEnginePage *page)
{
    m_capturesChosen.removeAll(page);
    m_queue->dropQuestionsOf(page);
}

bool SitePermissionBroker::refusesAtOnce(QWebEnginePage *page, const QUrl &origin,
                                         SitePermission permission) const
{
    return m_queue->refusesAtOnce(page, origin, permission);
}

void SitePermissionBroker::captureChosen(QWebEnginePage *page)
{
    // Entered once however often the user chooses, so that one removeOne() later uses the choice
    // up completely.
    if (!m_capturesChosen.contains(page))
        m_capturesChosen.append(page);
}

void SitePermissionBroker::onEngineRequest(QPointer<QWebEnginePage> page, EnginePermissions::Request request)
{
    // The engine asks for something that has no SitePermission: refused without a question.
    if (!request.permission) {
        request.answer(false);
        return;
    }
    const SitePermission permission = *request.permission;
    const QUrl origin = request.origin;
    // Checked ahead of the queue, since a remembered grant there would otherwise allow what cannot
    // be served.
    if (m_unavailable.contains(permission)) {
        request.answer(false);
        denyWhileUnavailable(origin, permission);
        return;
    }
    // May run long after the request, hence the QPointer to the page and the second look at
    // m_unavailable. The engine's request gets its answer first, even if the page is gone.
    const auto reply = [this, page, origin, permission, answer = std::move(request.answer)](Answer given) {
        // What went away while the user was asked is denied to the page; a grant the user
        // remembered counts again once it is back.
        const bool servable = !m_unavailable.contains(permission);
        answer(given == Answer::allowed && servable);
        if (!page)
            return;
        if (given == Answer::allowed && !servable) {
            denyWhileUnavailable(origin, permission);
            return;
        }
        // Closed unanswered: denied this once, and an origin whose state the engine keeps reads
        // "prompt" again.
        if (given == Answer::dismissed && EnginePermissions::engineKeeps(permission))
            EnginePermissions::setKept(page, origin, permission, std::nullopt);
        if (given == Answer::allowed && isCapture(permission))
            emit captureAllowed(page, origin, permission);
    };
    // The order matters: removeOne() both tests and uses up the choice, and runs for screen
    // sharing only, so a camera request in between leaves it in place.
    const bool chosenInOurDialog = permission == SitePermission::screenSharing
                                   && m_capturesChosen.removeOne(page);
    m_queue->enqueue(
        {page.data(), origin, permission, permissionQuestion(origin, permission), {}, reply, permission},
        chosenInOurDialog);
}

void SitePermissionBroker::request(QWebEnginePage *page, const QUrl &origin, SitePermission permission,
                                   Reply reply)
{
    // The caller's reply is passed on unwrapped: captureAllowed and the engine's record do not
    // follow from it here, as they do in onEngineRequest().
    m_queue->enqueue({page,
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
    m_queue->enqueue({page, origin, remembered, question, choice, std::move(reply), std::nullopt});
}

void SitePermissionBroker::viewChanged()
{
    m_queue->viewChanged();
}

void SitePermissionBroker::setPageNamer(std::function<QString(const QWebEnginePage *page)> whose)
{
    m_whose = std::move(whose);
}

void SitePermissionBroker::showPrompt(const PermissionQueue::Question &question)
{
    PermissionPrompt::Choice choice = question.choice;
    if (m_whose) // named as it is when asked (an account may have been renamed since)
        choice.whose = m_whose(qobject_cast<const QWebEnginePage *>(question.page.data()));
    m_prompt = new PermissionPrompt(question.text, anchorOf(question.page), choice);
    connect(m_prompt, &PermissionPrompt::answered, this, [this](bool allowed, bool remember) {
        // Cleared before the queue hears the answer: if the queue wants the next prompt within
        // that call, showPrompt() sets m_prompt anew, and clearing it afterwards would lose that
        // one.
        m_prompt = nullptr; // it closes itself
        m_queue->answer(allowed ? Answer::allowed : Answer::denied, remember);
    });
    connect(m_prompt, &PermissionPrompt::dismissed, this, [this] {
        // Dismissal is an answer of its own, not a denial: it is passed on as not to be
        // remembered, and the reply can let the engine's state return to asking.
        m_prompt = nullptr;
        m_queue->answer(Answer::dismissed, false);
    });
}

void SitePermissionBroker::dropPrompt()
{
    if (m_prompt) {
        // Disconnected first, so that nothing the prompt emits while it is hidden reaches the
        // queue as the user's answer. deleteLater() keeps it alive until any handler of its own
        // has returned.
        m_prompt->disconnect(this);
        m_prompt->hide();
        m_prompt->deleteLater();
    }
    m_prompt = nullptr;
}
