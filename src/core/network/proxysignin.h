#pragma once

#include <QNetworkProxy>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The answer to a page's question for a proxy's sign-in: the credentials of the proxy in force,
// given only to that proxy, and not given again for an address whose answer the proxy has just
// refused (the engine asks once more after a refusal, and would go on asking for ever).
class ProxySignIn
{
public:
    struct Credentials
    {
        QString user;
        QString password;
        bool operator==(const Credentials &) const = default;
    };

    // `inForce`: the application's proxy now; `askingHost`: the proxy that asks; `request`: the
    // address the page was loading. None: the page's request goes without signing in.
    std::optional<Credentials> answer(const QNetworkProxy &inForce, const QString &askingHost,
                                      const QUrl &request);

private:
    // The addresses answered with the current credentials.
    QSet<QUrl> m_answered;
    std::optional<Credentials> m_answeredWith;
};
