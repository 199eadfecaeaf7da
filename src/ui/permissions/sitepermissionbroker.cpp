#include "permissions/sitepermissionbroker.h"

#include "browser/navigation.h"
#include "permissions/enginepermissions.h"
#include "permissions/permissionprompt.h"
#include "permissions/sitepermissionstore.h"

#include <QWebEngineView>

SitePermissionBroker::SitePermissionBroker(SitePermissionStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &SitePermissionStore::decisionsChanged, this, &SitePermissionBroker::tellEngine);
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
    connect(page, &QObject::destroyed, this, &SitePermissionBroker::dropOrphanedPrompt);
}

void SitePermissionBroker::dropOrphanedPrompt()
{
    // The page on screen went away: its question is gone with it.
    if (!m_prompt || m_waiting.isEmpty() || m_waiting.first().page)
        return;
    m_prompt->disconnect(this);
    m_prompt->deleteLater();
    m_prompt = nullptr;
    m_waiting.removeFirst();
    QMetaObject::invokeMethod(this, &SitePermissionBroker::showNext, Qt::QueuedConnection);
}

void SitePermissionBroker::onEngineRequest(QPointer<QWebEnginePage> page, EnginePermissions::Request request)
{
    if (!request.permission) {
        request.answer(false);
        return;
    }
    const SitePermission permission = *request.permission;
    enqueue({page, request.origin, permission, std::move(request.answer), permission});
}

void SitePermissionBroker::onEngineWithdrawn(QWebEnginePage *page, const QUrl &origin,
                                             SitePermission permission)
{
    // The page no longer wants it: a waiting request goes unasked, a shown prompt goes away.
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        const Request &r = m_waiting[i];
        if (r.page != page || r.origin != origin || r.engineAsked != permission)
            continue;
        if (i == 0 && m_prompt) {
            m_prompt->disconnect(this);
            m_prompt->deleteLater();
            m_prompt = nullptr;
        }
        m_waiting.removeAt(i);
        QMetaObject::invokeMethod(this, &SitePermissionBroker::showNext, Qt::QueuedConnection);
        return;
    }
}

void SitePermissionBroker::request(QWebEnginePage *page, const QUrl &origin, SitePermission permission,
                                   std::function<void(bool)> reply)
{
    enqueue({page, origin, permission, std::move(reply), std::nullopt});
}

void SitePermissionBroker::enqueue(Request request)
{
    if (const auto remembered = m_store.decision(originOf(request.origin), request.permission)) {
        request.reply(*remembered);
        return;
    }
    m_waiting.append(std::move(request));
    showNext();
}

void SitePermissionBroker::showNext()
{
    if (m_prompt)
        return;
    while (!m_waiting.isEmpty()) {
        Request &next = m_waiting.first();
        const auto anchor = next.page ? next.page->property("nimbrelPromptAnchor").value<QPointer<QWidget>>()
                                      : nullptr;
        if (!anchor) {
            m_waiting.removeFirst(); // the page or its view is gone: nobody is left to answer
            continue;
        }
        // An earlier answer in this queue may already decide this one.
        if (const auto remembered = m_store.decision(originOf(next.origin), next.permission)) {
            const Request done = m_waiting.takeFirst();
            done.reply(*remembered);
            continue;
        }
        m_prompt = new PermissionPrompt(permissionQuestion(next.origin, next.permission), anchor);
        connect(m_prompt, &PermissionPrompt::answered, this, &SitePermissionBroker::finish);
        return;
    }
}

void SitePermissionBroker::finish(bool allowed, bool remember)
{
    m_prompt = nullptr;
    if (m_waiting.isEmpty())
        return;
    const Request done = m_waiting.takeFirst();
    if (remember)
        m_store.remember(originOf(done.origin), done.permission, allowed);
    done.reply(allowed);
    QMetaObject::invokeMethod(this, &SitePermissionBroker::showNext, Qt::QueuedConnection);
}
