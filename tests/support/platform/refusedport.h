#pragma once

#include <QString>
#include <QUrl>

// A port on 127.0.0.1 that refuses every connection for as long as this object lives: it is
// bound but never listened on, so no other process (another test's server) can take it while a
// test counts on the refusal, as it could a port found free and let go.
class RefusedPort
{
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort &) = delete;
    RefusedPort &operator=(const RefusedPort &) = delete;

    bool isValid() const { return m_port != 0; }
    // http://127.0.0.1:PORT followed by `pathAndQuery`.
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;

private:
    int m_socket = -1;
    quint16 m_port = 0;
};
