#pragma once

#include "settings/appsettings.h"

#include <QList>
#include <QPair>
#include <QString>

class AnalyticsManager;
class Preferences;
class SettingsManager;

namespace SettingsDialogModel {

// The dialog themes offered, as (label, stored value), in menu order.
QList<QPair<QString, QString>> dialogThemeOptions();
// The window themes offered: the stored words, each shown by windowThemeLabel.
QStringList windowThemeChoices();
QString windowThemeLabel(const QString &choice);

// "OK": the analytics events around the change, in the order that lets each still be sent,
// then the store, then the analytics switch.
void confirm(const AppSettings &draft, SettingsManager &settings, AnalyticsManager &analytics);

} // namespace SettingsDialogModel

namespace AnalyticsConsent {

// Either answer of the consent question: logged, stored, switched, and not asked again.
void choose(bool enable, SettingsManager &settings, AnalyticsManager &analytics, Preferences &preferences);

} // namespace AnalyticsConsent
