/*
 * Shows the pending notifications of a PushDeviceManager as a list, or one of them in detail, in a
 * dialog of fixed size. What is on screen follows from two things, the selection in m_selected and
 * the manager's pending list: currentNotification() combines them and refresh() redraws from the
 * result. Clicks change the selection or ask the manager to acknowledge. The manager's
 * pendingChanged comes back through updateForPending(), which drops a selection that is gone and
 * closes the window when nothing is pending.
 */
#include "notifications/notificationsview.h"

#include "browser/htmlview.h"
#include "notifications/notificationtext.h"
#include "notifications/pushdevicemanager.h"
#include "theme/dialogframe.h"
#include "theme/dialogpalette.h"

#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcorotask.h>

NotificationsView::NotificationsView(PushDeviceManager &manager, OpenInBrowser openInBrowser,
                                     QString themeCSS, DialogThemeColors colors,
                                     std::function<QIcon(const QString &)> symbols, QWidget *parent)
    : QDialog(parent)
    , m_manager(manager)
    , m_openInBrowser(std::move(openInBrowser))
    , m_themeCSS(std::move(themeCSS))
    , m_colors(colors)
{
    // Calling an empty std::function throws, so without `symbols` the icon stays null and the copy
    // buttons in the rows have no picture.
    if (symbols)
        m_copySymbol = DialogPalette::tintedIcon(symbols(QStringLiteral("doc.on.clipboard")),
                                                 DialogPalette::color(m_colors.text),
                                                 DialogPalette::color(m_colors.textMuted), 16);
    setObjectName(QStringLiteral("notificationsView"));
    setWindowTitle(tr("Notifications"));
    setFixedSize(540, 480);
    DialogFrame frame(this, m_colors);
    frame.fill(DialogFrame::Fill::cards);

    DialogFrame::HeaderLook look;
    look.fill = DialogFrame::Fill::backgrounds;
    look.titlePointSize = 13;
    look.margins = QMargins(20, 0, 20, 0);
    look.fixedHeight = 52;
    m_title = frame.addHeader(look).title;
    frame.addBody(makeContent(), 1);
    addButtons(frame);
    makeCopiedNotice();

    // The functions called above assign the widgets and the timer connected here, and refresh()
    // below writes to them, so they have to run first.
    connect(m_copiedHide, &QTimer::timeout, this, [this] { fadeCopied(0.0); });
    connect(m_back, &QPushButton::clicked, this, [this] { select(std::nullopt); });
    // The notification is looked up at the click, not when connecting, because the one shown
    // changes while the window lives.
    connect(m_copy, &QPushButton::clicked, this, [this] {
        if (const auto n = currentNotification())
            copyToClipboard(NotificationText::detailCopyText(*n));
    });
    connect(m_closeDetail, &QPushButton::clicked, this, [this] {
        if (const auto n = currentNotification())
            markReadAndClose(*n);
    });
    // Nothing closes here: the window goes when updateForPending() finds the pending list empty.
    connect(m_dismissAll, &QPushButton::clicked, this, [this] { m_manager.acknowledgeAll(); });
    connect(m_closeList, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_manager, &PushDeviceManager::pendingChanged, this, &NotificationsView::updateForPending);
    refresh();
}

QWidget *NotificationsView::makeContent()
{
    m_content = new QStackedWidget(this);
    m_list = new QListWidget(m_content);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The order of adding gives the page numbers refresh() switches between: 0 is the list, 1 the
    // detail.
    m_content->addWidget(m_list);
    auto *detail = new QWidget(m_content);
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(8, 8, 8, 8);
    m_body = new HtmlView(
        LinkDestination::Policy::notificationBody, [this](const QUrl &url) { navigateInApp(url); }, detail);
    detailLayout->addWidget(m_body);
    m_content->addWidget(detail);
    return m_content;
}

void NotificationsView::addButtons(DialogFrame &frame)
{
    QHBoxLayout *bar = frame.addButtonBar(QStringLiteral("buttonBar"), DialogFrame::Fill::cards);
    m_back = frame.addButton(bar, tr("Back"));
    m_dismissAll = frame.addButton(bar, tr("Dismiss All"));
    bar->addStretch(1);
    m_copy = frame.addButton(bar, tr("Copy"));
    m_copy->setToolTip(tr("Copy this notification to the clipboard"));
    // Return presses "Close" only where it marks read: set as the default in refresh().
    m_closeDetail = frame.addButton(bar, tr("Close"), DialogFrame::Button::prominent);
    m_closeDetail->setToolTip(tr("Mark as read and close"));
    m_closeList = frame.addButton(bar, tr("Close"), DialogFrame::Button::prominent);
    m_closeList->setToolTip(tr("Close without marking as read"));
    // Push buttons in a QDialog are auto-default, so Return could press one of these when it has
    // the focus. Turned off, Return is left to the Close buttons.
    for (QPushButton *b : {m_back, m_copy, m_dismissAll})
        b->setAutoDefault(false);
}

// The label belongs to no layout: it floats over the dialog, and resizeEvent() places it. It is
// hidden by an opacity of 0, which fadeCopied() animates.
void NotificationsView::makeCopiedNotice()
{
    m_copied = new QLabel(tr("Copied"), this);
    m_copied->setStyleSheet(
        QStringLiteral("color: white; background: rgba(0,0,0,191); border-radius: 6px; padding: 6px 12px;"));
    auto *fade = new QGraphicsOpacityEffect(m_copied);
    fade->setOpacity(0);
    m_copied->setGraphicsEffect(fade);
    m_copied->adjustSize();
    m_copiedHide = new QTimer(this);
    m_copiedHide->setSingleShot(true);
    m_copiedHide->setInterval(1200);
}

// An explicit selection wins. Without one, a single pending notification counts as current, so the
// window opens straight in its detail, while with two or more it opens on the list.
std::optional<PendingNotification> NotificationsView::currentNotification() const
{
    if (m_selected)
        return m_selected;
    if (m_manager.pending().size() == 1)
        return m_manager.pending().first();
    return std::nullopt;
}

QString NotificationsView::headerTitle() const
{
    return m_title->text();
}

bool NotificationsView::isShowingCopied() const
{
    return m_copiedHide->isActive();
}

// Two buttons carry the text "Close", and refresh() shows one of them at a time, so visibility
// decides which is meant. Before the dialog is shown no button is visible and the result is null.
QPushButton *NotificationsView::button(const QString &text) const
{
    for (QPushButton *b : findChildren<QPushButton *>()) {
        if (b->text() == text && b->isVisible())
            return b;
    }
    return nullptr;
}

// Clearing the selection leads to the list only while the pending count is not 1; a single one is
// shown in detail again.
void NotificationsView::select(const std::optional<PendingNotification> &notification)
{
    m_selected = notification;
    refresh();
}

void NotificationsView::refresh()
{
    const auto current = currentNotification();
    const bool detail = current.has_value();
    m_title->setText(detail ? NotificationText::displayTitle(*current) : tr("Notifications"));
    m_content->setCurrentIndex(detail ? 1 : 0);
    // With one pending, Back would clear the selection and land on the same notification, so it
    // needs at least two.
    m_back->setVisible(detail && m_manager.pending().size() >= 2);
    m_copy->setVisible(detail);
    m_closeDetail->setVisible(detail);
    m_dismissAll->setVisible(!detail);
    m_closeList->setVisible(!detail);
    m_closeDetail->setDefault(detail);
    // The list is left as it was and rebuilt when it is next shown. A click on a row arrives here
    // through select(), so the clicked button is not cleared away during its own signal.
    if (detail) {
        m_body->showHtml(NotificationText::bodyHTML(*current, m_themeCSS));
        return;
    }

    m_list->clear();
    for (const PendingNotification &notification : m_manager.pending()) {
        auto *row = new QWidget(m_list);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setSpacing(8);
        auto *open = new QPushButton(row);
        open->setFlat(true);
        open->setToolTip(tr("Open this notification. After you press Close it is removed forever."));
        auto *texts = new QVBoxLayout(open);
        texts->setSpacing(4);
        texts->setContentsMargins(4, 4, 4, 4);
        auto *title = new QLabel(NotificationText::displayTitle(notification), open);
        title->setStyleSheet(
            QStringLiteral("font-weight: 600; color: %1;").arg(DialogPalette::css(m_colors.text)));
        // Made once, when the notification was fetched: opening the list does no text work.
        auto *preview = new QLabel(notification.preview, open);
        preview->setStyleSheet(
            QStringLiteral("font-size: 9pt; color: %1;").arg(DialogPalette::css(m_colors.textMuted)));
        texts->addWidget(title);
        texts->addWidget(preview);
        // A push button takes its size hint from its own text and icon, not from a layout inside
        // it, so the height is set by hand. Labels of 17 and 15 pixels give 48: margins and
        // spacing use 12 of the extra 16.
        open->setMinimumHeight(title->sizeHint().height() + preview->sizeHint().height() + 16);
        // The lambda holds its own copy, since the reference into the pending list may not outlive
        // a change of that list.
        connect(open, &QPushButton::clicked, this, [this, notification] { select(notification); });
        auto *copy = new QToolButton(row);
        copy->setIcon(m_copySymbol);
        copy->setIconSize(QSize(16, 16));
        copy->setFixedSize(28, 28);
        copy->setStyleSheet(DialogPalette::symbolButton(m_colors.text));
        copy->setToolTip(tr("Copy title and preview to the clipboard"));
        copy->setAccessibleName(tr("Copy notification"));
        connect(copy, &QToolButton::clicked, this,
                [this, notification] { copyToClipboard(NotificationText::rowCopyText(notification)); });
        rowLayout->addWidget(open, 1);
        rowLayout->addWidget(copy);
        auto *item = new QListWidgetItem(m_list);
        // A list item does not take its size from the widget set on it, so the row is measured
        // once its buttons are in.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
}

// Text that is blank after trimming leaves the clipboard and the notice untouched.
void NotificationsView::copyToClipboard(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(trimmed);
    // A new copy restarts the 1.2 seconds.
    m_copiedHide->start();
    fadeCopied(1.0);
    m_copied->raise();
}

// No start value is set, so the fade begins at the present opacity: a copy made during a fade-out
// brightens from there without a jump. The animation deletes itself when it stops.
void NotificationsView::fadeCopied(double opacity)
{
    auto *animation = new QPropertyAnimation(m_copied->graphicsEffect(), "opacity", this);
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(opacity);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The continuation runs when the acknowledgement has finished, and the dialog may be gone by then,
// hence the QPointer. If others are still pending the window stays open: with A and B pending, and
// A gone after its Close, select(std::nullopt) shows B in detail.
void NotificationsView::markReadAndClose(const PendingNotification &notification)
{
    QPointer<NotificationsView> self(this);
    QCoro::connect(m_manager.acknowledge({notification.recipientId}), this, [self] {
        if (!self)
            return;
        if (self->m_manager.pending().isEmpty())
            self->accept();
        else
            self->select(std::nullopt);
    });
}

void NotificationsView::updateForPending()
{
    const QList<PendingNotification> &pending = m_manager.pending();
    if (pending.isEmpty()) {
        accept();
        return;
    }
    // m_selected is a copy, so it is matched by recipientId and survives changes to the list. If B
    // of A, B and C disappears, two remain and the list is shown; if B of A and B disappears, A
    // takes its place.
    if (m_selected) {
        const bool stillThere = std::any_of(
            pending.cbegin(), pending.cend(),
            [this](const PendingNotification &n) { return n.recipientId == m_selected->recipientId; });
        if (!stillThere)
            m_selected = pending.size() == 1 ? std::optional(pending.first()) : std::nullopt;
    }
    refresh();
}

// Following a link counts as reading: the notification shown is acknowledged. Unlike
// markReadAndClose(), this closes the window even while others are pending, as the user has moved
// on to the link.
void NotificationsView::navigateInApp(const QUrl &url)
{
    m_openInBrowser(url);
    const auto shown = currentNotification();
    QPointer<NotificationsView> self(this);
    if (!shown) {
        accept();
        return;
    }
    QCoro::connect(m_manager.acknowledge({shown->recipientId}), this, [self] {
        if (self)
            self->accept();
    });
}

// QDialog would reject on Escape. Here Escape in the detail does what its Close button does and
// marks as read, while in the list it closes without marking.
void NotificationsView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (const auto n = currentNotification())
            markReadAndClose(*n);
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Qt holds back the resize event of a hidden widget until it is shown, so the setFixedSize() in
// the constructor does not reach this before m_copied exists. Showing the dialog earlier in the
// constructor would break that.
void NotificationsView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_copied->adjustSize();
    // Centred, with the lower edge 18 pixels above the bottom: in 540 by 480, a label of 80 by 30
    // goes to 230, 432.
    m_copied->move((width() - m_copied->width()) / 2, height() - 18 - m_copied->height());
}
