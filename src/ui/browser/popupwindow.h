#pragma once

#include <QWidget>

class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;

// A page's own small window, for a pop-up a script asked for with window features (a
// "Sign in with …" page). It shares the opener's profile, so the opener keeps its link to it
// (`window.opener`) and the sign-in's cookies reach the opener. It closes when its page asks
// to, and goes with the window that opened it.
class PopupWindow : public QWidget
{
    Q_OBJECT

public:
    PopupWindow(QWebEngineNewWindowRequest &request, QWebEngineProfile &profile, QWidget *opener);

    QWebEngineView *view() const { return m_view; }

private:
    QWebEngineView *m_view;
};
