/*
 * Makes a tiny widget that takes neither mouse nor focus, and starts the manager before attaching
 * the view to it.
 */
#include "analytics/analyticsviewhost.h"

#include "analytics/analyticshiddenview.h"
#include "analytics/analyticsmanager.h"

AnalyticsViewHost::AnalyticsViewHost(AnalyticsManager &manager, AnalyticsHiddenView &view, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(1, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    manager.startWebView();
    view.attach(this);
}
