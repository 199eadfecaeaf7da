#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QLabel;
class QMainWindow;
class QShortcut;
class QWebEngineFullScreenRequest;
class QWebEnginePage;

// Takes a window full screen when one of its pages asks (a video, a canvas): the toolbars and
// the menu bar hide, and Escape or the page's own exit brings them and the window's previous
// state back.
class FullScreenController : public QObject
{
    Q_OBJECT

public:
    explicit FullScreenController(QMainWindow *window);

    void attach(QWebEnginePage *page);
    bool isFullScreen() const { return m_active; }
    // The window's view shows `page` now: another page's full screen ends.
    void pageShown(QWebEnginePage *page);
    // The short note on how to leave, shown for a few seconds after entering.
    QLabel *hint() const { return m_hint; }
    static constexpr int hintMs = 3500;

signals:
    void fullScreenChanged(bool fullScreen);

private:
    void onRequest(QWebEnginePage *page, QWebEngineFullScreenRequest &request);
    void enter(QWebEnginePage *page);
    void leave();

    QPointer<QMainWindow> m_window;
    QPointer<QWebEnginePage> m_page; // the page that is full screen
    Qt::WindowStates m_previousState;
    QList<QPointer<QWidget>> m_hidden;
    QShortcut *m_escape;
    QLabel *m_hint;
    bool m_active = false;
};
