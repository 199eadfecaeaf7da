/*
 * Registers this installation with the server, binds it with tokens handed over by a page, then
 * fetches the pending notifications and acknowledges them. A refresh does the first three in that
 * order, and only the fetch decides its result. A token passes through the secret store on its way
 * to the server, so one whose bind failed is sent again at a later refresh. Coroutines that touch
 * members after a wait check a QPointer first, since the object may be gone by then.
 */
#include "notifications/pushdevicemanager.h"

#include "notifications/notificationtext.h"
#include "notifications/secretstore.h"
#include "platform/httpclient.h"
#include "platform/jsonvalue.h"
#include "platform/lenientjson.h"
#include "platform/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QUrlQuery>
#include <QUuid>

#include <qcorosignal.h>

#include <algorithm>
#include <utility>

namespace {

const QString tokenKey = PreferenceKeys::pushBindingToken;

// With "recipientId" null and "recipient_id" 7, the 7 is not looked at.
qint64 memberOrAlternative(const QJsonObject &object, const char *name, const char *alternative)
{
    // A present member decides, whatever it holds; only a missing one lets the other speak.
    const QLatin1String key(name);
    return lenientInt(object.contains(key) ? object.value(key) : object.value(QLatin1String(alternative)));
}

} // namespace

PushDeviceManager::PushDeviceManager(HttpClient &http, Endpoints endpoints, Preferences &preferences,
                                     SecretStore &secrets, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_endpoints(std::move(endpoints))
    , m_preferences(preferences)
    , m_secrets(secrets)
{}

// Made at the first call that finds none stored, or an empty one, and written at once, so that
// later requests carry the same id.
QString PushDeviceManager::installId()
{
    const auto stored = m_preferences.stringValue(PreferenceKeys::pushInstallId);
    if (stored && !stored->isEmpty())
        return *stored;
    const QString created = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    m_preferences.setString(PreferenceKeys::pushInstallId, created);
    return created;
}

QCoro::Task<> PushDeviceManager::storeBindingToken(std::optional<QString> token)
{
    if (!token || token->isEmpty())
        co_await m_secrets.remove(tokenKey);
    else
        co_await m_secrets.write(tokenKey, *token);
}

QCoro::Task<> PushDeviceManager::handleBindingToken(std::optional<QString> token)
{
    const QString trimmed = token.value_or(QString()).trimmed();
    // A page that reloads itself hands the same token over again and again.
    if (trimmed.isEmpty() || m_handedOverTokens.contains(trimmed))
        co_return;
    // Noted before the first wait, so that the same token handed over during the refresh is turned
    // away too.
    m_handedOverTokens.insert(trimmed);
    m_waitingTokens.append(trimmed);
    // One loop serves all callers: a token that arrives while it runs stays in the waiting list
    // for the next round. If B and C come while A is being bound, the second round takes both with
    // one registration and one fetch.
    if (m_bindingRefreshRuns)
        co_return;
    m_bindingRefreshRuns = true;
    QPointer<PushDeviceManager> self(this);
    while (!m_waitingTokens.isEmpty()) {
        // The list is emptied before the refresh can suspend, so whatever is in it afterwards is
        // new and keeps the loop going.
        co_await refreshBinding(std::exchange(m_waitingTokens, {}));
        if (!self)
            co_return;
    }
    m_bindingRefreshRuns = false;
}

QCoro::Task<int> PushDeviceManager::refreshPending()
{
    co_return co_await refreshBinding({});
}

// Gives the number of pending notifications, or -1 when the fetch failed or the object was
// destroyed meanwhile.
QCoro::Task<int> PushDeviceManager::refreshBinding(QStringList handedOver)
{
    QPointer<PushDeviceManager> self(this);
    co_await registerDevice();
    if (!self)
        co_return -1;
    // Without a new token, one step still runs, for a token an earlier refresh left in the store.
    if (handedOver.isEmpty()) {
        co_await bindStep(std::nullopt);
    } else {
        for (const QString &token : std::as_const(handedOver)) {
            co_await bindStep(token);
            if (!self)
                co_return -1;
        }
    }
    if (!self)
        co_return -1;
    const auto fetched = co_await fetchPending();
    // A failed fetch leaves the previous list in place and emits nothing.
    if (!self || !fetched)
        co_return -1;
    m_pending = *fetched;
    emit pendingChanged();
    co_return int(m_pending.size());
}

QCoro::Task<> PushDeviceManager::registerDevice()
{
    const QJsonObject body{
        {QStringLiteral("installId"), installId()},
        {QStringLiteral("platform"), platform()},
        {QStringLiteral("product"), QStringLiteral("nimbrel")},
        {QStringLiteral("appVersion"), m_endpoints.appVersion()},
    };
    // The answer is not used: registration is tried again on every refresh.
    co_await postJSON(m_endpoints.deviceRegisterURL(), body);
}

QCoro::Task<> PushDeviceManager::bindStep(std::optional<QString> handedOver)
{
    // The token has one place in the secret store: a second step could overwrite it, or send
    // it again, while the first still waits for its answer.
    QPointer<PushDeviceManager> self(this);
    // A loop, not a single test: one signal can wake several waiting steps, the first to resume
    // takes the flag, and the others must wait again.
    while (m_bindStepRuns) {
        co_await qCoro(this, &PushDeviceManager::bindStepFinished);
        if (!self)
            co_return;
    }
    m_bindStepRuns = true;
    // No value leaves the store untouched; storing an empty one would remove the token still to be
    // sent.
    if (handedOver)
        co_await storeBindingToken(*handedOver);
    if (self)
        co_await bindIfNeeded();
    if (!self)
        co_return;
    // Cleared before the signal, because a step woken by it tests the flag again and would
    // otherwise go back to waiting.
    m_bindStepRuns = false;
    emit bindStepFinished();
}

QCoro::Task<> PushDeviceManager::bindIfNeeded()
{
    QPointer<PushDeviceManager> self(this);
    const auto token = co_await m_secrets.read(tokenKey);
    if (!self || !token || token->isEmpty())
        co_return;
    const QJsonObject body{
        {QStringLiteral("installId"), installId()},
        {QStringLiteral("platform"), platform()},
        {QStringLiteral("bindingToken"), *token},
    };
    const HttpResponse response = co_await postJSON(m_endpoints.deviceBindURL(), body);
    if (!self)
        co_return;
    // The token was used, or refused for good: either way it is not sent again.
    const int status = response.transportOk ? response.status : 0;
    // A transport failure counts as status 0. So 204, 401 and 403 remove the token, while 0 or 500
    // keep it for the next refresh.
    if ((status >= 200 && status <= 299) || status == 401 || status == 403)
        co_await m_secrets.remove(tokenKey);
}

QCoro::Task<std::optional<QList<PendingNotification>>> PushDeviceManager::fetchPending()
{
    QUrl url = m_endpoints.pendingNotificationsURL();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("installId"),
                       QString::fromLatin1(QUrl::toPercentEncoding(installId())));
    // Replaces any query the endpoint's address already has.
    url.setQuery(query);
    if (!url.isValid())
        co_return QList<PendingNotification>();

    QNetworkRequest request = m_http.request(url);
    request.setRawHeader("Accept", "application/json");
    const HttpResponse response = co_await m_http.send("GET", request);
    if (!response.isHttpSuccess())
        co_return std::nullopt;
    co_return parsePendingAnswer(response.body);
}

// No value means the body is not JSON, and the refresh fails with the old list kept. JSON of
// another shape gives an empty list, which replaces the old one.
std::optional<QList<PendingNotification>> PushDeviceManager::parsePendingAnswer(const QByteArray &body)
{
    const auto document = parseJsonValue(body);
    if (!document)
        return std::nullopt;
    if (!document->isObject())
        return QList<PendingNotification>();
    const QJsonValue notifications = document->toObject().value(QLatin1String("notifications"));
    if (!notifications.isArray())
        return QList<PendingNotification>();
    const QJsonArray elements = notifications.toArray();
    // One element that is not an object empties the whole result, whereas an object with an id
    // below 1 is only skipped.
    if (!std::all_of(elements.begin(), elements.end(), [](const QJsonValue &v) { return v.isObject(); }))
        return QList<PendingNotification>();

    QList<PendingNotification> kept;
    for (const QJsonValue &element : elements) {
        if (auto notification = parseNotification(element.toObject()))
            kept.append(*notification);
    }
    // Highest id first: 3, 9, 5 becomes 9, 5, 3. Entries with equal ids keep the server's order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const PendingNotification &a, const PendingNotification &b) {
                         return a.recipientId > b.recipientId;
                     });
    return kept;
}

std::optional<PendingNotification> PushDeviceManager::parseNotification(const QJsonObject &object)
{
    PendingNotification notification;
    notification.recipientId = memberOrAlternative(object, "recipientId", "recipient_id");
    // Such an id could not be acknowledged either, as acknowledge() drops it.
    if (notification.recipientId < 1)
        return std::nullopt;
    notification.campaignId = memberOrAlternative(object, "campaignId", "campaign_id");
    notification.title = lenientString(object.value(QLatin1String("title")));
    notification.body = lenientString(object.value(QLatin1String("body")));
    notification.url = lenientString(object.value(QLatin1String("url")));
    notification.preview = NotificationText::previewText(notification.body,
                                                         NotificationText::listPreviewLength);
    return notification;
}

QCoro::Task<> PushDeviceManager::acknowledge(QList<qint64> recipientIds)
{
    // Keeps the first of each valid id in the order given: 4, 0, 4, 7 becomes 4, 7.
    QList<qint64> ids;
    for (const qint64 id : recipientIds) {
        if (id >= 1 && !ids.contains(id))
            ids.append(id);
    }
    if (ids.isEmpty())
        co_return;
    QPointer<PushDeviceManager> self(this);
    // No value, or a count below 1, leaves the list as it is.
    const auto acked = co_await sendAck(ids);
    if (!self || !acked || *acked < 1)
        co_return;
    // Every id sent leaves the list, even when the server counted fewer.
    const QSet<qint64> sent(ids.cbegin(), ids.cend());
    m_pending.removeIf([&sent](const PendingNotification &n) { return sent.contains(n.recipientId); });
    emit pendingChanged();
}

QCoro::Task<> PushDeviceManager::acknowledgeAll()
{
    // The ids are collected before the request, so a notification fetched while it runs stays in
    // the list.
    QList<qint64> ids;
    for (const PendingNotification &notification : std::as_const(m_pending))
        ids.append(notification.recipientId);
    co_await acknowledge(ids);
}

QCoro::Task<std::optional<qint64>> PushDeviceManager::sendAck(QList<qint64> ids)
{
    QJsonArray array;
    for (const qint64 id : ids)
        array.append(id);
    const QJsonObject body{{QStringLiteral("installId"), installId()},
                           {QStringLiteral("recipientIds"), array}};
    const HttpResponse response = co_await postJSON(m_endpoints.notificationsAckURL(), body);
    if (!response.isHttpSuccess())
        co_return std::nullopt;
    const auto answer = parseJsonValue(response.body);
    if (answer && answer->isObject() && answer->toObject().contains(QLatin1String("acked")))
        co_return lenientInt(answer->toObject().value(QLatin1String("acked")));
    // A successful answer without a count is taken as all ids acknowledged: three sent and an
    // empty body give 3.
    co_return qint64(ids.size());
}

// The parameters are taken by value, so the coroutine holds its own copies while it is suspended.
QCoro::Task<HttpResponse> PushDeviceManager::postJSON(QUrl endpoint, QJsonObject object)
{
    QNetworkRequest request = m_http.request(endpoint);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    co_return co_await m_http.send("POST", request, QJsonDocument(object).toJson(QJsonDocument::Compact));
}
