/*
 * Leads the user through a security-key request by following the state the engine reports. The
 * constructor builds the controls once, and showState then shows those the current state needs,
 * first for the initial state and later on each stateChanged. Input goes back through proceed,
 * which leaves the display alone: the next state change moves the dialog on. Rejecting cancels an
 * unfinished request, while a request that ends by itself closes the dialog without passing
 * through reject.
 */
#include "permissions/passkeydialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using State = QWebEngineWebAuthUxRequest::WebAuthUxState;
using Failure = QWebEngineWebAuthUxRequest::RequestFailureReason;

// `request` must not be null, since its state and site are read here. It is held by a QPointer
// because the dialog does not own it.
PasskeyDialog::PasskeyDialog(QWebEngineWebAuthUxRequest *request, QWidget *parent)
    : QDialog(parent)
    , m_request(request)
{
    setObjectName(QStringLiteral("passkeyDialog"));
    // The dialog deletes itself once closed, so whoever creates it with new must not delete it or
    // keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Passkey for %1").arg(request->relyingPartyId()));
    auto *column = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(360);
    column->addWidget(m_message);
    m_accounts = new QListWidget(this);
    column->addWidget(m_accounts);
    m_pin = new QLineEdit(this);
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setPlaceholderText(tr("PIN"));
    column->addWidget(m_pin);
    auto *buttons = new QDialogButtonBox(this);
    m_continue = buttons->addButton(tr("Continue"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    // Wired to the button's click, not to the box's accepted signal, so that Continue hands over
    // the input without closing the dialog. A double click on an account and Enter in the PIN
    // field take the same path.
    connect(m_continue, &QPushButton::clicked, this, &PasskeyDialog::proceed);
    connect(m_cancel, &QPushButton::clicked, this, &PasskeyDialog::reject);
    connect(m_accounts, &QListWidget::itemDoubleClicked, this, &PasskeyDialog::proceed);
    connect(m_pin, &QLineEdit::returnPressed, this, &PasskeyDialog::proceed);
    column->addWidget(buttons);
    // The request belongs to the engine: it may end (and go) at any time.
    connect(request, &QWebEngineWebAuthUxRequest::stateChanged, this, &PasskeyDialog::showState);
    // QPointers are cleared before destroyed() is emitted, so the reject() that this close leads
    // to finds no request: it cancels nothing and does not report a refusal by the user.
    connect(request, &QObject::destroyed, this, &QDialog::close);
    // stateChanged tells only of later changes, so the present state is shown by hand, after the
    // widgets it touches exist.
    showState(request->state());
}

QString PasskeyDialog::failureText(Failure reason)
{
    switch (reason) {
    case Failure::Timeout: return tr("The security key did not answer in time.");
    case Failure::KeyNotRegistered: return tr("This security key is not registered with this site.");
    case Failure::KeyAlreadyRegistered: return tr("This security key is already registered with this site.");
    case Failure::SoftPinBlock:
        return tr("The security key is locked after too many wrong PINs. Remove it and insert it again.");
    case Failure::HardPinBlock:
        return tr("The security key is locked after too many wrong PINs and must be reset.");
    case Failure::AuthenticatorRemovedDuringPinEntry:
        return tr("The security key was removed before the PIN was entered.");
    case Failure::AuthenticatorMissingResidentKeys:
    case Failure::AuthenticatorMissingUserVerification:
    case Failure::AuthenticatorMissingLargeBlob:
    case Failure::NoCommonAlgorithms: return tr("This security key cannot be used with this site.");
    case Failure::StorageFull: return tr("The security key has no room for another passkey.");
    case Failure::UserConsentDenied:
    case Failure::WinUserCancelled: return tr("The request was refused.");
    }
    // Reached by a reason the switch does not list, so the label is not left empty.
    return tr("The request failed.");
}

void PasskeyDialog::showState(State state)
{
    if (!m_request)
        return;
    // Visibility is set anew for each state, so nothing lingers from the step before. In
    // NotStarted the list, the PIN field and Continue are all hidden, leaving the message and
    // Cancel.
    m_accounts->setVisible(state == State::SelectAccount);
    m_pin->setVisible(state == State::CollectPin);
    m_continue->setVisible(state == State::SelectAccount || state == State::CollectPin
                           || state == State::RequestFailed);
    m_continue->setText(state == State::RequestFailed ? tr("Try Again") : tr("Continue"));
    const QString site = m_request->relyingPartyId();
    switch (state) {
    case State::NotStarted:
    case State::FinishTokenCollection:
        m_message->setText(
            tr("%1 asks for a passkey. Insert your security key and touch it to continue.").arg(site));
        break;
    case State::SelectAccount:
        m_message->setText(tr("Choose the account to sign in to %1 with:").arg(site));
        // The state can be shown more than once; without clearing, the names would pile up.
        m_accounts->clear();
        m_accounts->addItems(m_request->userNames());
        // Preselects the first account so that Continue has one to send. With an empty list there
        // is no current item, and proceed sends nothing.
        m_accounts->setCurrentRow(0);
        break;
    case State::CollectPin: showPinRequest(); break;
    case State::RequestFailed: m_message->setText(failureText(m_request->requestFailureReason())); break;
    // Calls done() rather than reject(), which is for a user's refusal. Both endings give
    // Accepted, so the dialog's result does not tell success from cancellation.
    case State::Cancelled:
    case State::Completed: QDialog::done(QDialog::Accepted); return;
    }
}

// Builds the message in parts: reason, error, attempts. A Challenge with WrongPin and 3 attempts
// left reads "Enter the PIN of your security key. The PIN was wrong. Attempts left: 3."
void PasskeyDialog::showPinRequest()
{
    const QWebEngineWebAuthPinRequest request = m_request->pinRequest();
    QString text =
        request.reason == QWebEngineWebAuthUxRequest::PinEntryReason::Challenge
            ? tr("Enter the PIN of your security key.")
            : tr("Choose a PIN for your security key (at least %1 characters).").arg(request.minPinLength);
    if (request.error == QWebEngineWebAuthUxRequest::PinEntryError::WrongPin)
        text += tr(" The PIN was wrong.");
    else if (request.error == QWebEngineWebAuthUxRequest::PinEntryError::TooShort)
        text += tr(" The PIN is too short.");
    else if (request.error != QWebEngineWebAuthUxRequest::PinEntryError::NoError)
        text += tr(" This PIN cannot be used.");
    // A count of zero is left out of the message.
    if (request.remainingAttempts > 0)
        text += tr(" Attempts left: %1.").arg(request.remainingAttempts);
    m_message->setText(text);
    m_pin->clear();
    m_pin->setFocus();
}

void PasskeyDialog::proceed()
{
    if (!m_request)
        return;
    // Asks the request for its state now instead of relying on what was last displayed. States
    // that take no input fall to the default and do nothing.
    switch (m_request->state()) {
    case State::SelectAccount:
        if (m_accounts->currentItem())
            m_request->setSelectedAccount(m_accounts->currentItem()->text());
        break;
    // The length is not checked here; a TooShort error that the request reports is put into words
    // by showPinRequest.
    case State::CollectPin: m_request->setPin(m_pin->text()); break;
    case State::RequestFailed: m_request->retry(); break;
    default: break;
    }
}

void PasskeyDialog::reject()
{
    // Cancel, Escape and closing the window all arrive here. A request already completed or
    // cancelled is left alone, so cancelledByUser stands for a real refusal.
    if (m_request && m_request->state() != State::Completed && m_request->state() != State::Cancelled) {
        m_request->cancel();
        emit cancelledByUser();
    }
    QDialog::reject();
}
