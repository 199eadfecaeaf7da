#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// Stand-ins for PackageKit on the test's own buses (sessionbus.h), each on a connection of its
// own as a real one would be: the session front end that software centres provide, and the
// system daemon with its transactions. They record the files they are given and answer as set.

class PackageKitSessionStandIn
    : public QObject
    , protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Modify2")

public:
    PackageKitSessionStandIn();
    ~PackageKitSessionStandIn() override;

    // Takes the name on the session bus; false when it cannot.
    bool offer();

    QList<QStringList> received;
    QString refusal; // when set, the call is answered with this error message

public slots:
    void InstallPackageFiles(const QStringList &files, const QString &interaction,
                             const QVariantMap &platformData);

private:
    QDBusConnection m_bus;
};

class PackageKitTransactionStandIn;

class PackageKitDaemonStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")

public:
    PackageKitDaemonStandIn();
    ~PackageKitDaemonStandIn() override;

    // Takes the name on the system bus; false when it cannot.
    bool offer();

    QList<QStringList> received;
    QStringList hints;
    QString failure; // when set, the transaction reports this error and ends failed
    QString refusal; // when set, InstallFiles itself is refused with this message (as by policy)

public slots:
    QDBusObjectPath CreateTransaction();

private:
    friend class PackageKitTransactionStandIn;
    QDBusConnection m_bus;
    QList<std::shared_ptr<PackageKitTransactionStandIn>> m_transactions;
};

class PackageKitTransactionStandIn
    : public QObject
    , protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")

public:
    explicit PackageKitTransactionStandIn(PackageKitDaemonStandIn &daemon);

signals:
    void ErrorCode(uint code, const QString &details);
    void Finished(uint exit, uint runtime);

public slots:
    void SetHints(const QStringList &hints);
    void InstallFiles(qulonglong transactionFlags, const QStringList &fullPaths);

private:
    PackageKitDaemonStandIn &m_daemon;
};
