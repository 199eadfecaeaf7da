#include "app/contentview.h"

#include "analytics/analyticsmanager.h"
#include "analytics/analyticswebviewrepresentable.h"
#include "app/appstate.h"
#include "app/initialaddress.h"
#include "app/nimbrelapp.h"
#include "browser/webviewrepresentable.h"
#include "refresh/statusrefreshcoordinator.h"
#include "services/sitelistmanager.h"

#include <QEvent>
#include <QGridLayout>

ContentView::ContentView(NimbrelApp &app, QWebEngineProfile &browserProfile, QWidget *parent)
    : QMainWindow(parent)
    , m_app(app)
    , m_appState(new AppState(app.preferences(), app.analyticsManager(), this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(800, 600);
    resize(1024, 768);
    setWindowTitle(m_appState->title());
    connect(m_appState, &AppState::titleChanged, this,
            [this] { setWindowTitle(m_appState->title()); });

    const QUrl initial = initialBrowserAddress(*m_appState, app.siteListManager().sites(),
                                               app.endpoints().registrationPageURL());
    // The browser fills the content; behind it, centred, the 1 × 1 host of the analytics view.
    auto *content = new QWidget(this);
    auto *layout = new QGridLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_analyticsHost = new AnalyticsWebViewRepresentable(app.analyticsManager(), app.analyticsView(), content);
    layout->addWidget(m_analyticsHost, 0, 0, Qt::AlignCenter);
    m_browser = new WebViewRepresentable(*m_appState, browserProfile, initial,
                                         app.endpoints().registrationPageURL(), content);
    layout->addWidget(m_browser, 0, 0);
    setCentralWidget(content);
    app.analyticsManager().trackUICreated();
    // The window's own start-up; the first start of the coordinator does the work.
    QMetaObject::invokeMethod(this, [this] { m_app.startRefreshCoordinator(); }, Qt::QueuedConnection);
}

void ContentView::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_app.refreshCoordinator().forceKick();
}

ContentView::~ContentView() = default;
