/*
 * Hands the proxy's credentials to whoever asks on behalf of the current host, and takes a quick
 * second request from the same asker as a refusal. After that nobody gets them until setProxy()
 * brings a different host or different credentials.
 */
#include "network/proxysignin.h"

#include <QAuthenticator>

namespace {

// The askers remembered at most; past that they are forgotten together (a refusal is not).
constexpr qsizetype rememberedAskers = 256;

} // namespace

ProxySignIn::ProxySignIn(std::chrono::milliseconds window)
    : m_window(window)
{}

ProxySignIn &ProxySignIn::process()
{
    static ProxySignIn signIn;
    return signIn;
}

void ProxySignIn::setProxy(const QString &host, std::optional<Credentials> credentials)
{
    // Setting the same values again must not lift a refusal, or rejected credentials would be
    // offered once more.
    if (host.compare(m_host, Qt::CaseInsensitive) == 0 && credentials == m_credentials)
        return;
    m_host = host;
    m_credentials = std::move(credentials);
    m_answered.clear();
    m_refused = false;
}

std::optional<ProxySignIn::Credentials> ProxySignIn::answer(const QString &askingHost, const QString &asker)
{
    if (!m_credentials || m_refused || m_host.isEmpty()
        || askingHost.compare(m_host, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const Clock::time_point now = Clock::now();
    // With a window of 10 seconds, asking again after 4 counts as a refusal; after 12 it is
    // answered and the time starts anew.
    if (const auto answered = m_answered.constFind(asker);
        answered != m_answered.cend() && now - *answered < m_window) {
        // The host only: never the password, nor the user name, in the log.
        qWarning("nimbrel: the proxy %s refused the user name and password; they are not offered again "
                 "until they are changed in the settings",
                 qPrintable(m_host));
        m_refused = true;
        return std::nullopt;
    }
    if (m_answered.size() >= rememberedAskers)
        m_answered.clear();
    m_answered.insert(asker, now);
    return m_credentials;
}

void ProxySignIn::answer(const QString &askingHost, const QString &asker, QAuthenticator *authenticator)
{
    // Without an answer the authenticator is left untouched.
    if (const std::optional<Credentials> given = answer(askingHost, asker)) {
        authenticator->setUser(given->user);
        authenticator->setPassword(given->password);
    }
}
