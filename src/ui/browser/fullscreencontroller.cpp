/*
 * Switches a main window in and out of full screen on behalf of the web pages attached to it. A
 * page's request goes through onRequest() to enter() or leave(); enter() records the window state
 * and the bars it hides, and leave() restores from that record. One page at a time holds the full
 * screen, and m_active tells whether there is anything to undo.
 */
#include "browser/fullscreencontroller.h"

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>

FullScreenController::FullScreenController(QMainWindow *window)
    : QObject(window)
    , m_window(window)
    , m_escape(new QShortcut(QKeySequence(Qt::Key_Escape), window))
    , m_hint(new QLabel(tr("Press Esc to leave full screen"), window))
{
    m_hint->setObjectName(QStringLiteral("fullScreenHint"));
    // Clicks on the note go through to the page beneath it.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Dark and light alike: a dark card with white text, as over a video.
    m_hint->setStyleSheet(QStringLiteral("#fullScreenHint { background: rgba(30, 30, 30, 215); color: white;"
                                         " border-radius: 8px; padding: 10px 18px; font-weight: 600; }"));
    m_hint->hide();
    // The engine does not leave full screen on Escape by itself; the window does it for it.
    m_escape->setEnabled(false);
    // Only asks the page to exit. The page answers with a request to toggle off, and that one
    // leads to leave().
    connect(m_escape, &QShortcut::activated, this, [this] {
        if (m_page)
            m_page->triggerAction(QWebEnginePage::ExitFullScreen);
    });
}

void FullScreenController::attach(QWebEnginePage *page)
{
    page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [this, page](QWebEngineFullScreenRequest request) { onRequest(page, request); });
    // The guarded m_page is already null when destroyed is emitted, so active without a page means
    // the full screen page is the one that went.
    connect(page, &QObject::destroyed, this, [this] {
        if (m_active && !m_page)
            leave();
    });
}

void FullScreenController::pageShown(QWebEnginePage *page)
{
    if (!m_active || m_page == page)
        return;
    if (m_page)
        m_page->triggerAction(QWebEnginePage::ExitFullScreen);
    // Does not wait for the page's answer; a further leave() while nothing is active returns at
    // once.
    leave();
}

void FullScreenController::onRequest(QWebEnginePage *page, QWebEngineFullScreenRequest &request)
{
    // A second page cannot take over while another holds the full screen.
    if (!m_window || (request.toggleOn() && m_page && m_page != page)) {
        request.reject();
        return;
    }
    request.accept();
    if (request.toggleOn())
        enter(page);
    else
        leave();
}

void FullScreenController::enter(QWebEnginePage *page)
{
    // A repeated request must not overwrite the saved state with the full screen one.
    if (m_active)
        return;
    m_active = true;
    m_page = page;
    m_previousState = m_window->windowState();
    const auto hide = [this](QWidget *bar) {
        // Only visible bars are recorded, so one the user had hidden stays hidden afterwards.
        if (bar && bar->isVisible()) {
            m_hidden.append(bar);
            bar->hide();
        }
    };
    for (QToolBar *toolbar : m_window->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        hide(toolbar);
    // menuWidget() is used because menuBar() would create a menu bar where there is none.
    if (m_window->menuWidget())
        hide(m_window->menuWidget());
    m_window->setWindowState(m_previousState | Qt::WindowFullScreen);
    m_escape->setEnabled(true);
    // A page full screen looks like anything the page wants, the application included: the
    // way out is said.
    m_hint->adjustSize();
    m_hint->move((m_window->width() - m_hint->width()) / 2, 24);
    m_hint->show();
    m_hint->raise();
    QTimer::singleShot(hintMs, m_hint, &QWidget::hide);
    emit fullScreenChanged(true);
}

void FullScreenController::leave()
{
    if (!m_active)
        return;
    m_active = false;
    m_page = nullptr;
    m_escape->setEnabled(false);
    m_hint->hide();
    if (!m_window)
        return;
    // A window that was maximized before comes back maximized.
    m_window->setWindowState(m_previousState & ~Qt::WindowFullScreen);
    for (const QPointer<QWidget> &bar : std::as_const(m_hidden)) {
        if (bar)
            bar->show();
    }
    m_hidden.clear();
    emit fullScreenChanged(false);
}
