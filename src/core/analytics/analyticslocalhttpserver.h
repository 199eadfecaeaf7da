#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpServer;

// Serves the analytics page on 127.0.0.1 at a port the system picks, from a thread of its
// own: every connection gets one read of at most 4096 bytes and the page, whatever it asked.
class AnalyticsLocalHTTPServer : public QObject
{
    Q_OBJECT

public:
    // The page address, or none with the reason.
    struct Outcome
    {
        std::optional<QUrl> address;
        QString error;
    };

    explicit AnalyticsLocalHTTPServer(QObject *parent = nullptr);
    ~AnalyticsLocalHTTPServer() override;

    // (Re)starts with this page. `report` runs exactly once per start, on the server's thread.
    void startServer(const QString &html, std::function<void(const Outcome &)> report);
    void stopServer();

    // The exact bytes of the one response this server sends.
    static QByteArray response(const QString &html);

private:
    QThread m_thread;
    QObject *m_worker; // lives on m_thread
    QTcpServer *m_listener = nullptr; // lives on m_thread
    QString m_html;                   // touched on m_thread only
};
