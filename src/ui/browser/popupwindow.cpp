/*
 * Shows a page's pop-up in a small window with an origin line above the web view. The constructor
 * puts a new page on the given profile into the view, wires its signals and sets the geometry, but
 * loads nothing. From then on the page drives the window: an address change goes through
 * showOrigin(), which refreshes origin, padlock and warning together, a title renames the window,
 * and a close request closes and so deletes it.
 */
#include "browser/popupwindow.h"

#include "browser/browserpage.h"
#include "browser/navigation.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

constexpr QSize standardSize(500, 600);
constexpr QSize smallestSize(240, 200);

// The size the page asked for, within reason and the screen.
QRect popupGeometry(const QRect &requested, const QWidget *opener)
{
    // Only the requested size is used, not its position. A default QRect gives 0x0, which is valid
    // but empty, so it falls back to 500x600.
    QSize size = requested.size().isValid() && !requested.size().isEmpty() ? requested.size() : standardSize;
    // Minimum before screen limit: 100x900 becomes 240x900, then 240x800 on a screen 800 high. In
    // this order the screen wins where the two conflict.
    size = size.expandedTo(smallestSize);
    const QScreen *screen = opener ? opener->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    size = size.boundedTo(available.size());
    // Centred over the opener: the pop-up belongs to the page that opened it.
    const QPoint centre = opener ? opener->frameGeometry().center() : available.center();
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(centre);
    // QRect::right() is left + width - 1, so on a screen 1920 wide from 0, a 500-wide window
    // starts at 1419 at most. A full-width one would give -1; std::max raises that to 0, since
    // std::clamp needs an upper bound no lower than its lower one.
    frame.moveLeft(std::clamp(frame.left(), available.left(),
                              std::max(available.left(), available.right() - size.width())));
    frame.moveTop(std::clamp(frame.top(), available.top(),
                             std::max(available.top(), available.bottom() - size.height())));
    return frame;
}

// A closed padlock for a secure page; an open one, struck through, for any other.
QPixmap padlock(bool secure, const QColor &colour, qreal ratio)
{
    constexpr int side = 14;
    // Sized in device pixels, 28x28 at ratio 2, while painting stays in 14-unit coordinates.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = secure ? colour : QColor(200, 40, 40);
    painter.setPen(QPen(ink, 1.6));
    painter.setBrush(Qt::NoBrush);
    const QRectF shackle(3.5, 1, 7, 8);
    // Angles are in sixteenths of a degree, anticlockwise from the right. 180 degrees reaches the
    // left side, where a short leg joins it to the body; 140 stops before it and gets no left leg,
    // which leaves the shackle open.
    painter.drawArc(shackle, 0, secure ? 180 * 16 : 140 * 16);
    if (secure)
        painter.drawLine(QPointF(3.5, 5), QPointF(3.5, 6.5));
    painter.drawLine(QPointF(10.5, 5), QPointF(10.5, 6.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(2, 6.5, 10, 7), 1.5, 1.5);
    return pixmap;
}

} // namespace

PopupWindow::PopupWindow(QWebEngineProfile &profile, const QRect &requested, QWidget *opener)
    : QWidget(opener, Qt::Window | Qt::Dialog)
    , m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("popupWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("popupOriginBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    m_padlock = new QLabel(bar);
    m_padlock->setObjectName(QStringLiteral("popupPadlock"));
    row->addWidget(m_padlock);
    m_insecure = new QLabel(tr("Not secure"), bar);
    m_insecure->setObjectName(QStringLiteral("popupNotSecure"));
    m_insecure->setStyleSheet(QStringLiteral("color: rgb(200, 40, 40); font-weight: 600;"));
    row->addWidget(m_insecure);
    m_origin = new QLineEdit(bar);
    m_origin->setObjectName(QStringLiteral("popupOrigin"));
    m_origin->setReadOnly(true);
    m_origin->setFocusPolicy(Qt::ClickFocus);
    m_origin->setFrame(false);
    row->addWidget(m_origin, 1);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    auto *page = new BrowserPage(&profile, m_view);
    m_view->setPage(page);
    connect(page, &QWebEnginePage::urlChanged, this, &PopupWindow::showOrigin);
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        if (!title.isEmpty())
            setWindowTitle(title);
    });
    connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    setGeometry(popupGeometry(requested, opener ? opener->window() : nullptr));
}

QString PopupWindow::securityState() const
{
    return m_secure ? tr("Secure") : tr("Not secure");
}

void PopupWindow::showOrigin(const QUrl &url)
{
    const QString origin = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")
                               ? originOf(url)
                               : url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    m_origin->setText(origin);
    m_origin->setCursorPosition(0);
    if (windowTitle().isEmpty())
        setWindowTitle(url.host());
    // Set before the lines below, since securityState() reads it.
    m_secure = url.scheme() == QLatin1String("https");
    m_padlock->setPixmap(padlock(m_secure, palette().color(QPalette::WindowText), devicePixelRatioF()));
    m_padlock->setToolTip(securityState());
    m_padlock->setAccessibleName(securityState());
    m_insecure->setVisible(!m_secure);
}
