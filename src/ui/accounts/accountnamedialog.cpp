/*
 * Builds one dialog for two tasks: an empty account id means naming a new account, any other id
 * means renaming that one. Each edit of the field runs check(), which judges the trimmed text by
 * AccountRules, shows the reason under the field and switches the OK button. name() returns that
 * same trimmed text, so what was judged is what a caller reads.
 */
#include "accounts/accountnamedialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AccountNameDialog::AccountNameDialog(const QString &service, const QList<ServiceAccount> &accounts,
                                     const QString &accountId, QWidget *parent)
    : QDialog(parent)
    , m_service(service)
    , m_accounts(accounts)
    , m_accountId(accountId)
    , m_field(new QLineEdit(this))
    , m_problem(new QLabel(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("accountNameDialog"));
    const bool renaming = !accountId.isEmpty();
    setWindowTitle(renaming ? tr("Rename Account") : tr("Add Another Account"));
    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(renaming ? tr("A new name for this account of %1:").arg(service)
                                         : tr("A name for the new account of %1, for example “Work”. "
                                              "It signs in apart from your other accounts.")
                                               .arg(service),
                                this);
    question->setWordWrap(true);
    layout->addWidget(question);
    m_field->setMaxLength(AccountRules::maxNameLength);
    m_field->setObjectName(QStringLiteral("accountName"));
    // A rename starts from the present name. The field is filled before textChanged is connected,
    // so this does not run check() yet.
    for (const ServiceAccount &account : accounts) {
        if (account.id == accountId)
            m_field->setText(account.name);
    }
    layout->addWidget(m_field);
    m_problem->setObjectName(QStringLiteral("accountNameProblem"));
    m_problem->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_problem);
    m_buttons->button(QDialogButtonBox::Ok)->setText(renaming ? tr("Rename") : tr("Add Account"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_field, &QLineEdit::textChanged, this, &AccountNameDialog::check);
    setMinimumWidth(380);
    // Sets the first state by hand, since no edit has happened: a new account starts with an empty
    // field, and OK must match that before the user types.
    check();
}

QString AccountNameDialog::name() const
{
    // Blanks around the name do not count: “  Work ” is read as “Work”, and a field of blanks only
    // is read as empty.
    return m_field->text().trimmed();
}

QString AccountNameDialog::problemText(AccountRules::NameProblem problem)
{
    // There is no default case, so a compiler can warn when a problem is added without a text. For
    // none the empty text returned below clears the line under the field.
    switch (problem) {
    case AccountRules::NameProblem::none: break;
    case AccountRules::NameProblem::empty: return tr("Type a name.");
    case AccountRules::NameProblem::tooLong: return tr("The name is too long.");
    case AccountRules::NameProblem::taken: return tr("Another account of this service has that name.");
    }
    return {};
}

void AccountNameDialog::check()
{
    // m_accounts is the list as it was when the dialog was built; accounts added or renamed while
    // it is open are not seen here.
    const auto problem = AccountRules::nameProblem(name(), m_service, m_accounts, m_accountId);
    m_problem->setText(problemText(problem));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(problem == AccountRules::NameProblem::none);
}
