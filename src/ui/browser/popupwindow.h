#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QWebEngineProfile;
class QWebEngineView;

// A page's own small window, for a pop-up a script asked for with window features (a
// "Sign in with …" page). It shares the opener's profile, so the opener keeps its link to it
// (`window.opener`) and the sign-in's cookies reach the opener. A read-only line at its top
// shows the origin it shows now, with its padlock, so the user sees where a password would
// go. It closes when its page asks to, and goes with the window that opened it.
class PopupWindow : public QWidget
{
    Q_OBJECT

public:
    // `requested` is the size and place the page asked for, if any; the caller opens the
    // page in view() (the engine's request, or an address).
    PopupWindow(QWebEngineProfile &profile, const QRect &requested, QWidget *opener);

    QWebEngineView *view() const { return m_view; }
    QLineEdit *originLine() const { return m_origin; }
    // "Secure" for an https page (the engine loads none with a bad certificate), else "Not secure".
    QString securityState() const;

private:
    void showOrigin(const QUrl &url);

    QWebEngineView *m_view;
    QLabel *m_padlock;
    QLabel *m_insecure; // said in words too, where a password would go unprotected
    QLineEdit *m_origin;
    bool m_secure = false;
};
