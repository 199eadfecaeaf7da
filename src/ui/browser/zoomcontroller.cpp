#include "browser/zoomcontroller.h"

#include "browser/hostzoomstore.h"
#include "browser/zoomsteps.h"

#include <QChildEvent>
#include <QLabel>
#include <QWebEngineView>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int indicatorShownMs = 1200;

} // namespace

ZoomController::ZoomController(QWebEngineView &view, HostZoomStore &store, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_store(store)
{
    m_indicator = new QLabel(&view);
    m_indicator->setObjectName(QStringLiteral("zoomIndicator"));
    m_indicator->setAlignment(Qt::AlignCenter);
    m_indicator->setStyleSheet(
        QStringLiteral("#zoomIndicator { background: palette(window); color: palette(window-text);"
                       " border: 1px solid palette(mid); border-radius: 8px; padding: 6px 14px;"
                       " font-size: 15px; }"));
    m_indicator->hide();
    m_hideIndicator.setSingleShot(true);
    m_hideIndicator.setInterval(indicatorShownMs);
    connect(&m_hideIndicator, &QTimer::timeout, m_indicator, &QWidget::hide);

    // The engine keeps a zoom per page; the stored one for the new host replaces it.
    connect(&view, &QWebEngineView::urlChanged, this, &ZoomController::applyStoredFactor);
    connect(&view, &QWebEngineView::loadFinished, this, &ZoomController::applyStoredFactor);
    // Wheel events reach the widget the engine renders into, a child of the view that can be
    // replaced when the page's process restarts.
    view.installEventFilter(this);
    for (QObject *child : view.children())
        watchWheel(child);
    applyStoredFactor();
}

void ZoomController::watchWheel(QObject *child)
{
    if (child->isWidgetType() && child != m_indicator)
        child->installEventFilter(this);
}

void ZoomController::zoomIn()
{
    setFactor(ZoomSteps::zoomIn(m_view.zoomFactor()));
}

void ZoomController::zoomOut()
{
    setFactor(ZoomSteps::zoomOut(m_view.zoomFactor()));
}

void ZoomController::setDefaultFactor(std::function<double(const QWebEnginePage *page)> defaultFor)
{
    m_defaultFor = std::move(defaultFor);
    applyStoredFactor();
}

void ZoomController::setStores(std::function<HostZoomStore *(const QWebEnginePage *page)> storeFor)
{
    m_storeFor = std::move(storeFor);
    applyStoredFactor();
}

HostZoomStore &ZoomController::store() const
{
    HostZoomStore *own = m_storeFor ? m_storeFor(m_view.page()) : nullptr;
    return own ? *own : m_store;
}

double ZoomController::defaultFactor() const
{
    return m_defaultFor ? m_defaultFor(m_view.page()) : 1.0;
}

void ZoomController::resetZoom()
{
    setFactor(defaultFactor());
}

void ZoomController::setFactor(double factor)
{
    m_view.setZoomFactor(factor);
    // A factor equal to the page's default is not kept as the host's own (1 is not kept at
    // all): the host then follows the service's default zoom.
    store().setFactor(m_view.url(), std::abs(factor - defaultFactor()) < 0.001 ? 1.0 : factor);
    m_indicator->setText(ZoomSteps::percentText(factor));
    m_indicator->adjustSize();
    m_indicator->move((m_view.width() - m_indicator->width()) / 2, 16);
    m_indicator->show();
    m_indicator->raise();
    m_hideIndicator.start();
}

void ZoomController::applyStoredFactor()
{
    const double stored = store().storedFactorFor(m_view.url()).value_or(defaultFactor());
    if (std::abs(m_view.zoomFactor() - stored) > 0.001)
        m_view.setZoomFactor(stored);
}

bool ZoomController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_view && event->type() == QEvent::ChildAdded)
        watchWheel(static_cast<QChildEvent *>(event)->child());
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A touchpad sends many small steps; one notch of a wheel (120) is one level.
            m_wheelTravel += wheel->angleDelta().y();
            if (m_wheelTravel >= 120)
                zoomIn();
            else if (m_wheelTravel <= -120)
                zoomOut();
            if (std::abs(m_wheelTravel) >= 120)
                m_wheelTravel = 0;
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
