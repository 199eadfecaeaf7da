#include "app/toolbarview.h"

#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "app/endpoints.h"
#include "theme/symbolicon.h"
#include "app/toolbarmodel.h"
#include "app/updatechecks.h"
#include "services/sitelistmanager.h"
#include "services/siteselectorview.h"
#include "settings/settingsmanager.h"
#include "theme/badgecolour.h"
#include "updates/appupdatemanager.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionToolButton>

namespace {

const QString badgeDot = QStringLiteral(" \u25CF");

// Draws the badge dot that ends a menu item's text in red and smaller, as a badge reads.
class BadgeMenuStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element != CE_MenuItem || !item || !item->text.endsWith(badgeDot)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem plain(*item);
        plain.text.chop(badgeDot.size());
        QProxyStyle::drawControl(element, &plain, painter, widget);
        const QFontMetrics metrics(item->font);
        const int textStart = item->rect.left() + item->maxIconWidth + 12;
        const int x = textStart + metrics.horizontalAdvance(plain.text)
                      + metrics.horizontalAdvance(QLatin1Char(' '));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(badgeColour);
        const int size = std::max(6, metrics.height() / 2);
        painter->drawEllipse(QRect(x, item->rect.center().y() - size / 2, size, size));
        painter->restore();
    }
};

} // namespace

ToolbarView::ToolbarView(Managers managers, AppState &state, QWidget *parent)
    : QToolBar(parent)
    , m_managers(managers)
    , m_state(state)
{
    setMovable(false);
    setFloatable(false);
    setObjectName(QStringLiteral("mainToolbar"));

    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);
    m_back = addNavButton(row, QStringLiteral("chevron.left"), tr("Back"), tr("Back"), WebViewAction::goBack);
    m_home = addNavButton(row, QStringLiteral("house"), tr("Home"), tr("Home"), WebViewAction::goHome);
    m_forward = addNavButton(row, QStringLiteral("chevron.right"), tr("Forward"), tr("Forward"),
                             WebViewAction::goForward);
    m_reload = addNavButton(row, QStringLiteral("arrow.clockwise"), tr("Reload"), tr("Reload"),
                            WebViewAction::reload);
    m_stop = addNavButton(row, QStringLiteral("xmark"), tr("Stop"), tr("Cancel"), WebViewAction::stop);
    addWidget(row);
    addSeparator();

    m_selector = new SiteSelectorView(m_managers.sites, state, m_managers.preferences, m_managers.analytics,
                                      this);
    addWidget(m_selector);

    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    m_menu = new QMenu(this);
    auto *menuStyle = new BadgeMenuStyle(style()->name());
    menuStyle->setParent(m_menu);
    m_menu->setStyle(menuStyle);
    m_menuButton = new ToolButton(this);
    m_menuButton->setIcon(symbolIcon(m_managers.resources, QStringLiteral("ellipsis.circle")));
    m_menuButton->setToolTip(tr("Menu"));
    m_menuButton->setMenu(m_menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    addWidget(m_menuButton);
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m_managers.analytics.trackMenuOpen(); });
    buildMenu();
    m_checks = new UpdateChecks(
        {m_managers.sites, m_managers.updates, m_managers.settings, m_managers.analytics}, state, this);
    connect(m_checks, &UpdateChecks::checkFailed, this, [this](const QString &message) {
        QMessageBox::warning(window(), tr("Could Not Check for Updates"), message, QMessageBox::Ok);
    });

    for (const auto signal :
         {&AppState::canGoBackChanged, &AppState::canGoForwardChanged, &AppState::isLoadingChanged})
        connect(&state, signal, this, &ToolbarView::refresh);
    connect(&m_managers.sites, &SiteListManager::isCheckingForUpdatesChanged, this, &ToolbarView::refresh);
    connect(&m_managers.updates, &AppUpdateManager::isCheckingForUpdatesChanged, this, &ToolbarView::refresh);
    connect(&m_managers.settings, &SettingsManager::settingsChanged, this, &ToolbarView::refresh);
    refresh();
}

ToolButton *ToolbarView::addNavButton(QWidget *row, const QString &symbol, const QString &help,
                                      const QString &label, WebViewAction action)
{
    auto *button = new ToolButton(row);
    button->setIcon(symbolIcon(m_managers.resources, symbol));
    button->setToolTip(help);
    connect(button, &QToolButton::clicked, this, [this, label, action] {
        m_managers.analytics.trackButtonClick(label);
        m_state.setPendingAction(action);
    });
    row->layout()->addWidget(button);
    row->layout()->setAlignment(button, Qt::AlignVCenter);
    return button;
}

QAction *ToolbarView::addMenuItem(const QString &analyticsLabel, const QString &text, const QString &symbol)
{
    QAction *action = m_menu->addAction(text);
    if (!symbol.isEmpty())
        action->setIcon(symbolIcon(m_managers.resources, symbol));
    connect(action, &QAction::triggered, this,
            [this, analyticsLabel] { m_managers.analytics.trackMenuClick(analyticsLabel); });
    return action;
}

void ToolbarView::buildMenu()
{
    // The three check and notification items take their texts and symbols from refresh().
    m_profile = addMenuItem(tr("Profile"), tr("Profile"), QStringLiteral("person.crop.circle"));
    m_menu->addSeparator();
    m_listCheck = addMenuItem(tr("Check for List Updates"));
    m_appCheck = addMenuItem(tr("Check for App Updates"));
    m_notifications = addMenuItem(tr("Notifications"));
    m_menu->addSeparator();
    m_settingsItem = addMenuItem(tr("Settings"), tr("Settings"), QStringLiteral("gearshape"));
    m_menu->addSeparator();
    m_help = addMenuItem(tr("Help"), tr("Help"), QStringLiteral("questionmark.circle"));
    m_about = addMenuItem(tr("About"), tr("About Nimbrel"), QStringLiteral("info.circle"));

    connect(m_profile, &QAction::triggered, this,
            [this] { m_state.setPendingLoadURL(m_managers.endpoints.registrationPageURL()); });
    connect(m_listCheck, &QAction::triggered, this, &ToolbarView::runListUpdateCheck);
    connect(m_appCheck, &QAction::triggered, this, &ToolbarView::runAppUpdateCheck);
    connect(m_notifications, &QAction::triggered, this, &ToolbarView::openNotifications);
    connect(m_settingsItem, &QAction::triggered, this, [this] { m_state.setShowSettings(true); });
    connect(m_help, &QAction::triggered, this,
            [this] { m_state.setPendingLoadURL(m_managers.endpoints.helpPageURL()); });
    connect(m_about, &QAction::triggered, this, [this] { m_state.setShowAbout(true); });
}

void ToolbarView::openNotifications()
{
    if (m_notificationBadge)
        m_state.setShowNotifications(true);
    else
        QMessageBox::information(window(), tr("Notifications"), tr("There are no unread notifications."),
                                 QMessageBox::Ok);
}

void ToolbarView::setBadges(bool siteUpdate, bool appUpdate, bool notifications)
{
    m_siteBadge = siteUpdate;
    m_appBadge = appUpdate;
    m_notificationBadge = notifications;
    refresh();
}

void ToolbarView::refresh()
{
    m_back->setEnabled(m_state.canGoBack());
    m_forward->setEnabled(m_state.canGoForward());
    m_stop->setEnabled(m_state.isLoading());
    m_menuButton->setRedDot(m_siteBadge || m_appBadge || m_notificationBadge);

    const auto apply = [this](QAction *item, const ToolbarModel::ItemLabel &label, bool enabled) {
        item->setText(label.redDot ? label.text + badgeDot : label.text);
        item->setIcon(symbolIcon(m_managers.resources, label.icon));
        item->setEnabled(enabled);
    };
    const bool listChecking = m_managers.sites.isCheckingForUpdates();
    const bool appChecking = m_managers.updates.isCheckingForUpdates();
    apply(m_listCheck, ToolbarModel::listCheckLabel(listChecking, m_siteBadge),
          AppSettings::isOn(m_managers.settings.settings().AllowSiteListUpdates) && !listChecking);
    apply(m_appCheck, ToolbarModel::appCheckLabel(appChecking, m_appBadge), !appChecking);
    apply(m_notifications, ToolbarModel::notificationsLabel(m_notificationBadge), true);
}

void ToolbarView::runListUpdateCheck()
{
    m_checks->checkList();
}

void ToolbarView::runAppUpdateCheck()
{
    m_checks->checkApp();
}
