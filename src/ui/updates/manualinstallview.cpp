/*
 * Builds a dialog that shows a selectable install command for a package file and copies it on
 * request. The constructor does all the work: a DialogFrame lays out header, body and footer, and
 * PackageInstaller supplies the command text. Afterwards only the two button handlers act, one
 * closing the dialog and one filling the clipboard.
 */
#include "updates/manualinstallview.h"

#include "theme/dialogframe.h"
#include "theme/dialogpalette.h"
#include "updates/packageinstaller.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ManualInstallView::ManualInstallView(const QString &file, const DialogThemeColors &colors, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("manualInstallView"));
    setWindowTitle(tr("Install the Update"));
    setMinimumWidth(520);
    DialogPalette::applyTextColours(this, colors);
    DialogFrame frame(this, colors);
    frame.addHeader({}).title->setText(tr("Install the Update"));
    frame.addDivider();

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto *explanation = new QLabel(
        tr("No software installer on this desktop took the update. The package is shown in its folder; this "
           "command installs it:"),
        body);
    explanation->setWordWrap(true);
    explanation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(explanation);
    auto *commandRow = new QHBoxLayout;
    m_command = new QLineEdit(PackageInstaller::manualInstallCommand(file), body);
    m_command->setReadOnly(true);
    m_command->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Shows the start of a command too long for the field, rather than its end.
    m_command->setCursorPosition(0);
    // The whole command in view where the screen allows.
    m_command->setMinimumWidth(
        std::min(m_command->fontMetrics().horizontalAdvance(m_command->text()) + 24, 720));
    // The field takes the row's spare width. Text 600 wide asks for at least 624, while text 900
    // wide stops at 720 and scrolls.
    commandRow->addWidget(m_command, 1);
    m_copy = new QPushButton(tr("Copy"), body);
    // Push buttons in a dialog are auto-default, so a focused Copy would otherwise take Return
    // away from Close.
    m_copy->setAutoDefault(false);
    commandRow->addWidget(m_copy);
    column->addLayout(commandRow);
    frame.addBody(body, 1);
    frame.addDivider();

    QHBoxLayout *bar = frame.addButtonBar(QStringLiteral("footer"));
    QPushButton *close = frame.addButton(bar, tr("Close"), DialogFrame::Button::primary);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_copy, &QPushButton::clicked, this, [this] {
        // Copies from the field, so the clipboard gets exactly the text on display.
        QGuiApplication::clipboard()->setText(m_command->text());
        m_copy->setText(tr("Copied"));
    });
}
