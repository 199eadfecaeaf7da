/*
 * Converts a proxy choice between its stored settings, the form Qt Network takes and the
 * credentials for signing in. Reading accepts whatever the settings hold; problem() judges it
 * afterwards, and both networkProxy() and credentials() ask it before they give out anything for a
 * manual proxy. A bad host or port therefore survives loading but yields neither.
 */
#include "network/proxychoice.h"

#include "settings/appsettings.h"

#include <QHostAddress>
#include <QUrl>

#include <array>
#include <utility>

namespace {

// The settings' words for the modes; the desktop's settings are also what no word means.
const std::array<std::pair<ProxyChoice::Mode, QLatin1String>, 4> modeWords = {{
    {ProxyChoice::Mode::system, QLatin1String("System")},
    {ProxyChoice::Mode::none, QLatin1String("None")},
    {ProxyChoice::Mode::http, QLatin1String("HTTP")},
    {ProxyChoice::Mode::socks5, QLatin1String("SOCKS5")},
}};

bool isHostName(const QString &host)
{
    // An address in brackets is an IPv6 literal as a URL writes it; the rest must be a name
    // or an address that a URL's host part can hold, with nothing else (scheme, path, port).
    const QString bare = host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))
                             ? host.mid(1, host.size() - 2)
                             : host;
    // IPv6 literals are accepted here, before the colon test below, which would turn them down.
    // That test is for input such as "proxy:8080", where the port belongs in its own field.
    if (QHostAddress(bare).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol)
        return true;
    QUrl url;
    url.setHost(bare, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && !bare.contains(QLatin1Char(':'))
           && !bare.contains(QLatin1Char('/'));
}

} // namespace

std::optional<ProxyChoice::Problem> ProxyChoice::problem() const
{
    if (!isManual())
        return std::nullopt;
    // The first problem found is the one reported: an empty host hides a bad port.
    if (host.trimmed().isEmpty())
        return Problem::emptyHost;
    if (!isHostName(host.trimmed()))
        return Problem::invalidHost;
    if (port < ProxySetting::lowestPort || port > ProxySetting::highestPort)
        return Problem::portOutOfRange;
    return std::nullopt;
}

ProxyChoice ProxyChoice::fromSettings(const AppSettings &settings)
{
    ProxyChoice choice;
    for (const auto &[mode, word] : modeWords) {
        // The comparison is case-sensitive: "http" matches no word and leaves the mode at system.
        if (settings.ProxyMode == QString(word))
            choice.mode = mode;
    }
    choice.host = settings.ProxyHost.value_or(QString());
    // A number too large for an int also reads as 0, while 70000 is kept and left for problem() to
    // report.
    choice.port = settings.ProxyPort.value_or(QString()).trimmed().toInt();
    choice.user = settings.ProxyUser.value_or(QString());
    return choice;
}

void ProxyChoice::writeTo(AppSettings &settings) const
{
    // Cleared first, so that leaving a manual mode does not keep its old host, port or user.
    settings.ProxyMode.reset();
    settings.ProxyHost.reset();
    settings.ProxyPort.reset();
    settings.ProxyUser.reset();
    if (mode == Mode::system)
        return;
    for (const auto &[word_mode, word] : modeWords) {
        if (word_mode == mode)
            settings.ProxyMode = QString(word);
    }
    if (!isManual())
        return;
    settings.ProxyHost = host.trimmed();
    settings.ProxyPort = QString::number(port);
    if (!user.isEmpty())
        settings.ProxyUser = user;
}

std::optional<QNetworkProxy> ProxyChoice::networkProxy() const
{
    switch (mode) {
    case Mode::system: return QNetworkProxy(QNetworkProxy::DefaultProxy);
    case Mode::none: return QNetworkProxy(QNetworkProxy::NoProxy);
    case Mode::http:
    case Mode::socks5: break;
    }
    if (problem())
        return std::nullopt;
    // The host is stored with any brackets it was typed with, but Qt takes the bare address:
    // "[::1]" becomes "::1". The port fits quint16 because problem() has already limited it to 1
    // to 65535.
    QString bare = host.trimmed();
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    return QNetworkProxy(mode == Mode::http ? QNetworkProxy::HttpProxy : QNetworkProxy::Socks5Proxy, bare,
                         quint16(port));
}

std::optional<ProxySignIn::Credentials> ProxyChoice::credentials(const QString &password) const
{
    if (mode != Mode::http || user.isEmpty() || problem())
        return std::nullopt;
    return ProxySignIn::Credentials{user, password};
}
