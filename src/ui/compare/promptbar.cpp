/*
 * Collects one prompt and hands it on with the keys of the ticked services. Enter in the field and
 * a click on the button both end in send(), and the button is enabled under the same conditions
 * that send() checks. Each check box carries its service's key as a property, from which the ticks
 * are read back. Delivery is left to the receiver of the signal, and setSending holds back the
 * next prompt.
 */
#include "compare/promptbar.h"

#include "compare/composerrules.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

PromptField::PromptField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("comparePrompt"));
    setTabChangesFocus(true);
    setPlaceholderText(tr("A message for every service ticked below"));
    // Three lines, and the bar stays small beside the pages.
    const int line = fontMetrics().lineSpacing();
    // With a line spacing of 17 and a frame of 1 this is 3 * 17 + 2 * 1 + 8 = 61 pixels; longer
    // text scrolls.
    setFixedHeight(3 * line + 2 * frameWidth() + 8);
}

void PromptField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        // Enter is used up here even when send() then refuses the text, so it leaves no line break
        // behind.
        event->accept();
        emit sendRequested();
        return;
    }
    if (enter) {
        // Shift+Enter: a new line, not a paragraph's line break character.
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

PromptBar::PromptBar(QWidget *parent)
    : QWidget(parent)
    , m_field(new PromptField(this))
    , m_checks(new QHBoxLayout)
    , m_send(new QPushButton(tr("Send to All"), this))
{
    setObjectName(QStringLiteral("comparePromptBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(m_field);
    auto *row = new QHBoxLayout;
    row->addLayout(m_checks);
    row->addStretch(1);
    row->addWidget(m_send);
    layout->addLayout(row);
    m_send->setObjectName(QStringLiteral("compareSendToAll"));
    connect(m_send, &QPushButton::clicked, this, &PromptBar::send);
    connect(m_field, &PromptField::sendRequested, this, &PromptBar::send);
    connect(m_field, &QPlainTextEdit::textChanged, this, &PromptBar::updateSendButton);
    updateSendButton();
}

// Only the unticked keys are noted: if b was unticked among a and b, then a, b and c give a and c
// ticked. A service left out of one call comes back ticked in a later one.
void PromptBar::setTargets(const QList<Target> &targets)
{
    QStringList unticked;
    for (QCheckBox *box : std::as_const(m_boxes)) {
        if (!box->isChecked())
            unticked.append(box->property("key").toString());
        delete box;
    }
    m_boxes.clear();
    for (const Target &target : targets) {
        auto *box = new QCheckBox(target.name, this);
        box->setProperty("key", target.key);
        box->setChecked(!unticked.contains(target.key));
        connect(box, &QCheckBox::toggled, this, &PromptBar::updateSendButton);
        m_checks->addWidget(box);
        m_boxes.append(box);
    }
    updateSendButton();
}

QStringList PromptBar::chosenKeys() const
{
    QStringList keys;
    for (QCheckBox *box : m_boxes) {
        if (box->isChecked())
            keys.append(box->property("key").toString());
    }
    return keys;
}

QCheckBox *PromptBar::checkBox(const QString &key) const
{
    for (QCheckBox *box : m_boxes) {
        if (box->property("key").toString() == key)
            return box;
    }
    return nullptr;
}

void PromptBar::setSending(bool sending)
{
    m_sending = sending;
    updateSendButton();
}

void PromptBar::send()
{
    // Enter comes here even while the button is disabled, so the conditions are checked again.
    const QString text = m_field->toPlainText();
    if (m_sending || !isSendablePrompt(text) || chosenKeys().isEmpty())
        return;
    // The text is already copied, so the field can be emptied before the signal goes out.
    m_field->clear();
    emit sendRequested(text, chosenKeys());
}

void PromptBar::updateSendButton()
{
    m_send->setEnabled(!m_sending && isSendablePrompt(m_field->toPlainText()) && !chosenKeys().isEmpty());
}
