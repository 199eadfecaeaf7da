#pragma once

#include "network/proxychoice.h"

#include <QGroupBox>

#include <optional>

struct AppSettings;
class ProxySetup;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The "Network" part of the settings: the desktop's proxy settings, no proxy, or a manual
// HTTP or SOCKS5 proxy (host, port, and for HTTP an optional user name and password). It edits
// the dialog's draft; the password goes to the secret store when the dialog's "OK" stores it.
class NetworkSection : public QGroupBox
{
    Q_OBJECT

public:
    // Without `proxy` (a dialog made on its own) a typed password is not kept.
    explicit NetworkSection(ProxySetup *proxy, QWidget *parent = nullptr);

    // Shows the choice `settings` holds.
    void load(const AppSettings &settings);
    ProxyChoice choice() const;
    // What keeps the typed proxy from being stored; none when it can be.
    std::optional<ProxyChoice::Problem> problem() const { return choice().problem(); }
    // Keeps a password typed since load(), or forgets the stored one when no user name is left.
    void storePassword();

    // The four modes, each with its ProxyChoice::Mode as the item's data.
    QComboBox *mode() const { return m_mode; }
    QLineEdit *host() const { return m_host; }
    QSpinBox *port() const { return m_port; }
    QLineEdit *user() const { return m_user; }
    QLineEdit *password() const { return m_password; }
    QLabel *problemText() const { return m_problem; }

signals:
    // The user changed something in the section.
    void edited();

private:
    void showState();

    ProxySetup *m_proxy;
    QComboBox *m_mode;
    QWidget *m_manual;
    QWidget *m_signIn;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLabel *m_signInNote;
    QLabel *m_problem;
    bool m_passwordTyped = false;
};
