/*
 * An event filter on the whole application turns presses into input times, kept per page.
 * eventFilter() finds the view around the widget that was pressed and notes the time for the page
 * it shows; the queries read that entry against the same clock. Pages not given to watch() have no
 * entry: input to them is not noted and the queries answer false or nothing.
 */
#include "permissions/usergestures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

bool isGesture(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin: return true;
    // Escape leaves things; it starts nothing.
    case QEvent::KeyPress: return static_cast<const QKeyEvent *>(event)->key() != Qt::Key_Escape;
    default: return false;
    }
}

// The view whose page the widget shows: the engine draws into a child widget of the view.
QWebEngineView *viewOf(QObject *object)
{
    // The walk starts at the widget itself, so input to the view counts too; an object that is no
    // widget ends it at once.
    for (auto *widget = qobject_cast<QWidget *>(object); widget; widget = widget->parentWidget()) {
        if (auto *view = qobject_cast<QWebEngineView *>(widget))
            return view;
    }
    return nullptr;
}

} // namespace

UserGestures::UserGestures(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

UserGestures::~UserGestures()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void UserGestures::watch(QWebEnginePage *page)
{
    if (m_pages.contains(page))
        return;
    m_pages.insert(page, {});
    // `shown` holds the last address between calls: from /a#x to /a#y the entry stays, from /a to
    // /b it is reset.
    connect(page, &QWebEnginePage::urlChanged, this,
            [this, page, shown = page->url()](const QUrl &url) mutable {
                // A move within the document (its fragment) keeps the gesture; another document does not.
                if (url.adjusted(QUrl::RemoveFragment) != shown.adjusted(QUrl::RemoveFragment))
                    m_pages[page].reset();
                shown = url;
            });
    connect(page, &QObject::destroyed, this, [this, page] { m_pages.remove(page); });
}

bool UserGestures::hasGesture(const QWebEnginePage *page) const
{
    const auto found = m_pages.constFind(page);
    return found != m_pages.cend() && found->isActive(now());
}

std::optional<qint64> UserGestures::gestureTime(const QWebEnginePage *page) const
{
    const auto found = m_pages.constFind(page);
    if (found == m_pages.cend() || !found->isActive(now()))
        return std::nullopt;
    return found->inputTime();
}

std::optional<qint64> UserGestures::lastInputTime(const QWebEnginePage *page) const
{
    const auto found = m_pages.constFind(page);
    // Unlike gestureTime(), this does not ask whether the activation is still active.
    return found == m_pages.cend() ? std::nullopt : found->inputTime();
}

bool UserGestures::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees events for windows as well as widgets; only widgets lead to a view.
    if (isGesture(event) && watched->isWidgetType()) {
        if (QWebEngineView *view = viewOf(watched)) {
            if (auto found = m_pages.find(view->page()); found != m_pages.end())
                found->noteInput(now());
        }
    }
    return QObject::eventFilter(watched, event);
}
