/*
 * Turns a POSIX locale name into a lower-case tag: "de_DE.UTF-8" becomes "de-de".
 */
#include "analytics/localeidentifier.h"

#include <QLocale>

QString collectionLocaleIdentifier(const QString &localeName)
{
    // language[_territory][.codeset][@modifier]
    QString name = localeName.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    // "C.UTF-8" has already lost its codeset here, so it counts as "C".
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QStringLiteral("en-us");
    return name.replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
}

QString currentLocaleName()
{
    // A variable set to empty text is passed over like an unset one.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    return QLocale::system().name();
}
