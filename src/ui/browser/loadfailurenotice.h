#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;

// Shown in place of the page when it could not be opened: the address, the reason in plain
// words and "Try Again". Drawn from the window's palette, so it follows the window theme.
class LoadFailureNotice : public QWidget
{
    Q_OBJECT

public:
    explicit LoadFailureNotice(QWidget *parent = nullptr);

    void present(const QUrl &address, const QString &reason);
    QUrl address() const { return m_address; }
    QString reason() const;
    QPushButton *tryAgainButton() const { return m_tryAgain; }

signals:
    void tryAgainRequested(const QUrl &address);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showAddress();

    QUrl m_address;
    QWidget *m_card;
    QLabel *m_addressLabel;
    QLabel *m_reasonLabel;
    QPushButton *m_tryAgain;
};
