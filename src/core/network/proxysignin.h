#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

class QAuthenticator;

// The answer to the manual HTTP proxy's question for a sign-in, for the web pages and the
// program's own requests alike. The user name and password are kept here and out of Qt's
// application proxy: given that, the web engine answers by itself with them, again after
// every refusal until its retries run out (dozens of wrong tries for one page, enough for a
// proxy to lock the account). Here a refused password is offered to no one again until it
// changes. One for the process, as Qt's application proxy is.
class ProxySignIn
{
public:
    struct Credentials
    {
        QString user;
        QString password;
        bool operator==(const Credentials &) const = default;
    };

    // How soon an asker's question after its answer means that the proxy refused it; asked
    // again later (the proxy asks anew after a while), it is answered again.
    static constexpr std::chrono::milliseconds refusalWindow{10000};

    explicit ProxySignIn(std::chrono::milliseconds window = refusalWindow);

    static ProxySignIn &process();

    // The manual HTTP proxy in force (its host) and what it is signed in with; an empty host
    // or no credentials for every other choice. Changed credentials may be offered again.
    void setProxy(const QString &host, std::optional<Credentials> credentials);
    std::optional<Credentials> credentials() const { return m_credentials; }

    // The answer for the proxy at `askingHost` to `asker` (a profile's request, or the
    // program's own requests): none for any other proxy, and none once the proxy refused the
    // credentials. An asker asking again soon after its answer is such a refusal.
    std::optional<Credentials> answer(const QString &askingHost, const QString &asker);
    // The same, written into the question's `authenticator`; left empty, the request fails.
    void answer(const QString &askingHost, const QString &asker, QAuthenticator *authenticator);
    bool refused() const { return m_refused; }

private:
    using Clock = std::chrono::steady_clock;

    std::chrono::milliseconds m_window;
    QString m_host;
    std::optional<Credentials> m_credentials;
    // When each asker was answered with the credentials in force.
    QHash<QString, Clock::time_point> m_answered;
    bool m_refused = false;
};
