#pragma once

#include <QWidget>

class AnalyticsHiddenView;
class AnalyticsManager;

// The 1 × 1 host of the hidden analytics view in a main window; creating it starts the
// analytics road: the manager connects to the bridge, then the page loads.
class AnalyticsViewHost : public QWidget
{
    Q_OBJECT

public:
    AnalyticsViewHost(AnalyticsManager &manager, AnalyticsHiddenView &view, QWidget *parent = nullptr);
};
