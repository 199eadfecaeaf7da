#pragma once

#include "app/endpoints.h"
#include "notifications/pendingnotification.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <qcorotask.h>

#include <optional>

class HttpClient;
class Preferences;
class SecretStore;
struct HttpResponse;

// The client of the registration server: identifies this installation, links it to an
// account with the token the registration page hands over, and pulls and acknowledges the
// notifications waiting for it.
class PushDeviceManager : public QObject
{
    Q_OBJECT

public:
    PushDeviceManager(HttpClient &http, Endpoints endpoints, Preferences &preferences, SecretStore &secrets,
                      QObject *parent = nullptr);

    // The notifications last fetched, highest recipient first, minus those acknowledged.
    const QList<PendingNotification> &pending() const { return m_pending; }
    // The platform word sent to the server: the one the registration page is asked with.
    QString platform() const { return m_endpoints.platform().osWord; }

    // The stored installation identifier, created (a lower-case UUID) when there is none.
    QString installId();
    QCoro::Task<> storeBindingToken(std::optional<QString> token);
    // Stores a token handed over by the registration page and refreshes at once.
    QCoro::Task<> handleBindingToken(std::optional<QString> token);
    // Register, bind when a token waits, fetch: the number pending, or -1 when the fetch failed.
    QCoro::Task<int> refreshPending();
    QCoro::Task<> acknowledge(QList<qint64> recipientIds);
    QCoro::Task<> acknowledgeAll();

    // An element of the pending answer, or none when it has no recipient id of at least 1.
    static std::optional<PendingNotification> parseNotification(const QJsonObject &object);
    // The pending answer's body: none when it is not JSON; otherwise the kept, sorted list.
    static std::optional<QList<PendingNotification>> parsePendingAnswer(const QByteArray &body);

signals:
    // Emitted after every successful fetch, even when the list did not change.
    void pendingChanged();

private:
    QCoro::Task<> registerDevice();
    QCoro::Task<> bindIfNeeded();
    QCoro::Task<std::optional<QList<PendingNotification>>> fetchPending();
    QCoro::Task<std::optional<qint64>> sendAck(QList<qint64> ids);
    QCoro::Task<HttpResponse> postJSON(QUrl endpoint, QJsonObject object);

    HttpClient &m_http;
    Endpoints m_endpoints;
    Preferences &m_preferences;
    SecretStore &m_secrets;
    QList<PendingNotification> m_pending;
};
