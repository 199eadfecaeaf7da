#pragma once

#include <QHash>
#include <QHttpServer>
#include <QList>
#include <QSet>
#include <QString>

// The content server (service list, the macOS and Linux update channels with their stand-in
// image and package, help and privacy pages), the store lookup, the analytics collection endpoint and the
// registration server (registration page and device API), all on 127.0.0.1.
class DevServer
{
public:
    explicit DevServer(QString contentDir);

    // Listens on both ports (0: the system picks); false when either cannot be had.
    bool listen(quint16 contentPort, quint16 registrationPort);
    quint16 contentPort() const { return m_contentPort; }
    quint16 registrationPort() const { return m_registrationPort; }

private:
    struct Installation
    {
        bool registered = false;
        bool bound = false;
        QSet<qint64> acknowledged;
    };

    void handleContent(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void handleRegistration(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    int serveFile(const QString &path, QHttpServerResponder &&responder);
    QByteArray registrationPage(bool deleted);
    QJsonObject pendingFor(const QString &installId);

    QString m_contentDir;
    QHttpServer m_content;
    QHttpServer m_registration;
    quint16 m_contentPort = 0;
    quint16 m_registrationPort = 0;
    QSet<QString> m_issuedTokens;
    QHash<QString, Installation> m_installations;
};
