/*
 * Holds JSON messages until the page reports ready, then runs each one as a
 * receiveNativeMessage(...) script on this object's thread. On the first load "ready" only
 * triggers the ready callback, and held messages leave when the page answers "configured". After
 * pageReloading the next "ready" delivers them itself. One non-recursive mutex guards the shared
 * fields; scripts and callbacks run after it is released, so they may call back into the bridge.
 */
#include "analytics/analyticspagebridge.h"

#include "platform/packageresources.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>

AnalyticsPageBridge::AnalyticsPageBridge(QObject *parent)
    : QObject(parent)
{}

void AnalyticsPageBridge::setScriptRunner(std::function<void(const QString &)> runner)
{
    QMutexLocker locker(&m_lock);
    m_runScript = std::move(runner);
}

void AnalyticsPageBridge::setCallbacks(std::function<void()> onReady, std::function<void()> onConfigured,
                                       std::function<void()> onCollectVerified)
{
    QMutexLocker locker(&m_lock);
    m_onReady = std::move(onReady);
    m_onConfigured = std::move(onConfigured);
    m_onCollectVerified = std::move(onCollectVerified);
}

bool AnalyticsPageBridge::isReady() const
{
    QMutexLocker locker(&m_lock);
    return m_isReady;
}

// Drops only what is still held; a message already handed to evaluate still runs.
void AnalyticsPageBridge::clearPendingMessages()
{
    QMutexLocker locker(&m_lock);
    m_pendingMessages.clear();
}

QStringList AnalyticsPageBridge::pendingMessages() const
{
    QMutexLocker locker(&m_lock);
    return m_pendingMessages;
}

void AnalyticsPageBridge::sendConfiguration(const QString &clientId, const QVariantMap &properties)
{
    postMessage({
        {QStringLiteral("type"), QStringLiteral("configure")},
        {QStringLiteral("config"), QJsonObject{{QStringLiteral("client_id"), clientId},
                                               {QStringLiteral("send_page_views"), false},
                                               {QStringLiteral("debug_mode"), false}}},
        {QStringLiteral("properties"), QJsonObject::fromVariantMap(properties)},
    });
}

void AnalyticsPageBridge::sendEvent(const QString &name, const QVariantMap &params)
{
    postMessage({
        {QStringLiteral("type"), QStringLiteral("event")},
        {QStringLiteral("name"), name},
        {QStringLiteral("params"), QJsonObject::fromVariantMap(params)},
    });
}

// m_readyReported stays set, which is how handleMessage tells the "ready" of a reload from the
// first one.
void AnalyticsPageBridge::pageReloading()
{
    QMutexLocker locker(&m_lock);
    m_isReady = false;
}

void AnalyticsPageBridge::postMessage(const QJsonObject &message)
{
    // Compact JSON has no line breaks and reads as a JavaScript object literal, so evaluate can
    // put it between the parentheses unquoted.
    const QString json = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    QMutexLocker locker(&m_lock);
    // Once the first "ready" has come, messages go straight out even before "configured", so a
    // configuration sent then passes ahead of events held earlier.
    if (!m_isReady) {
        m_pendingMessages.append(json);
        return;
    }
    const bool shuttingDown = m_isShuttingDown;
    // On this object's own thread evaluate runs its body at once and takes the same lock, so
    // keeping it here would deadlock.
    locker.unlock();
    if (!shuttingDown)
        evaluate(json);
}

void AnalyticsPageBridge::evaluate(const QString &json)
{
    // Scripts run on the main thread, whoever posted the message.
    QPointer<AnalyticsPageBridge> self(this);
    QMetaObject::invokeMethod(this, [self, json] {
        if (!self)
            return;
        std::function<void(const QString &)> runner;
        {
            QMutexLocker locker(&self->m_lock);
            // The copy lets the runner be called without the lock, even if setScriptRunner
            // replaces it meanwhile. With no runner set the message is dropped, not held again.
            runner = self->m_runScript;
        }
        if (runner)
            runner(QStringLiteral("receiveNativeMessage(") + json + QStringLiteral(");"));
    });
}

void AnalyticsPageBridge::handleMessage(const QJsonValue &body)
{
    if (!body.isObject() || !body[QLatin1String("type")].isString())
        return;
    const QString type = body[QLatin1String("type")].toString();
    emit pageMessage(type);
    QPointer<AnalyticsPageBridge> self(this);

    if (type == QLatin1String("ready")) {
        QMutexLocker locker(&m_lock);
        const bool wasReady = m_isReady;
        m_isReady = true;
        const bool reloaded = m_readyReported;
        m_readyReported = true;
        const auto onReady = m_onReady;
        // Takes the held messages only on a reload. First "ready": reloaded is false, so they stay
        // for "configured". After pageReloading: wasReady is false and reloaded true, so all are
        // taken. A repeated "ready" takes none and returns below.
        const QStringList held = wasReady || !reloaded ? QStringList() : std::exchange(m_pendingMessages, {});
        locker.unlock();
        if (wasReady)
            return;
        if (!reloaded && onReady)
            QMetaObject::invokeMethod(this, onReady);
        for (const QString &json : held)
            evaluate(json);
    } else if (type == QLatin1String("configured")) {
        QMetaObject::invokeMethod(this, [self] {
            if (!self)
                return;
            QMutexLocker locker(&self->m_lock);
            // Emptying the list under the lock means a second "configured" cannot deliver the same
            // messages again. They are evaluated before onConfigured is invoked.
            const QStringList held = std::exchange(self->m_pendingMessages, {});
            const auto onConfigured = self->m_onConfigured;
            locker.unlock();
            for (const QString &json : held)
                self->evaluate(json);
            if (onConfigured)
                QMetaObject::invokeMethod(self, onConfigured);
        });
    } else if (type == QLatin1String("ga_collect")) {
        // Unlike onReady, this callback has no once-only flag: each "ga_collect" calls it.
        QMetaObject::invokeMethod(this, [self] {
            if (!self)
                return;
            QMutexLocker locker(&self->m_lock);
            const auto onCollectVerified = self->m_onCollectVerified;
            locker.unlock();
            if (onCollectVerified)
                onCollectVerified();
        });
    }
    // "event_sent", "gtag_load_error", "configure_error", "event_error" and anything else: ignored.
}

QString AnalyticsPageBridge::pageText(const PackageResources &resources, const QString &measurementId)
{
    const auto bytes = resources.read(QStringLiteral("analytics_webview"), QStringLiteral("html"));
    if (!bytes)
        return {};
    QString text = QString::fromUtf8(*bytes);
    text.replace(QStringLiteral("__GA4_DEBUG_MODE__"), QStringLiteral("false"));
    // The identifier lands inside a script: only the characters an identifier has get there.
    QString safeId;
    // Other characters are dropped silently: "G-AB1');" becomes "G-AB1", so a quote cannot end the
    // script's string.
    for (const QChar c : measurementId) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            safeId += c;
    }
    text.replace(QStringLiteral("__GA4_MEASUREMENT_ID__"), safeId);
    return text;
}
