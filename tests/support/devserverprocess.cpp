/*
 * Runs the server program with port 0 for both listeners, so that the system picks free ones, and
 * learns the addresses from its first line.
 */
#include "devserverprocess.h"

#include <QRegularExpression>

DevServerProcess::~DevServerProcess()
{
    stop();
}

bool DevServerProcess::start(const QString &program)
{
    m_process.setProgram(program);
    m_process.setArguments({QStringLiteral("--content-port"), QStringLiteral("0"),
                            QStringLiteral("--registration-port"), QStringLiteral("0")});
    m_process.start();
    if (!m_process.waitForReadyRead(10000))
        return false;
    m_firstLine = QString::fromUtf8(m_process.readLine());
    // "content on a:1, registration on b:2" gives "a:1" and "b:2", without the comma.
    const auto match =
        QRegularExpression(QStringLiteral("content on (\\S+), registration on (\\S+)")).match(m_firstLine);
    if (!match.hasMatch())
        return false;
    m_content = match.captured(1);
    m_registration = match.captured(2);
    return true;
}

void DevServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // Waits for the end, so that m_process is not destroyed while running.
    m_process.waitForFinished();
}
