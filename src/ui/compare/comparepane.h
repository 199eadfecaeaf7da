#pragma once

#include "compare/compareprogress.h"

#include <QIcon>
#include <QList>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;
class QWebEngineView;

// One service in Compare: a header with the service's icon and name, what its page is doing with
// the last prompt, Reload, and a menu to show another service here or close the pane; under it,
// the view of the service's page.
class ComparePane : public QWidget
{
    Q_OBJECT

public:
    struct Choice
    {
        QString key;
        QString name;
    };

    explicit ComparePane(QWidget *parent = nullptr);

    QString key() const { return m_key; }
    void setService(const QString &key, const QString &name, const QIcon &icon);
    // The services the menu offers; `canClose` when closing leaves enough panes to compare,
    // `canAdd` below the most panes.
    void setChoices(const QList<Choice> &choices, bool canClose, bool canAdd);
    void setProgress(PaneProgress progress, bool allFinished);
    PaneProgress progress() const { return m_progress; }
    QString statusText() const;

    // Puts `view` under the header; the pane does not own it.
    void setView(QWebEngineView *view);
    QWebEngineView *view() const { return m_view; }
    QToolButton *reloadButton() const { return m_reload; }
    QMenu *menu() const { return m_menu; }

signals:
    void reloadRequested();
    void serviceChosen(const QString &key);
    void closeRequested();
    void addRequested();

private:
    QString m_key;
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_status;
    QToolButton *m_reload;
    QToolButton *m_menuButton;
    QMenu *m_menu;
    QVBoxLayout *m_layout;
    QWebEngineView *m_view = nullptr;
    PaneProgress m_progress = PaneProgress::idle;
};
