/*
 * Works out which installed dictionaries to use, from the settings, a service's own choice or the
 * user's locale. Each wanted code is matched against the installed list, and the results carry the
 * installed spelling of the name, without duplicates and in order of preference. Only installedIn
 * touches the disk; the other functions work on the lists they are given.
 */
#include "spelling/spellinglanguages.h"

#include <QDir>
#include <QLocale>

namespace SpellingLanguages {

namespace {

const QString dictionarySuffix = QStringLiteral(".bdic");

// QLocale writes "de_DE" where the dictionary files say "de-DE".
QString engineCode(const QLocale &locale)
{
    return locale.name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString findInstalled(const QString &code, const QStringList &installed)
{
    // Case is ignored, but the installed name is returned, since that is the one matching the
    // file. Empty means not found.
    for (const QString &language : installed) {
        if (language.compare(code, Qt::CaseInsensitive) == 0)
            return language;
    }
    return {};
}

// For one of the user's languages: its own dictionary, that of the language's main territory
// ("pt" means pt-BR to QLocale), or any dictionary of the language.
QString dictionaryFor(const QString &uiLanguage, const QStringList &installed)
{
    const QLocale locale(uiLanguage);
    // QLocale falls back to the C locale for a name it does not know; no dictionary is guessed for
    // it.
    if (locale.language() == QLocale::C)
        return {};
    if (QString exact = findInstalled(QString(uiLanguage).replace(QLatin1Char('_'), QLatin1Char('-')),
                                      installed);
        !exact.isEmpty())
        return exact;
    // With only de-DE installed, "de-AT" has no exact match; QLocale for plain German is de_DE, so
    // de-DE is found here.
    if (QString main = findInstalled(engineCode(QLocale(locale.language())), installed); !main.isEmpty())
        return main;
    // With only en-GB installed, "en-NZ" gets here, as the main territory's en-US is missing too.
    // The first match in list order wins.
    for (const QString &language : installed) {
        if (QLocale(language).language() == locale.language())
            return language;
    }
    return {};
}

} // namespace

QString personalDictionary()
{
    return QStringLiteral("nimbrel-personal");
}

QStringList installedIn(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QStringList languages;
    const QStringList files = QDir(folder).entryList({QLatin1Char('*') + dictionarySuffix}, QDir::Files,
                                                     QDir::Name);
    for (const QString &file : files) {
        // Cuts the five characters of the suffix: "de-DE.bdic" becomes "de-DE".
        const QString language = file.chopped(dictionarySuffix.size());
        if (language != personalDictionary())
            languages.append(language);
    }
    return languages;
}

QStringList forLocale(const QStringList &uiLanguages, const QStringList &installed)
{
    QStringList languages;
    for (const QString &uiLanguage : uiLanguages) {
        const QString language = dictionaryFor(uiLanguage, installed);
        // Several locales can lead to one dictionary: "de-AT" and "de-DE" may both give de-DE,
        // which is kept once, at its first place.
        if (!language.isEmpty() && !languages.contains(language))
            languages.append(language);
    }
    if (languages.isEmpty()) {
        if (const QString english = findInstalled(QStringLiteral("en-US"), installed); !english.isEmpty())
            languages.append(english);
    }
    return languages;
}

QStringList chosen(const AppSettings &settings, const QStringList &uiLanguages, const QStringList &installed)
{
    if (settings.SpellCheck && !AppSettings::isOn(*settings.SpellCheck))
        return {};
    // Only an absent choice means the locale's languages. A stored but empty one is a choice of
    // none and gives an empty list.
    if (!settings.SpellCheckLanguages)
        return forLocale(uiLanguages, installed);
    QStringList languages;
    for (const QString &language : fromSetting(*settings.SpellCheckLanguages)) {
        if (const QString found = findInstalled(language, installed);
            !found.isEmpty() && !languages.contains(found))
            languages.append(found);
    }
    return languages;
}

QStringList chosen(const AppSettings &settings, const QStringList &uiLanguages, const QStringList &installed,
                   const QStringList &own)
{
    // Checked before the service's own languages, so they cannot turn spelling on while the
    // settings have it off.
    if (settings.SpellCheck && !AppSettings::isOn(*settings.SpellCheck))
        return {};
    QStringList languages;
    for (const QString &language : own) {
        if (const QString found = findInstalled(language, installed);
            !found.isEmpty() && !languages.contains(found))
            languages.append(found);
    }
    return languages.isEmpty() ? chosen(settings, uiLanguages, installed) : languages;
}

QString toSetting(const QStringList &languages)
{
    return languages.join(QLatin1Char(','));
}

QStringList fromSetting(const QString &setting)
{
    QStringList languages;
    for (const QString &part : setting.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Tolerates blanks and empty parts: "de-DE, ,en-US" gives two codes.
        if (const QString language = part.trimmed(); !language.isEmpty())
            languages.append(language);
    }
    return languages;
}

QString displayName(const QString &language)
{
    const QLocale locale(language);
    QString name = locale.nativeLanguageName();
    if (name.isEmpty())
        return language;
    // Some languages write their own name in lower case: "français" becomes "Français", for use as
    // a label.
    name[0] = name.at(0).toUpper();
    const QString territory = locale.nativeTerritoryName();
    return territory.isEmpty() ? name : name + QStringLiteral(" (") + territory + QLatin1Char(')');
}

} // namespace SpellingLanguages
