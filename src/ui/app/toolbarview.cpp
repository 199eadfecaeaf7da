#include "app/toolbarview.h"

#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "app/endpoints.h"
#include "app/mainwindowcontroller.h"
#include "app/updatechecks.h"
#include "app/windowactions.h"
#include "services/sitelistmanager.h"
#include "services/siteselectorview.h"
#include "settings/settingsmanager.h"
#include "theme/badgemenustyle.h"
#include "theme/symbolicon.h"
#include "updates/appupdatemanager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>

ToolbarView::ToolbarView(Managers managers, MainWindowController &controller, WindowActions &actions,
                         QWidget *parent)
    : QToolBar(parent)
    , m_managers(managers)
    , m_controller(controller)
    , m_state(controller.state())
    , m_actions(actions)
{
    setMovable(false);
    setFloatable(false);
    setObjectName(QStringLiteral("mainToolbar"));

    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);
    m_back = addNavButton(row, actions.back(), WebViewAction::goBack);
    m_home = addNavButton(row, actions.home(), WebViewAction::goHome);
    m_forward = addNavButton(row, actions.forward(), WebViewAction::goForward);
    m_reload = addNavButton(row, actions.reload(), WebViewAction::reload);
    m_stop = addNavButton(row, actions.stop(), WebViewAction::stop);
    addWidget(row);
    addSeparator();

    m_selector = new SiteSelectorView(
        m_managers.sites, controller.state(),
        [&controller](const QUrl &address, OpenOrigin origin) { controller.open(address, origin); },
        m_managers.preferences, m_managers.analytics, this);
    addWidget(m_selector);

    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    m_menu = new QMenu(this);
    BadgeMenuStyle::install(*m_menu);
    m_menuButton = new ToolButton(this);
    m_menuButton->setIcon(symbolIcon(m_managers.resources, QStringLiteral("ellipsis.circle")));
    m_menuButton->setToolTip(tr("Menu"));
    m_menuButton->setMenu(m_menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    addWidget(m_menuButton);
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m_managers.analytics.trackMenuOpen(); });
    buildMenu();
    m_checks = new UpdateChecks({.sites = m_managers.sites,
                                 .updates = m_managers.updates,
                                 .settings = m_managers.settings,
                                 .analytics = m_managers.analytics},
                                controller.state(), this);
    connect(m_checks, &UpdateChecks::checkFailed, this, [this](const QString &message) {
        QMessageBox::warning(window(), tr("Could Not Check for Updates"), message, QMessageBox::Ok);
    });
}

ToolButton *ToolbarView::addNavButton(QWidget *row, QAction *action, WebViewAction command)
{
    auto *button = new ToolButton(row);
    button->setDefaultAction(action);
    // A press of the button is a toolbar use; the same command from its key or the menu bar
    // is not.
    connect(button, &QToolButton::clicked, this, [this, action] { m_actions.trackToolbarUse(action); });
    connect(action, &QAction::triggered, this, [this, command] { m_controller.perform(command); });
    row->layout()->addWidget(button);
    row->layout()->setAlignment(button, Qt::AlignVCenter);
    return button;
}

void ToolbarView::buildMenu()
{
    const WindowActions &actions = m_actions;
    m_menu->addAction(actions.profile());
    m_menu->addSeparator();
    m_menu->addActions(
        {actions.checkForListUpdates(), actions.checkForAppUpdates(), actions.notifications()});
    m_menu->addSeparator();
    m_menu->addAction(actions.settings());
    m_menu->addSeparator();
    m_menu->addActions({actions.help(), actions.about()});
    // The button tells only of choices made in its own menu: the menu bar's Settings or the
    // Help key is not a use of the toolbar's menu. The commands are connected after the entries
    // are in the menu, so that the choice is logged before the command runs (the notifications
    // alert holds the command until it is closed).
    connect(m_menuButton, &QToolButton::triggered, this,
            [this](QAction *chosen) { m_actions.trackToolbarUse(chosen); });

    connect(actions.profile(), &QAction::triggered, this,
            [this] { m_controller.open(m_managers.endpoints.registrationPageURL(), OpenOrigin::toolbar); });
    connect(actions.checkForListUpdates(), &QAction::triggered, this, &ToolbarView::runListUpdateCheck);
    connect(actions.checkForAppUpdates(), &QAction::triggered, this, &ToolbarView::runAppUpdateCheck);
    connect(actions.notifications(), &QAction::triggered, this, &ToolbarView::openNotifications);
    connect(actions.settings(), &QAction::triggered, &m_controller, &MainWindowController::showSettings);
    connect(actions.help(), &QAction::triggered, this,
            [this] { m_controller.open(m_managers.endpoints.helpPageURL(), OpenOrigin::toolbar); });
    connect(actions.about(), &QAction::triggered, &m_controller, &MainWindowController::showAbout);
}

void ToolbarView::openNotifications()
{
    if (m_actions.hasNotificationBadge())
        m_controller.showNotifications();
    else
        QMessageBox::information(window(), tr("Notifications"), tr("There are no unread notifications."),
                                 QMessageBox::Ok);
}

void ToolbarView::setBadges(bool siteUpdate, bool appUpdate, bool notifications)
{
    m_menuButton->setRedDot(siteUpdate || appUpdate || notifications);
    m_actions.setBadges(siteUpdate, appUpdate, notifications);
}

void ToolbarView::runListUpdateCheck()
{
    m_checks->checkList();
}

void ToolbarView::runAppUpdateCheck()
{
    m_checks->checkApp();
}
