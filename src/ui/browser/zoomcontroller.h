#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QTimer>

class HostZoomStore;
class QLabel;
class QWebEnginePage;
class QWebEngineView;

// The page zoom: in and out in the usual steps (also Control+wheel over the page), back to
// actual size, kept per host and put back whenever the page moves to a host; each change is
// shown briefly as a percentage over the page.
class ZoomController : public QObject
{
    Q_OBJECT

public:
    ZoomController(QWebEngineView &view, HostZoomStore &store, QObject *parent = nullptr);

    // The zoom of a page whose host has no zoom of its own (a service's default zoom); 100 %
    // without one. "Actual size" goes back to it.
    void setDefaultFactor(std::function<double(const QWebEnginePage *page)> defaultFor);
    // Where the zoom of a page on another profile than the usual one is kept (a further
    // account's, so that its zoom is not the first account's); null: the store given above.
    void setStores(std::function<HostZoomStore *(const QWebEnginePage *page)> storeFor);

    // Gives the page shown the zoom kept for its host, or its default.
    void applyStoredFactor();

    void zoomIn();
    void zoomOut();
    void resetZoom();

    QLabel *indicator() const { return m_indicator; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFactor(double factor);
    double defaultFactor() const;
    HostZoomStore &store() const;
    void watchWheel(QObject *child);

    QWebEngineView &m_view;
    HostZoomStore &m_store;
    QLabel *m_indicator;
    QTimer m_hideIndicator;
    int m_wheelTravel = 0;
    std::function<double(const QWebEnginePage *)> m_defaultFor;
    std::function<HostZoomStore *(const QWebEnginePage *)> m_storeFor;
};
