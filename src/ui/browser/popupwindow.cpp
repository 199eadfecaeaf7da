#include "browser/popupwindow.h"

#include "browser/browserpage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

namespace {

constexpr QSize standardSize(500, 600);
constexpr QSize smallestSize(240, 200);

// The size the page asked for, within reason and the screen.
QRect popupGeometry(const QRect &requested, const QWidget *opener)
{
    QSize size = requested.size().isValid() && !requested.size().isEmpty() ? requested.size() : standardSize;
    size = size.expandedTo(smallestSize);
    const QScreen *screen = opener ? opener->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    size = size.boundedTo(available.size());
    // Centred over the opener: the pop-up belongs to the page that opened it.
    const QPoint centre = opener ? opener->frameGeometry().center() : available.center();
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(centre);
    frame.moveLeft(std::clamp(frame.left(), available.left(),
                              std::max(available.left(), available.right() - size.width())));
    frame.moveTop(std::clamp(frame.top(), available.top(),
                             std::max(available.top(), available.bottom() - size.height())));
    return frame;
}

} // namespace

PopupWindow::PopupWindow(QWebEngineNewWindowRequest &request, QWebEngineProfile &profile, QWidget *opener)
    : QWidget(opener, Qt::Window | Qt::Dialog)
    , m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("popupWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    auto *page = new BrowserPage(&profile, m_view);
    m_view->setPage(page);
    setWindowTitle(request.requestedUrl().host());
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        if (!title.isEmpty())
            setWindowTitle(title);
    });
    connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    setGeometry(popupGeometry(request.requestedGeometry(), opener ? opener->window() : nullptr));
    request.openIn(page);
}
