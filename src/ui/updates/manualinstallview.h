#pragma once

#include "theme/dialogthemecolors.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// Where no software installer takes the update: the package's place and the one command that
// installs it, with a button that copies the command.
class ManualInstallView : public QDialog
{
    Q_OBJECT

public:
    ManualInstallView(const QString &file, const DialogThemeColors &colors, QWidget *parent = nullptr);

    QLineEdit *commandField() const { return m_command; }
    QPushButton *copyButton() const { return m_copy; }

private:
    QLineEdit *m_command;
    QPushButton *m_copy;
};
