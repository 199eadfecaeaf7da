/*
 * Keeps a tray icon and its menu in step with the application's services and settings. The menu is
 * not patched entry by entry: changes to badges, sites, settings or site icons queue a full
 * rebuild, and opening the menu runs one at once. The icon's dot is redrawn directly on a badge
 * change. Choices leave as signals for the window's owner, except hiding the window, quitting and
 * Do Not Disturb, which are carried out here.
 */
#include "background/trayicon.h"

#include "background/badgedicon.h"
#include "background/donotdisturb.h"
#include "background/servicebadges.h"
#include "browser/keptpages.h"
#include "services/siteicons.h"
#include "services/sitelistmanager.h"
#include "settings/settingsmanager.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

TrayIcon::TrayIcon(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_icon(new QSystemTrayIcon(this))
    , m_menu(new QMenu)
{
    m_icon->setToolTip(QStringLiteral("Nimbrel"));
    // The tray icon does not take ownership of the menu, and a QMenu can only have a widget as
    // parent, so the destructor deletes it.
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            toggleWindow();
    });
    connect(&parts.badges, &ServiceBadges::changed, this, [this] {
        scheduleRebuild();
        updateIcon();
    });
    connect(&parts.sites, &SiteListManager::sitesChanged, this, &TrayIcon::scheduleRebuild);
    connect(&parts.settings, &SettingsManager::settingsChanged, this, &TrayIcon::scheduleRebuild);
    if (parts.icons)
        connect(parts.icons, &SiteIcons::iconsChanged, this, &TrayIcon::scheduleRebuild);
    // The window's state and a Do Not Disturb that ran out are read as the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::rebuildMenu);
    // Menu and picture are both filled before the icon is first shown.
    rebuildMenu();
    updateIcon();
    m_icon->show();
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

bool TrayIcon::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::isVisible() const
{
    return m_icon->isVisible();
}

// The flag folds a burst into one rebuild: of three changes in one turn, the first queues the call
// and the other two return.
void TrayIcon::scheduleRebuild()
{
    // On the next turn: a change may come from one of the menu's own actions, which a rebuild
    // deletes.
    if (std::exchange(m_rebuildScheduled, true))
        return;
    QMetaObject::invokeMethod(this, &TrayIcon::rebuildMenu, Qt::QueuedConnection);
}

void TrayIcon::rebuildMenu()
{
    // Cleared first, so a change arriving from here on queues another rebuild.
    m_rebuildScheduled = false;
    // Deletes the old actions and their connections with them, so handlers do not pile up.
    m_menu->clear();
    const QList<Site> sites = offeredSites(m_parts.sites.sites());
    for (int index = 0; index < sites.size(); ++index) {
        const QString service = sites.at(index).service;
        // A service without a start address is still listed, but with an empty key and no icon.
        const auto start = siteStartAddress(m_parts.sites.sites(), service);
        const QString key = start ? BrowserPageKey::forService(*start) : QString();
        const ServiceBadge badge = m_parts.badges.badge(key);
        QAction *entry = m_menu->addAction(badgedServiceName(service, badge));
        if (m_parts.icons && start)
            entry->setIcon(badgedIcon(m_parts.icons->icon(key, service), badge));
        connect(entry, &QAction::triggered, this, [this, index] { emit serviceChosen(index); });
    }
    m_menu->addSeparator();
    // Qt counts a minimized window as visible, hence the second test. It must match the one in
    // toggleWindow(), or the label would name the wrong action.
    const bool shown = m_parts.window.isVisible() && !m_parts.window.isMinimized();
    connect(m_menu->addAction(shown ? tr("Hide Nimbrel") : tr("Show Nimbrel")), &QAction::triggered, this,
            &TrayIcon::toggleWindow);

    const std::optional<QString> setting = m_parts.settings.settings().DoNotDisturb;
    const bool holding = DoNotDisturb::holds(setting, QDateTime::currentDateTimeUtc());
    const auto end = DoNotDisturb::endsAt(setting);
    // The end is kept in UTC and shown in local time: 12:30 UTC reads as 14:30 at UTC+2.
    QAction *dnd = m_menu->addAction(
        holding && end ? tr("Do Not Disturb (until %1)")
                             .arg(QLocale().toString(end->toLocalTime().time(), QLocale::ShortFormat))
                       : tr("Do Not Disturb"));
    dnd->setCheckable(true);
    // Set before `toggled` is connected: otherwise building the menu during a timed hold would
    // itself store the untimed `on` over it.
    dnd->setChecked(holding);
    connect(dnd, &QAction::toggled, this,
            [this](bool on) { setDoNotDisturb(on ? DoNotDisturb::on : DoNotDisturb::off); });
    if (!holding) {
        connect(m_menu->addAction(tr("Do Not Disturb for 1 Hour")), &QAction::triggered, this, [this] {
            // The hour counts from the click, not from when the menu was built.
            setDoNotDisturb(DoNotDisturb::until(QDateTime::currentDateTimeUtc().addSecs(3600)));
        });
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(tr("Quit Nimbrel")), &QAction::triggered, qApp, &QCoreApplication::quit,
            Qt::QueuedConnection);
}

void TrayIcon::updateIcon()
{
    ServiceBadge any;
    any.answerReady = m_parts.badges.anyShown();
    m_icon->setIcon(badgedIcon(QApplication::windowIcon(), any));
}

void TrayIcon::toggleWindow()
{
    if (m_parts.window.isVisible() && !m_parts.window.isMinimized())
        m_parts.window.hide();
    else
        emit showWindowRequested();
}

void TrayIcon::setDoNotDisturb(const QString &value)
{
    // Changes one field in a copy of the current settings, so the others are written back as they
    // were.
    AppSettings changed = m_parts.settings.settings();
    changed.DoNotDisturb = value;
    m_parts.settings.update(changed);
}
