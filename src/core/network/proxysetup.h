#pragma once

#include "network/proxychoice.h"

#include <QObject>
#include <QString>

#include <qcorotask.h>

class QNetworkAccessManager;
class SecretStore;
class SettingsManager;

// Puts the user's proxy choice in force for the whole process: Qt Network's application proxy
// (or the desktop's settings), which the application's own requests and the web engine's
// pages both follow. Applied at once and again whenever the settings or the password change;
// the password comes from the secret store and goes back there.
class ProxySetup : public QObject
{
    Q_OBJECT

public:
    ProxySetup(SettingsManager &settings, SecretStore &secrets, QObject *parent = nullptr);
    // The password goes from memory with it.
    ~ProxySetup() override;

    // Whether the secret store holds a password for the manual proxy (as far as this run knows).
    bool hasPassword() const { return !m_password.isEmpty(); }
    // Keeps `password` in the secret store (an empty one removes it) and applies it now.
    QCoro::Task<> setPassword(QString password);

    // `network`'s requests sign in to the manual proxy as the pages do.
    void answerSignIns(QNetworkAccessManager &network);

    // Makes `proxy` Qt's application proxy; DefaultProxy stands for the desktop's settings.
    static void applyProcessWide(const QNetworkProxy &proxy);

signals:
    // A choice (or a password) was put in force.
    void applied();

private:
    QCoro::Task<> readPassword();
    void apply();

    SettingsManager &m_settings;
    SecretStore &m_secrets;
    ProxyChoice m_applied;
    QString m_password;
    // Set once the user gave a password in this run: a slower read of the stored one then loses.
    bool m_passwordGiven = false;
};
