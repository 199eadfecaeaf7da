#include "updates/packageinstaller.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

#include <qcorodbuspendingcall.h>
#include <qcorosignal.h>

#include <chrono>

namespace PackageInstaller {

namespace {

using namespace std::chrono_literals;

// An installer's window waits for the user; so does the authorisation the daemon asks for.
constexpr int userPaceTimeoutMs = 60 * 60 * 1000;
constexpr auto transactionTimeout = 60min;
constexpr int quickCallTimeoutMs = 25000;
// The daemon's exit code of a transaction that did what it was asked (PK_EXIT_ENUM_SUCCESS).
constexpr uint transactionSucceeded = 1;
constexpr uint transactionCancelled = 3;

// Errors that say nothing answers there, as opposed to an installer that answered "no".
bool meansNoInstaller(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    static const QStringList absent = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
        QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
    };
    return absent.contains(name) || name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

QString errorText(const QDBusMessage &reply)
{
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

Outcome declined(const QString &message)
{
    return {Outcome::Kind::declined, message};
}

QDBusMessage call(const QString &objectPath, const char *interface, const QString &method)
{
    return QDBusMessage::createMethodCall(QLatin1String(service), objectPath, QLatin1String(interface),
                                          method);
}

// What a transaction reports until it ends: its error, then its exit code. The daemon going
// away ends it as a failure.
class TransactionWatch : public QObject
{
    Q_OBJECT

public:
    QString error;

signals:
    void ended(uint exitCode);

public slots:
    void errorCode(uint code, const QString &details)
    {
        Q_UNUSED(code);
        error = details;
    }
    void finished(uint exitCode, uint runtime)
    {
        Q_UNUSED(runtime);
        emit ended(exitCode);
    }
    void daemonGone()
    {
        error = QCoreApplication::translate("PackageInstaller", "The software installer stopped.");
        emit ended(0);
    }
};

QCoro::Task<std::optional<Outcome>> askSessionInstaller(QString file)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return std::nullopt;
    QDBusMessage request = call(QLatin1String(path), sessionInterface, QStringLiteral("InstallPackageFiles"));
    // The installer's own defaults for what it shows; no window to be placed against.
    request << QStringList{file} << QString() << QVariantMap();
    const QDBusMessage reply = co_await bus.asyncCall(request, userPaceTimeoutMs);
    if (reply.type() != QDBusMessage::ErrorMessage)
        co_return Outcome{Outcome::Kind::installed, QString()};
    if (meansNoInstaller(reply))
        co_return std::nullopt;
    co_return declined(errorText(reply));
}

QCoro::Task<std::optional<Outcome>> askDaemon(QString file)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        co_return std::nullopt;
    const QDBusMessage created = co_await bus.asyncCall(
        call(QLatin1String(path), daemonInterface, QStringLiteral("CreateTransaction")), quickCallTimeoutMs);
    if (created.type() == QDBusMessage::ErrorMessage) {
        if (meansNoInstaller(created))
            co_return std::nullopt;
        co_return declined(errorText(created));
    }
    const QString transaction = created.arguments().value(0).value<QDBusObjectPath>().path();
    if (transaction.isEmpty())
        co_return declined(
            QCoreApplication::translate("PackageInstaller", "The software installer gave no transaction."));

    // Listening before the transaction starts, so that its end cannot be missed.
    TransactionWatch watch;
    const QString interface = QLatin1String(transactionInterface);
    bus.connect(QLatin1String(service), transaction, interface, QStringLiteral("ErrorCode"), &watch,
                SLOT(errorCode(uint, QString)));
    bus.connect(QLatin1String(service), transaction, interface, QStringLiteral("Finished"), &watch,
                SLOT(finished(uint, uint)));
    QDBusServiceWatcher daemon(QLatin1String(service), bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&daemon, &QDBusServiceWatcher::serviceUnregistered, &watch,
                     &TransactionWatch::daemonGone);

    // Interactive: the daemon may ask the user to authorise the installation.
    QDBusMessage hints = call(transaction, transactionInterface, QStringLiteral("SetHints"));
    hints << QStringList{QStringLiteral("interactive=true")};
    co_await bus.asyncCall(hints, quickCallTimeoutMs);
    QDBusMessage installFiles = call(transaction, transactionInterface, QStringLiteral("InstallFiles"));
    installFiles << qulonglong(0) << QStringList{file};
    const QDBusMessage started = co_await bus.asyncCall(installFiles, userPaceTimeoutMs);
    if (started.type() == QDBusMessage::ErrorMessage)
        co_return declined(errorText(started));

    const std::optional<uint> exitCode = co_await qCoro(&watch, &TransactionWatch::ended, transactionTimeout);
    if (exitCode == transactionSucceeded)
        co_return Outcome{Outcome::Kind::installed, QString()};
    if (!watch.error.isEmpty())
        co_return declined(watch.error);
    co_return declined(
        exitCode == transactionCancelled
            ? QCoreApplication::translate("PackageInstaller", "The installation was cancelled.")
            : QCoreApplication::translate("PackageInstaller", "The installation did not finish."));
}

} // namespace

QCoro::Task<Outcome> install(QString file)
{
    if (const std::optional<Outcome> session = co_await askSessionInstaller(file))
        co_return *session;
    if (const std::optional<Outcome> daemon = co_await askDaemon(file))
        co_return *daemon;
    co_return Outcome{};
}

QString manualInstallCommand(const QString &file)
{
    // apt takes a package file when its argument holds a slash: the full path does, from any
    // folder the terminal is in. Quoted only where the shell would read the path otherwise.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@%=-]+$"));
    QString argument = file;
    if (!plain.match(file).hasMatch())
        argument = QLatin1Char('\'') + QString(file).replace(QLatin1String("'"), QLatin1String("'\\''"))
                   + QLatin1Char('\'');
    return QStringLiteral("sudo apt install ") + argument;
}

} // namespace PackageInstaller

#include "packageinstaller.moc"
