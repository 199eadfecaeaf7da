/*
 * Edits a proxy choice whose state lives in the widgets: choice() reads them into a ProxyChoice,
 * and showState() derives from that which fields and which problem text show. load() fills the
 * widgets without emitting edited(), so the owner does not mistake loading for a change. The
 * password is no part of choice(); it stays in its field until the owner calls storePassword(),
 * which passes it to ProxySetup.
 */
#include "settings/networksection.h"

#include "network/proxysetup.h"
#include "settings/appsettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shown while the settings hold no manual proxy, so it is what a user starts from on switching to
// one.
constexpr int defaultPort = 8080;

// The switch has no default, so a compiler can warn when a Problem is added without a text; a
// value outside the enum gives an empty one.
QString describe(ProxyChoice::Problem problem)
{
    switch (problem) {
    case ProxyChoice::Problem::emptyHost:
        return NetworkSection::tr("Enter the proxy's host name or address.");
    case ProxyChoice::Problem::invalidHost:
        return NetworkSection::tr("The proxy's host is a name or an address only, without a scheme or port.");
    case ProxyChoice::Problem::portOutOfRange:
        return NetworkSection::tr("The port is a number from 1 to 65535.");
    }
    return {};
}

} // namespace

NetworkSection::NetworkSection(ProxySetup *proxy, QWidget *parent)
    : QGroupBox(tr("Network"), parent)
    , m_proxy(proxy)
{
    setObjectName(QStringLiteral("networkSection"));
    auto *column = new QVBoxLayout(this);
    auto *modeRow = new QFormLayout;
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("proxyMode"));
    // choice() and load() go by the item's data, not its position, so the items can be reordered
    // as long as each keeps its mode.
    m_mode->addItem(tr("Use the system's proxy settings"), int(ProxyChoice::Mode::system));
    m_mode->addItem(tr("No proxy"), int(ProxyChoice::Mode::none));
    m_mode->addItem(tr("HTTP proxy"), int(ProxyChoice::Mode::http));
    m_mode->addItem(tr("SOCKS5 proxy"), int(ProxyChoice::Mode::socks5));
    modeRow->addRow(tr("Proxy"), m_mode);
    column->addLayout(modeRow);

    // The manual proxy's fields show only while a manual proxy is chosen.
    m_manual = new QWidget(this);
    m_manual->setObjectName(QStringLiteral("manualProxy"));
    auto *manual = new QVBoxLayout(m_manual);
    manual->setContentsMargins(0, 0, 0, 0);
    auto *address = new QHBoxLayout;
    m_host = new QLineEdit(m_manual);
    m_host->setObjectName(QStringLiteral("proxyHost"));
    m_host->setPlaceholderText(tr("proxy.example.com"));
    m_host->setAccessibleName(tr("Host"));
    address->addWidget(new QLabel(tr("Host"), m_manual));
    address->addWidget(m_host, 1);
    m_port = new QSpinBox(m_manual);
    m_port->setObjectName(QStringLiteral("proxyPort"));
    // The range must come before the value: a new spin box holds 0 to 99 and would cut 8080 down
    // to 99.
    m_port->setRange(ProxySetting::lowestPort, ProxySetting::highestPort);
    m_port->setValue(defaultPort);
    m_port->setAccessibleName(tr("Port"));
    address->addWidget(new QLabel(tr("Port"), m_manual));
    address->addWidget(m_port);
    manual->addLayout(address);
    // A widget of its own, so one call shows or hides both rows together with their labels.
    m_signIn = new QWidget(m_manual);
    auto *signIn = new QFormLayout(m_signIn);
    signIn->setContentsMargins(0, 0, 0, 0);
    m_user = new QLineEdit(m_signIn);
    m_user->setObjectName(QStringLiteral("proxyUser"));
    m_user->setPlaceholderText(tr("Optional"));
    signIn->addRow(tr("User name"), m_user);
    m_password = new QLineEdit(m_signIn);
    m_password->setObjectName(QStringLiteral("proxyPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    signIn->addRow(tr("Password"), m_password);
    manual->addWidget(m_signIn);
    // The engine's SOCKS5 client has no sign-in; the fields would sign in only half the traffic.
    m_signInNote = new QLabel(tr("The web pages cannot sign in to a SOCKS5 proxy."), m_manual);
    m_signInNote->setWordWrap(true);
    m_signInNote->setEnabled(false);
    manual->addWidget(m_signInNote);
    column->addWidget(m_manual);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("proxyProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c62828;"));
    column->addWidget(m_problem);
    auto *note = new QLabel(tr("A change applies to pages loaded after it and to Nimbrel's own requests; "
                               "an open page uses it once it is reloaded."),
                            this);
    note->setObjectName(QStringLiteral("proxyNote"));
    note->setWordWrap(true);
    note->setEnabled(false);
    column->addWidget(note);

    const auto changed = [this] {
        showState();
        emit edited();
    };
    // activated and textEdited fire for the user's input, not for values set by code. valueChanged
    // fires for both, which is why load() blocks the port's signals.
    connect(m_mode, &QComboBox::activated, this, changed);
    connect(m_host, &QLineEdit::textEdited, this, changed);
    connect(m_port, &QSpinBox::valueChanged, this, changed);
    connect(m_user, &QLineEdit::textEdited, this, changed);
    // The flag tells a field the user emptied from one never touched: the first stores an empty
    // password, the second leaves the stored one alone.
    connect(m_password, &QLineEdit::textEdited, this, [this, changed] {
        m_passwordTyped = true;
        changed();
    });
    showState();
}

void NetworkSection::load(const AppSettings &settings)
{
    const ProxyChoice choice = ProxyChoice::fromSettings(settings);
    // Otherwise a new port would emit edited() halfway through loading, and the owner would read
    // the new host together with the old user name.
    const QSignalBlocker quietPort(m_port);
    m_mode->setCurrentIndex(m_mode->findData(int(choice.mode)));
    m_host->setText(choice.host);
    // A stored port out of range shows as the nearest one the box holds; the stored value
    // stays until the user changes the section.
    m_port->setValue(choice.isManual() ? choice.port : defaultPort);
    m_user->setText(choice.user);
    // The stored password is never put in the field, only announced as "Saved". clear() does not
    // emit textEdited, so it does not count as typing.
    m_password->clear();
    m_password->setPlaceholderText(m_proxy && m_proxy->hasPassword() ? tr("Saved") : QString());
    m_passwordTyped = false;
    showState();
}

// Fields that do not belong to the mode are left out but keep their text: going from HTTP to
// SOCKS5 keeps host and port and drops the user name from the result, and going back brings it in
// again.
ProxyChoice NetworkSection::choice() const
{
    ProxyChoice choice;
    choice.mode = ProxyChoice::Mode(m_mode->currentData().toInt());
    if (!choice.isManual())
        return choice;
    choice.host = m_host->text().trimmed();
    choice.port = m_port->value();
    if (choice.mode == ProxyChoice::Mode::http)
        choice.user = m_user->text().trimmed();
    return choice;
}

// The user name is empty for every mode but HTTP, so storing "No proxy" or a SOCKS5 proxy also
// forgets the password. With a user name and nothing typed, the stored password stays.
void NetworkSection::storePassword()
{
    if (!m_proxy)
        return;
    const ProxyChoice chosen = choice();
    if (chosen.user.isEmpty())
        m_proxy->setPassword(QString());
    else if (m_passwordTyped)
        m_proxy->setPassword(m_password->text());
}

// Works everything out anew from the widgets, so it can be called after any change. Hiding a part
// also frees its room in the layout.
void NetworkSection::showState()
{
    const ProxyChoice chosen = choice();
    m_manual->setVisible(chosen.isManual());
    m_signIn->setVisible(chosen.mode == ProxyChoice::Mode::http);
    m_signInNote->setVisible(chosen.mode == ProxyChoice::Mode::socks5);
    const std::optional<ProxyChoice::Problem> problem = chosen.problem();
    m_problem->setText(problem ? describe(*problem) : QString());
    m_problem->setVisible(problem.has_value());
}
