#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// The development server in a process of its own, on ports it picks itself. Its first line
// says where it listens; everything after is its request log.
class DevServerProcess
{
public:
    DevServerProcess() = default;
    DevServerProcess(const DevServerProcess &) = delete;
    DevServerProcess &operator=(const DevServerProcess &) = delete;
    ~DevServerProcess();

    // Starts the server `program` and reads its first line, "content on <address>,
    // registration on <address>". False when it printed nothing within 10 seconds or
    // something else; firstLine() holds what it did print.
    bool start(const QString &program);
    void stop();

    QString content() const { return m_content; }
    QString registration() const { return m_registration; }
    QString firstLine() const { return m_firstLine; }
    // What the server has logged since the last call.
    QByteArray readLog() { return m_process.readAllStandardOutput(); }

private:
    QProcess m_process;
    QString m_firstLine;
    QString m_content;
    QString m_registration;
};
