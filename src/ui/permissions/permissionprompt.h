#pragma once

#include "permissions/permissionqueue.h"

#include <QFrame>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

// The small card that asks the user for one permission, laid over the top of the page it is
// anchored to. It follows the window's palette (Light, Dark or the platform's). Closing it,
// by its close button or Escape, denies this once: the user has not decided, so nothing is
// remembered and the site may ask again.
class PermissionPrompt : public QFrame
{
    Q_OBJECT

public:
    // The buttons' words (empty: "Allow" and "Don't Allow") and whether the answer may be
    // kept for the site.
    using Choice = PermissionChoice;

    PermissionPrompt(const QString &question, QWidget *anchor, const Choice &choice);
    PermissionPrompt(const QString &question, QWidget *anchor)
        : PermissionPrompt(question, anchor, Choice())
    {}

    QLabel *question() const { return m_question; }
    // Whose page asks; null when the choice named nobody.
    QLabel *whose() const { return m_whose; }
    QCheckBox *rememberBox() const { return m_remember; }
    QPushButton *allowButton() const { return m_allow; }
    QPushButton *denyButton() const { return m_deny; }
    QToolButton *closeButton() const { return m_close; }

signals:
    // One of the two is emitted, once; the card is gone afterwards. `remember` is false where
    // the choice offered none.
    void answered(bool allowed, bool remember);
    // Closed (its close button or Escape) without an answer.
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void answer(bool allowed, bool remember);
    void dismiss();
    void leave();
    void place();
    void tintCloseSymbol();

    QPointer<QWidget> m_anchor;
    QLabel *m_question;
    QLabel *m_whose = nullptr;
    QCheckBox *m_remember;
    QPushButton *m_allow;
    QPushButton *m_deny;
    QToolButton *m_close;
    bool m_answered = false;
};
