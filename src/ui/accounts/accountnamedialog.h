#pragma once

#include "accounts/serviceaccounts.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks for the name of a new account of a service, or a new name for one: the OK button is
// on only while the name is usable, and a line under the field says why it is not.
class AccountNameDialog : public QDialog
{
    Q_OBJECT

public:
    // `accountId` is the account being renamed, empty for a new one.
    AccountNameDialog(const QString &service, const QList<ServiceAccount> &accounts, const QString &accountId,
                      QWidget *parent = nullptr);

    QString name() const;
    QLineEdit *field() const { return m_field; }

    static QString problemText(AccountRules::NameProblem problem);

private:
    void check();

    QString m_service;
    QList<ServiceAccount> m_accounts;
    QString m_accountId;
    QLineEdit *m_field;
    QLabel *m_problem;
    QDialogButtonBox *m_buttons;
};
