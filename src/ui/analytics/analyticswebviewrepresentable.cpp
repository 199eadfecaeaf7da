/*
 * Gives the hidden analytics view a tiny parent that ignores mouse and focus; the manager is
 * started first, because attaching sets the loading going.
 */
#include "analytics/analyticswebviewrepresentable.h"

#include "analytics/analyticshiddenview.h"
#include "analytics/analyticsmanager.h"

AnalyticsWebViewRepresentable::AnalyticsWebViewRepresentable(AnalyticsManager &manager,
                                                             AnalyticsHiddenView &view, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(1, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    manager.startWebView();
    view.attach(this);
}
