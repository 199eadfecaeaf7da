#pragma once

#include "network/proxysignin.h"

#include <QNetworkProxy>
#include <QString>

#include <optional>

struct AppSettings;

// Which way the application's connections go, the web pages' and its own requests alike: as
// the desktop's proxy settings say, straight to the server, or through one proxy the user
// named. The password is not part of it: it lives in the secret store.
struct ProxyChoice
{
    enum class Mode { system, none, http, socks5 };
    // Why a manual proxy cannot be used.
    enum class Problem { emptyHost, invalidHost, portOutOfRange };

    Mode mode = Mode::system;
    QString host;
    int port = 0;
    QString user;

    bool isManual() const { return mode == Mode::http || mode == Mode::socks5; }
    // What is wrong with a manual proxy's address; none for a usable one and for the other modes.
    std::optional<Problem> problem() const;

    // The choice as the settings hold it. Read leniently: no or an unknown mode is the
    // desktop's settings; a port that is not a number reads as 0 (out of range).
    static ProxyChoice fromSettings(const AppSettings &settings);
    // Writes the choice into `settings`; the desktop's settings leave the proxy members out, as
    // in files written before there was a choice.
    void writeTo(AppSettings &settings) const;
    // The proxy the choice stands for in Qt Network's terms: DefaultProxy for the desktop's
    // settings. A manual choice with a problem is no proxy Qt could use: none then. It carries
    // no user name or password: those are the sign-in's.
    std::optional<QNetworkProxy> networkProxy() const;
    // What the manual HTTP proxy is signed in with: its user name with `password`; none without
    // a user name, and none for a SOCKS5 proxy (the web engine cannot sign in to one, so neither
    // half of the traffic tries).
    std::optional<ProxySignIn::Credentials> credentials(const QString &password) const;

    bool operator==(const ProxyChoice &) const = default;
};

namespace ProxySetting {
inline constexpr int lowestPort = 1;
inline constexpr int highestPort = 65535;
// The key of the manual proxy's password in the secret store.
inline const QString passwordKey = QStringLiteral("proxy-password");
} // namespace ProxySetting
