#include "settings/settingsview.h"

#include "background/donotdisturb.h"
#include "browser/keptpages.h"
#include "settings/settingsdialogmodel.h"
#include "settings/settingsmanager.h"
#include "settings/sitepermissionssection.h"
#include "theme/dialogframe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

} // namespace

SettingsView::SettingsView(SettingsManager &settings, AnalyticsManager &analytics, DialogThemeColors colors,
                           std::function<void()> onPrivacyPolicy, SitePermissionStore *sitePermissions,
                           QWidget *parent)
    : QDialog(parent)
    , m_settingsManager(settings)
    , m_analyticsManager(analytics)
{
    setObjectName(QStringLiteral("settingsView"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedWidth(400);
    DialogFrame frame(this, colors, QMargins(0, 12, 0, 0));

    auto *form = new QWidget(this);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(16, 0, 16, 12);
    formColumn->addWidget(makeUpdatesGroup(form));
    formColumn->addWidget(makePrivacyGroup(form, std::move(onPrivacyPolicy)));
    formColumn->addWidget(makeAppearanceGroup(form));
    formColumn->addWidget(makeServicesGroup(form));
    formColumn->addWidget(makeBackgroundGroup(form));
    if (sitePermissions)
        formColumn->addWidget(new SitePermissionsSection(*sitePermissions, form));
    frame.addBody(form);

    frame.addDivider();
    QHBoxLayout *bar = frame.addButtonBar(QStringLiteral("buttonBar"));
    m_cancel = frame.addButton(bar, QStringLiteral("Cancel"));
    m_ok = frame.addButton(bar, QStringLiteral("OK"), DialogFrame::Button::primary);

    // Controls change only the draft; "OK" stores it.
    connect(m_siteList, &QCheckBox::clicked, this,
            [this](bool on) { m_draft.AllowSiteListUpdates = onOff(on); });
    connect(m_analytics, &QCheckBox::clicked, this,
            [this](bool on) { m_draft.AnalyticsEnabled = onOff(on); });
    connect(m_windowTheme, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *button) { m_draft.AppTheme = button->property("value").toString(); });
    connect(m_dialogTheme, &QComboBox::activated, this,
            [this](int index) { m_draft.DialogTheme = m_dialogTheme->itemData(index).toString(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        SettingsDialogModel::confirm(m_draft, m_settingsManager, m_analyticsManager);
        accept();
    });
    loadDraft();
}

QWidget *SettingsView::makeUpdatesGroup(QWidget *form)
{
    auto *updates = new QGroupBox(QStringLiteral("Updates"), form);
    auto *updatesLayout = new QVBoxLayout(updates);
    m_siteList = new QCheckBox(QStringLiteral("Allow service list updates"), updates);
    updatesLayout->addWidget(m_siteList);
    return updates;
}

QWidget *SettingsView::makePrivacyGroup(QWidget *form, std::function<void()> onPrivacyPolicy)
{
    auto *privacy = new QGroupBox(QStringLiteral("Privacy && Analytics"), form) /* && shows one "&" */;
    auto *privacyLayout = new QVBoxLayout(privacy);
    m_analytics = new QCheckBox(QStringLiteral("Enable analytics"), privacy);
    privacyLayout->addWidget(m_analytics);
    m_privacy = new QPushButton(QStringLiteral("Privacy Policy"), privacy);
    m_privacy->setFlat(true);
    m_privacy->setCursor(Qt::PointingHandCursor);
    // The form keeps the window's own background, so the link takes the window's link colour.
    m_privacy->setStyleSheet(QStringLiteral(
        "QPushButton { color: palette(link); text-decoration: underline; border: none; text-align: left; }"));
    privacyLayout->addWidget(m_privacy, 0, Qt::AlignLeft);
    if (onPrivacyPolicy) {
        connect(m_privacy, &QPushButton::clicked, this, [this, onPrivacyPolicy] {
            onPrivacyPolicy();
            reject(); // nothing is saved
        });
    } else {
        m_privacy->hide();
    }
    return privacy;
}

QWidget *SettingsView::makeAppearanceGroup(QWidget *form)
{
    auto *appearance = new QGroupBox(QStringLiteral("Appearance"), form);
    auto *appearanceLayout = new QFormLayout(appearance);
    auto *segments = new QWidget(appearance);
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    m_windowTheme = new QButtonGroup(this);
    m_windowTheme->setExclusive(true);
    for (const QString &choice : SettingsDialogModel::windowThemeChoices()) {
        auto *segment = new QPushButton(choice, segments);
        segment->setCheckable(true);
        segment->setProperty("value", choice);
        m_windowTheme->addButton(segment);
        segmentRow->addWidget(segment);
    }
    appearanceLayout->addRow(QStringLiteral("Window theme"), segments);
    m_dialogTheme = new QComboBox(appearance);
    for (const auto &[label, value] : SettingsDialogModel::dialogThemeOptions())
        m_dialogTheme->addItem(label, value);
    appearanceLayout->addRow(QStringLiteral("Dialog theme"), m_dialogTheme);
    return appearance;
}

void SettingsView::showEvent(QShowEvent *event)
{
    loadDraft();
    QDialog::showEvent(event);
}

QWidget *SettingsView::makeServicesGroup(QWidget *form)
{
    // Each open service keeps its page, and so its memory; the oldest beyond this many go.
    auto *services = new QGroupBox(QStringLiteral("Services"), form);
    auto *row = new QHBoxLayout(services);
    row->addWidget(new QLabel(QStringLiteral("Keep up to"), services));
    m_keptServices = new QSpinBox(services);
    m_keptServices->setObjectName(QStringLiteral("keptServices"));
    m_keptServices->setRange(KeptPagesLimits::minKeepLimit, KeptPagesLimits::maxKeepLimit);
    row->addWidget(m_keptServices);
    row->addWidget(new QLabel(QStringLiteral("services open"), services));
    row->addStretch(1);
    connect(m_keptServices, &QSpinBox::valueChanged, this,
            [this](int count) { m_draft.KeepServicesOpen = QString::number(count); });
    return services;
}

QWidget *SettingsView::makeBackgroundGroup(QWidget *form)
{
    auto *background = new QGroupBox(QStringLiteral("In the Background"), form);
    auto *column = new QVBoxLayout(background);
    // A long text wraps in a label beside its box (a check box's own text cannot wrap); a
    // click on the label ticks the box, as on the box's own text.
    const auto add = [&](const char *name, const QString &text) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *box = new QCheckBox(background);
        box->setObjectName(QLatin1String(name));
        box->setAccessibleName(text);
        auto *label = new QLabel(text, background);
        label->setWordWrap(true);
        label->setBuddy(box);
        label->setProperty("nimbrelTicks", QVariant::fromValue(static_cast<QObject *>(box)));
        label->installEventFilter(this);
        row->addWidget(box, 0, Qt::AlignTop);
        row->addWidget(label, 1);
        column->addLayout(row);
        return box;
    };
    m_keepRunning = add("keepRunning",
                        QStringLiteral("Keep running in the background when the window is closed"));
    m_startAtLogin = add("startAtLogin", QStringLiteral("Start Nimbrel when I log in"));
    m_doNotDisturb = add("doNotDisturb", QStringLiteral("Do Not Disturb"));
    connect(m_keepRunning, &QCheckBox::clicked, this,
            [this](bool on) { m_draft.KeepRunningInBackground = onOff(on); });
    connect(m_startAtLogin, &QCheckBox::clicked, this, [this](bool on) { m_draft.StartAtLogin = onOff(on); });
    connect(m_doNotDisturb, &QCheckBox::clicked, this,
            [this](bool on) { m_draft.DoNotDisturb = on ? DoNotDisturb::on : DoNotDisturb::off; });
    return background;
}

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

void SettingsView::loadDraft()
{
    m_draft = m_settingsManager.settings();
    m_siteList->setChecked(AppSettings::isOn(m_draft.AllowSiteListUpdates));
    m_analytics->setChecked(AppSettings::isOn(m_draft.AnalyticsEnabled));
    // A stored value that matches no choice selects nothing.
    m_windowTheme->setExclusive(false);
    for (QAbstractButton *button : m_windowTheme->buttons())
        button->setChecked(button->property("value").toString() == m_draft.AppTheme);
    m_windowTheme->setExclusive(true);
    m_dialogTheme->setCurrentIndex(m_dialogTheme->findData(m_draft.DialogTheme));
    m_keepRunning->setChecked(AppSettings::isOn(m_draft.KeepRunningInBackground));
    m_startAtLogin->setChecked(AppSettings::isOn(m_draft.StartAtLogin));
    // Held until a time counts as on while the time lies ahead; unticking it ends it.
    m_doNotDisturb->setChecked(DoNotDisturb::holds(m_draft.DoNotDisturb, QDateTime::currentDateTimeUtc()));
    // Shown as the limit in force; the draft changes only when the user changes it.
    const QSignalBlocker quiet(m_keptServices);
    m_keptServices->setValue(KeptPagesLimits::fromSettings(m_draft.KeepServicesOpen, std::nullopt).keepLimit);
}
