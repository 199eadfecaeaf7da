/*
 * Offers the theme choices of the settings dialog and carries out its two kinds of answer:
 * confirming an edited draft, and answering the analytics consent question. Both write through
 * SettingsManager::update and then set the analytics switch from the same answer, so the stored
 * text and the running analytics agree. The functions keep no state of their own; the managers are
 * passed in by the caller.
 */
#include "settings/settingsdialogmodel.h"

#include "analytics/analyticsmanager.h"
#include "platform/preferences.h"
#include "settings/settingsmanager.h"

#include <QCoreApplication>

namespace SettingsDialogModel {

QList<QPair<QString, QString>> dialogThemeOptions()
{
    return {
        {QCoreApplication::translate("SettingsDialogModel", "Default"), QStringLiteral("default")},
        {QCoreApplication::translate("SettingsDialogModel", "Light"), QStringLiteral("light")},
        {QCoreApplication::translate("SettingsDialogModel", "Dark"), QStringLiteral("dark")},
        {QCoreApplication::translate("SettingsDialogModel", "Chiseled Steel"),
         QStringLiteral("chiseled_steel")},
        {QCoreApplication::translate("SettingsDialogModel", "Nimbrel"), QStringLiteral("nimbrel")},
    };
}

QStringList windowThemeChoices()
{
    return {QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")};
}

// The translation tool collects only literal texts, and the call below passes a run-time one. The
// otherwise unread array is there to put the three words into the translation files. A word
// without a translation comes back as it is.
QString windowThemeLabel(const QString &choice)
{
    // The stored words, as the user reads them.
    [[maybe_unused]] static const char *const labels[] = {QT_TRANSLATE_NOOP("SettingsDialogModel", "System"),
                                                          QT_TRANSLATE_NOOP("SettingsDialogModel", "Light"),
                                                          QT_TRANSLATE_NOOP("SettingsDialogModel", "Dark")};
    return QCoreApplication::translate("SettingsDialogModel", choice.toUtf8().constData());
}

void confirm(const AppSettings &draft, SettingsManager &settings, AnalyticsManager &analytics)
{
    const AppSettings current = settings.settings();
    const bool analyticsChanged = draft.AnalyticsEnabled != current.AnalyticsEnabled;
    const bool newEnabled = AppSettings::isOn(draft.AnalyticsEnabled);
    if (analyticsChanged && !newEnabled)
        analytics.trackAnalyticsToggled(false); // while analytics is still on
    // Compared before the update below, which makes the draft the current record.
    if (draft != current)
        analytics.trackSettingsChanged();
    // Does nothing when the draft equals the current record, so "OK" without an edit writes no
    // file.
    settings.update(draft);
    analytics.setEnabled(newEnabled);
    if (analyticsChanged && newEnabled)
        analytics.trackAnalyticsToggled(true); // once analytics is on
}

} // namespace SettingsDialogModel

namespace AnalyticsConsent {

void choose(bool enable, SettingsManager &settings, AnalyticsManager &analytics, Preferences &preferences)
{
    analytics.trackAnalyticsToggled(enable);
    // Works on a copy of the whole record, so that the answer changes AnalyticsEnabled and leaves
    // the user's other settings alone.
    AppSettings next = settings.settings();
    next.AnalyticsEnabled = enable ? QStringLiteral("On") : QStringLiteral("Off");
    settings.update(next);
    analytics.setEnabled(enable);
    preferences.setBool(PreferenceKeys::analyticsConsentShown, true);
    analytics.consentAnswered(enable);
}

} // namespace AnalyticsConsent
