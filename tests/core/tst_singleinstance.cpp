#include "app/singleinstance.h"
#include "testprofile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// This program is also the other start in these tests (see main):
//   --start PROFILE RUNTIME [URL]  claims; exits 0 as primary, 10 handed over, 11 no answer,
//                                  12 address too long
//   --hold PROFILE RUNTIME         claims, prints "primary", then serves and prints each request
//   --lock-only LOCKFILE           holds the lock file only and never answers
int otherStart(const QStringList &arguments)
{
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("--lock-only")) {
        QLockFile lock(arguments.value(2));
        if (!lock.tryLock(0))
            return 14;
        std::printf("locked\n");
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    SingleInstance instance(arguments.value(2), arguments.value(3));
    // As the program starts: the lock is tried while the rest of the start goes on.
    if (mode == QLatin1String("--start"))
        instance.tryLockMeanwhile();
    const std::optional<QUrl> address = arguments.size() > 4 ? std::optional(QUrl(arguments.value(4)))
                                                             : std::nullopt;
    const SingleInstance::Role role = instance.claim(address);
    if (mode == QLatin1String("--start")) {
        switch (role) {
        case SingleInstance::Role::primary: return 0;
        case SingleInstance::Role::handedOver: return 10;
        case SingleInstance::Role::noAnswer: return 11;
        case SingleInstance::Role::addressTooLong: return 12;
        }
    }
    if (role != SingleInstance::Role::primary)
        return 13;
    QObject::connect(&instance, &SingleInstance::activationRequested, &instance,
                     [](const std::optional<QUrl> &url) {
                         std::printf("request %s\n", url ? qPrintable(url->toString()) : "-");
                         std::fflush(stdout);
                     });
    std::printf("primary\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    QTemporaryDir m_profiles;
    QList<QProcess *> m_children;

    QString profile(const char *name) const { return m_profiles.filePath(QLatin1String(name)); }

    QProcess *startOther(const QStringList &arguments)
    {
        auto *child = new QProcess(this);
        m_children << child;
        child->start(QCoreApplication::applicationFilePath(), arguments);
        return child;
    }

    // Starts a holding process and waits until it says it is the primary one.
    QProcess *holdingProcess(const char *profileName)
    {
        QProcess *child = startOther({QStringLiteral("--hold"), profile(profileName), m_runtime.path()});
        if (!child->waitForReadyRead(15000) || child->readLine().trimmed() != "primary")
            return nullptr;
        return child;
    }

    // Waits for a child without blocking this process's own event loop.
    static int exitCodeOf(QProcess *child)
    {
        QElapsedTimer timer;
        timer.start();
        while (child->state() != QProcess::NotRunning && timer.elapsed() < 20000)
            QTest::qWait(20);
        return child->state() == QProcess::NotRunning ? child->exitCode() : -1;
    }

private slots:
    void cleanup()
    {
        for (QProcess *child : std::as_const(m_children)) {
            child->kill();
            child->waitForFinished();
            delete child;
        }
        m_children.clear();
    }

    void laterStartHandsOverToTheRunningOne_data()
    {
        QTest::addColumn<QStringList>("address");
        QTest::newRow("with an address") << QStringList{QStringLiteral("https://chat.example/c/7")};
        QTest::newRow("no address") << QStringList();
    }

    void laterStartHandsOverToTheRunningOne()
    {
        QFETCH(QStringList, address);
        SingleInstance running(profile("a"), m_runtime.path());
        running.tryLockMeanwhile(); // both take the lock as the program does
        QCOMPARE(running.claim(std::nullopt), SingleInstance::Role::primary);
        QSignalSpy requests(&running, &SingleInstance::activationRequested);
        QProcess *later = startOther(QStringList{QStringLiteral("--start"), profile("a"), m_runtime.path()}
                                     + address);
        QCOMPARE(exitCodeOf(later), 10);
        QCOMPARE(requests.count(), 1);
        const auto got = requests.first().first().value<std::optional<QUrl>>();
        QCOMPARE(got.has_value(), !address.isEmpty());
        if (got)
            QCOMPARE(got->toString(), address.first());
    }

    void thisStartHandsOverToARunningProcess()
    {
        QProcess *running = holdingProcess("a");
        QVERIFY(running);
        SingleInstance later(profile("a"), m_runtime.path());
        QCOMPARE(later.claim(QUrl(QStringLiteral("https://chat.example/x"))),
                 SingleInstance::Role::handedOver);
        QVERIFY(running->waitForReadyRead(10000));
        QCOMPARE(running->readLine().trimmed(), QByteArray("request https://chat.example/x"));
    }

    void eachProfileHasItsOwnInstance()
    {
        QVERIFY(holdingProcess("a"));
        SingleInstance other(profile("b"), m_runtime.path());
        QCOMPARE(other.claim(std::nullopt), SingleInstance::Role::primary);
    }

    // A crash leaves the lock file and the socket file behind; neither stops the next start,
    // which then serves later starts itself.
    void lockLeftByACrashDoesNotStopAStart()
    {
        QProcess *crashed = holdingProcess("a");
        QVERIFY(crashed);
        SingleInstance next(profile("a"), m_runtime.path());
        crashed->kill(); // no clean-up of any kind
        QVERIFY(crashed->waitForFinished());
        QVERIFY(QFileInfo::exists(next.lockPath()));
        const QString leftSocket = QString::fromUtf8(
            TestProfile::readFile(next.socketRecordPath()).trimmed());
        QVERIFY(QFileInfo::exists(leftSocket));

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(next.claim(std::nullopt), SingleInstance::Role::primary);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));

        QSignalSpy requests(&next, &SingleInstance::activationRequested);
        QCOMPARE(exitCodeOf(startOther({QStringLiteral("--start"), profile("a"), m_runtime.path()})), 10);
        QCOMPARE(requests.count(), 1);
    }

    // A live process holds the profile but does not answer: this start does not run beside it.
    void liveHolderThatDoesNotAnswerIsNotJoined()
    {
        SingleInstance blocked(profile("c"), m_runtime.path());
        QVERIFY(QDir().mkpath(profile("c")));
        QProcess *holder = startOther({QStringLiteral("--lock-only"), blocked.lockPath()});
        QVERIFY(holder->waitForReadyRead(15000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("locked"));
        QCOMPARE(blocked.claim(std::nullopt), SingleInstance::Role::noAnswer);
    }

    // The profile decides, not the environment: starts with another runtime folder, none, or
    // one that others may enter meet the running one, and its socket is in a private folder.
    void startsInAnyEnvironmentMeetTheRunningOne_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("later");
        QTest::addColumn<bool>("socketInProfile");
        QTest::newRow("same runtime folder") << "private"
                                             << "private" << false;
        QTest::newRow("another runtime folder") << "private"
                                                << "other" << false;
        QTest::newRow("later start without one") << "private"
                                                 << "" << false;
        QTest::newRow("first start without one") << ""
                                                 << "private" << true;
        QTest::newRow("a runtime folder others may enter") << "shared"
                                                           << "private" << true;
    }

    void startsInAnyEnvironmentMeetTheRunningOne()
    {
        QFETCH(QString, first);
        QFETCH(QString, later);
        QFETCH(bool, socketInProfile);
        QTemporaryDir other;
        QTemporaryDir shared;
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                         | QFileDevice::WriteOther | QFileDevice::ExeOther));
        const QHash<QString, QString> folders{{QStringLiteral("private"), m_runtime.path()},
                                              {QStringLiteral("other"), other.path()},
                                              {QStringLiteral("shared"), shared.path()},
                                              {QString(), QString()}};
        SingleInstance running(profile("e"), folders.value(first));
        QCOMPARE(running.claim(std::nullopt), SingleInstance::Role::primary);
        QVERIFY(running.lockPath().startsWith(profile("e") + QLatin1Char('/')));
        const QFileInfo socket(running.serverName());
        QVERIFY(socket.exists());
        QCOMPARE(socket.absolutePath().startsWith(profile("e") + QLatin1Char('/')), socketInProfile);
        QCOMPARE(socket.dir().entryList({QStringLiteral("*.socket")}, QDir::System).size(), 1);
        QCOMPARE(QFileInfo(socket.absolutePath()).permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(
            !QDir(shared.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());

        QSignalSpy requests(&running, &SingleInstance::activationRequested);
        QCOMPARE(exitCodeOf(startOther({QStringLiteral("--start"), profile("e"), folders.value(later),
                                        QStringLiteral("https://chat.example/e")})),
                 10);
        QCOMPARE(requests.count(), 1);
    }

    // A socket named by the profile but lying in a folder others may enter is not handed
    // anything: whoever listens there is not the user's own start.
    void socketInASharedFolderGetsNothing()
    {
        SingleInstance later(profile("f"), m_runtime.path());
        QVERIFY(QDir().mkpath(profile("f")));
        QTemporaryDir shared;
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                         | QFileDevice::WriteOther | QFileDevice::ExeOther));
        QLocalServer listener;
        QVERIFY(listener.listen(shared.filePath(QStringLiteral("nimbrel.socket"))));
        QFile record(later.socketRecordPath());
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write(listener.fullServerName().toUtf8() + '\n');
        record.close();
        QProcess *holder = startOther({QStringLiteral("--lock-only"), later.lockPath()});
        QVERIFY(holder->waitForReadyRead(15000));
        QCOMPARE(later.claim(QUrl(QStringLiteral("https://chat.example/secret"))),
                 SingleInstance::Role::noAnswer);
        QVERIFY(!listener.hasPendingConnections());
    }

    // A connection that says nothing is closed after a while; beyond the cap, at once. Neither
    // stops a real hand-over afterwards.
    void silentConnectionsAreClosedAndCapped()
    {
        SingleInstance running(profile("g"), m_runtime.path());
        QCOMPARE(running.claim(std::nullopt), SingleInstance::Role::primary);
        QList<QLocalSocket *> silent;
        for (int i = 0; i <= SingleInstance::maxConnections; ++i) {
            auto *socket = new QLocalSocket(this);
            socket->connectToServer(running.serverName());
            QVERIFY(socket->waitForConnected(2000));
            silent << socket;
        }
        QElapsedTimer timer;
        timer.start();
        QTRY_COMPARE_WITH_TIMEOUT(silent.last()->state(), QLocalSocket::UnconnectedState, 2000);
        QTest::qWait(500);
        for (qsizetype i = 0; i < SingleInstance::maxConnections; ++i)
            QCOMPARE(silent.at(i)->state(), QLocalSocket::ConnectedState);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(silent.cbegin(), silent.cend(),
                        [](QLocalSocket *s) { return s->state() == QLocalSocket::UnconnectedState; }),
            SingleInstance::idleCloseMs + 3000);
        QVERIFY2(timer.elapsed() >= SingleInstance::idleCloseMs - 500,
                 qPrintable(QString::number(timer.elapsed())));
        qDeleteAll(silent);

        QSignalSpy requests(&running, &SingleInstance::activationRequested);
        QCOMPARE(exitCodeOf(startOther({QStringLiteral("--start"), profile("g"), m_runtime.path()})), 10);
        QCOMPARE(requests.count(), 1);
    }

    // An address longer than a hand-over takes is refused as such, by the later start itself
    // and by the running one when a line that long comes anyway.
    void tooLongAnAddressIsSaidToBe()
    {
        SingleInstance running(profile("h"), m_runtime.path());
        QCOMPARE(running.claim(std::nullopt), SingleInstance::Role::primary);
        QSignalSpy requests(&running, &SingleInstance::activationRequested);
        const QString longAddress = QStringLiteral("https://chat.example/")
                                    + QString(SingleInstance::maxRequestBytes, QLatin1Char('a'));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(
            exitCodeOf(startOther({QStringLiteral("--start"), profile("h"), m_runtime.path(), longAddress})),
            12);
        QVERIFY2(timer.elapsed() < 4000, qPrintable(QString::number(timer.elapsed())));

        QLocalSocket raw;
        raw.connectToServer(running.serverName());
        QVERIFY(raw.waitForConnected(2000));
        raw.write(QByteArray(SingleInstance::maxRequestBytes + 10, 'x'));
        QTRY_VERIFY_WITH_TIMEOUT(raw.canReadLine(), 3000);
        QCOMPARE(raw.readLine(), QByteArray("too-long\n"));
        QCOMPARE(requests.count(), 0);
    }

    // The running one is too busy to answer in time; the later start gives up and says so.
    // When the running one gets to those requests, it carries none of them out.
    void handOverReportedAsFailedIsNotCarriedOutLater()
    {
        SingleInstance running(profile("i"), m_runtime.path());
        QCOMPARE(running.claim(std::nullopt), SingleInstance::Role::primary);
        QSignalSpy requests(&running, &SingleInstance::activationRequested);
        QProcess *later = startOther({QStringLiteral("--start"), profile("i"), m_runtime.path(),
                                      QStringLiteral("https://chat.example/i")});
        QVERIFY(later->waitForStarted());
        // No event loop here: the requests wait unanswered, as behind a busy window.
        QVERIFY(later->waitForFinished(20000));
        QCOMPARE(later->exitCode(), 11);
        QTest::qWait(1500);
        QCOMPARE(requests.count(), 0);

        // A request taken and confirmed is carried out, once.
        QCOMPARE(exitCodeOf(startOther({QStringLiteral("--start"), profile("i"), m_runtime.path()})), 10);
        QCOMPARE(requests.count(), 1);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 2 && arguments.at(1).startsWith(QLatin1String("--"))
        && arguments.at(1) != QLatin1String("--"))
        return otherStart(arguments);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
