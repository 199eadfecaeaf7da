#pragma once

#include <QFrame>
#include <QPointer>
#include <QUrl>

class QLabel;
class QPushButton;
class QToolButton;
class QWebEnginePage;

// The small bar along the top of a page that says a pop-up it opened without the user's click
// was blocked, and offers to allow that origin's pop-ups from now on.
class PopupBlockedBar : public QFrame
{
    Q_OBJECT

public:
    // Over `anchor`, the view that shows the page.
    explicit PopupBlockedBar(QWidget *anchor);

    // A pop-up of `page`, whose origin is `origin`, was blocked.
    void blocked(QWebEnginePage *page, const QUrl &origin);
    QWebEnginePage *page() const { return m_page; }
    QUrl origin() const { return m_origin; }

    QLabel *message() const { return m_message; }
    QPushButton *allowButton() const { return m_allow; }

signals:
    void allowRequested(const QUrl &origin);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyStyle();
    void place();
    void dismiss();

    QPointer<QWidget> m_anchor;
    QPointer<QWebEnginePage> m_page;
    QUrl m_origin;
    QLabel *m_message;
    QPushButton *m_allow;
    QToolButton *m_close;
};
