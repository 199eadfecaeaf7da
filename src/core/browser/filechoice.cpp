#include "browser/filechoice.h"

#include <QMimeDatabase>

namespace {

QStringList patternsFor(const QString &type)
{
    const QString accepted = type.trimmed().toLower();
    if (accepted.startsWith(QLatin1Char('.')) && accepted.size() > 1)
        return {QLatin1Char('*') + accepted};
    QMimeDatabase mimes;
    if (accepted.endsWith(QLatin1String("/*"))) {
        const QString group = accepted.chopped(1); // "image/"
        QStringList patterns;
        for (const QMimeType &mime : mimes.allMimeTypes()) {
            if (mime.name().startsWith(group))
                patterns += mime.globPatterns();
        }
        return patterns;
    }
    return mimes.mimeTypeForName(accepted).globPatterns();
}

} // namespace

QStringList fileDialogNameFilters(const QStringList &acceptedTypes)
{
    QStringList patterns;
    for (const QString &type : acceptedTypes) {
        for (const QString &pattern : patternsFor(type)) {
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    const QString all = QStringLiteral("All files (*)");
    if (patterns.isEmpty())
        return {all};
    return {QStringLiteral("Accepted files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'), all};
}
