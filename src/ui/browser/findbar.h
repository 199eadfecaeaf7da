#pragma once

#include <QFrame>

class PackageResources;
class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class QWebEngineView;

// The find bar over the top-trailing corner of the page: searches as the user types, Return
// and Shift+Return go to the next and previous match, "3 of 17" counts them, and Escape
// closes the bar and gives the page its focus back.
class FindBar : public QFrame
{
    Q_OBJECT

public:
    FindBar(QWebEngineView &view, const PackageResources &resources);

    // Shows the bar with its text selected, searching again for what it holds.
    void open();
    void close();

    QLineEdit *field() const { return m_field; }
    QLabel *countLabel() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(bool backward);
    void showResult(const QWebEngineFindTextResult &result);
    void place();

    QWebEngineView &m_view;
    QLineEdit *m_field;
    QLabel *m_count;
};
