/*
 * The settings dialog works on a draft. loadDraft() copies the stored settings into m_draft and
 * the controls, the controls' handlers write changes back to m_draft, and "OK" passes it to
 * SettingsDialogModel::confirm; leaving any other way stores nothing of it, and the next showing
 * loads it afresh. The make…Group() methods create the controls, so they must all have run before
 * loadDraft() touches them. The proxy password and the list of services lie outside the draft: the
 * first is stored by the network section on "OK", the second acts at once through the callbacks
 * given to setServices().
 */
#include "settings/settingsview.h"

#include "accounts/accountbook.h"
#include "background/donotdisturb.h"
#include "browser/keptpages.h"
#include "settings/settingsdialogmodel.h"
#include "settings/networksection.h"
#include "settings/settingsmanager.h"
#include "settings/sitepermissionssection.h"
#include "spelling/spellinglanguages.h"
#include "theme/dialogframe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The groups in a scroll area: on a screen too low for them all they scroll, rather than being
// squeezed until their fields cannot be read; where they fit, the dialog is as high as they are.
class GroupsScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    // QScrollArea limits its own hint to a number of text lines, so the height is taken from the
    // content instead.
    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), contentHeight()}; }
    // With groups 900 high, a screen with 768 free gives 768 - 110 = 658, and they scroll; one
    // with 1200 free gives 1090, so the minimum is the full 900.
    QSize minimumSizeHint() const override
    {
        return {QScrollArea::minimumSizeHint().width(), qMin(contentHeight(), roomOnScreen())};
    }

protected:
    // setWidget() installs the scroll area as the widget's event filter, so the form's events
    // arrive here without further setup. The base class must still see them, as it fits the form
    // to the viewport by them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A group grew or shrank (the manual proxy's fields shown): so does the dialog.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int contentHeight() const { return widget() ? widget()->sizeHint().height() : 0; }
    int roomOnScreen() const
    {
        // What the dialog needs beside the groups: its button bar and the window's frame.
        constexpr int besideTheGroups = 110;
        // Keeps some groups in view on a very low screen: with 280 free, 280 - 110 = 170 is raised
        // to 200.
        constexpr int fewestShown = 200;
        const QScreen *on = screen();
        return on ? qMax(fewestShown, on->availableGeometry().height() - besideTheGroups) : contentHeight();
    }
};

// The form in which the settings hold a switch, read back by AppSettings::isOn. It is stored, not
// shown, and so must not be translated.
QString onOff(bool on)
{
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

} // namespace

SettingsView::SettingsView(SettingsManager &settings, AnalyticsManager &analytics, DialogThemeColors colors,
                           std::function<void()> onPrivacyPolicy, SitePermissionStore *sitePermissions,
                           QWidget *parent, QString defaultLibraryFolder, ProxySetup *proxy)
    : QDialog(parent)
    , m_settingsManager(settings)
    , m_analyticsManager(analytics)
    , m_defaultLibraryFolder(std::move(defaultLibraryFolder))
{
    setObjectName(QStringLiteral("settingsView"));
    setWindowTitle(tr("Settings"));
    setFixedWidth(400);
    DialogFrame frame(this, colors, QMargins(0, 12, 0, 0));

    auto *form = new QWidget(this);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(16, 0, 16, 12);
    formColumn->addWidget(makeUpdatesGroup(form));
    formColumn->addWidget(makePrivacyGroup(form, std::move(onPrivacyPolicy)));
    formColumn->addWidget(makeAppearanceGroup(form));
    formColumn->addWidget(makeServicesGroup(form));
    formColumn->addWidget(makeLibraryGroup(form));
    formColumn->addWidget(makeBackgroundGroup(form));
    formColumn->addWidget(makeSpellingGroup(form));
    m_network = new NetworkSection(proxy, form);
    formColumn->addWidget(m_network);
    // Without a store there is no such group; setServices() tests the pointer before using it.
    if (sitePermissions) {
        m_sitePermissions = new SitePermissionsSection(*sitePermissions, form);
        formColumn->addWidget(m_sitePermissions);
    }
    auto *groups = new GroupsScrollArea(this);
    groups->setObjectName(QStringLiteral("settingsGroups"));
    groups->setFrameShape(QFrame::NoFrame);
    groups->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form follows the viewport's width, and there is no horizontal scroll bar: what is too
    // wide for the dialog would be cut off, so long texts in the groups have to wrap or be
    // shortened.
    groups->setWidgetResizable(true);
    groups->setWidget(form);
    // The dialog's own background shows through, as it did behind the groups.
    groups->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches the form's background filling on.
    form->setAutoFillBackground(false);
    frame.addBody(groups, 1);

    frame.addDivider();
    QHBoxLayout *bar = frame.addButtonBar(QStringLiteral("buttonBar"));
    m_cancel = frame.addButton(bar, tr("Cancel"));
    m_ok = frame.addButton(bar, tr("OK"), DialogFrame::Button::primary);

    // Controls change only the draft; "OK" stores it.
    connect(m_siteList, &QCheckBox::clicked, this,
            [this](bool on) { m_draft.AllowSiteListUpdates = onOff(on); });
    connect(m_analytics, &QCheckBox::clicked, this,
            [this](bool on) { m_draft.AnalyticsEnabled = onOff(on); });
    connect(m_windowTheme, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *button) { m_draft.AppTheme = button->property("value").toString(); });
    connect(m_dialogTheme, &QComboBox::activated, this,
            [this](int index) { m_draft.DialogTheme = m_dialogTheme->itemData(index).toString(); });
    // A manual proxy without a usable address cannot be stored.
    connect(m_network, &NetworkSection::edited, this, [this] {
        // The draft takes the proxy even while it has a problem; the disabled "OK" is what keeps
        // it from being stored. A section nobody edits leaves the draft's proxy as it was loaded.
        m_network->choice().writeTo(m_draft);
        m_ok->setEnabled(!m_network->problem());
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The password goes first, so ProxySetup already has it when confirm() hands on the
        // settings that name its user.
        m_network->storePassword();
        SettingsDialogModel::confirm(m_draft, m_settingsManager, m_analyticsManager);
        accept();
    });
    // Fills the controls for a dialog that is not shown yet; showEvent() loads again.
    loadDraft();
}

// Creates the box only: the constructor connects it and loadDraft() ticks it.
QWidget *SettingsView::makeUpdatesGroup(QWidget *form)
{
    auto *updates = new QGroupBox(tr("Updates"), form);
    auto *updatesLayout = new QVBoxLayout(updates);
    m_siteList = new QCheckBox(tr("Allow service list updates"), updates);
    updatesLayout->addWidget(m_siteList);
    return updates;
}

QWidget *SettingsView::makePrivacyGroup(QWidget *form, std::function<void()> onPrivacyPolicy)
{
    auto *privacy = new QGroupBox(tr("Privacy && Analytics"), form) /* && shows one "&" */;
    auto *privacyLayout = new QVBoxLayout(privacy);
    m_analytics = new QCheckBox(tr("Enable analytics"), privacy);
    privacyLayout->addWidget(m_analytics);
    m_privacy = new QPushButton(tr("Privacy Policy"), privacy);
    m_privacy->setFlat(true);
    m_privacy->setCursor(Qt::PointingHandCursor);
    // The form keeps the window's own background, so the link takes the window's link colour.
    m_privacy->setStyleSheet(QStringLiteral(
        "QPushButton { color: palette(link); text-decoration: underline; border: none; text-align: left; }"));
    privacyLayout->addWidget(m_privacy, 0, Qt::AlignLeft);
    if (onPrivacyPolicy) {
        // The handler keeps its own copy of the callback, as the parameter ends with this method.
        connect(m_privacy, &QPushButton::clicked, this, [this, onPrivacyPolicy] {
            onPrivacyPolicy();
            reject(); // nothing is saved
        });
    } else {
        // The button exists even without a callback, so m_privacy can be used either way.
        m_privacy->hide();
    }
    return privacy;
}

QWidget *SettingsView::makeAppearanceGroup(QWidget *form)
{
    auto *appearance = new QGroupBox(tr("Appearance"), form);
    auto *appearanceLayout = new QFormLayout(appearance);
    auto *segments = new QWidget(appearance);
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    m_windowTheme = new QButtonGroup(this);
    m_windowTheme->setExclusive(true);
    // Each segment carries the value to store as a property, apart from the label it shows. The
    // click handler and loadDraft() both go by the property, so a label can change without
    // touching stored settings.
    for (const QString &choice : SettingsDialogModel::windowThemeChoices()) {
        auto *segment = new QPushButton(SettingsDialogModel::windowThemeLabel(choice), segments);
        segment->setCheckable(true);
        segment->setProperty("value", choice);
        m_windowTheme->addButton(segment);
        segmentRow->addWidget(segment);
    }
    appearanceLayout->addRow(tr("Window theme"), segments);
    m_dialogTheme = new QComboBox(appearance);
    // As with the segments, the label is shown and the item's data is stored.
    for (const auto &[label, value] : SettingsDialogModel::dialogThemeOptions())
        m_dialogTheme->addItem(label, value);
    appearanceLayout->addRow(tr("Dialog theme"), m_dialogTheme);
    return appearance;
}

// Loading comes before measuring, because it decides which of the proxy's fields show and so how
// high the content is. The dialog only grows here: 500 high with 560 needed gives 560, while 600
// stays 600.
void SettingsView::showEvent(QShowEvent *event)
{
    loadDraft();
    // Tall enough for every text at the fixed width, wrapped ones included: the size hint
    // alone leaves out the lines a long translation wraps into, and the groups get squeezed.
    if (layout() && layout()->hasHeightForWidth())
        resize(width(), qMax(height(), layout()->totalHeightForWidth(width())));
    QDialog::showEvent(event);
}

// The list and its buttons start hidden and stay so until listServices() has entries to show.
QWidget *SettingsView::makeServicesGroup(QWidget *form)
{
    auto *services = new QGroupBox(tr("Services"), form);
    auto *column = new QVBoxLayout(services);
    // Each open service keeps its page, and so its memory; the oldest beyond this many go.
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Keep up to"), services));
    m_keptServices = new QSpinBox(services);
    m_keptServices->setObjectName(QStringLiteral("keptServices"));
    m_keptServices->setRange(KeptPagesLimits::minKeepLimit, KeptPagesLimits::maxKeepLimit);
    row->addWidget(m_keptServices);
    row->addWidget(new QLabel(tr("services open"), services));
    row->addStretch(1);
    column->addLayout(row);
    // Connected after setRange(), which may itself move the value. valueChanged also fires for
    // setValue(), so loadDraft() has to block it.
    connect(m_keptServices, &QSpinBox::valueChanged, this,
            [this](int count) { m_draft.KeepServicesOpen = QString::number(count); });

    // Each service's own settings and its further accounts, as in the selector's menu.
    m_serviceEntries = new QTreeWidget(services);
    m_serviceEntries->setObjectName(QStringLiteral("serviceEntries"));
    m_serviceEntries->setSelectionMode(QAbstractItemView::SingleSelection);
    m_serviceEntries->setHeaderHidden(true);
    m_serviceEntries->setRootIsDecorated(false);
    // The user cannot fold a service, and listServices() expands them all, so the accounts are
    // always in view and each entry takes one row.
    m_serviceEntries->setItemsExpandable(false);
    m_serviceEntries->setIndentation(16);
    m_serviceEntries->hide();
    column->addWidget(m_serviceEntries);
    m_serviceButtons = new QWidget(services);
    auto *buttons = new QHBoxLayout(m_serviceButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_serviceSettings = new QPushButton(tr("Service Settings\u2026"), m_serviceButtons);
    m_serviceSettings->setObjectName(QStringLiteral("serviceSettings"));
    // Push buttons in a dialog are auto-default; without this, Enter could press this button
    // instead of "OK".
    m_serviceSettings->setAutoDefault(false);
    m_addAccount = new QPushButton(tr("Add Another Account\u2026"), m_serviceButtons);
    m_addAccount->setObjectName(QStringLiteral("addAccount"));
    m_addAccount->setAutoDefault(false);
    buttons->addWidget(m_serviceSettings);
    buttons->addWidget(m_addAccount);
    buttons->addStretch(1);
    m_serviceButtons->hide();
    column->addWidget(m_serviceButtons);
    const auto chosen = [this] {
        const bool any = chosenService().has_value();
        m_serviceSettings->setEnabled(any);
        m_addAccount->setEnabled(any);
    };
    connect(m_serviceEntries, &QTreeWidget::currentItemChanged, this, chosen);
    // The entry is looked up at the click, so one that has gone meanwhile, or a callback that was
    // not given, makes the click do nothing.
    connect(m_serviceSettings, &QPushButton::clicked, this, [this] {
        if (const auto entry = chosenService(); entry && m_services.editSettings)
            m_services.editSettings(*entry, this);
    });
    // Activating an entry takes the button's path, and click() does nothing while the button is
    // disabled.
    connect(m_serviceEntries, &QTreeWidget::itemActivated, m_serviceSettings, &QPushButton::click);
    connect(m_addAccount, &QPushButton::clicked, this, [this] {
        if (const auto entry = chosenService(); entry && m_services.addAccount)
            m_services.addAccount(entry->site.service, this);
    });
    return services;
}

// To be called once per dialog: a second call would connect accountsChanged again and add the
// permission records a second time. Without `accounts` the list is filled once and does not follow
// later changes.
void SettingsView::setServices(Services services)
{
    m_services = std::move(services);
    if (m_services.accounts)
        connect(m_services.accounts, &AccountBook::accountsChanged, this, &SettingsView::listServices);
    listServices();
    if (m_sitePermissions && m_services.accountPermissions) {
        // Each store is dereferenced, so none may be null.
        for (const auto &[whose, store] : m_services.accountPermissions())
            m_sitePermissions->addRecord(whose, *store);
    }
}

// Rebuilds the whole tree and keeps the user's place in it. The chosen entry is remembered by its
// page key, copied out before clear() deletes the items.
void SettingsView::listServices()
{
    const QTreeWidgetItem *was = m_serviceEntries->currentItem();
    const QString wasChosen = was ? was->data(0, Qt::UserRole).toString() : QString();
    const QList<SelectorEntry> entries = m_services.entries ? m_services.entries() : QList<SelectorEntry>();
    // Clearing and choosing would otherwise emit currentItemChanged, and each time look the
    // entries up again. As the handler stays quiet, the buttons are enabled by hand further down.
    const QSignalBlocker quiet(m_serviceEntries);
    m_serviceEntries->clear();
    QTreeWidgetItem *service = nullptr;
    QTreeWidgetItem *chosen = nullptr;
    for (const SelectorEntry &entry : entries) {
        // An account under its service, as the selector lists it right after the service.
        auto *item = entry.accountId.isEmpty() || !service ? new QTreeWidgetItem(m_serviceEntries)
                                                           : new QTreeWidgetItem(service);
        // Remembered for the accounts that follow: service A, its account, then service B gives A
        // with one child, and B. An account before any service stands at the top level.
        if (entry.accountId.isEmpty())
            service = item;
        item->setText(0, entry.title);
        item->setData(0, Qt::UserRole, selectorEntryPageKey(entry));
        if (!chosen && item->data(0, Qt::UserRole).toString() == wasChosen)
            chosen = item;
    }
    m_serviceEntries->expandAll();
    const bool any = !entries.isEmpty();
    // When the chosen entry is gone, such as a removed account, the choice falls to the first one.
    // That is always a top-level item, since no service is known yet when it is made.
    if (any)
        m_serviceEntries->setCurrentItem(chosen ? chosen : m_serviceEntries->topLevelItem(0));
    m_serviceEntries->setVisible(any);
    m_serviceButtons->setVisible(any);
    m_serviceSettings->setEnabled(any);
    m_addAccount->setEnabled(any);
    if (any) { // about four entries show; the rest scroll
        // Accounts count as rows too. Two entries take two rows and nine take four; with rows 20
        // high and a frame of 1, four rows make 4 * 20 + 2 = 82.
        const int rows = std::min(4, int(entries.size()));
        const int rowHeight = m_serviceEntries->sizeHintForRow(0);
        m_serviceEntries->setFixedHeight(rows * rowHeight + 2 * m_serviceEntries->frameWidth());
    }
}

// Asks for the entries anew and matches by page key, so the result is as current as the callback's
// answer. There is none when nothing is chosen, no callback was given or the entry no longer
// exists.
std::optional<SelectorEntry> SettingsView::chosenService() const
{
    const QTreeWidgetItem *item = m_serviceEntries->currentItem();
    if (!item || !m_services.entries)
        return std::nullopt;
    const QString key = item->data(0, Qt::UserRole).toString();
    for (const SelectorEntry &entry : m_services.entries()) {
        if (selectorEntryPageKey(entry) == key)
            return entry;
    }
    return std::nullopt;
}

QWidget *SettingsView::makeLibraryGroup(QWidget *form)
{
    // Where Save Conversation puts its files and the Library window looks for them.
    auto *library = new QGroupBox(tr("Library"), form);
    auto *row = new QHBoxLayout(library);
    m_libraryFolder = new QLabel(library);
    m_libraryFolder->setObjectName(QStringLiteral("libraryFolder"));
    // A folder's name may hold characters that would otherwise be read as rich text.
    m_libraryFolder->setTextFormat(Qt::PlainText);
    // Lets the label become narrower than its text, so a long path cannot push the button out of
    // the row.
    m_libraryFolder->setMinimumWidth(1);
    row->addWidget(m_libraryFolder, 1);
    m_chooseLibraryFolder = new QPushButton(tr("Choose\u2026"), library);
    m_chooseLibraryFolder->setObjectName(QStringLiteral("chooseLibraryFolder"));
    m_chooseLibraryFolder->setAutoDefault(false);
    row->addWidget(m_chooseLibraryFolder);
    connect(m_chooseLibraryFolder, &QPushButton::clicked, this, [this] {
        // Starts at the folder shown. The dialog lives on the heap because open() returns at once;
        // it deletes itself when closed.
        auto *dialog = new QFileDialog(this, tr("Library Folder"),
                                       m_draft.LibraryFolder.value_or(m_defaultLibraryFolder));
        dialog->setObjectName(QStringLiteral("libraryFolderDialog"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &folder) {
            m_draft.LibraryFolder = folder;
            showLibraryFolder();
        });
        dialog->open();
    });
    return library;
}

// Shows the default while the draft has no folder, without writing it there, so the setting stays
// unset. The text is cut in the middle to 230 pixels, which keeps the start and the last folders
// readable; the tool tip has the full path.
void SettingsView::showLibraryFolder()
{
    const QString folder = QDir::toNativeSeparators(m_draft.LibraryFolder.value_or(m_defaultLibraryFolder));
    m_libraryFolder->setToolTip(folder);
    m_libraryFolder->setText(m_libraryFolder->fontMetrics().elidedText(folder, Qt::ElideMiddle, 230));
}

QWidget *SettingsView::makeBackgroundGroup(QWidget *form)
{
    auto *background = new QGroupBox(tr("In the Background"), form);
    auto *column = new QVBoxLayout(background);
    // A long text wraps in a label beside its box (a check box's own text cannot wrap); a
    // click on the label ticks the box, as on the box's own text.
    const auto add = [&](const char *name, const QString &text) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *box = new QCheckBox(background);
        box->setObjectName(QLatin1String(name));
        // The box has no text of its own, so a screen reader needs this name.
        box->setAccessibleName(text);
        auto *label = new QLabel(text, background);
        label->setWordWrap(true);
        // A buddy alone gives the box the focus by the label's shortcut; ticking by a click takes
        // the event filter and the property below.
        label->setBuddy(box);
        // Stored as a QObject pointer because eventFilter() asks for that type.
        label->setProperty("nimbrelTicks", QVariant::fromValue(static_cast<QObject *>(box)));
        label->installEventFilter(this);
        row->addWidget(box, 0, Qt::AlignTop);
        row->addWidget(label, 1);
        column->addLayout(row);
        return box;
    };
    m_keepRunning = add("keepRunning", tr("Keep running in the background when the window is closed"));
    m_startAtLogin = add("startAtLogin", tr("Start Nimbrel when I log in"));
    m_doNotDisturb = add("doNotDisturb", tr("Do Not Disturb"));
    connect(m_keepRunning, &QCheckBox::clicked, this,
            [this](bool on) { m_draft.KeepRunningInBackground = onOff(on); });
    connect(m_startAtLogin, &QCheckBox::clicked, this, [this](bool on) { m_draft.StartAtLogin = onOff(on); });
    // Ticking stores a plain "on" without an end; unticking stores "off" and so also ends a hold
    // until a set time.
    connect(m_doNotDisturb, &QCheckBox::clicked, this,
            [this](bool on) { m_draft.DoNotDisturb = on ? DoNotDisturb::on : DoNotDisturb::off; });
    return background;
}

// A watched object without the property gives a null box and is passed on to the base class.
// click() is used rather than setChecked() because it emits clicked, which is what writes the
// draft, and because it leaves a disabled box alone.
bool SettingsView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *box = qobject_cast<QCheckBox *>(watched->property("nimbrelTicks").value<QObject *>())) {
            box->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QWidget *SettingsView::makeSpellingGroup(QWidget *form)
{
    auto *spelling = new QGroupBox(tr("Spelling"), form);
    auto *column = new QVBoxLayout(spelling);
    m_spelling = new QCheckBox(tr("Check spelling while typing"), spelling);
    m_spelling->setObjectName(QStringLiteral("spellingSwitch"));
    column->addWidget(m_spelling);
    m_spellingLanguages = new SpellingLanguageList(4, spelling);
    m_uiLanguages = QLocale::system().uiLanguages();
    column->addWidget(m_spellingLanguages);
    // With no language to offer, the switch has nothing to act on; loadSpelling() then shows it
    // unticked whatever the setting says.
    if (m_spellingLanguages->count() == 0) {
        m_spelling->setEnabled(false);
        m_spellingLanguages->hide();
    }
    connect(m_spelling, &QCheckBox::clicked, this, [this](bool on) {
        m_draft.SpellCheck = onOff(on);
        m_spellingLanguages->setEnabled(on);
    });
    // Writes the full list of ticked languages on each change. itemChanged also fires when code
    // ticks an item, so loadSpelling() has to block it.
    connect(m_spellingLanguages, &QListWidget::itemChanged, this, [this] {
        m_draft.SpellCheckLanguages = SpellingLanguages::toSetting(m_spellingLanguages->ticked());
    });
    return spelling;
}

void SettingsView::loadSpelling()
{
    // Shown as in force: the locale's languages until the user chose; spelling is on unless
    // switched off.
    const bool on = !m_draft.SpellCheck || AppSettings::isOn(*m_draft.SpellCheck);
    // Changes the box alone, not the draft, so a stored "on" is kept even where no language is
    // offered.
    m_spelling->setChecked(on && m_spellingLanguages->count() > 0);
    m_spellingLanguages->setEnabled(on);
    // The languages are worked out from a copy without the switch, so the list shows the same
    // choice whether spelling is on or off.
    AppSettings shown = m_draft;
    shown.SpellCheck.reset();
    // Otherwise ticking the locale's languages would write them to the draft, and the next "OK"
    // would store them as the user's choice.
    const QSignalBlocker quiet(m_spellingLanguages);
    m_spellingLanguages->tick(
        SpellingLanguages::chosen(shown, m_uiLanguages, m_spellingLanguages->offered()));
}

// Takes the stored settings as the new draft, dropping unsaved changes, and sets the controls from
// it. The draft comes first because the helpers called here read it.
void SettingsView::loadDraft()
{
    m_draft = m_settingsManager.settings();
    m_siteList->setChecked(AppSettings::isOn(m_draft.AllowSiteListUpdates));
    m_analytics->setChecked(AppSettings::isOn(m_draft.AnalyticsEnabled));
    // A stored value that matches no choice selects nothing.
    m_windowTheme->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so the earlier choice would
    // stay beside a stored value that matches none.
    for (QAbstractButton *button : m_windowTheme->buttons())
        button->setChecked(button->property("value").toString() == m_draft.AppTheme);
    m_windowTheme->setExclusive(true);
    m_dialogTheme->setCurrentIndex(m_dialogTheme->findData(m_draft.DialogTheme));
    showLibraryFolder();
    m_keepRunning->setChecked(AppSettings::isOn(m_draft.KeepRunningInBackground));
    m_startAtLogin->setChecked(AppSettings::isOn(m_draft.StartAtLogin));
    // Held until a time counts as on while the time lies ahead; unticking it ends it.
    m_doNotDisturb->setChecked(DoNotDisturb::holds(m_draft.DoNotDisturb, QDateTime::currentDateTimeUtc()));
    // Shown as the limit in force; the draft changes only when the user changes it.
    const QSignalBlocker quiet(m_keptServices);
    // Without the blocker, showing the limit would write it to the draft and turn a setting left
    // unset into a fixed number.
    m_keptServices->setValue(KeptPagesLimits::fromSettings(m_draft.KeepServicesOpen, std::nullopt).keepLimit);
    loadSpelling();
    m_network->load(m_draft);
    // An earlier showing may have left "OK" disabled over an unusable proxy; from here on an edit
    // in the network section decides again.
    m_ok->setEnabled(true);
}
