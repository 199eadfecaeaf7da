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
// own. Any path and method gets the page, but only a whole request addressed to this very
// listener (its Host is 127.0.0.1:PORT or localhost:PORT): a page elsewhere that reaches the
// port through a rebound host name is refused, and neither slow, oversized nor piled-up
// connections hold the server's descriptors.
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

    // A request must be whole within this time and size; at most this many connections are
    // open at once, the newest beyond them is closed at once.
    static constexpr int requestTimeoutMs = 5000;
    static constexpr qsizetype maximumRequestSize = 16 * 1024;
    static constexpr int maximumConnections = 32;

    // The exact bytes of the response that carries the page.
    static QByteArray response(const QString &html);

    // What a request's bytes so far call for.
    enum class Verdict { incomplete, servePage, wrongHost, tooLarge, malformed };
    static Verdict examineRequest(const QByteArray &received, quint16 port);

private:
    void acceptConnections();

    QThread m_thread;
    QObject *m_worker;                // lives on m_thread
    QTcpServer *m_listener = nullptr; // lives on m_thread
    QString m_html;                   // touched on m_thread only
    int m_openConnections = 0;        // touched on m_thread only
};
