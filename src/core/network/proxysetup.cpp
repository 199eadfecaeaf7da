#include "network/proxysetup.h"

#include "notifications/secretstore.h"
#include "settings/settingsmanager.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QPointer>

ProxySetup::ProxySetup(SettingsManager &settings, SecretStore &secrets, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_secrets(secrets)
{
    // In force before the first request: without the password for now, which the secret
    // store gives a moment later.
    apply();
    connect(&settings, &SettingsManager::settingsChanged, this, [this] {
        if (ProxyChoice::fromSettings(m_settings.settings()) != m_applied)
            apply();
    });
    if (m_applied.mode == ProxyChoice::Mode::http && !m_applied.user.isEmpty())
        readPassword();
}

ProxySetup::~ProxySetup()
{
    ProxySignIn::process().setProxy(QString(), std::nullopt);
}

QCoro::Task<> ProxySetup::readPassword()
{
    const QPointer<ProxySetup> self(this);
    const std::optional<QString> stored = co_await m_secrets.read(ProxySetting::passwordKey);
    if (!self || m_passwordGiven || !stored)
        co_return;
    m_password = *stored;
    apply();
}

QCoro::Task<> ProxySetup::setPassword(QString password)
{
    m_passwordGiven = true;
    m_password = password;
    apply();
    if (password.isEmpty())
        co_await m_secrets.remove(ProxySetting::passwordKey);
    else
        co_await m_secrets.write(ProxySetting::passwordKey, password);
}

void ProxySetup::answerSignIns(QNetworkAccessManager &network)
{
    connect(&network, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [](const QNetworkProxy &proxy, QAuthenticator *authenticator) {
                // The manager keeps what it was given for its later requests: it asks again
                // only when the proxy refused it.
                ProxySignIn::process().answer(proxy.hostName(), QStringLiteral("own requests"),
                                              authenticator);
            });
}

void ProxySetup::apply()
{
    m_applied = ProxyChoice::fromSettings(m_settings.settings());
    const std::optional<QNetworkProxy> proxy = m_applied.networkProxy();
    if (!proxy) {
        // Only a file edited by hand gets here (the dialog keeps an unusable address out).
        qWarning("nimbrel: the manual proxy's address in the settings cannot be used; the desktop's "
                 "proxy settings apply");
    }
    const QNetworkProxy inForce = proxy.value_or(QNetworkProxy(QNetworkProxy::DefaultProxy));
    ProxySignIn::process().setProxy(inForce.type() == QNetworkProxy::HttpProxy ? inForce.hostName()
                                                                               : QString(),
                                    m_applied.credentials(m_password));
    applyProcessWide(inForce);
    emit applied();
}

void ProxySetup::applyProcessWide(const QNetworkProxy &proxy)
{
    // The web engine reads these two on its own thread for every new connection: the system
    // configuration when it is on, otherwise the application proxy's type, host and port.
    if (proxy.type() == QNetworkProxy::DefaultProxy) {
        QNetworkProxy::setApplicationProxy(proxy);
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return;
    }
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(proxy);
}
