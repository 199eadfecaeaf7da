#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QPushButton;

// The field of the prompt bar: several lines, Enter sends, Shift+Enter starts a new line.
class PromptField : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PromptField(QWidget *parent = nullptr);

signals:
    void sendRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Under the panes of Compare: one prompt, "Send to all", and a check box per pane for the
// services it goes to.
class PromptBar : public QWidget
{
    Q_OBJECT

public:
    struct Target
    {
        QString key;
        QString name;
    };

    explicit PromptBar(QWidget *parent = nullptr);

    // The panes, left to right; a service keeps whether it was ticked.
    void setTargets(const QList<Target> &targets);
    QStringList chosenKeys() const;
    PromptField *field() const { return m_field; }
    QPushButton *sendButton() const { return m_send; }
    QCheckBox *checkBox(const QString &key) const;
    // While a prompt is being typed into the pages, another waits.
    void setSending(bool sending);

signals:
    // `text` to the services of `keys`.
    void sendRequested(const QString &text, const QStringList &keys);

private:
    void send();
    void updateSendButton();

    PromptField *m_field;
    QHBoxLayout *m_checks;
    QPushButton *m_send;
    QList<QCheckBox *> m_boxes;
    bool m_sending = false;
};
