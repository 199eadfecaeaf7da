/*
 * Shows one row: a label, a stack holding the service menu, the URL field or its placeholder, and
 * an activity dot. What the user does goes to ServiceSelection or AppState, and the selection's
 * changed signal leads back to refresh(), which sets the widgets from the state as it then is.
 * Accounts, icons and badges are given after construction; until then the row works without them.
 */
#include "services/siteselectorview.h"

#include "accounts/accountbook.h"
#include "accounts/accounticon.h"
#include "app/appstate.h"
#include "background/badgedicon.h"
#include "background/mutedservices.h"
#include "background/servicebadges.h"
#include "browser/keptpages.h"
#include "platform/preferences.h"
#include "services/serviceselection.h"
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

#include <utility>

namespace {

// A free function has no tr(), so the context is named. The field and its placeholder share the
// text and look alike when one replaces the other.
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
        // Inset by one pixel, so the dot is 8 across in its 10 by 10 widget and its smoothed edge
        // fits.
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
    // Return and the keypad's Enter are different keys. A key that has a handler stops here;
    // without one it goes on to QLineEdit.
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
    // The half pixel puts the one-pixel outline on pixel centres, from 0.5 to 319.5 at a width of
    // 320; on whole coordinates it would blur over two pixels.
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

SiteSelectorView::SiteSelectorView(SiteListManager &sites, AppState &state, BrowserOpener open,
                                   Preferences &preferences, AnalyticsManager &analytics, QWidget *parent)
    : QWidget(parent)
    , m_sites(sites)
    , m_state(state)
    , m_preferences(preferences)
    , m_selection(new ServiceSelection(sites, state, std::move(open), preferences, analytics, this))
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
    // The same least width as the field and the placeholder, so that the row need not change size
    // when the stack switches.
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
        // The "Select a service…" row carries no id, and a point below the last entry has no
        // index; both give an invalid value and no menu.
        const QVariant id = m_menu->view()->indexAt(at).data(Qt::UserRole);
        if (id.isValid())
            showServiceMenu(id.toString(), m_menu->view()->viewport()->mapToGlobal(at));
    });

    m_field->onSubmit = [this] { m_selection->submitURL(); };
    m_field->onEscape = [this] { m_selection->exitURLMode(); };
    // textEdited comes from the user's typing only, not from setText(), so the update in the other
    // direction below does not come back here.
    connect(m_field, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_state.setUrlModeBarText(text); });
    connect(&m_state, &AppState::urlModeBarTextChanged, this, [this] {
        // Text that already matches is left alone: setText() would move the cursor to the end
        // while the user types in the middle.
        if (m_field->text() != m_state.urlModeBarText())
            m_field->setText(m_state.urlModeBarText());
    });
    connect(m_placeholder, &URLBarPlaceholder::clicked, m_selection, &ServiceSelection::beginURLEditing);
    // activated is emitted for the user's choice and not for setCurrentIndex(), so rebuilding the
    // menu chooses nothing. The row without an id is passed on as no service.
    connect(m_menu, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_menu->itemData(index);
        m_selection->choose(id.isValid() ? std::optional(id.toString()) : std::nullopt);
    });
    connect(m_selection, &ServiceSelection::changed, this, &SiteSelectorView::refresh);
    connect(m_selection, &ServiceSelection::editingBegan, this, [this] {
        // The focus moves on the next turn, once the field is shown.
        QTimer::singleShot(0, m_field, [field = m_field] {
            if (field->window())
                field->window()->activateWindow();
            field->setFocus(Qt::OtherFocusReason);
        });
    });
    refresh();
}

// The book also decides what serviceMenu() offers: with null, the account actions are left out.
void SiteSelectorView::setAccounts(AccountBook *accounts)
{
    m_accounts = accounts;
    m_selection->setAccounts(accounts);
}

QList<SelectorEntry> SiteSelectorView::entries() const
{
    return m_selection->entries();
}

void SiteSelectorView::setIcons(SiteIcons *icons)
{
    m_icons = icons;
    // iconsChanged covers later changes; the refresh() after it brings in the icons already there.
    connect(icons, &SiteIcons::iconsChanged, this, &SiteSelectorView::refresh);
    refresh();
}

bool SiteSelectorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_menu)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        // Other buttons go on to the combo box, which opens its list as usual.
        if (press->button() != Qt::RightButton)
            return false;
        if (const auto selected = m_selection->selectedSiteID(); selected && m_menu->isEnabled())
            showServiceMenu(*selected, press->globalPosition().toPoint());
        // Swallowed even when no menu was shown (nothing selected, or the box disabled), as the
        // combo box would otherwise open its list.
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        // The press has opened it already; the menu key opens it here.
        const auto selected = m_selection->selectedSiteID();
        if (static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Mouse && selected)
            showServiceMenu(*selected, m_menu->mapToGlobal(m_menu->rect().center()));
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

// Null for an id that is not among the entries. The menu deletes itself when closed, so a caller
// must not keep the pointer beyond that. Its actions hold copies of the key, the entry and the
// account id, and so do not depend on the list staying as it is while the menu is open.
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
    // Set before the connection below, so that showing the present state does not write it back to
    // the preferences.
    mute->setChecked(muted.isMuted(key));
    // The handler makes its own MutedServices, because the local one is gone by the time the user
    // toggles.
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
    // An entry without an account id can get a further account, but there is none to rename or
    // remove.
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
    // popup() returns at once, unlike exec(), so the event that led here is finished while the
    // menu is still open.
    if (QMenu *menu = serviceMenu(id))
        menu->popup(globalPos);
}

void SiteSelectorView::showServiceAt(int index, OpenOrigin origin)
{
    m_selection->showServiceAt(index, origin);
}

void SiteSelectorView::showEntryAt(int index, OpenOrigin origin)
{
    m_selection->showEntryAt(index, origin);
}

// Builds the list afresh, which loses the current index; it is found again by id at the end.
void SiteSelectorView::rebuildMenu()
{
    m_menu->clear();
    bool anyBadge = false;
    // Added first and without an id, so it sits at index 0, which the selection below relies on.
    if (m_selection->includesServicePlaceholder())
        m_menu->addItem(tr("Select a service…"));
    for (const SelectorEntry &entry : entries()) {
        const QString key = selectorEntryPageKey(entry);
        // Badges go by the page key, the menu's data by the entry id; the two are not
        // interchangeable. Without ServiceBadges an empty badge stands in.
        const ServiceBadge badge = m_badges ? m_badges->badge(key) : ServiceBadge();
        // One shown badge among the entries is enough for the dot.
        anyBadge = anyBadge || badge.isShown();
        const QString name = badgedServiceName(entry.title, badge);
        const QString id = selectorEntryId(entry);
        if (m_icons) {
            m_menu->addItem(badgedIcon(selectorEntryIcon(*m_icons, entry), badge), name, id);
        } else {
            m_menu->addItem(name, id);
        }
    }
    const auto selected = m_selection->selectedSiteID();
    // With nothing selected the placeholder row is current if there is one, else -1 leaves the box
    // blank. findData() also gives -1 when the selected id is no longer in the list.
    const int index = selected ? m_menu->findData(*selected)
                               : (m_selection->includesServicePlaceholder() ? 0 : -1);
    m_menu->setCurrentIndex(index);
    m_activityDot->setVisible(anyBadge);
}

void SiteSelectorView::refresh()
{
    m_label->setText(m_state.isURLMode() ? tr("Service/URL:") : tr("Service:"));
    // Rebuilt even while the URL field covers the menu, so that the menu is up to date when the
    // stack returns to it and the dot is right in either mode.
    rebuildMenu();
    m_menu->setEnabled(!m_state.isFirstUse());
    // Outside URL mode the menu shows; inside it the field while the user edits, otherwise the
    // placeholder, whose click begins the editing.
    m_stack->setCurrentWidget(!m_state.isURLMode()          ? static_cast<QWidget *>(m_menu)
                              : m_selection->isEditingURL() ? static_cast<QWidget *>(m_field)
                                                            : static_cast<QWidget *>(m_placeholder));
}
