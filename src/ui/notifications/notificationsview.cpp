#include "notifications/notificationsview.h"

#include "app/appstate.h"
#include "notifications/notificationtext.h"
#include "notifications/pushdevicemanager.h"
#include "theme/dialogpalette.h"

#include <QClipboard>
#include <QDesktopServices>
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
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

#include <qcorotask.h>

namespace {

class BodyPage : public QWebEnginePage
{
public:
    BodyPage(NotificationBodyWebView *view) : QWebEnginePage(view), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (type != NavigationTypeLinkClicked || url.isEmpty())
            return true;
        // A link in the page itself; links asking for a new window come as new-window requests.
        Q_UNUSED(isMainFrame);
        m_view->openLink(url, false);
        return false;
    }

private:
    NotificationBodyWebView *m_view;
};

} // namespace

NotificationBodyWebView::NotificationBodyWebView(std::function<void(const QUrl &)> onNavigateInApp, QWidget *parent)
    : QWebEngineView(parent)
    , m_onNavigateInApp(std::move(onNavigateInApp))
{
    auto *page = new BodyPage(this);
    page->setBackgroundColor(Qt::transparent);
    QWebEngineView::setPage(page);
    // Links that ask for a new window (the footer link's "_blank") leave for the desktop.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { openLink(request.requestedUrl(), true); });
}

void NotificationBodyWebView::setPage(const QString &html)
{
    if (html == m_lastHTML)
        return;
    m_lastHTML = html;
    setHtml(html);
}

void NotificationBodyWebView::openLink(const QUrl &url, bool external)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (external)
            QDesktopServices::openUrl(url);
        else if (m_onNavigateInApp)
            m_onNavigateInApp(url);
    } else if (scheme == QLatin1String("mailto") || scheme == QLatin1String("itms-apps") || scheme == QLatin1String("itms-appss")) {
        QDesktopServices::openUrl(url);
    }
}

NotificationsView::NotificationsView(PushDeviceManager &manager, AppState &state, QString themeCSS,
                                     DialogThemeColors colors, QWidget *parent)
    : QDialog(parent)
    , m_manager(manager)
    , m_state(state)
    , m_themeCSS(std::move(themeCSS))
    , m_colors(colors)
{
    const DialogThemeColors &c = m_colors;
    setObjectName(QStringLiteral("notificationsView"));
    setWindowTitle(QStringLiteral("Notifications"));
    setFixedSize(540, 480);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#notificationsView { background: %1; }").arg(DialogPalette::verticalGradient(c.card1, c.card2, c.card3)));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = DialogPalette::strip(this, QStringLiteral("header"),
                                        DialogPalette::verticalGradient(c.background1, c.background2, c.background3));
    header->setFixedHeight(52);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 0, 20, 0);
    m_title = new QLabel(header);
    m_title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 13pt; color: %1;").arg(DialogPalette::css(c.headingText)));
    headerRow->addWidget(m_title);
    column->addWidget(header);

    m_content = new QStackedWidget(this);
    m_list = new QListWidget(m_content);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_content->addWidget(m_list);
    auto *detail = new QWidget(m_content);
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(8, 8, 8, 8);
    m_body = new NotificationBodyWebView([this](const QUrl &url) { navigateInApp(url); }, detail);
    detailLayout->addWidget(m_body);
    m_content->addWidget(detail);
    column->addWidget(m_content, 1);

    auto *bar = new QWidget(this);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(16, 16, 16, 16);
    const QString prominent = DialogPalette::prominentButton(c.buttonPrimary, c.buttonCornerRadius);
    m_back = new QPushButton(QStringLiteral("Back"), bar);
    m_copy = new QPushButton(QStringLiteral("Copy"), bar);
    m_copy->setToolTip(QStringLiteral("Copy this notification to the clipboard"));
    m_closeDetail = new QPushButton(QStringLiteral("Close"), bar);
    m_closeDetail->setToolTip(QStringLiteral("Mark as read and close"));
    m_closeDetail->setStyleSheet(prominent);
    m_dismissAll = new QPushButton(QStringLiteral("Dismiss All"), bar);
    m_closeList = new QPushButton(QStringLiteral("Close"), bar);
    m_closeList->setToolTip(QStringLiteral("Close without marking as read"));
    m_closeList->setStyleSheet(prominent);
    for (QPushButton *b : {m_back, m_copy, m_dismissAll})
        b->setAutoDefault(false);
    buttons->addWidget(m_back);
    buttons->addWidget(m_dismissAll);
    buttons->addStretch(1);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_closeDetail);
    buttons->addWidget(m_closeList);
    column->addWidget(bar);

    m_copied = new QLabel(QStringLiteral("Copied"), this);
    m_copied->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,191); border-radius: 6px; padding: 6px 12px;"));
    auto *fade = new QGraphicsOpacityEffect(m_copied);
    fade->setOpacity(0);
    m_copied->setGraphicsEffect(fade);
    m_copied->adjustSize();
    m_copiedHide = new QTimer(this);
    m_copiedHide->setSingleShot(true);
    m_copiedHide->setInterval(1200);

    connect(m_copiedHide, &QTimer::timeout, this, [this, fade] {
        auto *animation = new QPropertyAnimation(fade, "opacity", this);
        animation->setDuration(200);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setEndValue(0.0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
    connect(m_back, &QPushButton::clicked, this, [this] { select(std::nullopt); });
    connect(m_copy, &QPushButton::clicked, this, [this] {
        if (const auto n = currentNotification())
            copyToClipboard(NotificationText::detailCopyText(*n));
    });
    connect(m_closeDetail, &QPushButton::clicked, this, [this] {
        if (const auto n = currentNotification())
            markReadAndClose(*n);
    });
    connect(m_dismissAll, &QPushButton::clicked, this, [this] { m_manager.acknowledgeAll(); });
    connect(m_closeList, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_manager, &PushDeviceManager::pendingChanged, this, &NotificationsView::pendingChanged);
    refresh();
}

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

QPushButton *NotificationsView::button(const QString &text) const
{
    for (QPushButton *b : findChildren<QPushButton *>()) {
        if (b->text() == text && b->isVisible())
            return b;
    }
    return nullptr;
}

void NotificationsView::select(const std::optional<PendingNotification> &notification)
{
    m_selected = notification;
    refresh();
}

void NotificationsView::refresh()
{
    const auto current = currentNotification();
    const bool detail = current.has_value();
    m_title->setText(detail ? NotificationText::displayTitle(*current) : QStringLiteral("Notifications"));
    m_content->setCurrentIndex(detail ? 1 : 0);
    m_back->setVisible(detail && m_manager.pending().size() >= 2);
    m_copy->setVisible(detail);
    m_closeDetail->setVisible(detail);
    m_dismissAll->setVisible(!detail);
    m_closeList->setVisible(!detail);
    m_closeDetail->setDefault(detail);
    if (detail) {
        m_body->setPage(NotificationText::bodyHTML(*current, m_themeCSS));
        return;
    }

    m_list->clear();
    for (const PendingNotification &notification : m_manager.pending()) {
        auto *row = new QWidget(m_list);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setSpacing(8);
        auto *open = new QPushButton(row);
        open->setFlat(true);
        open->setToolTip(QStringLiteral("Open this notification. After you press Close it is removed forever."));
        auto *texts = new QVBoxLayout(open);
        texts->setSpacing(4);
        texts->setContentsMargins(4, 4, 4, 4);
        auto *title = new QLabel(NotificationText::displayTitle(notification), open);
        title->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(DialogPalette::css(m_colors.text)));
        auto *preview = new QLabel(NotificationText::previewText(notification.body, 90), open);
        preview->setStyleSheet(QStringLiteral("font-size: 9pt; color: %1;").arg(DialogPalette::css(m_colors.textMuted)));
        texts->addWidget(title);
        texts->addWidget(preview);
        open->setMinimumHeight(title->sizeHint().height() + preview->sizeHint().height() + 16);
        connect(open, &QPushButton::clicked, this, [this, notification] { select(notification); });
        auto *copy = new QToolButton(row);
        copy->setText(QStringLiteral("\u2398"));
        copy->setFixedSize(28, 28);
        copy->setAutoRaise(true);
        copy->setToolTip(QStringLiteral("Copy title and preview to the clipboard"));
        copy->setAccessibleName(QStringLiteral("Copy notification"));
        connect(copy, &QToolButton::clicked, this, [this, notification] { copyToClipboard(NotificationText::rowCopyText(notification)); });
        rowLayout->addWidget(open, 1);
        rowLayout->addWidget(copy);
        auto *item = new QListWidgetItem(m_list);
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
}

void NotificationsView::copyToClipboard(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(trimmed);
    // A new copy restarts the 1.2 seconds.
    m_copiedHide->start();
    auto *fade = static_cast<QGraphicsOpacityEffect *>(m_copied->graphicsEffect());
    auto *animation = new QPropertyAnimation(fade, "opacity", this);
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    m_copied->raise();
}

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

void NotificationsView::pendingChanged()
{
    const QList<PendingNotification> &pending = m_manager.pending();
    if (pending.isEmpty()) {
        accept();
        return;
    }
    if (m_selected) {
        const bool stillThere = std::any_of(pending.cbegin(), pending.cend(),
                                            [this](const PendingNotification &n) { return n.recipientId == m_selected->recipientId; });
        if (!stillThere)
            m_selected = pending.size() == 1 ? std::optional(pending.first()) : std::nullopt;
    }
    refresh();
}

void NotificationsView::navigateInApp(const QUrl &url)
{
    m_state.setPendingURLAfterNotifications(url);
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

void NotificationsView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_copied->adjustSize();
    m_copied->move((width() - m_copied->width()) / 2, height() - 18 - m_copied->height());
}
