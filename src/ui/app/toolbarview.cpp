#include "app/toolbarview.h"

#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "app/endpoints.h"
#include "app/siteselectorview.h"
#include "app/symbolicon.h"
#include "app/toolbarmodel.h"
#include "services/sitelistmanager.h"
#include "settings/settingsmanager.h"
#include "updates/appupdatemanager.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionToolButton>

#include <qcorotask.h>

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
        const int x = textStart + metrics.horizontalAdvance(plain.text) + metrics.horizontalAdvance(QLatin1Char(' '));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xE5, 0x39, 0x35));
        const int size = std::max(6, metrics.height() / 2);
        painter->drawEllipse(QRect(x, item->rect.center().y() - size / 2, size, size));
        painter->restore();
    }
};

// Menu items carry their analytics label as data, so they can be found and logged.
QAction *addItem(QMenu *menu, const QString &analyticsLabel)
{
    QAction *action = menu->addAction(QString());
    action->setData(analyticsLabel);
    return action;
}

} // namespace

NavButtonStyle::NavButtonStyle(QWidget *parent)
    : QToolButton(parent)
{
    setIconSize(QSize(18, 18));
    setFixedSize(18 + 8, 18 + 10);
    setAutoRaise(true);
}

void NavButtonStyle::setRedDot(bool shown)
{
    if (m_redDot == shown)
        return;
    m_redDot = shown;
    update();
}

void NavButtonStyle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    painter.setOpacity(pressed ? 0.75 : 1.0);
    const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QColor fill = pressed ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
    fill.setAlphaF(pressed ? 0.25 : 0.01);
    painter.setBrush(fill);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.5));
    painter.drawRoundedRect(frame, 6, 6);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&painter, QRect((width() - 18) / 2, (height() - 18) / 2, 18, 18), Qt::AlignCenter, mode);
    if (m_redDot) {
        painter.setOpacity(1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xE5, 0x39, 0x35));
        // Centred on the top-trailing corner, then moved 4 points left and 4 points down.
        painter.drawEllipse(QRectF(width() - 8, 0, 8, 8));
    }
}

ToolbarView::ToolbarView(Managers managers, AppState &state, QWidget *parent)
    : QToolBar(parent)
    , m(managers)
    , m_state(state)
{
    setMovable(false);
    setFloatable(false);
    setObjectName(QStringLiteral("mainToolbar"));

    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);
    struct NavButton { const char *symbol; const char *help; const char *label; WebViewAction action; };
    for (const NavButton &definition : {NavButton{"chevron.left", "Back", "Back", WebViewAction::goBack},
                             NavButton{"house", "Home", "Home", WebViewAction::goHome},
                             NavButton{"chevron.right", "Forward", "Forward", WebViewAction::goForward},
                             NavButton{"arrow.clockwise", "Reload", "Reload", WebViewAction::reload},
                             NavButton{"xmark", "Stop", "Cancel", WebViewAction::stop}}) {
        auto *button = new NavButtonStyle(row);
        button->setIcon(symbolIcon(m.resources, QString::fromLatin1(definition.symbol)));
        button->setToolTip(QString::fromLatin1(definition.help));
        const QString label = QString::fromLatin1(definition.label);
        const WebViewAction action = definition.action;
        connect(button, &QToolButton::clicked, this, [this, label, action] {
            m.analytics.trackButtonClick(label);
            m_state.setPendingAction(action);
        });
        rowLayout->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons << button;
    }
    addWidget(row);
    addSeparator();

    m_selector = new SiteSelectorView(m.sites, state, m.preferences, m.analytics, this);
    addWidget(m_selector);

    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    m_menu = new QMenu(this);
    auto *menuStyle = new BadgeMenuStyle(style()->name());
    menuStyle->setParent(m_menu);
    m_menu->setStyle(menuStyle);
    m_menuButton = new NavButtonStyle(this);
    m_menuButton->setIcon(symbolIcon(m.resources, QStringLiteral("ellipsis.circle")));
    m_menuButton->setToolTip(QStringLiteral("Menu"));
    m_menuButton->setMenu(m_menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    addWidget(m_menuButton);
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m.analytics.trackMenuOpen(); });

    QAction *profile = addItem(m_menu, QStringLiteral("Profile"));
    profile->setText(QStringLiteral("Profile"));
    profile->setIcon(symbolIcon(m.resources, QStringLiteral("person.crop.circle")));
    m_menu->addSeparator();
    addItem(m_menu, QStringLiteral("Check for List Updates"));
    addItem(m_menu, QStringLiteral("Check for App Updates"));
    addItem(m_menu, QStringLiteral("Notifications"));
    m_menu->addSeparator();
    QAction *settings = addItem(m_menu, QStringLiteral("Settings"));
    settings->setText(QStringLiteral("Settings"));
    settings->setIcon(symbolIcon(m.resources, QStringLiteral("gearshape")));
    m_menu->addSeparator();
    QAction *help = addItem(m_menu, QStringLiteral("Help"));
    help->setText(QStringLiteral("Help"));
    help->setIcon(symbolIcon(m.resources, QStringLiteral("questionmark.circle")));
    QAction *about = addItem(m_menu, QStringLiteral("About"));
    about->setText(QStringLiteral("About Nimbrel"));
    about->setIcon(symbolIcon(m.resources, QStringLiteral("info.circle")));

    connect(m_menu, &QMenu::triggered, this, [this](QAction *action) {
        const QString label = action->data().toString();
        m.analytics.trackMenuClick(label);
        if (label == QLatin1String("Profile"))
            m_state.setPendingLoadURL(m.endpoints.registrationPageURL());
        else if (label == QLatin1String("Check for List Updates"))
            runListUpdateCheck();
        else if (label == QLatin1String("Check for App Updates"))
            runAppUpdateCheck();
        else if (label == QLatin1String("Notifications") && m_notificationBadge)
            m_state.setShowNotifications(true);
        else if (label == QLatin1String("Notifications"))
            QMessageBox::information(window(), QStringLiteral("Notifications"),
                                     QStringLiteral("There are no unread notifications."), QMessageBox::Ok);
        else if (label == QLatin1String("Settings"))
            m_state.setShowSettings(true);
        else if (label == QLatin1String("Help"))
            m_state.setPendingLoadURL(m.endpoints.helpPageURL());
        else if (label == QLatin1String("About"))
            m_state.setShowAbout(true);
    });

    for (const auto signal : {&AppState::canGoBackChanged, &AppState::canGoForwardChanged, &AppState::isLoadingChanged})
        connect(&state, signal, this, &ToolbarView::refresh);
    connect(&m.sites, &SiteListManager::isCheckingForUpdatesChanged, this, &ToolbarView::refresh);
    connect(&m.updates, &AppUpdateManager::isCheckingForUpdatesChanged, this, &ToolbarView::refresh);
    connect(&m.settings, &SettingsManager::settingsChanged, this, &ToolbarView::refresh);
    refresh();
}

NavButtonStyle *ToolbarView::button(const QString &helpText) const
{
    for (NavButtonStyle *button : m_buttons) {
        if (button->toolTip() == helpText)
            return button;
    }
    return helpText == m_menuButton->toolTip() ? m_menuButton : nullptr;
}

QAction *ToolbarView::menuItem(const QString &analyticsLabel) const
{
    for (QAction *action : m_menu->actions()) {
        if (action->data().toString() == analyticsLabel)
            return action;
    }
    return nullptr;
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
    m_buttons.at(0)->setEnabled(m_state.canGoBack());
    m_buttons.at(2)->setEnabled(m_state.canGoForward());
    m_buttons.at(4)->setEnabled(m_state.isLoading());
    m_menuButton->setRedDot(m_siteBadge || m_appBadge || m_notificationBadge);

    const auto apply = [this](const QString &key, const ToolbarModel::ItemLabel &label, bool enabled) {
        QAction *item = menuItem(key);
        item->setText(label.redDot ? label.text + badgeDot : label.text);
        item->setIcon(symbolIcon(m.resources, label.icon));
        item->setEnabled(enabled);
    };
    const bool listChecking = m.sites.isCheckingForUpdates();
    const bool appChecking = m.updates.isCheckingForUpdates();
    apply(QStringLiteral("Check for List Updates"), ToolbarModel::listCheckLabel(listChecking, m_siteBadge),
          AppSettings::isOn(m.settings.settings().AllowSiteListUpdates) && !listChecking);
    apply(QStringLiteral("Check for App Updates"), ToolbarModel::appCheckLabel(appChecking, m_appBadge), !appChecking);
    apply(QStringLiteral("Notifications"), ToolbarModel::notificationsLabel(m_notificationBadge), true);
}

void ToolbarView::showCheckFailure(const QString &message)
{
    QMessageBox::warning(window(), QStringLiteral("Could Not Check for Updates"), message, QMessageBox::Ok);
}

void ToolbarView::runListUpdateCheck()
{
    QPointer<ToolbarView> self(this);
    QCoro::connect(m.sites.checkForUpdates(m.settings.settings().SitesSourceUrl), this,
                   [self](const SiteListManager::CheckResult &result) {
                       if (!self)
                           return;
                       self->m.analytics.trackListUpdateCheck(ToolbarModel::outcomeLabel(result.kind));
                       if (result.kind == SiteListManager::CheckResult::networkError)
                           self->showCheckFailure(result.message);
                       else
                           self->m_state.setActiveWhatsNew(ToolbarModel::whatsNewContextFor(result));
                   });
}

void ToolbarView::runAppUpdateCheck()
{
    QPointer<ToolbarView> self(this);
    QCoro::connect(m.updates.checkForUpdates(), this, [self](const AppUpdateManager::CheckResult &result) {
        if (!self)
            return;
        self->m.analytics.trackAppUpdateCheck(ToolbarModel::outcomeLabel(result.kind));
        if (result.kind == AppUpdateManager::CheckResult::networkError)
            self->showCheckFailure(result.message);
        else
            self->m_state.setActiveWhatsNew(ToolbarModel::whatsNewContextFor(result));
    });
}
