#include "services/siteselectorview.h"

#include "accounts/accountbook.h"
#include "accounts/accounticon.h"
#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "background/badgedicon.h"
#include "background/mutedservices.h"
#include "background/servicebadges.h"
#include "browser/keptpages.h"
#include "browser/navigation.h"
#include "platform/preferences.h"
#include "services/siteicons.h"
#include "services/sitelistmanager.h"
#include "theme/badgecolour.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QAbstractItemView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>

namespace {

QString urlPlaceholderText()
{
    return QCoreApplication::translate("SiteSelectorView", "Type URL and press Enter");
}

// The dot beside the menu: some service the user does not see has something new.
class ActivityDot : public QWidget
{
public:
    explicit ActivityDot(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("activityDot"));
        setFixedSize(10, 10);
        setToolTip(QCoreApplication::translate("SiteSelectorView", "A service has something new"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(badgeColour);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

URLModeTextFieldRepresentable::URLModeTextFieldRepresentable(QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(urlPlaceholderText());
    setMinimumSize(320, 26);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void URLModeTextFieldRepresentable::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onSubmit) {
        onSubmit();
        return;
    }
    if (event->key() == Qt::Key_Escape && onEscape) {
        onEscape();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

URLBarPlaceholder::URLBarPlaceholder(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(320, 26);
    setCursor(Qt::IBeamCursor);
}

void URLBarPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(frame, 6, 6);
    QFont font = painter.font();
    font.setPointSize(13);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, urlPlaceholderText());
}

void URLBarPlaceholder::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}

SiteSelectorView::SiteSelectorView(SiteListManager &sites, AppState &state, Preferences &preferences,
                                   AnalyticsManager &analytics, QWidget *parent)
    : QWidget(parent)
    , m_sites(sites)
    , m_state(state)
    , m_preferences(preferences)
    , m_analytics(analytics)
    , m_label(new QLabel(this))
    , m_stack(new QStackedWidget(this))
    , m_menu(new QComboBox(this))
    , m_field(new URLModeTextFieldRepresentable(this))
    , m_placeholder(new URLBarPlaceholder(this))
{
    m_activityDot = new ActivityDot(this);
    m_activityDot->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QFont small = m_label->font();
    small.setPointSize(11);
    m_label->setFont(small);
    m_label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_label, 0, Qt::AlignVCenter);
    m_menu->setMinimumWidth(320);
    m_stack->addWidget(m_menu);
    m_stack->addWidget(m_field);
    m_stack->addWidget(m_placeholder);
    layout->addWidget(m_stack, 0, Qt::AlignVCenter);
    layout->addWidget(m_activityDot, 0, Qt::AlignVCenter);
    // A service's own menu: on the menu for the service chosen, on an entry of the open list
    // for that one.
    // (A right press on the menu would open its list; it opens the service's menu instead.)
    m_menu->installEventFilter(this);
    m_menu->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_menu->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const QVariant id = m_menu->view()->indexAt(at).data(Qt::UserRole);
        if (id.isValid())
            showServiceMenu(id.toString(), m_menu->view()->viewport()->mapToGlobal(at));
    });

    m_field->onSubmit = [this] { submitURL(); };
    m_field->onEscape = [this] { exitURLMode(); };
    connect(m_field, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_state.setUrlModeBarText(text); });
    connect(&m_state, &AppState::urlModeBarTextChanged, this, [this] {
        if (m_field->text() != m_state.urlModeBarText())
            m_field->setText(m_state.urlModeBarText());
    });
    connect(m_placeholder, &URLBarPlaceholder::clicked, this, &SiteSelectorView::beginURLEditing);
    connect(m_menu, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_menu->itemData(index);
        setSelectedSiteID(id.isValid() ? std::optional(id.toString()) : std::nullopt);
    });
    connect(&m_sites, &SiteListManager::sitesChanged, this, &SiteSelectorView::syncSelection);
    connect(&m_state, &AppState::isFirstUseChanged, this, [this] {
        if (m_state.isFirstUse()) {
            m_selectedSiteID.reset();
            m_includeServicePlaceholder = true;
        }
        refresh();
    });
    connect(&m_state, &AppState::isURLModeChanged, this, [this] {
        if (m_state.isURLMode()) {
            enterURLMode();
        } else if (!m_exitingURLMode) {
            // Switched off from outside (the shortcut): leave as Escape does. When Escape
            // itself switched it off, running the exit twice would lose the restored service.
            m_urlBarEditing = false;
            exitURLMode();
        }
    });

    syncSelection();
    refresh();
}

void SiteSelectorView::setSelectedSiteID(const std::optional<QString> &id)
{
    if (id == m_selectedSiteID) {
        refresh();
        return;
    }
    m_selectedSiteID = id;
    selectService(id);
    refresh();
}

void SiteSelectorView::syncSelection()
{
    const auto saved = m_state.savedServiceName(m_sites.sites());
    if (!saved) {
        m_includeServicePlaceholder = true;
        if (m_state.isFirstUse())
            m_selectedSiteID.reset();
        refresh();
        return;
    }
    m_includeServicePlaceholder = false;
    // An account of the remembered service chosen this run stays chosen while it is listed.
    if (const auto shown = m_selectedSiteID ? findSelectorEntry(entries(), *m_selectedSiteID) : std::nullopt;
        shown && !shown->accountId.isEmpty() && shown->site.service == *saved) {
        refresh();
        return;
    }
    m_state.setSelectedAccountID(QString());
    m_state.setSelectedSiteURL(siteStartAddress(m_sites.sites(), *saved).value_or(QUrl()));
    setSelectedSiteID(saved);
}

void SiteSelectorView::selectService(const std::optional<QString> &id)
{
    if (!id)
        return;
    m_includeServicePlaceholder = false;
    const auto entry = findSelectorEntry(entries(), *id);
    // The service is remembered for the next start, whichever of its accounts is chosen.
    m_preferences.setString(PreferenceKeys::siteIndex, entry ? entry->site.service : *id);
    if (!entry || !siteStartAddress(m_sites.sites(), entry->site.service))
        return;
    m_analytics.trackServiceSelected(entry->site.service);
    openEntry(*id);
}

bool SiteSelectorView::openEntry(const QString &id)
{
    const auto entry = findSelectorEntry(entries(), id);
    const auto url = entry ? siteStartAddress(m_sites.sites(), entry->site.service) : std::nullopt;
    if (!url)
        return false;
    const bool otherAccount = m_state.selectedAccountID() != entry->accountId;
    m_state.setSelectedAccountID(entry->accountId);
    m_state.setSelectedSiteURL(*url);
    if (otherAccount && m_state.pendingLoadURL() == *url) {
        // The service's other entry, chosen a moment ago, still waits with the same address:
        // asked for again it would not count as new, and its clearing would take this one with
        // it. Asked for once that one is done.
        QTimer::singleShot(0, this, [this, id] {
            if (m_selectedSiteID == id)
                openEntry(id);
        });
        return true;
    }
    m_state.setPendingLoadURL(*url);
    return true;
}

void SiteSelectorView::setAccounts(AccountBook *accounts)
{
    m_accounts = accounts;
    connect(accounts, &AccountBook::accountsChanged, this, [this] {
        // A removed account's entry is no longer there to stay on.
        if (m_selectedSiteID && !findSelectorEntry(entries(), *m_selectedSiteID))
            setSelectedSiteID(m_state.savedServiceName(m_sites.sites()));
        refresh();
    });
    refresh();
}

QList<SelectorEntry> SiteSelectorView::entries() const
{
    const QList<Site> offered = offeredSites(m_sites.sites());
    return m_accounts ? m_accounts->entriesFor(offered) : selectorEntries(offered, {});
}

void SiteSelectorView::setIcons(SiteIcons *icons)
{
    m_icons = icons;
    connect(icons, &SiteIcons::iconsChanged, this, &SiteSelectorView::refresh);
    refresh();
}

bool SiteSelectorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_menu)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::RightButton)
            return false;
        if (m_selectedSiteID && m_menu->isEnabled())
            showServiceMenu(*m_selectedSiteID, press->globalPosition().toPoint());
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        // The press has opened it already; the menu key opens it here.
        if (static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Mouse && m_selectedSiteID)
            showServiceMenu(*m_selectedSiteID, m_menu->mapToGlobal(m_menu->rect().center()));
        return true;
    }
    return false;
}

void SiteSelectorView::setBadges(ServiceBadges *badges)
{
    m_badges = badges;
    connect(badges, &ServiceBadges::changed, this, &SiteSelectorView::refresh);
    refresh();
}

QMenu *SiteSelectorView::serviceMenu(const QString &id)
{
    const auto entry = findSelectorEntry(entries(), id);
    if (!entry)
        return nullptr;
    const QString key = selectorEntryPageKey(*entry);
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *mute = menu->addAction(tr("Mute Notifications"));
    mute->setObjectName(QStringLiteral("muteService"));
    mute->setCheckable(true);
    MutedServices muted(m_preferences);
    mute->setChecked(muted.isMuted(key));
    connect(mute, &QAction::toggled, this,
            [this, key](bool on) { MutedServices(m_preferences).setMuted(key, on); });
    QAction *settings = menu->addAction(tr("Service Settings…"));
    settings->setObjectName(QStringLiteral("serviceSettings"));
    connect(settings, &QAction::triggered, this,
            [this, entry = *entry] { emit serviceSettingsRequested(entry); });
    if (!m_accounts)
        return menu;
    menu->addSeparator();
    QAction *add = menu->addAction(tr("Add Another Account…"));
    add->setObjectName(QStringLiteral("addAccount"));
    connect(add, &QAction::triggered, this,
            [this, service = entry->site.service] { emit addAccountRequested(service); });
    if (entry->accountId.isEmpty())
        return menu;
    QAction *rename = menu->addAction(tr("Rename Account…"));
    rename->setObjectName(QStringLiteral("renameAccount"));
    connect(rename, &QAction::triggered, this,
            [this, account = entry->accountId] { emit renameAccountRequested(account); });
    QAction *remove = menu->addAction(tr("Remove Account…"));
    remove->setObjectName(QStringLiteral("removeAccount"));
    connect(remove, &QAction::triggered, this,
            [this, account = entry->accountId] { emit removeAccountRequested(account); });
    return menu;
}

void SiteSelectorView::showServiceMenu(const QString &id, const QPoint &globalPos)
{
    if (QMenu *menu = serviceMenu(id))
        menu->popup(globalPos);
}

void SiteSelectorView::showServiceAt(int index)
{
    const QList<Site> sites = offeredSites(m_sites.sites());
    if (m_state.isFirstUse() || index < 0 || index >= sites.size())
        return;
    if (m_state.isURLMode())
        m_state.setIsURLMode(false);
    m_urlBarEditing = false;
    setSelectedSiteID(sites.at(index).service);
}

void SiteSelectorView::showEntryAt(int index)
{
    const QList<SelectorEntry> all = entries();
    if (m_state.isFirstUse() || index < 0 || index >= all.size())
        return;
    if (m_state.isURLMode())
        m_state.setIsURLMode(false);
    m_urlBarEditing = false;
    setSelectedSiteID(selectorEntryId(all.at(index)));
}

void SiteSelectorView::enterURLMode()
{
    m_state.setUrlModeRestoredSiteID(m_selectedSiteID);
    m_state.setUrlModeBarText(QString());
    beginURLEditing();
}

void SiteSelectorView::beginURLEditing()
{
    m_urlBarEditing = true;
    refresh();
    // The focus moves on the next turn, once the field is shown.
    QTimer::singleShot(0, m_field, [field = m_field] {
        if (field->window())
            field->window()->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    });
}

void SiteSelectorView::submitURL()
{
    if (const auto url = normalizedTypedAddress(m_state.urlModeBarText()))
        m_state.setPendingLoadURL(*url);
}

void SiteSelectorView::exitURLMode()
{
    m_exitingURLMode = true;
    m_state.setIsURLMode(false);
    m_exitingURLMode = false;
    m_state.setUrlModeBarText(QString());
    m_urlBarEditing = false;
    const std::optional<QString> restored = m_state.urlModeRestoredSiteID();
    m_state.setUrlModeRestoredSiteID(std::nullopt);
    m_selectedSiteID = restored;
    refresh();
    if (restored)
        openEntry(*restored);
}

void SiteSelectorView::rebuildMenu()
{
    m_menu->clear();
    bool anyBadge = false;
    if (m_includeServicePlaceholder)
        m_menu->addItem(tr("Select a service…"));
    for (const SelectorEntry &entry : entries()) {
        const QString key = selectorEntryPageKey(entry);
        const ServiceBadge badge = m_badges ? m_badges->badge(key) : ServiceBadge();
        anyBadge = anyBadge || badge.isShown();
        const QString name = badgedServiceName(entry.title, badge);
        const QString id = selectorEntryId(entry);
        if (m_icons) {
            // An account shows its service's icon, marked with its own initial.
            QIcon icon = m_icons->icon(selectorEntryPageKey({entry.site, {}, {}, {}}), entry.site.service);
            if (!entry.accountId.isEmpty())
                icon = accountIcon(icon, entry.accountName);
            m_menu->addItem(badgedIcon(icon, badge), name, id);
        } else {
            m_menu->addItem(name, id);
        }
    }
    const int index = m_selectedSiteID ? m_menu->findData(*m_selectedSiteID)
                                       : (m_includeServicePlaceholder ? 0 : -1);
    m_menu->setCurrentIndex(index);
    m_activityDot->setVisible(anyBadge);
}

void SiteSelectorView::refresh()
{
    m_label->setText(m_state.isURLMode() ? tr("Service/URL:") : tr("Service:"));
    rebuildMenu();
    m_menu->setEnabled(!m_state.isFirstUse());
    m_stack->setCurrentWidget(!m_state.isURLMode() ? static_cast<QWidget *>(m_menu)
                              : m_urlBarEditing    ? static_cast<QWidget *>(m_field)
                                                   : static_cast<QWidget *>(m_placeholder));
}
