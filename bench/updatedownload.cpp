// The memory an update download takes: a large package (800 MiB by default, the first
// argument in MiB otherwise) comes from a local server on its own thread as fast as the
// loopback carries it, goes through UpdateDownload::download to disk with its checksum
// checked, while another thread samples the process's resident memory. Prints the peak growth
// against the file's size; streamed with a bounded buffer it stays a small fraction (below
// 0.05), where a download kept in memory or queued without a bound grows with the file.
#include "platform/appfolders.h"
#include "platform/httpclient.h"
#include "platform/platform.h"
#include "updates/updatedownload.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <qcorotask.h>

#include <atomic>
#include <cstdio>

namespace {

constexpr qint64 blockBytes = 64 * 1024;

QByteArray block()
{
    QByteArray bytes(blockBytes, Qt::Uninitialized);
    for (qint64 i = 0; i < blockBytes; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

// Resident memory of this process in KiB, from the kernel's own accounting.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Serves `blocks` copies of block() to every GET, writing only while the socket's own buffer
// is small: the server's memory stays flat, so what grows is the client's.
class StreamingServer : public QTcpServer
{
public:
    explicit StreamingServer(qint64 blocks)
        : m_blocks(blocks)
        , m_block(block())
    {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        auto sent = std::make_shared<qint64>(-1);
        const auto pump = [this, socket, sent] {
            while (*sent >= 0 && *sent < m_blocks && socket->bytesToWrite() < 4 * blockBytes) {
                socket->write(m_block);
                ++*sent;
            }
            if (*sent == m_blocks && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::readyRead, socket, [socket, sent, pump, this] {
            if (*sent >= 0 || !socket->readAll().contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                          + QByteArray::number(m_blocks * blockBytes) + "\r\nConnection: close\r\n\r\n");
            *sent = 0;
            pump();
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    qint64 m_blocks;
    QByteArray m_block;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const qint64 mebibytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 800;
    const qint64 blocks = mebibytes * 1024 * 1024 / blockBytes;

    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QByteArray oneBlock = block();
    for (qint64 i = 0; i < blocks; ++i)
        hash.addData(oneBlock);
    const QString sha256 = QString::fromLatin1(hash.result().toHex());

    QThread serverThread;
    StreamingServer server(blocks);
    server.listen(QHostAddress::LocalHost, 0);
    server.moveToThread(&serverThread);
    serverThread.start();

    QTemporaryDir home;
    const AppFolders folders{home.filePath(QStringLiteral("data")), QString()};
    QNetworkAccessManager network;
    HttpClient http(network);

    const qint64 before = residentKiB();
    std::atomic<qint64> peak = before;
    std::atomic<bool> done = false;
    QThread *sampler = QThread::create([&] {
        while (!done) {
            peak = std::max(peak.load(), residentKiB());
            QThread::msleep(5);
        }
    });
    sampler->start();

    QElapsedTimer timer;
    timer.start();
    const QUrl address(QStringLiteral("http://127.0.0.1:%1/Nimbrel/linux/nimbrel_0.76.0_amd64.deb")
                           .arg(server.serverPort()));
    const UpdateDownload::Result result = QCoro::waitFor(
        UpdateDownload::download(http, folders, address, address, Platform::forLinux(), sha256));
    const qint64 elapsed = timer.elapsed();
    done = true;
    sampler->wait();
    delete sampler;
    serverThread.quit();
    serverThread.wait();

    if (!result.success) {
        std::printf("update download: failed: %s\n", qPrintable(result.message));
        return 1;
    }
    const qint64 size = QFile(result.file).size();
    const double growthMiB = double(peak - before) / 1024.0;
    const double sizeMiB = double(size) / (1024.0 * 1024.0);
    std::printf("update download: %.0f MiB in %.1f s; resident memory %.0f MiB before, peak %.0f MiB\n",
                sizeMiB, elapsed / 1000.0, before / 1024.0, peak / 1024.0);
    std::printf("update download: peak growth / file size = %.3f (bounded: below 0.05)\n",
                growthMiB / sizeMiB);
    return 0;
}
