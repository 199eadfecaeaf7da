#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// This program is also the other start in these tests (see main):
//   --start PROFILE RUNTIME [URL]  claims; exits 0 as primary, 10 handed over, 11 no answer
//   --hold PROFILE RUNTIME         claims, prints "primary", then serves and prints each request
//   --lock-only RUNTIME LOCKNAME   holds the lock file only and never answers
int otherStart(const QStringList &arguments)
{
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("--lock-only")) {
        QLockFile lock(QDir(arguments.value(2)).filePath(arguments.value(3)));
        if (!lock.tryLock(0))
            return 12;
        std::printf("locked\n");
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    SingleInstance instance(arguments.value(2), arguments.value(3));
    const std::optional<QUrl> address = arguments.size() > 4 ? std::optional(QUrl(arguments.value(4)))
                                                             : std::nullopt;
    const SingleInstance::Role role = instance.claim(address);
    if (mode == QLatin1String("--start"))
        return role == SingleInstance::Role::primary ? 0 : role == SingleInstance::Role::handedOver ? 10 : 11;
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
        QVERIFY(QFileInfo::exists(next.serverName()));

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
        QProcess *holder = startOther(
            {QStringLiteral("--lock-only"), m_runtime.path(), QFileInfo(blocked.lockPath()).fileName()});
        QVERIFY(holder->waitForReadyRead(15000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("locked"));
        QCOMPARE(blocked.claim(std::nullopt), SingleInstance::Role::noAnswer);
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
