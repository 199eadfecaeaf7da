#pragma once

#include "settings/appsettings.h"

#include <QString>
#include <QStringList>

// Which dictionaries the spell checker uses. A dictionary is named by its language code as the
// engine takes it ("de-DE" for the file de-DE.bdic).
namespace SpellingLanguages {

// The name of the dictionary made from the user's own words; never offered as a language.
QString personalDictionary();

// The dictionaries in `folder`, sorted, without the personal one.
QStringList installedIn(const QString &folder);

// The installed dictionaries for the user's languages (`QLocale::uiLanguages()`, most wanted
// first): the exact language and territory when there is one, else the language's main
// territory, else any of that language. English (en-US) when none of them has a dictionary.
QStringList forLocale(const QStringList &uiLanguages, const QStringList &installed);

// The languages the settings choose: none while spelling is off; the stored choice (those
// still installed) or, until the user chose, the locale's.
QStringList chosen(const AppSettings &settings, const QStringList &uiLanguages, const QStringList &installed);

// The same for a service that chose languages of its own (`own`, empty: none): those of them
// still installed, while spelling is on; the settings' choice where none of them is.
QStringList chosen(const AppSettings &settings, const QStringList &uiLanguages, const QStringList &installed,
                   const QStringList &own);

// The stored form of a choice: codes separated by commas.
QString toSetting(const QStringList &languages);
QStringList fromSetting(const QString &setting);

// "Deutsch (Deutschland)": the language and territory in their own words.
QString displayName(const QString &language);

} // namespace SpellingLanguages
