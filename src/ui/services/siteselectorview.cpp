#include "services/siteselectorview.h"

#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "browser/keptpages.h"
#include "browser/navigation.h"
#include "platform/preferences.h"
#include "services/siteicons.h"
#include "services/sitelistmanager.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>

namespace {

QString urlPlaceholderText()
{
    return QCoreApplication::translate("SiteSelectorView", "Type URL and press Enter");
}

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
    m_state.setSelectedSiteURL(siteStartAddress(m_sites.sites(), *saved).value_or(QUrl()));
    setSelectedSiteID(saved);
}

void SiteSelectorView::selectService(const std::optional<QString> &id)
{
    if (!id)
        return;
    m_includeServicePlaceholder = false;
    m_preferences.setString(PreferenceKeys::siteIndex, *id);
    const auto url = siteStartAddress(m_sites.sites(), *id);
    if (!url)
        return;
    m_analytics.trackServiceSelected(*id);
    m_state.setSelectedSiteURL(*url);
    m_state.setPendingLoadURL(*url);
}

void SiteSelectorView::setIcons(SiteIcons *icons)
{
    m_icons = icons;
    connect(icons, &SiteIcons::iconsChanged, this, &SiteSelectorView::refresh);
    refresh();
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
    if (!restored)
        return;
    if (const auto url = siteStartAddress(m_sites.sites(), *restored)) {
        m_state.setSelectedSiteURL(*url);
        m_state.setPendingLoadURL(*url);
    }
}

void SiteSelectorView::rebuildMenu()
{
    m_menu->clear();
    if (m_includeServicePlaceholder)
        m_menu->addItem(tr("Select a service…"));
    for (const Site &site : offeredSites(m_sites.sites())) {
        const auto start = siteStartAddress(m_sites.sites(), site.service);
        if (m_icons && start)
            m_menu->addItem(m_icons->icon(BrowserPageKey::forService(*start), site.service), site.service,
                            site.service);
        else
            m_menu->addItem(site.service, site.service);
    }
    const int index = m_selectedSiteID ? m_menu->findData(*m_selectedSiteID)
                                       : (m_includeServicePlaceholder ? 0 : -1);
    m_menu->setCurrentIndex(index);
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
