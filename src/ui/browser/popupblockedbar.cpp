/*
 * Tells the user that a page's pop-up was blocked and lets them allow its origin. One bar is
 * reused for its view: blocked() fills it in and shows it, while dismiss() hides it and lets go of
 * the page without destroying the bar. The close button and the page's next load both end in
 * dismiss(). An event filter on the view calls place() to keep the strip along its top edge.
 */
#include "browser/popupblockedbar.h"

#include "permissions/sitepermission.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWebEnginePage>

PopupBlockedBar::PopupBlockedBar(QWidget *anchor)
    // A child of the window, as the permission prompt is: the view's surface would cover it.
    : QFrame(anchor->window())
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("popupBlockedBar"));
    setAttribute(Qt::WA_StyledBackground);
    applyStyle();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 8, 4);
    m_message = new QLabel(tr("Pop-up blocked"), this);
    row->addWidget(m_message);
    row->addStretch(1);
    m_allow = new QPushButton(this);
    row->addWidget(m_allow);
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("\u2715"));
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    row->addWidget(m_close);
    connect(m_allow, &QPushButton::clicked, this, [this] {
        // Hidden first and emitted last, so that a receiver calling blocked() again is not undone
        // by dismiss(); the copy keeps the origin steady meanwhile.
        const QUrl origin = m_origin;
        dismiss();
        emit allowRequested(origin);
    });
    connect(m_close, &QToolButton::clicked, this, &PopupBlockedBar::dismiss);
    anchor->installEventFilter(this);
    hide();
}

void PopupBlockedBar::blocked(QWebEnginePage *page, const QUrl &origin)
{
    if (m_page && m_page != page)
        disconnect(m_page, nullptr, this, nullptr);
    // A second block on the same page keeps the connection it has. After dismiss() m_page is null,
    // so the connection is made anew.
    if (m_page != page) {
        // The bar speaks of the document that was blocked; the next one starts without it.
        connect(page, &QWebEnginePage::loadStarted, this, &PopupBlockedBar::dismiss);
    }
    m_page = page;
    m_origin = origin;
    m_allow->setText(tr("Allow pop-ups from %1").arg(promptHost(origin)));
    // Made once and shown again later: in the window theme of now.
    applyStyle();
    place();
    show();
    raise();
}

void PopupBlockedBar::applyStyle()
{
    setStyleSheet(QStringLiteral(
        "#popupBlockedBar { background: palette(window); border-bottom: 1px solid palette(mid); }"
        "#popupBlockedBar QToolButton { border: none; padding: 0 4px; }"));
}

void PopupBlockedBar::dismiss()
{
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = nullptr;
    hide();
}

bool PopupBlockedBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_anchor && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QFrame::eventFilter(watched, event);
}

void PopupBlockedBar::place()
{
    if (!m_anchor)
        return;
    // Width first, so that adjustSize() settles the height for it. The position is mapped because
    // the bar's parent is the window, not the view.
    setFixedWidth(m_anchor->width());
    adjustSize();
    move(m_anchor->mapTo(parentWidget(), QPoint(0, 0)));
}
