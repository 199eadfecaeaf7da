/*
 * Shows the settings of one selector entry and writes them back on Save. The constructor fills the
 * fields from the account book, except for the mute box, whose state is kept through MutedServices
 * in the preferences. Nothing is stored while the user edits; Cancel just closes the dialog.
 * save() reads the stored settings again, puts the fields' values over them and writes to both
 * places.
 */
#include "accounts/servicesettingsdialog.h"

#include "accounts/accountbook.h"
#include "background/mutedservices.h"
#include "browser/zoomsteps.h"
#include "spelling/spellinglanguagelist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

ServiceSettingsDialog::ServiceSettingsDialog(const SelectorEntry &entry, AccountBook &accounts,
                                             Preferences &preferences, QWidget *parent)
    : QDialog(parent)
    , m_entry(entry)
    , m_accounts(accounts)
    , m_preferences(preferences)
    , m_mute(new QCheckBox(tr("Mute its notifications"), this))
    , m_alwaysOpen(new QCheckBox(tr("Keep it always open"), this))
    , m_zoom(new QComboBox(this))
    , m_styleSheet(new QPlainTextEdit(this))
    , m_spelling(new SpellingLanguageList(3, this))
{
    setObjectName(QStringLiteral("serviceSettingsDialog"));
    setWindowTitle(tr("Settings of %1").arg(entry.title));
    // An empty account id in this key stands for the service's own entry, so that entry and each
    // further account have settings of their own.
    const ServiceSettings current = accounts.settings({entry.site.service, entry.accountId});

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(tr("What holds for %1 only:").arg(entry.title), this);
    heading->setWordWrap(true);
    layout->addWidget(heading);

    m_mute->setObjectName(QStringLiteral("muteService"));
    m_mute->setChecked(MutedServices(preferences).isMuted(selectorEntryPageKey(entry)));
    layout->addWidget(m_mute);
    m_alwaysOpen->setObjectName(QStringLiteral("alwaysOpen"));
    m_alwaysOpen->setChecked(current.alwaysOpen);
    layout->addWidget(m_alwaysOpen);
    auto *alwaysOpenNote = new QLabel(
        tr("Never frozen or closed while hidden, for a service you wait on. It uses more memory."), this);
    alwaysOpenNote->setWordWrap(true);
    alwaysOpenNote->setForegroundRole(QPalette::PlaceholderText);
    alwaysOpenNote->setContentsMargins(24, 0, 0, 0);
    layout->addWidget(alwaysOpenNote);

    auto *form = new QFormLayout;
    m_zoom->setObjectName(QStringLiteral("defaultZoom"));
    // This item carries no data, which is how save() tells “no zoom chosen” from a chosen level.
    // It must stay at index 0, where the selection below falls back to.
    m_zoom->addItem(tr("Standard (100%)"));
    for (const double level : ZoomSteps::levels()) {
        // Leaves out 100%, which the first item already covers. The levels are doubles, hence a
        // tolerance and not a test for equality.
        if (std::abs(level - 1.0) > 0.001)
            m_zoom->addItem(ZoomSteps::percentText(level), level);
    }
    // findData gives -1 for a level that is not in the list, and max turns that into 0. The box
    // then shows the standard zoom, and saving stores no zoom.
    if (current.defaultZoom)
        m_zoom->setCurrentIndex(std::max(0, m_zoom->findData(*current.defaultZoom)));
    form->addRow(tr("Default zoom:"), m_zoom);
    layout->addLayout(form);

    auto *spellingLabel = new QLabel(tr("Spelling languages (none ticked: as in Settings):"), this);
    spellingLabel->setWordWrap(true);
    layout->addWidget(spellingLabel);
    m_spelling->tick(current.spellingLanguages);
    // With no languages to offer, an empty list and its label would only puzzle. The widget still
    // exists, so save() can read it, and the languages stored before are kept.
    if (m_spelling->count() == 0) {
        spellingLabel->hide();
        m_spelling->hide();
    }
    layout->addWidget(m_spelling);

    layout->addWidget(new QLabel(tr("Style sheet for its pages:"), this));
    m_styleSheet->setObjectName(QStringLiteral("styleSheet"));
    m_styleSheet->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_styleSheet->setPlaceholderText(QStringLiteral("body { font-size: 110%; }"));
    m_styleSheet->setPlainText(current.styleSheet);
    m_styleSheet->setMinimumHeight(120);
    layout->addWidget(m_styleSheet);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // Saves before accept(), so whoever waits for the dialog to finish finds the new settings in
    // place.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        save();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(440);
}

void ServiceSettingsDialog::save()
{
    const ServiceSettingsKey key{m_entry.site.service, m_entry.accountId};
    // Starts from the stored settings, not from blank ones, so a setting this dialog has no field
    // for keeps its value.
    ServiceSettings settings = m_accounts.settings(key);
    settings.alwaysOpen = m_alwaysOpen->isChecked();
    const QVariant zoom = m_zoom->currentData();
    settings.defaultZoom = zoom.isValid() ? std::optional(zoom.toDouble()) : std::nullopt;
    // Text beyond the limit is cut off here without a message, as the field itself sets no limit.
    settings.styleSheet = m_styleSheet->toPlainText().left(AccountRules::maxStyleSheetLength);
    const QStringList offered = m_spelling->offered();
    QStringList spelling = m_spelling->ticked();
    // A chosen language whose dictionary is not installed now stays chosen, for when it is.
    for (const QString &language : std::as_const(settings.spellingLanguages)) {
        // For example, with de and fr stored, en and fr offered and only en ticked, the result is
        // en, de: fr was unticked by the user, while de could not be shown at all.
        if (!offered.contains(language) && !spelling.contains(language))
            spelling.append(language);
    }
    settings.spellingLanguages = spelling;
    m_accounts.setSettings(key, settings);
    // Muting is stored under the entry's page key, not the settings key used above; the
    // constructor reads it by the same page key, and the two must agree.
    MutedServices(m_preferences).setMuted(selectorEntryPageKey(m_entry), m_mute->isChecked());
}
