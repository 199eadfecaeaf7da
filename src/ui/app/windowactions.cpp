#include "app/windowactions.h"

#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "app/toolbarmodel.h"
#include "browser/keptpages.h"
#include "services/sitelistmanager.h"
#include "settings/settingsmanager.h"
#include "theme/badgemenustyle.h"
#include "theme/symbolicon.h"
#include "updates/appupdatemanager.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

namespace {

using Key = QKeySequence;

// The key labelled Control: Qt calls it Meta on macOS, where its Control is Command.
#if defined(Q_OS_MACOS)
constexpr auto physicalControl = Qt::META;
#else
constexpr auto physicalControl = Qt::CTRL;
#endif

// A standard key may be the same as the extra one on some desktops, or none at all.
QList<QKeySequence> distinctKeys(const QList<QKeySequence> &keys)
{
    QList<QKeySequence> distinct;
    for (const QKeySequence &key : keys) {
        if (!key.isEmpty() && !distinct.contains(key))
            distinct.append(key);
    }
    return distinct;
}

} // namespace

WindowActions::WindowActions(Sources sources, QWidget &window)
    : QObject(&window)
    , in(sources)
    , m_window(window)
{
    makeNavigation();
    makeToolbarMenu();
    makeMenuBarCommands();
    makeServiceKeys();

    for (const auto signal :
         {&AppState::canGoBackChanged, &AppState::canGoForwardChanged, &AppState::isLoadingChanged,
          &AppState::isURLModeChanged, &AppState::isFirstUseChanged})
        connect(&in.state, signal, this, &WindowActions::refreshNavigation);
    refreshNavigation();
    connect(&in.sites, &SiteListManager::isCheckingForUpdatesChanged, this, &WindowActions::refreshChecks);
    connect(&in.updates, &AppUpdateManager::isCheckingForUpdatesChanged, this, &WindowActions::refreshChecks);
    connect(&in.settings, &SettingsManager::settingsChanged, this, &WindowActions::refreshChecks);
    refreshChecks();
    m_window.installEventFilter(this);
}

QAction *WindowActions::make(const QString &text, const QString &symbol)
{
    auto *action = new QAction(text, &m_window);
    if (!symbol.isEmpty())
        action->setIcon(symbolIcon(in.resources, symbol));
    // Only the three entries the platform's application menu holds are moved there.
    action->setMenuRole(QAction::NoRole);
    return action;
}

void WindowActions::makeNavigation()
{
    const auto button = [this](QAction *action, const QString &label) {
        m_toolbarUses.insert(action, {ToolbarEvent::buttonClick, label});
        return action;
    };
    m_back = button(make(tr("Back"), QStringLiteral("chevron.left")), QStringLiteral("Back"));
    m_back->setShortcuts(distinctKeys({Key::Back}));
    m_home = button(make(tr("Home"), QStringLiteral("house")), QStringLiteral("Home"));
    m_home->setShortcut(Key(Qt::ALT | Qt::Key_Home));
    m_forward = button(make(tr("Forward"), QStringLiteral("chevron.right")), QStringLiteral("Forward"));
    m_forward->setShortcuts(distinctKeys({Key::Forward}));
    m_reload = button(make(tr("Reload"), QStringLiteral("arrow.clockwise")), QStringLiteral("Reload"));
    m_reload->setShortcuts(distinctKeys({Key::Refresh, Key(Qt::CTRL | Qt::Key_R)}));
    // The stop button's press has always been logged as a cancel.
    m_stop = button(make(tr("Stop"), QStringLiteral("xmark")), QStringLiteral("Cancel"));
}

void WindowActions::makeToolbarMenu()
{
    const auto entry = [this](QAction *action, const QString &label) {
        m_toolbarUses.insert(action, {ToolbarEvent::menuClick, label});
        return action;
    };
    m_profile = entry(make(tr("Profile"), QStringLiteral("person.crop.circle")), QStringLiteral("Profile"));
    // The check and notification entries take their texts and symbols from refreshChecks().
    m_checkForListUpdates = entry(make(QString()), QStringLiteral("Check for List Updates"));
    m_checkForAppUpdates = entry(make(QString()), QStringLiteral("Check for App Updates"));
    m_notifications = entry(make(QString()), QStringLiteral("Notifications"));
    m_settings = entry(make(tr("Settings"), QStringLiteral("gearshape")), QStringLiteral("Settings"));
    m_settings->setShortcuts(distinctKeys({Key::Preferences}));
    m_settings->setMenuRole(QAction::PreferencesRole);
    m_help = entry(make(tr("Help"), QStringLiteral("questionmark.circle")), QStringLiteral("Help"));
    m_help->setShortcuts(distinctKeys({Key::HelpContents}));
    m_about = entry(make(tr("About Nimbrel"), QStringLiteral("info.circle")), QStringLiteral("About"));
    m_about->setMenuRole(QAction::AboutRole);
    m_showDownloads = make(tr("Downloads"), QStringLiteral("arrow.down.circle"));
}

void WindowActions::makeMenuBarCommands()
{
    const auto command = [this](const QString &text, const QList<QKeySequence> &keys) {
        QAction *action = make(text);
        action->setShortcuts(distinctKeys(keys));
        return action;
    };
    m_saveConversation = command(tr("Save Conversation"), {Key::Save});
    m_savePageAsPdf = command(tr("Save Page as PDF…"), {Key::SaveAs});
    m_print = command(tr("Print…"), {Key::Print});
    m_quit = command(tr("Quit"), {Key::Quit});
    m_quit->setMenuRole(QAction::QuitRole);

    m_undo = command(tr("Undo"), {Key::Undo});
    m_redo = command(tr("Redo"), {Key::Redo});
    m_cut = command(tr("Cut"), {Key::Cut});
    m_copy = command(tr("Copy"), {Key::Copy});
    m_paste = command(tr("Paste"), {Key::Paste});
    m_selectAll = command(tr("Select All"), {Key::SelectAll});
    m_find = command(tr("Find…"), {Key::Find});

    m_zoomIn = command(tr("Zoom In"), {Key::ZoomIn, Key(Qt::CTRL | Qt::Key_Equal)});
    m_zoomOut = command(tr("Zoom Out"), {Key::ZoomOut});
    m_actualSize = command(tr("Actual Size"), {Key(Qt::CTRL | Qt::Key_0)});
    // F11 on every desktop, besides the platform's own key.
    m_fullScreen = command(tr("Full Screen"), {Key(Qt::Key_F11), Key::FullScreen});
    m_fullScreen->setCheckable(true);
    // The key itself is caught before any shortcut sees it (input methods may take it);
    // it is shown here so the entry can be found.
    m_addressMode = command(tr("Address Mode"), {Key(physicalControl | Qt::SHIFT | Qt::Key_U)});
    m_addressMode->setCheckable(true);
    m_showLibrary = command(tr("Library"), {Key(physicalControl | Qt::SHIFT | Qt::Key_L)});

    m_compare = make(tr("Compare"), QStringLiteral("rectangle.split.3x1"));
    m_compare->setCheckable(true);
    m_compare->setShortcut(Key(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    // Window-wide, as the toolbar's button that shows it may be the only place it is.
    m_compare->setShortcutContext(Qt::WindowShortcut);
    m_compare->setToolTip(
        tr("Compare services side by side (%1)").arg(m_compare->shortcut().toString(Key::NativeText)));
    m_window.addAction(m_compare);
}

void WindowActions::makeServiceKeys()
{
    for (QAction *&action : m_serviceKeys) {
        action = make(QString());
        // Window-wide, so that they also work with the focus in the page and while a page
        // has the whole screen.
        action->setShortcutContext(Qt::WindowShortcut);
        m_window.addAction(action);
    }
}

void WindowActions::nameServiceKeys(const QStringList &titles)
{
    for (int digit = 1; digit <= serviceKeyCount; ++digit) {
        QAction *action = serviceKey(digit);
        const auto entry = serviceMenuEntry(digit, int(titles.size()));
        QList<QKeySequence> keys;
        for (int key : entry ? entry->digits : QList<int>())
            keys << QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + key));
        action->setShortcuts(keys);
        action->setVisible(entry.has_value());
        action->setText(entry ? titles.at(entry->index) : QString());
    }
}

void WindowActions::setBadges(bool siteUpdate, bool appUpdate, bool notifications)
{
    m_siteBadge = siteUpdate;
    m_appBadge = appUpdate;
    m_notificationBadge = notifications;
    refreshChecks();
}

void WindowActions::refreshNavigation()
{
    m_back->setEnabled(in.state.canGoBack());
    m_forward->setEnabled(in.state.canGoForward());
    m_stop->setEnabled(in.state.isLoading());
    m_addressMode->setEnabled(!in.state.isFirstUse());
    m_addressMode->setChecked(in.state.isURLMode());
}

void WindowActions::refreshChecks()
{
    const auto apply = [this](QAction *action, const ToolbarModel::ItemLabel &label, bool enabled) {
        action->setText(label.redDot ? label.text + badgeDot : label.text);
        action->setIcon(symbolIcon(in.resources, label.icon));
        action->setEnabled(enabled);
    };
    const bool listChecking = in.sites.isCheckingForUpdates();
    const bool appChecking = in.updates.isCheckingForUpdates();
    apply(m_checkForListUpdates, ToolbarModel::listCheckLabel(listChecking, m_siteBadge),
          AppSettings::isOn(in.settings.settings().AllowSiteListUpdates) && !listChecking);
    apply(m_checkForAppUpdates, ToolbarModel::appCheckLabel(appChecking, m_appBadge), !appChecking);
    apply(m_notifications, ToolbarModel::notificationsLabel(m_notificationBadge), true);
}

void WindowActions::trackToolbarUse(QAction *action) const
{
    const auto use = m_toolbarUses.constFind(action);
    if (use == m_toolbarUses.constEnd())
        return;
    if (use->event == ToolbarEvent::buttonClick)
        in.analytics.trackButtonClick(use->label);
    else
        in.analytics.trackMenuClick(use->label);
}

bool WindowActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::WindowStateChange)
        m_fullScreen->setChecked(m_window.isFullScreen());
    return QObject::eventFilter(watched, event);
}
