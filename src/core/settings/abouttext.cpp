/*
 * Builds the about dialog's version line and support mail address, and decides whether its links
 * are white.
 */
#include "settings/abouttext.h"

#include "app/endpoints.h"

#include <QCoreApplication>

namespace AboutText {

QString versionLine(const QString &version)
{
    return QCoreApplication::translate("AboutText", "Version %1").arg(version) + QStringLiteral("  |  ")
           + Endpoints::buildDate();
}

QUrl supportMailURL(const QString &supportAddress)
{
    // The subject is already percent-encoded, with %20 for each space, because the text goes
    // straight into a URL.
    return QUrl(QStringLiteral("mailto:") + supportAddress
                + QStringLiteral("?subject=Nimbrel%20App:%20Support%20and%20Feedback"));
}

bool linksAreWhite(const QString &dialogTheme)
{
    const QString lower = dialogTheme.toLower();
    return lower == QLatin1String("default") || lower == QLatin1String("dark");
}

} // namespace AboutText
