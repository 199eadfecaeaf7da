#pragma once

#include <QDialog>
#include <QPointer>
#include <QWebEngineWebAuthUxRequest>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// A page's passkey or security-key request, step by step as the engine reports it: choosing
// an account, the key's PIN, touching the key, and a failure with the chance to try again.
// It closes when the request completes or is cancelled; closing it cancels the request.
class PasskeyDialog : public QDialog
{
    Q_OBJECT

public:
    PasskeyDialog(QWebEngineWebAuthUxRequest *request, QWidget *parent);

    QLabel *message() const { return m_message; }
    QListWidget *accounts() const { return m_accounts; }
    QLineEdit *pin() const { return m_pin; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The words for a failed request.
    static QString failureText(QWebEngineWebAuthUxRequest::RequestFailureReason reason);

    void reject() override;

signals:
    // The user closed the dialog before the request was over, which refuses it.
    void cancelledByUser();

private:
    void showState(QWebEngineWebAuthUxRequest::WebAuthUxState state);
    void showPinRequest();
    void proceed();

    QPointer<QWebEngineWebAuthUxRequest> m_request;
    QLabel *m_message = nullptr;
    QListWidget *m_accounts = nullptr;
    QLineEdit *m_pin = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_cancel = nullptr;
};
